#include "framework/baseform.h"

#include "platform/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

BaseForm::BaseForm(QWidget *parent)
    : QDialog(parent)
{
}

int BaseForm::ShowModal()
{
    m_showError = nullptr;
    m_inShowModal = true;
    QPointer<BaseForm> guard(this);
    // A modal show is a message loop of its own: once the application has been asked to end,
    // the window is shown (its show handler runs) and goes away at once without a choice.
    if (platform::Application::terminateRequested())
        AbandonLater();
    const int result = exec();
    if (!guard)
        return QDialog::Rejected;
    m_inShowModal = false;
    // The loop also ends when the application is asked to end; the window then goes away
    // without a choice.
    if (isVisible())
        hide();
    if (m_showError) {
        std::exception_ptr error = m_showError;
        m_showError = nullptr;
        std::rethrow_exception(error);
    }
    return result;
}

void BaseForm::Close()
{
    close();
}

void BaseForm::setClientSize(int width, int height)
{
    if (m_sizeable)
        resize(width, height);
    else
        setFixedSize(width, height);
}

void BaseForm::setOuterSize(int width, int height)
{
    const QSize frame = frameGeometry().size() - geometry().size();
    setClientSize(width - frame.width(), height - frame.height());
}

QSize BaseForm::outerSize() const
{
    return frameGeometry().size();
}

void BaseForm::design(const QString &name, const QString &caption, Qt::WindowFlags frame, Position position,
                      const QColor &background)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(frame);
    setPosition(position);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
}

QVBoxLayout *BaseForm::stackLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void BaseForm::setSizeable(bool sizeable)
{
    m_sizeable = sizeable;
    if (sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void BaseForm::place()
{
    QRect area;
    if (m_position == Position::MainFormCenter) {
        QWidget *main = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
        if (main && main != this)
            area = main->frameGeometry();
    }
    if (m_position == Position::Designed)
        return;
    if (area.isNull()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = m_position == Position::DesktopCenter ? screen->virtualGeometry() : screen->geometry();
    }
    const QSize outer = frameGeometry().size();
    // For a window, move() places the frame's corner.
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void BaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        FormShow();
        // Placed once the show handler has given the window its size.
        place();
    } catch (...) {
        if (m_inShowModal) {
            m_showError = std::current_exception();
            AbandonLater();
        } else {
            const std::exception_ptr error = std::current_exception();
            platform::Application::guarded([error] { std::rethrow_exception(error); });
        }
    }
}

void BaseForm::closeEvent(QCloseEvent *event)
{
    platform::Application::guarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void BaseForm::keyPressEvent(QKeyEvent *event)
{
    // A VCL form has no Cancel button by default: Esc is just a key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BaseForm::AbandonLater()
{
    QPointer<BaseForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible())
                self->done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
}
