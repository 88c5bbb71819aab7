#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace platform {

namespace {
std::atomic_bool g_terminate{false};
}

namespace {

// Ends the main event loop once control is back in it. While a modal box or dialog runs its own
// loop the check waits, so the boxes that follow a terminate request are still shown.
void quitWhenBackInMainLoop()
{
    if (!g_terminate)
        return; // withdrawn meanwhile (tests do)
    const int level = QThread::currentThread()->loopLevel();
    if (level > 1) {
        QTimer::singleShot(50, QCoreApplication::instance(), quitWhenBackInMainLoop);
        return;
    }
    // At level 0 no loop runs yet: runEventLoop() sees the flag and returns at once. Calling exit()
    // there would make every later loop, modal boxes included, return at once.
    if (level == 1)
        QCoreApplication::exit(0);
}

} // namespace

void Application::requestTerminate()
{
    g_terminate = true;
    // Queued: the routine that asked runs on to its end first.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, quitWhenBackInMainLoop, Qt::QueuedConnection);
}

bool Application::terminateRequested()
{
    return g_terminate;
}

void Application::resetTerminateRequest()
{
    g_terminate = false;
}

int Application::runEventLoop()
{
    if (g_terminate)
        return 0;
    const int result = QCoreApplication::exec();
    return result;
}

void Application::showError(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        showError(own->message());
    else
        showError(QString::fromLocal8Bit(error.what()));
}

void Application::showError(const QString &message)
{
    MessageRequest request;
    request.style = MessageStyle::MessageBox;
    request.icon = MessageIcon::Error;
    request.buttons = unsigned(MessageButton::Ok);
    request.defaultButton = MessageButton::Ok;
    request.caption = QCoreApplication::applicationName();
    request.text = message;
    try {
        showMessage(request);
    } catch (...) {
        // No dialog service (early start, or a test without one): the message still goes somewhere.
        qWarning("%s", qPrintable(message));
    }
}

void Application::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(error);
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
}

} // namespace platform
