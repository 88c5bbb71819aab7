#include "dbfixture.h"
#include "fixture.h"
#include "db/testing/testinstallation.h"
#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "sql/connection.h"
#include "sql/embedded/server.h"

namespace fixture {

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
        db::testing::InstallationOptions options;
        options.vidora = true;
        options.password = freshPassword();
        m_install = std::make_unique<db::testing::TestInstallation>(options);
        writeConfig("[Conexao]\r\nServer=(embedded)\r\nDatabase=Pluvet\r\nTI=1\r\n");
        dmDataAccess = new TdmDataAccess();
        Nucleo = new TNucleo(nullptr);
        Tconexao &conexao = *Nucleo->Conexao;
        conexao.SetUsuario(QStringLiteral("vidora"));
        conexao.SetSenha(m_install->password());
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

QString ProductDatabase::password() const
{
    return m_install ? m_install->password() : QString();
}

std::unique_ptr<sql::Connection> ProductDatabase::otherWorkstation() const
{
    auto conexao = std::make_unique<sql::Connection>(m_install->vidoraConnectionString());
    conexao->open();
    return conexao;
}

void ProductDatabase::setServerTime(const QDateTime &moment) const
{
    sql::embedded::Server::setClockOffset(m_install->serverFolder(), QDateTime::currentDateTime().secsTo(moment));
}

void ProductDatabase::admin(const QString &statement) const
{
    db::testing::TestInstallation::asOwner({statement}, db::testing::TestInstallation::databaseName());
}

} // namespace fixture
