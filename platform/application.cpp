#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <atomic>

namespace platform {

namespace {
std::atomic_bool g_terminate{false};
}

void Application::requestTerminate()
{
    g_terminate = true;
    // Queued: the quit is seen only when control is back in the event loop, so the routine
    // that asked runs on to its end first.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] {
            // A request withdrawn meanwhile (tests do) must not end a later event loop.
            if (g_terminate)
                QCoreApplication::exit(0);
        }, Qt::QueuedConnection);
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
