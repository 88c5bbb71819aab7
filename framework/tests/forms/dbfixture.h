#pragma once
// An installation of its own for a test binary (a temporary root with its installation settings,
// an embedded server, the login vidora and the product database "Pluvet" with the schema), and an
// administrator's connection to Pluvet. Each test starts from the framework's tables made anew
// and empty.
#include "db/testing/testinstallation.h"
#include "sql/recordset.h"

#include <QString>
#include <memory>

namespace sql {
class Connection;
}

namespace dbfixture {

class Installation {
public:
    Installation();
    ~Installation();
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    QString root() const { return m_install.root(); }
    QString serverFolder() const { return m_install.serverFolder(); }
    QString password() const { return m_install.password(); }

    // Drops and makes again, empty, the framework's tables of the schema, and drops the table
    // that the server-date guard makes.
    void resetFrameworkTables();
    QString database() const { return db::testing::TestInstallation::databaseName(); }

    // As the server's administrator, on Pluvet.
    void execute(const QString &statement);
    sql::RecordSet query(const QString &statement);
    int count(const QString &statement); // the first value of the first row as a number

    // The connection text of the login vidora on Pluvet.
    QString vidoraConnectionString() const { return m_install.vidoraConnectionString(); }

private:
    static db::testing::InstallationOptions options();

    db::testing::TestInstallation m_install;
    std::unique_ptr<sql::Connection> m_admin;
};

} // namespace dbfixture
