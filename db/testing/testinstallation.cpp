#include "db/testing/testinstallation.h"

#include "db/demomaker.h"
#include "platform/errors.h"
#include "platform/installation.h"
#include "sql/connection.h"

namespace db::testing {

namespace {

QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

} // namespace

TestInstallation::TestInstallation(const InstallationOptions &options)
    : m_password(options.password.isEmpty() ? generatePassword() : options.password)
{
    if (!m_dir.isValid())
        throw platform::Error(QStringLiteral("Cannot make a temporary installation root: ") + m_dir.errorString());
    platform::Installation::write(root(), m_password, QStringLiteral("server"), options.browseAddress);
    platform::Installation::setCurrentRoot(root());
    createEmbeddedServer(serverFolder());
    if (options.vidora)
        createVidoraLogin();
    if (options.productDatabase) {
        createDatabase(databaseName(), options.demoData);
        if (options.vidora)
            addVidoraUser(databaseName());
    }
}

TestInstallation::~TestInstallation()
{
    if (platform::Installation::currentRoot() == root())
        platform::Installation::setCurrentRoot(QString());
}

QString TestInstallation::ownerConnectionString(const QString &catalog)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=")
        + catalog + QStringLiteral(";Data Source=(embedded)");
}

QString TestInstallation::vidoraConnectionString(const QString &catalog) const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=") + catalog
        + QStringLiteral(";Data Source=(embedded);User ID=vidora;Password=") + m_password + QLatin1Char(';');
}

void TestInstallation::asOwner(const QStringList &statements, const QString &catalog)
{
    sql::Connection owner(ownerConnectionString(catalog));
    owner.open();
    for (const QString &statement : statements)
        owner.execute(statement);
}

void TestInstallation::createDatabase(const QString &name, bool demoData)
{
    asOwner({QStringLiteral("CREATE DATABASE ") + bracketed(name)});
    sql::Connection owner(ownerConnectionString(name));
    owner.open();
    loadProductDatabase(owner, demoData);
}

void TestInstallation::createVidoraLogin()
{
    asOwner({QStringLiteral("CREATE LOGIN vidora WITH PASSWORD = ") + literal(m_password)});
}

void TestInstallation::addVidoraUser(const QString &database)
{
    asOwner({QStringLiteral("CREATE USER vidora FOR LOGIN vidora"), QStringLiteral("exec sp_addrolemember db_owner, vidora")},
            database);
}

} // namespace db::testing
