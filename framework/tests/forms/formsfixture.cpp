#include "formsfixture.h"

#include "framework/baseform.h"
#include "platform/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace formsfixture {

void removeConfig()
{
    QDir folder(QCoreApplication::applicationDirPath());
    for (const QString &entry : folder.entryList(QDir::Files))
        if (entry.compare(QStringLiteral("config.ini"), Qt::CaseInsensitive) == 0)
            folder.remove(entry);
}

void writeConfig(const QByteArray &content)
{
    removeConfig();
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config.ini")));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test settings file");
    file.write(content);
}

namespace {
int g_generation = 0;
}

void cancelModalActions()
{
    ++g_generation;
}

void whenModal(const std::function<void(QWidget *)> &action)
{
    // Polls with zero-time timers until a modal window is up; no waiting on the clock.
    auto poll = std::make_shared<std::function<void()>>();
    const int generation = g_generation;
    *poll = [action, poll, generation] {
        if (generation != g_generation) {
            *poll = nullptr;
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            QPointer<QWidget> guard(modal);
            action(modal);
            // A failed check in the action must not leave the test waiting on the window.
            if (QTest::currentTestFailed() && guard && guard->isVisible())
                if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                    dialog->reject();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(0, *poll);
    };
    QTimer::singleShot(0, *poll);
}

int showModal(BaseForm &form, const std::function<void()> &action)
{
    if (action) {
        QTimer::singleShot(0, &form, [&form, action] {
            action();
            if (QTest::currentTestFailed() && form.isVisible())
                form.reject();
        });
    }
    return form.ShowModal();
}

void settleTerminateRequest()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    platform::Application::resetTerminateRequest();
}

} // namespace formsfixture
