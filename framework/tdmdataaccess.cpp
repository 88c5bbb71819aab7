#include "tdmdataaccess.h"
#include "platform/paradox.h"
#include "sql/connection.h"
#include "sql/connectionstring.h"

TdmDataAccess *dmDataAccess = nullptr;

namespace {

QString valorDaLista(const QStringList &linhas, const QString &nome)
{
    const QString prefixo = nome + QLatin1Char('=');
    for (const QString &linha : linhas) {
        if (linha.startsWith(prefixo, Qt::CaseInsensitive))
            return linha.mid(prefixo.size());
    }
    return QString();
}

} // namespace

bool OdbcAliasDatabase::Connected() const
{
    return m_connection && m_connection->isOpen();
}

QString OdbcAliasDatabase::Param(const QString &name) const
{
    return valorDaLista(Params, name);
}

QString OdbcAliasDatabase::ConnectionString() const
{
    return QStringLiteral("DSN=") + sql::quotedConnectionValue(AliasName) + QStringLiteral(";Initial Catalog=")
        + sql::quotedConnectionValue(Param(QStringLiteral("DATABASE NAME"))) + QStringLiteral(";User ID=")
        + sql::quotedConnectionValue(Param(QStringLiteral("USER NAME"))) + QStringLiteral(";Password=")
        + sql::quotedConnectionValue(Param(QStringLiteral("PASSWORD"))) + QLatin1Char(';');
}

void OdbcAliasDatabase::Open()
{
    if (Connected())
        return;
    auto conexao = std::make_unique<sql::Connection>(ConnectionString());
    conexao->open();
    m_connection = std::move(conexao);
}

void OdbcAliasDatabase::Close()
{
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

QString LocalFolderDatabase::Path() const
{
    return valorDaLista(Params, QStringLiteral("PATH"));
}

void LocalFolderDatabase::Open()
{
    platform::openLocalFolderDatabase(Path());
    m_connected = true;
}

TdmDataAccess::TdmDataAccess()
{
    // The stored settings of the four connections.
    Conexao_ADO.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1"));
    Conexao_ADO.setCommandTimeout(0);
    Conexao_ADO.setConnectTimeout(0);
    DBADO.setCommandTimeout(0);
    dbODBC.DatabaseName = QStringLiteral("dbODBC");
    dbODBC.AliasName = QStringLiteral("VIDORA");
    dbLocal.DatabaseName = QStringLiteral("dbLocal");
    dbLocal.DriverName = QStringLiteral("STANDARD");
    DataModuleCreate();
}

void TdmDataAccess::DataModuleCreate()
{
    if (Conexao_ADO.isOpen())
        Conexao_ADO.close();
    if (!Conexao_ADO.connectionString().isEmpty())
        Conexao_ADO.setConnectionString(QString());
    if (dbODBC.Connected())
        dbODBC.Close();
}
