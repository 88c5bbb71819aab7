#pragma once
// The look of the framework's windows, built from plain Qt widgets: the shadowed title label,
// the gradient band, themed buttons and boxes, the flat navigation buttons that fade under the
// mouse, a status bar with fixed-width panels, and the pictures of the buttons.
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

class QVariantAnimation;

namespace theme {

// Colours as the forms name them.
QColor fromTColor(quint32 tcolor); // a VCL TColor number: blue, green, red from high to low byte
QColor buttonFace();
QColor windowBackground();

// A font by its design name; families missing on the desktop fall back to look-alikes
// (Liberation Sans, then DejaVu Sans).
QFont font(const QString &family, int pointSize, bool bold = false);
QFont pixelFont(const QString &family, int pixelSize, bool bold = false);

enum class Picture { Novo, Editar, Cancelar, Excluir, Confirmar, Fechar, Primeiro, Anterior, Proximo, Ultimo };
// Drawn at run time, so no picture file travels with the program.
QIcon picture(Picture which);

} // namespace theme

// A label whose text carries a shadow, on a transparent background.
class ShadowLabel : public QLabel {
    Q_OBJECT
public:
    explicit ShadowLabel(const QString &text, QWidget *parent = nullptr);
    void setShadow(const QColor &colour, int size);
    QColor shadowColor() const { return m_shadowColor; }
    int shadowSize() const { return m_shadowSize; }
    void setTextColor(const QColor &colour);
    QColor textColor() const { return m_textColor; }
    // The framework's title line: across the top, this high, centred, red Tahoma bold of this
    // size with the olive shadow.
    void makeTitleLine(int height, int pointSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor = Qt::gray;
    QColor m_textColor = Qt::black;
    int m_shadowSize = 1;
};

// A band painted from one colour on the left to another on the right.
class GradientPanel : public QWidget {
    Q_OBJECT
public:
    GradientPanel(const QColor &start, const QColor &end, QWidget *parent = nullptr);
    QColor startColor() const { return m_start; }
    QColor endColor() const { return m_end; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_start, m_end;
};

// A themed push button with a picture and a bold caption.
class ThemeButton : public QPushButton {
    Q_OBJECT
public:
    ThemeButton(const QString &caption, theme::Picture picture, QWidget *parent = nullptr);
    // A button of a button box, placed where the design puts it.
    ThemeButton(const QString &name, const QString &caption, theme::Picture picture, const QFont &font,
                const QRect &geometry, QWidget *parent);
};

// A themed box without a caption, holding buttons or labels.
class ThemeGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ThemeGroupBox(QWidget *parent = nullptr);
};

// A flat picture button that never takes the focus and fades a diagonal highlight in when the
// mouse enters and out when it leaves.
class FadeSpeedButton : public QToolButton {
    Q_OBJECT
public:
    FadeSpeedButton(theme::Picture picture, QWidget *parent = nullptr);
    qreal highlight() const { return m_highlight; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fadeTo(qreal target);
    QVariantAnimation *m_fade = nullptr;
    qreal m_highlight = 0;
};

// A status bar made of panels of fixed width, from the left edge.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    PanelStatusBar(const QList<int> &widths, QWidget *parent = nullptr);
    int panelCount() const { return int(m_panels.size()); }
    QLabel *panel(int index) const { return m_panels.at(index); }
    int panelWidth(int index) const;
    void setPanelWidth(int index, int width);
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);

private:
    QList<QLabel *> m_panels;
};
