/*
 * Tests the core object and the free helpers around it: SQL literal quoting, start-up with or
 * without a settings file, terminal index and module overrides, the choice of computer name,
 * identity strings and the status bar panel. Tests that build the core object leave it to cleanup,
 * which frees it and removes the settings file, so the next test starts with none. Building the
 * core also creates the message and parameter globals, and deleting it clears them again.
 */
#include "fixture.h"
#include "framework/tconexao.h"
#include "framework/tmsn.h"
#include "framework/tnucleo.h"
#include "framework/tparametro.h"
#include "framework/twinini.h"
#include "platform/dialogs.h"
#include "platform/identity.h"
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

class NucleoTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        delete Nucleo;
        Nucleo = nullptr;
        // With the file removed, each test takes the missing-settings path unless it writes a file
        // itself.
        fixture::removeConfig();
    }

    void aspas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("literal");
        QTest::newRow("plain") << QStringLiteral("Pluvet") << QStringLiteral("'Pluvet'");
        // Aspas wraps the text in single quotes and doubles each inner quote: O'Brien becomes
        // 'O''Brien', and a lone quote becomes four quotes.
        QTest::newRow("apostrophe") << QStringLiteral("O'Brien") << QStringLiteral("'O''Brien'");
        QTest::newRow("two quotes in a row") << QStringLiteral("a''b") << QStringLiteral("'a''''b'");
        QTest::newRow("empty") << QString() << QStringLiteral("''");
        QTest::newRow("only a quote") << QStringLiteral("'") << QStringLiteral("''''");
    }
    void aspas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, literal);
        QCOMPARE(Aspas(texto), literal);
    }

    void createOrderWithMissingSettings()
    {
        platform::ScriptedDialogService dialogs;
        // Without Config.ini the constructor shows one notice. The message object must already
        // exist for that notice to be recorded.
        Nucleo = new TNucleo(nullptr);
        // The reader's notice went through the message object, made before the load.
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().text, QStringLiteral("O arquivo Config.ini não foi encontrado"));
        QCOMPARE(dialogs.requests().first().caption, QStringLiteral("Pluvet"));
        QVERIFY(Mensagens);
        QVERIFY(Parametro);
        QCOMPARE(Parametro->Tabela, QStringLiteral("tbParametroSistema"));
        QCOMPARE(Nucleo->Titulo, QStringLiteral("Pluvet"));
        // With no settings the terminal index is 0 and the connection stays closed.
        QCOMPARE(Nucleo->GetTI(), 0);
        QCOMPARE(Nucleo->Filial, QString());
        QCOMPARE(Nucleo->DataAtual, QDate::currentDate());
        QVERIFY(!Nucleo->FilialSelecionada);
        QVERIFY(!Nucleo->Conexao->Conectado);
        // Not connected: today's local date, fields unchanged.
        QCOMPARE(Nucleo->DataServidor(), QDate::currentDate());
        delete Nucleo;
        Nucleo = nullptr;
        QVERIFY(!Mensagens);
        QVERIFY(!Parametro);
    }

    void getTI()
    {
        platform::ScriptedDialogService dialogs;
        fixture::writeConfig("[Conexao]\r\nTI=2\r\n");
        Nucleo = new TNucleo(nullptr);
        QCOMPARE(dialogs.requests().size(), 0);
        QCOMPARE(Nucleo->GetTI(), 2);
        // SetTI overrides the value from the file. SetTI(0) drops the override, so GetTI goes back
        // to the file's 2.
        Nucleo->SetTI(3);
        QCOMPARE(Nucleo->GetTI(), 3);
        Nucleo->SetTI(0);
        QCOMPARE(Nucleo->GetTI(), 2);
    }

    void moduleCodeStaysWithConnection()
    {
        platform::ScriptedDialogService dialogs;
        Nucleo = new TNucleo(nullptr);
        Nucleo->SetModulo(5);
        QCOMPARE(Nucleo->Modulo, quint8(5));
        // Only the core object keeps the module code; the connection's own field stays 0.
        QCOMPARE(Nucleo->Conexao->Modulo, quint8(0));
    }

    void nomeComputador_data()
    {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<bool>("windows");
        // An empty or blank-only choice falls back to the system computer name; any other text is
        // used as given, blanks included.
        QTest::newRow("none chosen") << QString() << true;
        QTest::newRow("blanks only") << QStringLiteral("   ") << true;
        QTest::newRow("blanks around kept") << QStringLiteral(" CAIXA01 ") << false;
    }
    void nomeComputador()
    {
        QFETCH(QString, escolhido);
        QFETCH(bool, windows);
        platform::ScriptedDialogService dialogs;
        Nucleo = new TNucleo(nullptr);
        Nucleo->SetComputador(escolhido);
        QCOMPARE(NomeComputador(), windows ? platform::computerName() : escolhido);
    }

    void identityForms()
    {
        const QString serial = PegaSerialMB();
        // The serial is four groups of eight upper-case hex digits joined by hyphens: 4 × 8 + 3 =
        // 35 characters.
        QCOMPARE(serial.size(), 35);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{8}){3}$")).match(serial).hasMatch());
        const QString mac = PegaMacAddress();
        // The MAC may be empty; otherwise it is three hyphen-joined groups of four hex digits.
        QVERIFY(mac.isEmpty() || QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$")).match(mac).hasMatch());
        QCOMPARE(UsuarioWindows(), platform::userName());
    }

    void statusBar_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("texto");
        // The panel shows the form's object name without its first three characters, then the
        // database name in brackets: frmSelecionaFilial gives SelecionaFilial. Names of three
        // characters or fewer leave only a blank and the bracketed part.
        QTest::newRow("server list") << QStringLiteral("frmSelecionaFilial") << QStringLiteral("SelecionaFilial [Pluvet]");
        QTest::newRow("three characters") << QStringLiteral("frm") << QStringLiteral(" [Pluvet]");
        QTest::newRow("shorter") << QStringLiteral("fr") << QStringLiteral(" [Pluvet]");
    }
    void statusBar()
    {
        QFETCH(QString, form);
        QFETCH(QString, texto);
        platform::ScriptedDialogService dialogs;
        Nucleo = new TNucleo(nullptr);
        Nucleo->Conexao->Banco = QStringLiteral("Pluvet");
        QWidget janela;
        janela.setObjectName(form);
        QStatusBar barra(&janela);
        Nucleo->AtualizaStatusBar(&barra, &janela);
        const QLabel *painel = barra.findChild<QLabel *>();
        QVERIFY(painel);
        QCOMPARE(painel->text(), texto);
        // The panel has a fixed width of 200 pixels.
        QCOMPARE(painel->width(), 200);
        // Again: the same panel is rewritten.
        Nucleo->AtualizaStatusBar(&barra, &janela);
        // A second call rewrites the same label instead of adding another.
        QCOMPARE(barra.findChildren<QLabel *>().size(), 1);
    }
};

QTEST_MAIN(NucleoTest)
#include "tst_nucleo.moc"
