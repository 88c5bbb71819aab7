#include "dbfixture.h"
#include "formsfixture.h"
#include "startfixture.h"

#include "framework/datasource.h"
#include "framework/frmselecionafilial.h"
#include "framework/frmtbcomputadorselecionedlg.h"
#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "sql/connection.h"
#include "sql/sqlerror.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

using startfixture::Start;

namespace {
const QString kM9 = QStringLiteral("ZELTRAM: Não encontrou a configuração da conexão da pasta temporária: \\temp");
const QString kM10 = QStringLiteral("Pluvet: Não encontrou o SERVIDOR");
} // namespace

// The failure rows of the start-up sequence: what the user sees, in order, what the sequence
// answers, and whether the program is asked to end.
class ConectarFalhasTest : public QObject {
    Q_OBJECT

private:
    int rows(const QString &statement) { return m_env.install().count(statement); }

private slots:
    void initTestCase() { m_env.initTestCase(); }
    void cleanupTestCase() { m_env.cleanupTestCase(); }
    void init() { m_env.init(); }
    void cleanup() { m_env.cleanup(); }

    // No server in the settings and none from the list: box M9 and the answer false; nothing
    // is written and the caller ends the program.
    void noServer_data()
    {
        QTest::addColumn<bool>("temp");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("terminate");
        QTest::newRow("list closed with Esc") << true << int(Qt::Key_Escape) << QStringList{kM9} << false;
        QTest::newRow("Enter on an empty list") << true << int(Qt::Key_Return) << QStringList{kM9} << false;
        QTest::newRow("no folder TEMP: the list's own box first")
            << false << 0 << QStringList{QStringLiteral(": URGENTE !!!"), kM9} << true;
    }
    void noServer()
    {
        QFETCH(bool, temp);
        QFETCH(int, key);
        QFETCH(QStringList, shown);
        QFETCH(bool, terminate);
        if (temp)
            formsfixture::writeServers({});
        Start start(startfixture::config(QByteArray(), false));
        if (key) {
            formsfixture::whenModal([key](QWidget *modal) {
                auto *list = qobject_cast<TfrmSelecionaFilial *>(modal);
                QVERIFY(list);
                QTest::keyClick(list->DBGrid1, Qt::Key(key));
            });
        }
        QVERIFY(!start.conectar());
        QVERIFY(!Nucleo->Conexao->Conectado);
        QVERIFY(Nucleo->Conexao->ServidorEscolhido);
        QVERIFY(!frmSelecionaFilial);
        QCOMPARE(startfixture::boxes(m_env.dialogs()), shown);
        const platform::MessageRequest m9 = m_env.dialogs().requests().last();
        QCOMPARE(m9.icon, platform::MessageIcon::Information);
        QCOMPARE(m9.buttons, unsigned(platform::MessageButton::Ok));
        QCOMPARE(m9.style, platform::MessageStyle::MessageBox);
        QCOMPARE(platform::Application::terminateRequested(), terminate);
        QVERIFY(!dmDataAccess->Conexao_ADO.isOpen());
        QCOMPARE(rows(QStringLiteral("select count(*) from tbComputador")), 0);
    }

    void serverUnreachable()
    {
        Start start(startfixture::config("TI=1\r\n"));
        Nucleo->Conexao->SetSenha(QStringLiteral("not-") + m_env.install().password());
        QVERIFY(!start.conectar());
        QCOMPARE(startfixture::boxes(m_env.dialogs()), (QStringList{QStringLiteral("1. Erro BD: URGENTE !!!"), kM10}));
        QVERIFY(m_env.dialogs().requests().first().text.contains(QStringLiteral("Login failed for user 'vidora'.")));
        QCOMPARE(m_env.dialogs().requests().last().icon, platform::MessageIcon::Information);
        QVERIFY(platform::Application::terminateRequested());
        QVERIFY(!Nucleo->Conexao->Conectado);
        QVERIFY(!dmDataAccess->DBADO.isOpen());
        QCOMPARE(rows(QStringLiteral("select count(*) from tbComputador")), 0);
    }

    // The product database missing: box M3, the end asked, and the sequence going on until its
    // next statement fails on the closed connection (the caller's error handler shows that one).
    void productDatabaseMissing()
    {
        Start start("[Conexao]\r\nServer=(embedded)\r\nDatabase=NaoExiste\r\nPassword=1\r\nODBC=VIDORA\r\n");
        bool threw = false;
        try {
            start.conectar();
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
        const QStringList shown = startfixture::boxes(m_env.dialogs());
        QVERIFY(shown.size() >= 1);
        QCOMPARE(shown.first(), QStringLiteral("3. Erro BD: URGENTE !!!"));
        QVERIFY(platform::Application::terminateRequested());
        QVERIFY(!Nucleo->Conexao->Conectado);
        QVERIFY(!dmDataAccess->Conexao_ADO.isOpen());
    }

    void wrongServerDate()
    {
        m_env.install().execute(QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, "
                                          "computador varchar(70), usuario varchar(70), modulo varchar(70))"));
        m_env.install().execute(QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) "
                                          "values('20991231', 'computer', 'computer', 'Pluvet')"));
        Start start(startfixture::config("TI=1\r\n"));
        QVERIFY(start.conectar());
        QVERIFY(Nucleo->Conexao->Conectado);
        const QStringList shown = startfixture::boxes(m_env.dialogs());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("Conexão: ")), qPrintable(shown.first()));
        QVERIFY(platform::Application::terminateRequested());
        // The registration ran before the guard.
        QCOMPARE(rows(QStringLiteral("select count(*) from tbComputador")), 1);
    }

    // The guard has asked the program to end when the mandatory workstation choice comes: the
    // dialog goes away by itself without a choice, and the refusal box follows the guard's box.
    // The sequence runs inside the program's own loop, as when the main window is first shown.
    void wrongServerDateThenMandatoryWorkstation()
    {
        m_env.install().execute(QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, "
                                          "computador varchar(70), usuario varchar(70), modulo varchar(70))"));
        m_env.install().execute(QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) "
                                          "values('20991231', 'computer', 'computer', 'Pluvet')"));
        Start start(startfixture::config("TI=1\r\n[REDE]\r\nSELECIONACOMPUTADOR=1\r\n"));
        bool waited = false;
        // Should the dialog wait for the user all the same, Enter picks the current row.
        formsfixture::whenModal([&waited](QWidget *modal) {
            QTimer::singleShot(0, modal, [&waited, modal] {
                if (modal->isVisible()) {
                    waited = true;
                    QTest::keyClick(qobject_cast<TfrmTbComputadorSelecioneDlg *>(modal)->DBGrid1, Qt::Key_Return);
                }
            });
        });
        bool answer = false;
        QEventLoop programLoop;
        QTimer::singleShot(0, &programLoop, [&] {
            answer = start.conectar();
            programLoop.quit();
        });
        programLoop.exec();
        QVERIFY(answer);
        QVERIFY(!waited);
        const QStringList shown = startfixture::boxes(m_env.dialogs());
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.first().startsWith(QStringLiteral("Conexão: ")), qPrintable(shown.first()));
        QCOMPARE(shown.last(), QStringLiteral("Pluvet: É obrigatório a seleção do computador"));
        QCOMPARE(Nucleo->ComputadorEscolhido, QString());
        QVERIFY(platform::Application::terminateRequested());
    }

    // A statement of the registration fails: the error leaves the sequence for the caller's
    // error handler; nothing asks the program to end.
    void statementError()
    {
        m_env.install().execute(QStringLiteral("drop table tbComputador"));
        Start start(startfixture::config("TI=1\r\n"));
        QString message;
        try {
            start.conectar();
        } catch (const sql::SqlError &error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("Invalid object name 'tbComputador'."));
        QVERIFY(!Nucleo->Conexao->Conectado);
        QVERIFY(dmDataAccess->Conexao_ADO.isOpen());
        QVERIFY(!platform::Application::terminateRequested());
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList());
    }

    // Without the parameter table the parameter-row step is left out and the start succeeds.
    void noParameterTable()
    {
        m_env.install().execute(QStringLiteral("drop table tbParametroSistema"));
        Start start(startfixture::config("TI=1\r\n"));
        QVERIFY(start.conectar());
        QCOMPARE(rows(QStringLiteral("select count(*) from tbComputador")), 1);
        QCOMPARE(rows(QStringLiteral("select count(*) from tbParametroSistemaDef")), 0);
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList());
    }

private:
    startfixture::Environment m_env;
};

QTEST_MAIN(ConectarFalhasTest)
#include "tst_conectar_falhas.moc"
