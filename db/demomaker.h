#pragma once
// The demo installation's database side: the installation settings with a fresh vidora password,
// the embedded server holding the product database "Pluvet" with the demo data, the login vidora,
// the backup that Quindar restores, the ODBC data source VIDORA and Brevot's local server list.
// Each step makes its result only when it is missing, so a second run keeps the data and the password.
#include <QString>
#include <QStringList>

namespace sql {
class Connection;
}

namespace db {

// 24 letters and digits from /dev/urandom, with at least one capital, one small letter and one
// digit (SQL Server's password policy asks for three kinds of character).
QString generatePassword();

// Runs the schema and then the demo data on an open connection whose current database is the
// product database. Throws sql::SqlError naming the failing statement's position.
void loadProductDatabase(sql::Connection &connection, bool withDemoData = true);

// Joins runs of single-row INSERT statements into one table (same column list) into
// INSERT ... VALUES (...), (...) statements of up to rowsPerStatement rows; other statements
// pass unchanged and keep their order.
QStringList batchInserts(const QStringList &statements, int rowsPerStatement);

// Creates the embedded server in folder (an empty or missing folder). The engine's own call.
void createEmbeddedServer(const QString &folder);
bool embeddedServerExists(const QString &folder);

class DemoMaker {
public:
    explicit DemoMaker(const QString &root);

    // Each step when its result is missing, in this order. Throws platform::Error or
    // sql::SqlError with a message for the user. Returns what was made, one line each.
    QStringList run();

    QString root() const { return m_root; }
    QString serverFolder() const;  // <root>/server
    QString backupPath() const;    // <root>/Quindar/DB/Pluvet.BAK
    QString odbcFolder() const;    // <root>/odbc
    QString serverListPath() const; // <root>/Brevot/TEMP/Servers.db

    static QString databaseName() { return QStringLiteral("Pluvet"); }
    static QString loginName() { return QStringLiteral("vidora"); }

private:
    bool ensureInstallationSettings();
    bool ensureServer();
    bool ensureBackup();
    bool ensureOdbc();
    bool ensureServerList();

    QString m_root;
};

} // namespace db
