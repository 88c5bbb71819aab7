#include "formsfixture.h"

#include "framework/baseform.h"
#include "platform/application.h"
#include "platform/paradox.h"
#include "platform/textfile.h"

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

void removeTemp()
{
    QDir folder(platform::programFolder());
    for (const QString &entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QStringLiteral("TEMP"), Qt::CaseInsensitive) == 0)
            QDir(folder.filePath(entry)).removeRecursively();
}

void writeServers(const QList<QStringList> &rows, const QString &folderName)
{
    static const QList<QPair<QString, int>> columns = {
        {QStringLiteral("NOME"), 30}, {QStringLiteral("Server"), 40}, {QStringLiteral("Database"), 30},
        {QStringLiteral("idfilial"), 10}, {QStringLiteral("odbc"), 20},
    };
    removeTemp();
    const QString folder = QDir(platform::programFolder()).filePath(folderName);
    QDir().mkpath(folder);
    platform::writeParadoxTable(QDir(folder).filePath(QStringLiteral("Servers.db")), columns, rows);
}

void settleTerminateRequest()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    platform::Application::resetTerminateRequest();
    // A processed exit leaves every later event loop ending at once until the application loop
    // runs again; one pass of it clears that for the next test.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace formsfixture
