#pragma once
// Small fixtures of the framework window tests.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class BaseForm;
class QWidget;

namespace formsfixture {

// config.ini beside the test program (Windows-1252, CR LF as given); removed by removeConfig.
void writeConfig(const QByteArray &content);
void removeConfig();

// Shows the form modally and, once its show handler has run and the modal loop waits, runs the
// action (keys typed into the window, a close). Returns what ShowModal returned; an error of the
// show handler goes on to the caller.
int showModal(BaseForm &form, const std::function<void()> &action);

// Runs the action once the next modal window is waiting; for code that makes its own dialog.
void whenModal(const std::function<void(QWidget *modal)> &action);
// Drops the actions still waiting for a modal window.
void cancelModalActions();

// Lets posted events run (the queued terminate request among them), forgets the request and
// leaves the event loops able to run again.
void settleTerminateRequest();

// The local server list beside the test program: TEMP/Servers.db with the columns NOME, Server,
// Database, idfilial and odbc (folderName gives the folder's letter case).
void writeServers(const QList<QStringList> &rows, const QString &folderName = QStringLiteral("TEMP"));
void removeTemp();

} // namespace formsfixture
