#include "dbfixture.h"
#include "fixture.h"
#include "db/sqlscript.h"
#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "sql/embedded/server.h"
#include <QDir>

namespace fixture {

namespace {

QString adminText()
{
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                          "Initial Catalog=Pluvet;Data Source=(embedded)");
}

} // namespace

QString values(const QString &sql)
{
    QString saida;
    Nucleo->Conexao->Consulta(sql, QStringList{QString()}, saida);
    return saida;
}

ProductDatabase::ProductDatabase()
{
    isolateOdbc();
    try {
        m_password = freshPassword();
        platform::Installation::write(m_root.path(), m_password, QStringLiteral("server"), QString());
        platform::Installation::setCurrentRoot(m_root.path());
        sql::embedded::Server::create(QDir(m_root.path()).filePath(QStringLiteral("server")));
        {
            sql::Connection master(QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=master;"
                                                  "Data Source=(embedded)"));
            master.open();
            master.execute(QStringLiteral("CREATE DATABASE [Pluvet]"));
            master.execute(QStringLiteral("USE [Pluvet]"));
            for (const QString &statement : db::splitSqlScript(db::schemaScript()))
                master.execute(statement);
            master.execute(QStringLiteral("CREATE LOGIN vidora WITH PASSWORD = '") + m_password + QStringLiteral("'"));
            master.execute(QStringLiteral("CREATE USER vidora FOR LOGIN vidora"));
            master.execute(QStringLiteral("exec sp_addrolemember db_owner, vidora"));
        }
        writeConfig("[Conexao]\r\nServer=(embedded)\r\nDatabase=Pluvet\r\nTI=1\r\n");
        dmDataAccess = new TdmDataAccess();
        Nucleo = new TNucleo(nullptr);
        Tconexao &conexao = *Nucleo->Conexao;
        conexao.SetUsuario(QStringLiteral("vidora"));
        conexao.SetSenha(m_password);
        conexao.LeConfiguracao(QString(), QString());
        conexao.MontaSenha();
        conexao.ValidaUsuario();
        if (!conexao.ConectaServidor())
            throw std::runtime_error("the embedded server was not reached");
        conexao.ConectaBanco();
        if (!dmDataAccess->Conexao_ADO.isOpen())
            throw std::runtime_error("the product database was not opened");
        conexao.Conectado = true;
        m_ok = true;
    } catch (const std::exception &e) {
        m_error = QString::fromLocal8Bit(e.what());
    }
}

ProductDatabase::~ProductDatabase()
{
    delete Nucleo;
    Nucleo = nullptr;
    delete dmDataAccess;
    dmDataAccess = nullptr;
    removeConfig();
}

std::unique_ptr<sql::Connection> ProductDatabase::otherWorkstation() const
{
    auto conexao = std::make_unique<sql::Connection>(
        QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=Pluvet;Data Source=(embedded);"
                       "User ID=vidora;Password=")
        + m_password + QLatin1Char(';'));
    conexao->open();
    return conexao;
}

void ProductDatabase::setServerTime(const QDateTime &moment) const
{
    sql::embedded::Server::setClockOffset(QDir(m_root.path()).filePath(QStringLiteral("server")),
                                          QDateTime::currentDateTime().secsTo(moment));
}

void ProductDatabase::admin(const QString &statement) const
{
    sql::Connection conexao(adminText());
    conexao.open();
    conexao.execute(statement);
}

} // namespace fixture
