/*
 * Builds every text sent to SQL Server as plain strings. Values pass through quotedLiteral, which
 * doubles single quotes, or bracketedName, which doubles closing brackets. The server name in the
 * connection string goes through sql::quotedConnectionValue. loginSteps returns an ordered list of
 * twelve steps: create the login, switch to the database, create the user, add db_owner, then
 * eight server roles. CREATE USER and db_owner depend on the USE before them.
 */
#include "db_setup/setupsql.h"

#include "sql/connectionstring.h"

#include <QStringList>

namespace quindar {

namespace {

QString vidora()
{
    return QStringLiteral("vidora");
}

// For the role sysadmin this gives " EXEC sys.sp_addsrvrolemember @loginame = N'vidora', @rolename
// = N'sysadmin'".
QString serverRoleStatement(const QString &role)
{
    return QStringLiteral(" EXEC sys.sp_addsrvrolemember @loginame = N") + quotedLiteral(vidora())
        + QStringLiteral(", @rolename = N") + quotedLiteral(role);
}

} // namespace

QString workstationId()
{
    return QStringLiteral("QUINDAR");
}

// For example, O'Brien becomes 'O''Brien'.
QString quotedLiteral(const QString &text)
{
    QString copy = text;
    return QLatin1Char('\'') + copy.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// For example, a]b becomes [a]]b].
QString bracketedName(const QString &name)
{
    QString copy = name;
    return QLatin1Char('[') + copy.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString conexaoMaster(const QString &servidor)
{
    const QStringList attributes = {
        QStringLiteral("Provider=SQLOLEDB.1"),
        QStringLiteral("Integrated Security=SSPI"),
        QStringLiteral("Persist Security Info=False"),
        QStringLiteral("Initial Catalog=master"),
        QStringLiteral("Data Source=") + sql::quotedConnectionValue(servidor),
        QStringLiteral("Use Procedure for Prepare=1"),
        QStringLiteral("Auto Translate=True"),
        QStringLiteral("Packet Size=4096"),
        QStringLiteral("Workstation ID=") + workstationId(),
        QStringLiteral("Use Encryption for Data=False"),
        QStringLiteral("Tag with column collation when possible=False"),
    };
    // The attributes are joined with ';' and no trailing separator. Integrated Security means the
    // connection uses the user's own login, not vidora.
    return attributes.join(QLatin1Char(';'));
}

QString sqlProcuraBanco(const QString &banco)
{
    // The name must match exactly; an empty result means the database is not on the server.
    return QStringLiteral("SELECT name FROM master.dbo.sysdatabases WHERE name = ") + quotedLiteral(banco);
}

QString sqlListaArquivos(const QString &backup)
{
    return QStringLiteral("RESTORE FILELISTONLY FROM disk=") + quotedLiteral(backup);
}

QString sqlRestauraBanco(const QString &banco, const QString &backup, const QString &nomeLogicoDados,
                         const QString &arquivoDados, const QString &nomeLogicoLog, const QString &arquivoLog)
{
    // For banco Pluvet this starts "RESTORE DATABASE [Pluvet] FROM DISK = '...' WITH RECOVERY". It
    // then moves each logical file to the path given, so the files land in the chosen folder.
    return QStringLiteral("RESTORE DATABASE ") + bracketedName(banco) + QStringLiteral(" FROM DISK = ")
        + quotedLiteral(backup) + QStringLiteral(" WITH RECOVERY, MOVE ") + quotedLiteral(nomeLogicoDados)
        + QStringLiteral(" TO ") + quotedLiteral(arquivoDados) + QStringLiteral(", MOVE ")
        + quotedLiteral(nomeLogicoLog) + QStringLiteral(" TO ") + quotedLiteral(arquivoLog);
}

QString sqlProcuraLogin()
{
    return QStringLiteral("SELECT loginname FROM master.dbo.syslogins WHERE loginname=") + quotedLiteral(vidora());
}

QList<LoginStep> loginSteps(const QString &senha, const QString &banco)
{
    QList<LoginStep> steps = {
        {QStringLiteral(". Criando usuário vidora..."),
         QStringLiteral("CREATE LOGIN vidora WITH PASSWORD= ") + quotedLiteral(senha)},
        // The product database becomes the connection's current database for what follows.
        {QString(), QStringLiteral("USE ") + bracketedName(banco)},
        {QStringLiteral(". Associando usuário VIDORA ao Login VIDORA..."),
         QStringLiteral(" CREATE USER vidora FOR LOGIN vidora")},
        {QStringLiteral(". Adicionando regra db_Owner..."), QStringLiteral(" exec sp_addrolemember db_owner, vidora")},
    };
    const QStringList roles = {
        QStringLiteral("sysadmin"),    QStringLiteral("securityadmin"), QStringLiteral("serveradmin"),
        QStringLiteral("setupadmin"),  QStringLiteral("processadmin"),  QStringLiteral("diskadmin"),
        QStringLiteral("dbcreator"),   QStringLiteral("bulkadmin"),
    };
    // Each role adds one step, logged as ". Adicionado regra <role>...". The four fixed steps plus
    // eight roles make twelve.
    for (const QString &role : roles)
        steps.append({QStringLiteral(". Adicionado regra ") + role + QStringLiteral("..."), serverRoleStatement(role)});
    return steps;
}

} // namespace quindar
