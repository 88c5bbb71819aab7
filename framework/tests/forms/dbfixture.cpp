#include "dbfixture.h"

#include "db/sqlscript.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "sql/embedded/server.h"

#include <QDir>
#include <QRandomGenerator>

namespace dbfixture {

namespace {

QString freshPassword()
{
    // Three kinds of character, as the server's password policy asks.
    return QStringLiteral("Tv%1x9").arg(QRandomGenerator::system()->generate64(), 0, 36);
}

} // namespace

Installation::Installation()
    : m_password(freshPassword())
{
    if (!m_dir.isValid())
        qFatal("cannot make a temporary installation root");
    platform::Installation::write(root(), m_password, QStringLiteral("server"), QString());
    platform::Installation::setCurrentRoot(root());
    sql::embedded::Server::create(serverFolder());

    m_admin = std::make_unique<sql::Connection>(
        QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                       "Initial Catalog=master;Data Source=(embedded)"));
    m_admin->open();
    m_admin->execute(QStringLiteral("CREATE LOGIN vidora WITH PASSWORD = '") + m_password + QLatin1Char('\''));
    m_admin->execute(QStringLiteral("CREATE DATABASE [Pluvet]"));
    m_admin->execute(QStringLiteral("USE [Pluvet]"));
    for (const QString &statement : db::splitSqlScript(db::schemaScript()))
        m_admin->execute(statement);
    m_admin->execute(QStringLiteral("CREATE USER vidora FOR LOGIN vidora"));
    m_admin->execute(QStringLiteral("exec sp_addrolemember db_owner, vidora"));
}

Installation::~Installation()
{
    m_admin.reset();
}

QString Installation::serverFolder() const
{
    return QDir(root()).filePath(QStringLiteral("server"));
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

QString Installation::vidoraConnectionString() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=Pluvet")
        + QStringLiteral(";Data Source=(embedded);User ID=vidora;Password=") + m_password + QLatin1Char(';');
}

} // namespace dbfixture
