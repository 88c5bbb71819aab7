#include "dbfixture.h"

#include "db/sqlscript.h"
#include "sql/connection.h"

namespace dbfixture {

db::testing::InstallationOptions Installation::options()
{
    db::testing::InstallationOptions options;
    options.vidora = true;
    return options;
}

Installation::Installation()
    : m_install(options())
    , m_admin(std::make_unique<sql::Connection>(db::testing::TestInstallation::ownerConnectionString()))
{
    m_admin->open();
}

Installation::~Installation()
{
    m_admin.reset();
}

void Installation::resetFrameworkTables()
{
    const QStringList tables{QStringLiteral("tbComputador"), QStringLiteral("tbParametroSistema"),
                             QStringLiteral("tbParametroSistemaDef"), QStringLiteral("ztempDataControleSistema")};
    for (const QString &table : tables) {
        if (count(QStringLiteral("select count(*) from dbo.sysobjects where name = '") + table + QLatin1Char('\'')) > 0)
            m_admin->execute(QStringLiteral("drop table ") + table);
    }
    // The guard makes its own table; the others come from the schema.
    for (const QString &statement : db::splitSqlScript(db::schemaScript())) {
        for (const QString &table : tables) {
            if (statement.trimmed().startsWith(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ("), Qt::CaseInsensitive))
                m_admin->execute(statement);
        }
    }
}

void Installation::execute(const QString &statement)
{
    m_admin->execute(statement);
}

sql::RecordSet Installation::query(const QString &statement)
{
    return m_admin->query(statement);
}

int Installation::count(const QString &statement)
{
    const sql::RecordSet result = m_admin->query(statement);
    return result.isEmpty() ? 0 : result.value(0, 0).toInt();
}

} // namespace dbfixture
