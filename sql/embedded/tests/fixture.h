#pragma once
// A server in a temporary folder, sessions on it, and results written as comparable text.
#include "sql/embedded/server.h"
#include "sql/session.h"
#include <QTemporaryDir>
#include <memory>

namespace fixture {

// A new server with the database Pluvet holding the product schema.
struct TestServer {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/server"); }
    TestServer();
    // The folder owner's session (integrated security), on the given database.
    std::unique_ptr<sql::Session> owner(const QString &database = QStringLiteral("Pluvet")) const;
    std::unique_ptr<sql::Session> login(const QString &user, const QString &password, const QString &database) const;
};

QString schemaText();

// Sessions on the server in folder server: the folder owner's (integrated security), a SQL login's.
std::unique_ptr<sql::Session> ownerSession(const QString &server, const QString &database);
std::unique_ptr<sql::Session> loginSession(const QString &server, const QString &user, const QString &password, const QString &database);

// "a|b;c|d" for the rows of a query; NULL for null; dates as yyyy-MM-dd HH:mm:ss.zzz; numbers
// as QVariant writes them; booleans as 1/0. A failure becomes "Msg <n>: <message>".
QString rowsText(const sql::RecordSet &rows);
QString runQuery(sql::Session &session, const QString &statement, const sql::Params &params = {});
QString runExecute(sql::Session &session, const QString &statement, const sql::Params &params = {});
// A fresh random password for test logins.
QString newPassword();

} // namespace fixture
