#pragma once
// A throw-away installation for a test binary: a temporary root with installation.ini (a fresh
// vidora password unless one is given), an embedded server in <root>/server, and, as asked, the
// product database "Pluvet" with the schema (and the demo rows) and the login vidora as its
// db_owner. The installation becomes the process's current one.
//
// The executable compiles the product database scripts in itself: add ${PLUVET_DB_RESOURCES}
// to its sources when it loads the schema.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace db::testing {

struct InstallationOptions {
    bool productDatabase = true; // the database Pluvet with the schema
    bool demoData = false;       // ... and the demo rows
    bool vidora = false;         // the login vidora, db_owner of Pluvet when it is made
    QString password;            // the vidora password; empty: a generated one
    QString browseAddress;       // [Browser] Address of installation.ini
};

class TestInstallation {
public:
    // Throws platform::Error or sql::SqlError when a step fails.
    explicit TestInstallation(const InstallationOptions &options = {});
    ~TestInstallation(); // the current installation is cleared when it is still this one
    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    QString root() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    QString serverFolder() const { return filePath(QStringLiteral("server")); }
    QString password() const { return m_password; }

    static QString databaseName() { return QStringLiteral("Pluvet"); }

    // As the OS user owning the server folder (integrated security: the server's administrator).
    static QString ownerConnectionString(const QString &catalog = databaseName());
    // As the login vidora with this installation's password.
    QString vidoraConnectionString(const QString &catalog = databaseName()) const;

    // Runs the statements in order, as the owner, on one connection to catalog.
    static void asOwner(const QStringList &statements, const QString &catalog = QStringLiteral("master"));

    // A database with the product schema (and the demo rows).
    void createDatabase(const QString &name, bool demoData = false);
    // The login vidora with this installation's password; the user vidora as db_owner of database.
    void createVidoraLogin();
    void addVidoraUser(const QString &database = databaseName());

private:
    QTemporaryDir m_dir;
    QString m_password;
};

} // namespace db::testing
