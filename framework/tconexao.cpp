#include "tconexao.h"
#include "conexao_caixas.h"
#include "delphitext.h"
#include "tdmdataaccess.h"
#include "tnucleo.h"
#include "twinini.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/installation.h"
#include "platform/odbcsources.h"
#include "platform/textfile.h"
#include "sql/connectionstring.h"
#include <QFileInfo>

namespace {

void caixaErroBD(const QString &titulo, const QString &texto)
{
    platform::MessageRequest request;
    request.style = platform::MessageStyle::MessageBox;
    request.icon = platform::MessageIcon::Error;
    request.caption = titulo;
    request.text = texto;
    platform::showMessage(request);
}

QString pastaTemp()
{
    return platform::findInFolder(platform::programFolder(), QStringLiteral("TEMP"));
}

} // namespace

Tconexao::Tconexao(quint8 modulo)
    : Modulo(modulo)
{
}

sql::Connection &Tconexao::GetConexaoADO() const
{
    if (!dmDataAccess)
        throw platform::Error(QStringLiteral("O módulo de dados não foi criado."));
    return dmDataAccess->Conexao_ADO;
}

bool Tconexao::LeConfiguracao(const QString &servidor, const QString &banco)
{
    try {
        // The notice of a missing file names the file the program looks for.
        QString arquivo = Nucleo ? Nucleo->ArquivoIni : QString();
        if (arquivo.trimmed().isEmpty())
            arquivo = QStringLiteral("config.ini");
        TWinini winini;
        const bool achou = winini.Carregar(arquivo);
        Servidor = servidor.isEmpty() ? winini.GetServer() : servidor;
        Banco = banco.isEmpty() ? winini.GetDatabase() : banco;
        ServidorCentral = winini.GetServerCentral();
        BancoCentral = winini.GetDatabaseCentral();
        IdFilial = winini.GetIdFilial();
        ODBC = winini.GetODBC();
        UsaSenha = winini.UsaPassword();
        ExigeComputador = winini.GetSelecionaComputador();
        return achou;
    } catch (const std::exception &) {
        caixaErroBD(QStringLiteral("Erro inicialização"), framework::textoCaixaConfiguracao());
        platform::Application::requestTerminate();
        return false;
    }
}

bool Tconexao::MontaSenha()
{
    ParametroSenha.clear();
    if (UsaSenha) {
        if (framework::trimControls(Senha).isEmpty())
            Senha = platform::Installation::current().vidoraPassword();
        ParametroSenha = QStringLiteral("Password=") + sql::quotedConnectionValue(Senha) + QLatin1Char(';');
    } else {
        Senha.clear();
    }
    return true;
}

bool Tconexao::ValidaUsuario()
{
    if (framework::trimControls(Usuario).isEmpty())
        Usuario = QStringLiteral("vidora");
    return true;
}

QString Tconexao::TextoConexaoServidor() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=tempdb;Data Source=")
        + sql::quotedConnectionValue(Servidor) + QLatin1Char(';') + QStringLiteral("User ID=") + sql::quotedConnectionValue(Usuario)
        + QLatin1Char(';') + ParametroSenha;
}

QString Tconexao::TextoConexaoBanco() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=") + sql::quotedConnectionValue(Banco)
        + QLatin1Char(';') + QStringLiteral("Data Source=") + sql::quotedConnectionValue(Servidor) + QLatin1Char(';')
        + QStringLiteral("User ID=") + sql::quotedConnectionValue(Usuario) + QLatin1Char(';') + ParametroSenha;
}

QStringList Tconexao::ParametrosODBC() const
{
    return {
        QStringLiteral("DATABASE NAME=") + Banco,
        QStringLiteral("USER NAME=") + Usuario,
        QStringLiteral("ODBC DSN=") + ODBC,
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("BLOB EDIT LOGGING="),
        QStringLiteral("LANGDRIVER="),
        QStringLiteral("SQLQRYMODE="),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("DATE MODE=0"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX QUERY TIME=999999"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("HOST NAME=") + Servidor,
        QStringLiteral("APPLICATION NAME="),
        QStringLiteral("NATIONAL LANG NAME="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("TDS PACKET SIZE=4096"),
        QStringLiteral("BLOBS TO CACHE=6400"),
        QStringLiteral("BLOB SIZE=64"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("PASSWORD=") + Senha,
    };
}

QStringList Tconexao::ParametrosBancoLocal() const
{
    return {
        QStringLiteral("PATH=") + pastaTemp(),
        QStringLiteral("DEFAULT DRIVER=PARADOX"),
        QStringLiteral("ENABLE BCD=FALSE"),
    };
}

bool Tconexao::ConectaServidor()
{
    const QString texto = TextoConexaoServidor();
    sql::Connection &ado = GetConexaoADO();
    sql::Connection &dbado = dmDataAccess->DBADO;
    ado.close();
    ado.setConnectionString(texto);
    dbado.close();
    dbado.setConnectionString(texto);
    try {
        ado.open();
        dbado.open();
        return true;
    } catch (const std::exception &erro) {
        caixaErroBD(QStringLiteral("1. Erro BD"),
                    framework::textoCaixaServidor(framework::errorMessage(erro), Servidor, Banco,
                                                  !framework::trimControls(ParametroSenha).isEmpty()));
        platform::Application::requestTerminate();
        return false;
    }
}

void Tconexao::ConectaBanco()
{
    try {
        sql::Connection &ado = GetConexaoADO();
        ado.close();
        ado.setConnectionString(TextoConexaoBanco());
        ado.open();
    } catch (const std::exception &erro) {
        caixaErroBD(QStringLiteral("3. Erro BD"), framework::textoCaixaBanco(framework::errorMessage(erro)));
        platform::Application::requestTerminate();
    }
}

void Tconexao::ConfiguraODBC()
{
    using platform::OdbcDataSources;
    try {
        if (OdbcDataSources::exists(ODBC)) {
            OdbcDataSources::setValue(ODBC, QStringLiteral("Database"), Banco);
            OdbcDataSources::setValue(ODBC, QStringLiteral("Server"), Servidor);
        } else {
            const QString driver = OdbcDataSources::sqlServerDriverName();
            OdbcDataSources::setValue(ODBC, QStringLiteral("Database"), Banco);
            OdbcDataSources::setValue(ODBC, QStringLiteral("Driver"), driver);
            OdbcDataSources::setValue(ODBC, QStringLiteral("Lastuser"), QStringLiteral("vidora"));
            OdbcDataSources::setValue(ODBC, QStringLiteral("Server"), Servidor);
            OdbcDataSources::setValue(QStringLiteral("ODBC Data Sources"), ODBC, driver);
        }
    } catch (const std::exception &) {
        // A data source that cannot be written is no reason to stop: the alias is then opened
        // on whatever is registered.
    }
}

void Tconexao::ConectaODBC()
{
    OdbcAliasDatabase &db = dmDataAccess->dbODBC;
    db.Close();
    try {
        db.AliasName = ODBC;
        db.Params = ParametrosODBC();
        db.Open();
    } catch (const std::exception &erro) {
        caixaErroBD(QStringLiteral("2. Erro BD"), framework::textoCaixaODBC(framework::errorMessage(erro)));
        platform::Application::requestTerminate();
    }
}

void Tconexao::ConectaBancoLocal()
{
    if (!QFileInfo(pastaTemp()).isDir())
        return;
    try {
        const QStringList parametros = ParametrosBancoLocal();
        LocalFolderDatabase &db = dmDataAccess->dbLocal;
        db.Close();
        db.Params = parametros;
        db.Open();
    } catch (const std::exception &erro) {
        caixaErroBD(QStringLiteral("4. Erro BD"), framework::textoCaixaBancoLocal(framework::errorMessage(erro)));
        platform::Application::requestTerminate();
    }
}
