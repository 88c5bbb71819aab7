#include "db_setup/buttonpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quindar {

namespace {

constexpr int kSize = 40;

void drawDrum(QPainter &painter, const QColor &body, const QColor &light)
{
    const QRectF top(4, 4, 26, 9);
    const qreal bottom = 32;
    QLinearGradient side(top.left(), 0, top.right(), 0);
    side.setColorAt(0.0, body.darker(140));
    side.setColorAt(0.45, light);
    side.setColorAt(1.0, body.darker(160));

    QPainterPath drum;
    drum.moveTo(top.left(), top.center().y());
    drum.lineTo(top.left(), bottom);
    drum.arcTo(QRectF(top.left(), bottom - top.height() / 2, top.width(), top.height()), 180, 180);
    drum.lineTo(top.right(), top.center().y());
    drum.closeSubpath();
    painter.setPen(QPen(body.darker(200), 1));
    painter.setBrush(side);
    painter.drawPath(drum);

    // Two bands, as a stack of disks.
    painter.setBrush(Qt::NoBrush);
    for (const qreal y : {15.0, 23.0})
        painter.drawArc(QRectF(top.left(), y - top.height() / 2, top.width(), top.height()), 180 * 16, 180 * 16);

    painter.setBrush(light.lighter(115));
    painter.drawEllipse(top);
}

void drawArrow(QPainter &painter, const QColor &fill)
{
    QPainterPath arrow;
    arrow.moveTo(22, 20);
    arrow.lineTo(37, 28.5);
    arrow.lineTo(22, 37);
    arrow.closeSubpath();
    QLinearGradient shade(22, 20, 22, 37);
    shade.setColorAt(0.0, fill.lighter(140));
    shade.setColorAt(1.0, fill.darker(130));
    painter.setPen(QPen(fill.darker(220), 1.2));
    painter.setBrush(shade);
    painter.drawPath(arrow);
}

} // namespace

QPixmap runButtonPicture(bool hover)
{
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover) {
        QRadialGradient glow(QPointF(kSize / 2.0, kSize / 2.0), kSize / 2.0);
        glow.setColorAt(0.0, QColor(255, 214, 90, 170));
        glow.setColorAt(1.0, QColor(255, 214, 90, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QRectF(0, 0, kSize, kSize));
        drawDrum(painter, QColor(40, 110, 200), QColor(150, 205, 255));
        drawArrow(painter, QColor(40, 200, 60));
    } else {
        drawDrum(painter, QColor(60, 90, 140), QColor(150, 170, 200));
        drawArrow(painter, QColor(40, 150, 50));
    }
    return picture;
}

} // namespace quindar
