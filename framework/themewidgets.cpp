/*
 * Supplies the framework's colours, fonts with fallback families, button pictures drawn at run
 * time, and small Qt widget subclasses that paint their own look. picture paints a 24-pixel
 * transparent pixmap for each enumerator and wraps it in an icon, which both button classes use.
 * ShadowLabel draws its text twice, first offset and then in place. GradientPanel fills a
 * horizontal gradient. FadeSpeedButton moves a highlight value between 0 and 1 through an
 * animation and paints it under the style's own tool-button drawing. PanelStatusBar keeps its
 * labels in a list indexed from the left and names each one by its position.
 */
#include "framework/themewidgets.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVariantAnimation>

namespace theme {

QColor fromTColor(quint32 tcolor)
{
    // The low byte becomes red, the next byte green and the third blue, and the top byte is
    // ignored. For example, 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

QColor buttonFace()
{
    return QColor(240, 240, 240);
}

QColor windowBackground()
{
    return QColor(Qt::white);
}

static QStringList families(const QString &family)
{
    // Liberation Sans has Arial's widths and comes closest to Tahoma's and MS Sans Serif's, so
    // captions and titles fit the places designed for them.
    return {family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

QFont font(const QString &family, int pointSize, bool bold)
{
    QFont f;
    // Qt tries the requested family first, then the two look-alikes in the order listed, when a
    // family is not installed.
    f.setFamilies(families(family));
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

QFont pixelFont(const QString &family, int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(families(family));
    // The size is in pixels, not points, so the text height does not follow the screen's dots per
    // inch.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

namespace {

constexpr int kSize = 24;

// Fills a triangle 8 pixels wide, spanning y 5 to 19, starting at x. Its tip at y 12 is on the
// left when pointsLeft is set. It paints with the pen and brush the caller chose.
void triangle(QPainter &p, qreal x, bool pointsLeft)
{
    QPainterPath path;
    if (pointsLeft) {
        path.moveTo(x + 8, 5);
        path.lineTo(x, 12);
        path.lineTo(x + 8, 19);
    } else {
        path.moveTo(x, 5);
        path.lineTo(x + 8, 12);
        path.lineTo(x, 19);
    }
    path.closeSubpath();
    p.drawPath(path);
}

QPixmap draw(Picture which)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's contents are undefined, so it is cleared to transparent before any shape is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(30, 140, 50), red(200, 30, 30), blue(20, 70, 160), brown(120, 80, 30);
    switch (which) {
    case Picture::Novo: // a sheet with a plus
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 13, 17));
        p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 12), QPointF(17, 22));
        p.drawLine(QPointF(12, 17), QPointF(22, 17));
        break;
    case Picture::Editar: // a pencil
        p.setPen(QPen(brown, 1));
        p.setBrush(QColor(240, 190, 60));
        // Moving the origin to the centre and rotating by -45 degrees lets the pencil be drawn as
        // horizontal shapes around the origin, which then lie along the diagonal.
        p.translate(12, 12);
        p.rotate(-45);
        p.drawRect(QRectF(-8, -2.5, 13, 5));
        p.setBrush(QColor(250, 220, 170));
        p.drawPolygon(QPolygonF({QPointF(5, -2.5), QPointF(10, 0), QPointF(5, 2.5)}));
        p.setBrush(QColor(230, 120, 140));
        p.drawRect(QRectF(-10, -2.5, 2, 5));
        break;
    case Picture::Cancelar: // a red cross
        p.setPen(QPen(red, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Picture::Excluir: // a bin
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(QColor(200, 200, 205));
        p.drawRect(QRectF(6.5, 7.5, 11, 13));
        p.drawRect(QRectF(4.5, 4.5, 15, 3));
        p.setPen(QPen(red, 1.5));
        p.drawLine(QPointF(9.5, 10), QPointF(9.5, 18));
        p.drawLine(QPointF(12, 10), QPointF(12, 18));
        p.drawLine(QPointF(14.5, 10), QPointF(14.5, 18));
        break;
    case Picture::Confirmar: // a green tick
        p.setPen(QPen(green, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 12), QPointF(10, 18), QPointF(19, 6)}));
        break;
    case Picture::Fechar: // an open door
        p.setPen(QPen(brown, 1));
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(5.5, 3.5, 12, 18));
        p.setBrush(QColor(210, 160, 90));
        p.drawPolygon(QPolygonF({QPointF(5.5, 3.5), QPointF(12, 6), QPointF(12, 23), QPointF(5.5, 21.5)}));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(10.5, 13), 1, 1);
        break;
    case Picture::Primeiro:
        // The navigation pictures use no pen, so their shapes have no outline. Primeiro puts a bar
        // from x 5 to 7.5 and a left-pointing triangle from x 9 to 17.
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(5, 5, 2.5, 14));
        triangle(p, 9, true);
        break;
    case Picture::Anterior:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        triangle(p, 8, true);
        break;
    case Picture::Proximo:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        triangle(p, 8, false);
        break;
    case Picture::Ultimo:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        // Ultimo mirrors Primeiro: the triangle spans x 7 to 15 and the bar spans 16.5 to 19.
        triangle(p, 7, false);
        p.drawRect(QRectF(16.5, 5, 2.5, 14));
        break;
    }
    return pixmap;
}

} // namespace

QIcon picture(Picture which)
{
    // A new pixmap is painted on every call; nothing is cached.
    return QIcon(draw(which));
}

} // namespace theme

ShadowLabel::ShadowLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // With a translucent background and no auto fill, only the two text passes of paintEvent are
    // painted, so the parent shows around the letters.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void ShadowLabel::setShadow(const QColor &colour, int size)
{
    m_shadowColor = colour;
    m_shadowSize = size;
    update();
}

void ShadowLabel::setTextColor(const QColor &colour)
{
    m_textColor = colour;
    QPalette pal = palette();
    // The palette also gets the colour, although paintEvent draws with m_textColor directly.
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    update();
}

void ShadowLabel::makeTitleLine(int height, int pointSize)
{
    // The fixed height keeps the line from growing with its font. The text is centred across and
    // kept at the top.
    setFixedHeight(height);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFont(theme::font(QStringLiteral("Tahoma"), pointSize, true));
    setTextColor(Qt::red);
    setShadow(theme::fromTColor(4227200), 1);
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const QRect area = contentsRect();
    const int flags = int(alignment());
    p.setPen(m_shadowColor);
    // The shadow goes first, moved right and down by m_shadowSize pixels, so the text drawn over
    // it leaves only the offset edge showing. A size of 0 puts the shadow fully under the text.
    p.drawText(area.translated(m_shadowSize, m_shadowSize), flags, text());
    p.setPen(m_textColor);
    p.drawText(area, flags, text());
}

GradientPanel::GradientPanel(const QColor &start, const QColor &end, QWidget *parent)
    : QWidget(parent), m_start(start), m_end(end)
{
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gradient runs along the width at y 0, so each column has one colour, from m_start at the
    // left edge to m_end at the right. It is rebuilt on each paint, so it follows resizes.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    p.fillRect(rect(), gradient);
}

ThemeButton::ThemeButton(const QString &caption, theme::Picture picture, QWidget *parent)
    : QPushButton(caption, parent)
{
    setIcon(theme::picture(picture));
    // The 24-pixel picture is scaled down to 16 pixels on this button.
    setIconSize(QSize(16, 16));
}

ThemeButton::ThemeButton(const QString &name, const QString &caption, theme::Picture picture, const QFont &font,
                         const QRect &geometry, QWidget *parent)
    : ThemeButton(caption, picture, parent)
{
    setObjectName(name);
    setFont(font);
    // The geometry places the button at fixed coordinates inside its parent, with no layout
    // involved.
    setGeometry(geometry);
}

ThemeGroupBox::ThemeGroupBox(QWidget *parent)
    : QGroupBox(parent)
{
    setFlat(false);
}

FadeSpeedButton::FadeSpeedButton(theme::Picture picture, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(theme::picture(picture));
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // The animation is a child of the button, so Qt frees it along with the button.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(250);
    // Each animation step stores the interpolated value and schedules a repaint. This is the only
    // place m_highlight changes.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
}

void FadeSpeedButton::fadeTo(qreal target)
{
    // Stopping first and restarting from the current m_highlight lets a fade reverse midway
    // without a jump. For example, leaving at 0.4 fades from 0.4 down to 0, still over the full
    // 250 ms.
    m_fade->stop();
    m_fade->setStartValue(m_highlight);
    m_fade->setEndValue(target);
    m_fade->start();
}

void FadeSpeedButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    // A disabled button does not light up on entry, but leaving still fades out any highlight it
    // has.
    if (isEnabled())
        fadeTo(1);
}

void FadeSpeedButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    fadeTo(0);
}

void FadeSpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    if (m_highlight > 0) {
        // The highlight comes in from the top-left corner, along the diagonal.
        QLinearGradient gradient(0, 0, width(), height());
        QColor lit(120, 170, 230);
        // The alpha peaks at 0.55 when the highlight is 1, so the picture stays visible through
        // the band.
        lit.setAlphaF(0.55f * float(m_highlight));
        QColor clear = lit;
        clear.setAlphaF(0);
        gradient.setColorAt(0, lit);
        // The colour stays solid from the corner up to the fraction m_highlight of the diagonal,
        // then fades to clear at the far corner. At 0.5 the solid part covers half the diagonal.
        // qBound keeps this stop above the first one.
        gradient.setColorAt(qBound(0.01, m_highlight, 1.0), lit);
        gradient.setColorAt(1, clear);
        p.fillRect(rect(), gradient);
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Clearing the hover state stops the style from drawing its own hover look, so the fading
    // gradient is the only hover feedback.
    option.state &= ~QStyle::State_MouseOver;
    p.drawComplexControl(QStyle::CC_ToolButton, option);
}

PanelStatusBar::PanelStatusBar(const QList<int> &widths, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // One sunken label is added per entry of widths, left to right, and its list position is its
    // panel index.
    for (int width : widths) {
        auto *label = new QLabel(this);
        // The core object finds panel 0 by this name.
        label->setObjectName(QStringLiteral("painel%1").arg(m_panels.size()));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setFixedWidth(width);
        addWidget(label);
        m_panels.append(label);
    }
}

int PanelStatusBar::panelWidth(int index) const
{
    // The minimum width is read because setFixedWidth sets it equal to the maximum. The index must
    // lie within the panel count.
    return m_panels.at(index)->minimumWidth();
}

void PanelStatusBar::setPanelWidth(int index, int width)
{
    m_panels.at(index)->setFixedWidth(width);
}

QString PanelStatusBar::panelText(int index) const
{
    return m_panels.at(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    m_panels.at(index)->setText(text);
}
