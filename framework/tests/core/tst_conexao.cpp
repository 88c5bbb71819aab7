/*
 * Tests the connection object Tconexao: the connection texts and alias parameters it builds, how
 * it reads config.ini, the error box of each failed connection, and the ODBC data source it
 * writes. Boxes are answered by a ScriptedDialogService and checked through its recorded requests,
 * never shown. initTestCase writes a temporary installation with a fresh password, makes it
 * current and only then creates the shared data module dmDataAccess, which the connection tests
 * inspect after each call. Every test ends with no config.ini, no TEMP folder and no terminate
 * request left behind.
 */
#include "fixture.h"
#include "framework/conexao_caixas.h"
#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/installation.h"
#include "platform/odbcsources.h"
#include "sql/connectionstring.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Expected start of TextoConexaoServidor: the catalog is tempdb even when Banco is Pluvet, so only
// the server name, the user and the password part follow it.
const QString inicioServidor = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=tempdb;Data Source=");
// Boxes break their lines with LF then CR, the reverse of the usual pair, so box texts are split
// on this pair to index their lines.
const QString lfcr = QStringLiteral("\n\r");

// The TEMP folder beside the test program, where ConectaBancoLocal looks for the local database;
// the local tests create it or change its permissions, and cleanup removes it.
QString tempFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TEMP"));
}

} // namespace

class ConexaoTest : public QObject {
    Q_OBJECT

private:
    // Root of the temporary installation; it lives as long as the test object, so the installation
    // stays in place for every test of the run.
    QTemporaryDir m_root;
    // This run's random password: tests put it where the installation's password is expected, and
    // check that no box ever shows it.
    QString m_password;

private slots:
    void initTestCase()
    {
        // Must come before anything touches ODBC, the data module included, so that the
        // ConfiguraODBC tests write data sources into the run's own folder.
        fixture::isolateOdbc();
        QVERIFY(m_root.isValid());
        m_password = fixture::freshPassword();
        platform::Installation::write(m_root.path(), m_password, QStringLiteral("server"), QString());
        // The installation is written and made current before the data module exists, so a blank
        // password later resolves to m_password, as the first connectionTexts row expects.
        platform::Installation::setCurrentRoot(m_root.path());
        // dmDataAccess is the global data module the connection object works on; it is freed in
        // cleanupTestCase and set to null there.
        dmDataAccess = new TdmDataAccess();
    }
    void cleanupTestCase()
    {
        delete dmDataAccess;
        dmDataAccess = nullptr;
    }
    // Cleared before each test so that terminateRequested reports only what this test caused.
    void init() { platform::Application::resetTerminateRequest(); }
    void cleanup()
    {
        fixture::removeConfig();
        // boxM5UnreadableSettings makes a folder named config.ini; if that test stops early, this
        // rmdir removes the folder, which removeConfig cannot do because it lists files only.
        QDir(QCoreApplication::applicationDirPath()).rmdir(QStringLiteral("config.ini"));
        QDir(tempFolder()).removeRecursively();
        platform::Application::resetTerminateRequest();
    }

    // A fresh data module opens nothing and has no connection string; the ODBC alias name is
    // VIDORA before any connection sets it.
    void dataModuleStartsClosed()
    {
        TdmDataAccess dm;
        QVERIFY(!dm.Conexao_ADO.isOpen());
        QCOMPARE(dm.Conexao_ADO.connectionString(), QString());
        QVERIFY(!dm.dbODBC.Connected());
        QVERIFY(!dm.dbLocal.Connected());
        QCOMPARE(dm.dbODBC.AliasName, QStringLiteral("VIDORA"));
    }

    void connectionTexts_data()
    {
        QTest::addColumn<bool>("usaSenha");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("parteSenha"); // "<installation>" stands for the installation's password
        QTest::addColumn<QString>("linha25");

        // A password of spaces counts as blank, so MontaSenha uses the installation's password
        // instead, both in the ADO part and in the alias's last line.
        QTest::newRow("blank password takes the installation's") << true << QStringLiteral("  ")
                                                                 << QStringLiteral("Password=<installation>;")
                                                                 << QStringLiteral("PASSWORD=<installation>");
        QTest::newRow("password given by the caller") << true << QStringLiteral("dada") << QStringLiteral("Password=dada;")
                                                      << QStringLiteral("PASSWORD=dada");
        // With UsaSenha false no password reaches the ADO texts (an empty part), yet the alias's
        // 25th line is still PASSWORD=, with nothing after it.
        QTest::newRow("no password") << false << QStringLiteral("dada") << QString() << QStringLiteral("PASSWORD=");
    }
    void connectionTexts()
    {
        QFETCH(bool, usaSenha);
        QFETCH(QString, senha);
        QFETCH(QString, parteSenha);
        QFETCH(QString, linha25);
        // The placeholder is replaced at run time, since the installation's password is random and
        // differs on each run.
        parteSenha.replace(QStringLiteral("<installation>"), m_password);
        linha25.replace(QStringLiteral("<installation>"), m_password);

        Tconexao conexao(0);
        conexao.Servidor = QStringLiteral("SRV01");
        conexao.Banco = QStringLiteral("Pluvet");
        conexao.ODBC = QStringLiteral("VIDORA");
        // A user of spaces is treated as none: ValidaUsuario puts vidora in its place, as the next
        // checks show.
        conexao.SetUsuario(QStringLiteral("  "));
        conexao.SetSenha(senha);
        conexao.UsaSenha = usaSenha;
        // Both return true here; the texts below are read only after the password is built and the
        // user validated.
        QVERIFY(conexao.MontaSenha());
        QVERIFY(conexao.ValidaUsuario());
        QCOMPARE(conexao.Usuario, QStringLiteral("vidora"));
        QCOMPARE(conexao.ParametroSenha, parteSenha);
        // The password part ends the text, so in the "no password" row the text stops at User
        // ID=vidora;.
        QCOMPARE(conexao.TextoConexaoServidor(), inicioServidor + QStringLiteral("SRV01;User ID=vidora;") + parteSenha);
        QCOMPARE(conexao.TextoConexaoBanco(),
                 QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=Pluvet;Data Source=SRV01;"
                                "User ID=vidora;")
                     + parteSenha);
        // The alias's whole parameter list, every line in its place.
        const QStringList bde{
            QStringLiteral("DATABASE NAME=Pluvet"),
            QStringLiteral("USER NAME=vidora"),
            QStringLiteral("ODBC DSN=VIDORA"),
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
            QStringLiteral("HOST NAME=SRV01"),
            QStringLiteral("APPLICATION NAME="),
            QStringLiteral("NATIONAL LANG NAME="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("TDS PACKET SIZE=4096"),
            QStringLiteral("BLOBS TO CACHE=6400"),
            QStringLiteral("BLOB SIZE=64"),
            QStringLiteral("ROWSET SIZE=20"),
            linha25,
        };
        // Compared as a whole list, so the count (25 lines), the order and every value must match,
        // with the password line last.
        QCOMPARE(conexao.ParametrosODBC(), bde);
    }

    // Values holding ; or " must stay inside their own attribute: parsing the server text back
    // must give the whole server name as the data source, no integrated security and the password
    // unchanged.
    void valuesCannotAddAttributes()
    {
        Tconexao conexao(0);
        conexao.Servidor = QStringLiteral("SRV;Integrated Security=SSPI");
        conexao.SetSenha(QStringLiteral("a;b\"c"));
        conexao.UsaSenha = true;
        conexao.MontaSenha();
        conexao.ValidaUsuario();
        const sql::ConnectionSettings lido = sql::parseConnectionString(conexao.TextoConexaoServidor());
        QCOMPARE(lido.dataSource, QStringLiteral("SRV;Integrated Security=SSPI"));
        QVERIFY(!lido.integratedSecurity);
        QCOMPARE(lido.password, QStringLiteral("a;b\"c"));
        // The catalog still reads tempdb, so nothing in the values ended an attribute early or
        // added one.
        QCOMPARE(lido.initialCatalog, QStringLiteral("tempdb"));
    }

    void leConfiguracao()
    {
        platform::ScriptedDialogService dialogs;
        // Written as Windows-1252 with CR LF; Password=0 turns password use off, and
        // SELECIONACOMPUTADOR under [REDE] becomes ExigeComputador.
        fixture::writeConfig("[Conexao]\r\nServer=SRV02\r\nDatabase=Loja\r\nServerCentral=C1\r\nDatabaseCentral=C2\r\n"
                             "Password=0\r\nODBC=LOJA\r\n[REDE]\r\nSELECIONACOMPUTADOR=1\r\n");
        Tconexao conexao(0);
        QVERIFY(conexao.LeConfiguracao(QString(), QString()));
        QCOMPARE(dialogs.requests().size(), 0);
        QCOMPARE(conexao.Servidor, QStringLiteral("SRV02"));
        QCOMPARE(conexao.Banco, QStringLiteral("Loja"));
        QCOMPARE(conexao.ServidorCentral, QStringLiteral("C1"));
        QCOMPARE(conexao.BancoCentral, QStringLiteral("C2"));
        QCOMPARE(conexao.ODBC, QStringLiteral("LOJA"));
        // The file names no branch, so IdFilial stays empty.
        QCOMPARE(conexao.IdFilial, QString());
        QVERIFY(!conexao.UsaSenha);
        QCOMPARE(conexao.ExigeComputador, 1);
        // Even with a password given, MontaSenha leaves Senha empty while UsaSenha is off, and
        // since ValidaUsuario has not run, the server text ends with an empty User ID.
        conexao.SetSenha(QStringLiteral("x"));
        conexao.MontaSenha();
        QCOMPARE(conexao.Senha, QString());
        QVERIFY(conexao.TextoConexaoServidor().endsWith(QStringLiteral("User ID=;")));

        // Names given by the caller are used in place of the settings' values.
        Tconexao outra(0);
        // The same file is still in place; the names passed in replace its Server and Database
        // values.
        outra.LeConfiguracao(QStringLiteral("OUTRO"), QStringLiteral("Base"));
        QCOMPARE(outra.Servidor, QStringLiteral("OUTRO"));
        QCOMPARE(outra.Banco, QStringLiteral("Base"));
        // A readable file never asks the program to stop.
        QVERIFY(!platform::Application::terminateRequested());
    }

    void leConfiguracaoMissingFile()
    {
        platform::ScriptedDialogService dialogs;
        Tconexao conexao(0);
        // With no config.ini, LeConfiguracao returns false after a single notice and leaves the
        // fields it would read empty.
        QVERIFY(!conexao.LeConfiguracao(QString(), QString()));
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().text, QStringLiteral("O arquivo config.ini não foi encontrado"));
        QCOMPARE(conexao.Servidor, QString());
        QCOMPARE(conexao.ODBC, QString());
        QVERIFY(!conexao.UsaSenha); // Password reads as 0: no password is sent
        // A missing file only gives notice; unlike an unreadable one (box M5) it does not ask the
        // program to terminate.
        QVERIFY(!platform::Application::terminateRequested());
    }

    void boxM5UnreadableSettings()
    {
        platform::ScriptedDialogService dialogs;
        fixture::removeConfig();
        // A folder named config.ini stands where the file should be, so the settings cannot be
        // loaded and box M5 follows.
        QVERIFY(QDir(QCoreApplication::applicationDirPath()).mkdir(QStringLiteral("config.ini")));
        Tconexao conexao(0);
        QVERIFY(!conexao.LeConfiguracao(QString(), QString()));
        // Removed right after the call, before any check can stop the test; cleanup also removes
        // it if this line is not reached.
        QVERIFY(QDir(QCoreApplication::applicationDirPath()).rmdir(QStringLiteral("config.ini")));
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.caption, QStringLiteral("Erro inicialização"));
        QCOMPARE(box.icon, platform::MessageIcon::Error);
        QCOMPARE(box.text, QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CARREGAMENTO\n\rDO ARQUIVO INI.\n\r \n\r"
                                          "VERIFIQUE SE O ARQUIVO ESTA NA SUA RESPECTIVA PASTA\n\r \n\r"
                                          "EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO"));
        // The unreadable settings box is one of the failures that asks the program to terminate.
        QVERIFY(platform::Application::terminateRequested());
    }

    void boxM1UnreachableServer()
    {
        platform::ScriptedDialogService dialogs;
        Tconexao conexao(0);
        // Port 1 on the loopback address, where the connection attempt fails, so ConectaServidor
        // returns false and shows box M1.
        conexao.Servidor = QStringLiteral("127.0.0.1,1");
        conexao.Banco = QStringLiteral("Pluvet");
        conexao.SetSenha(m_password);
        conexao.MontaSenha();
        conexao.ValidaUsuario();
        QVERIFY(!conexao.ConectaServidor());
        // After the failure both ADO objects of the data module stay closed.
        QVERIFY(!dmDataAccess->Conexao_ADO.isOpen());
        QVERIFY(!dmDataAccess->DBADO.isOpen());
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.caption, QStringLiteral("1. Erro BD"));
        QCOMPARE(box.icon, platform::MessageIcon::Error);
        QCOMPARE(box.buttons, unsigned(platform::MessageButton::Ok));
        const QStringList linhas = box.text.split(lfcr);
        QCOMPARE(linhas.first(), QStringLiteral("URGENTE !!!"));
        QCOMPARE(linhas.at(5), QStringLiteral("ERRO: "));
        QVERIFY(!linhas.at(6).isEmpty());
        // The box reports only whether a password is used, as SIM or NAO, never the password
        // itself, which the next check confirms.
        QVERIFY(box.text.endsWith(QStringLiteral("CONFIGURADA.\n\rSERVIDOR: 127.0.0.1,1\n\rBANCO: Pluvet\n\rPASSWORD: SIM\n\r"
                                                 "EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO")));
        QVERIFY(!box.text.contains(m_password));
        QVERIFY(platform::Application::terminateRequested());
    }

    void boxM3MissingDatabase()
    {
        platform::ScriptedDialogService dialogs;
        Tconexao conexao(0);
        conexao.Servidor = QStringLiteral("127.0.0.1,1");
        conexao.Banco = QStringLiteral("NaoExiste");
        conexao.UsaSenha = false;
        conexao.MontaSenha();
        conexao.ValidaUsuario();
        // UsaSenha is off, so the database attempt is made without a password; it fails and shows
        // box M3.
        conexao.ConectaBanco();
        QVERIFY(!dmDataAccess->Conexao_ADO.isOpen());
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.caption, QStringLiteral("3. Erro BD"));
        const QStringList linhas = box.text.split(lfcr);
        // 14 lines: heading, blank, two lines naming the database, blank, ERRO label, message,
        // blank, three VERIFIQUE lines, CONFIGURADA., blank and the closing line, as the M3 row of
        // boxTexts shows in full.
        QCOMPARE(linhas.size(), 14);
        QCOMPARE(linhas.at(3), QStringLiteral("BANCO DE DADOS DO SISTEMA."));
        QCOMPARE(linhas.at(9), QStringLiteral("SE O BANCO DE DADOS DO SISTEMA ESTÁ ATIVO, OU"));
        QVERIFY(platform::Application::terminateRequested());
    }

    void boxM2MissingDataSource()
    {
        platform::ScriptedDialogService dialogs;
        Tconexao conexao(0);
        conexao.ODBC = QStringLiteral("NAOEXISTE");
        conexao.Banco = QStringLiteral("Pluvet");
        // ConectaODBC with a data source that does not exist: the alias is still set to that name
        // with its 25 parameters, but it stays closed and box M2 is shown.
        conexao.ConectaODBC();
        QVERIFY(!dmDataAccess->dbODBC.Connected());
        QCOMPARE(dmDataAccess->dbODBC.AliasName, QStringLiteral("NAOEXISTE"));
        QCOMPARE(dmDataAccess->dbODBC.Params.size(), 25);
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.caption, QStringLiteral("2. Erro BD"));
        // In M2 the VERIFIQUE lines come before the ERRO block, while M1 and M3 put the error
        // first.
        QVERIFY(box.text.startsWith(QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO ODBC AO\n\r"
                                                   "VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                                                   "SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE\n\r \n\rERRO: \n\r")));
        // M2 ends with a space and a lone CR, not with the LF CR pair.
        QVERIFY(box.text.endsWith(QStringLiteral("\n\r \n\rEM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO \r")));
        QVERIFY(platform::Application::terminateRequested());
    }

    // The box builders are called with a fixed message, so each full text can be compared exactly,
    // breaks included.
    void boxTexts_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Without a password the box reads PASSWORD: NAO.
        QTest::newRow("M1 without password")
            << framework::textoCaixaServidor(QStringLiteral("falhou"), QStringLiteral("S"), QStringLiteral("B"), false)
            << QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO ADO AO\n\rSERVIDOR DO SISTEMA.\n\r \n\r"
                              "ERRO: \n\rfalhou\n\r \n\rVERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                              "SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE\n\rCONFIGURADA.\n\rSERVIDOR: S\n\rBANCO: B\n\r"
                              "PASSWORD: NAO\n\rEM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO");
        QTest::newRow("M2, ending in a lone CR")
            << framework::textoCaixaODBC(QStringLiteral("falhou"))
            << QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO ODBC AO\n\r"
                              "VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                              "SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE\n\r \n\rERRO: \n\rfalhou\n\r \n\r"
                              "EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO \r");
        // An empty database name gives "BANCO: " with nothing after it.
        QTest::newRow("M1 with password")
            << framework::textoCaixaServidor(QStringLiteral("falhou"), QStringLiteral("S"), QString(), true)
            << QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO ADO AO\n\rSERVIDOR DO SISTEMA.\n\r \n\r"
                              "ERRO: \n\rfalhou\n\r \n\rVERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                              "SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE\n\rCONFIGURADA.\n\rSERVIDOR: S\n\rBANCO: \n\r"
                              "PASSWORD: SIM\n\rEM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO");
        QTest::newRow("M3") << framework::textoCaixaBanco(QStringLiteral("falhou"))
                            << QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO ADO AO\n\r"
                                              "BANCO DE DADOS DO SISTEMA.\n\r \n\rERRO: \n\rfalhou\n\r \n\r"
                                              "VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                                              "SE O BANCO DE DADOS DO SISTEMA ESTÁ ATIVO, OU\n\r"
                                              "SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE\n\rCONFIGURADA.\n\r \n\r"
                                              "EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO");
        // M4 belongs to the local database in the TEMP folder.
        QTest::newRow("M4") << framework::textoCaixaBancoLocal(QStringLiteral("falhou"))
                            << QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO NO BD PARADOXO\n\r"
                                              "BANCO DE DADOS TEPORARIO.\n\r \n\rERRO: \n\rfalhou\n\r \n\r"
                                              "VERIFIQUE SE ESTÃO TODOS EM SUAS RESPECTIVAS PASTAS, OU\n\r \n\r"
                                              "EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO");
    }
    void boxTexts()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(texto, esperado);
    }

    void localFolderWithoutTemp()
    {
        platform::ScriptedDialogService dialogs;
        Tconexao conexao(0);
        // Without a TEMP folder, ConectaBancoLocal shows no box and leaves the local database
        // closed: a missing folder is not treated as an error.
        conexao.ConectaBancoLocal();
        QCOMPARE(dialogs.requests().size(), 0);
        QVERIFY(!dmDataAccess->dbLocal.Connected());
    }

    void localFolderOpens()
    {
        platform::ScriptedDialogService dialogs;
        QVERIFY(QDir().mkpath(tempFolder()));
        Tconexao conexao(0);
        // With TEMP present the local database opens on that path, with three parameters.
        conexao.ConectaBancoLocal();
        QCOMPARE(dialogs.requests().size(), 0);
        QVERIFY(dmDataAccess->dbLocal.Connected());
        QCOMPARE(dmDataAccess->dbLocal.Params,
                 QStringList({QStringLiteral("PATH=") + tempFolder(), QStringLiteral("DEFAULT DRIVER=PARADOX"),
                              QStringLiteral("ENABLE BCD=FALSE")}));
        // Closed here because the data module is shared by the tests that follow.
        dmDataAccess->dbLocal.Close();
    }

    void boxM4UnreadableTemp()
    {
        // Root can read a folder whatever its permissions, so the failure cannot be produced.
        if (::geteuid() == 0)
            QSKIP("a folder cannot be made unreadable for root");
        platform::ScriptedDialogService dialogs;
        QVERIFY(QDir().mkpath(tempFolder()));
        // All permissions are removed, so the local database cannot open the folder and box M4
        // follows.
        QFile::setPermissions(tempFolder(), QFileDevice::Permissions());
        Tconexao conexao(0);
        conexao.ConectaBancoLocal();
        // Owner permissions are restored before the checks, so that cleanup can still remove the
        // folder if a check fails.
        QFile::setPermissions(tempFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().caption, QStringLiteral("4. Erro BD"));
        QVERIFY(platform::Application::terminateRequested());
    }

    void configuraOdbcNewSource()
    {
        Tconexao conexao(0);
        conexao.ODBC = QStringLiteral("LOJANOVA");
        conexao.Banco = QStringLiteral("Pluvet");
        conexao.Servidor = QStringLiteral("(embedded)");
        // For a new source ConfiguraODBC writes Database, Server, Lastuser vidora and the SQL
        // Server driver, and adds the source to the listed names.
        conexao.ConfiguraODBC();
        using platform::OdbcDataSources;
        QVERIFY(OdbcDataSources::exists(QStringLiteral("LOJANOVA")));
        QCOMPARE(OdbcDataSources::value(QStringLiteral("LOJANOVA"), QStringLiteral("Database")).value_or(QString()),
                 QStringLiteral("Pluvet"));
        QCOMPARE(OdbcDataSources::value(QStringLiteral("LOJANOVA"), QStringLiteral("Server")).value_or(QString()),
                 QStringLiteral("(embedded)"));
        QCOMPARE(OdbcDataSources::value(QStringLiteral("LOJANOVA"), QStringLiteral("Lastuser")).value_or(QString()),
                 QStringLiteral("vidora"));
        QCOMPARE(OdbcDataSources::value(QStringLiteral("LOJANOVA"), QStringLiteral("Driver")).value_or(QString()),
                 OdbcDataSources::sqlServerDriverName());
        QVERIFY(OdbcDataSources::listed().contains(QStringLiteral("LOJANOVA")));
    }

    void configuraOdbcExistingSource()
    {
        using platform::OdbcDataSources;
        // The source exists beforehand with only an old Database value.
        OdbcDataSources::setValue(QStringLiteral("LOJAVELHA"), QStringLiteral("Database"), QStringLiteral("Antigo"));
        Tconexao conexao(0);
        conexao.ODBC = QStringLiteral("LOJAVELHA");
        conexao.Banco = QStringLiteral("Pluvet");
        conexao.Servidor = QStringLiteral("SRV03");
        conexao.ConfiguraODBC();
        QCOMPARE(OdbcDataSources::value(QStringLiteral("LOJAVELHA"), QStringLiteral("Database")).value_or(QString()),
                 QStringLiteral("Pluvet"));
        QCOMPARE(OdbcDataSources::value(QStringLiteral("LOJAVELHA"), QStringLiteral("Server")).value_or(QString()),
                 QStringLiteral("SRV03"));
        // Only Database and Server are rewritten, even where the rest is missing.
        QVERIFY(!OdbcDataSources::value(QStringLiteral("LOJAVELHA"), QStringLiteral("Driver")).has_value());
        QVERIFY(!OdbcDataSources::value(QStringLiteral("LOJAVELHA"), QStringLiteral("Lastuser")).has_value());
        // A source that already exists is not added to the listed names.
        QVERIFY(!OdbcDataSources::listed().contains(QStringLiteral("LOJAVELHA")));
    }
};

QTEST_MAIN(ConexaoTest)
#include "tst_conexao.moc"
