/*
 * Tests the connection's query helpers, table checks, the server date, numbered messages and the
 * error paths of connecting, against a real product database. initTestCase creates a four-row
 * table and three message rows that all tests share. Results come back as text: values joined by
 * single spaces, nulls as empty fields and each value trimmed. Some tests change the regional date
 * settings, which cleanupTestCase resets. The last two tests re-point the shared connection and
 * restore it, so test order matters.
 */
#include "dbfixture.h"
#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "platform/application.h"
#include "framework/tmsn.h"
#include "framework/tnucleo.h"
#include "platform/dialogs.h"
#include "platform/regional.h"
#include <QRegularExpression>
#include <QTest>
#include <memory>

class SqlTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
    std::unique_ptr<fixture::ProductDatabase> m_db;
    Tconexao *conexao() const { return Nucleo->Conexao; }

private slots:
    void initTestCase()
    {
        m_dialogs = std::make_unique<platform::ScriptedDialogService>();
        m_db = std::make_unique<fixture::ProductDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // Row 3 holds a null, and row 4 holds padded text and a non-number; both feed the edge
        // cases below.
        conexao()->Executa(QStringLiteral("create table tstValores (ordem int, a varchar(20), b varchar(20))"));
        conexao()->Executa(QStringLiteral("insert into tstValores (ordem, a, b) values (1, 'um', 'dois')"));
        conexao()->Executa(QStringLiteral("insert into tstValores (ordem, a, b) values (2, 'tres', 'quatro')"));
        conexao()->Executa(QStringLiteral("insert into tstValores (ordem, a, b) values (3, NULL, 'seis')"));
        conexao()->Executa(QStringLiteral("insert into tstValores (ordem, a, b) values (4, '  x  ', '12a')"));
        // Message 1 exists in two languages and message 2 only in PTB, with blanks and a trailing
        // line break around its text.
        conexao()->Executa(QStringLiteral("insert into zsismensagem (id, ling, mensagem) values (1, 'PTB', 'Registro gravado.')"));
        conexao()->Executa(QStringLiteral("insert into zsismensagem (id, ling, mensagem) values (1, 'ENG', 'Record saved.')"));
        conexao()->Executa(QStringLiteral("insert into zsismensagem (id, ling, mensagem) values (2, 'PTB', '  Linha 1\r\nLinha 2\r\n ')"));
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_dialogs.reset();
        // Tests below set a date pattern globally, so the system one is restored at the end.
        platform::RegionalSettings::resetToSystem();
    }
    // Clears recorded dialogs so each test counts only its own.
    void init() { m_dialogs->clear(); }

    void consulta_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("texto");
        // Values run row by row, then column by column within a row.
        QTest::newRow("two rows of two columns") << QStringLiteral("select a, b from tstValores where ordem <= 2 order by ordem")
                                                 << QStringLiteral("um dois tres quatro");
        // A null gives an empty field, hence two spaces between quatro and seis.
        QTest::newRow("null in the middle") << QStringLiteral("select a, b from tstValores where ordem in (2, 3) order by ordem")
                                            << QStringLiteral("tres quatro  seis");
        // No row gives an empty string, which still replaces the earlier output.
        QTest::newRow("no row") << QStringLiteral("select a from tstValores where ordem = 99") << QString();
        QTest::newRow("one value trimmed") << QStringLiteral("select a from tstValores where ordem = 4") << QStringLiteral("x");
        QTest::newRow("number") << QStringLiteral("select count(*) from tstValores") << QStringLiteral("4");
    }
    void consulta()
    {
        QFETCH(QString, sql);
        QFETCH(QString, texto);
        QString saida = QStringLiteral("anterior");
        // One empty parameter is passed for statements that bind none.
        conexao()->Consulta(sql, QStringList{QString()}, saida);
        QCOMPARE(saida, texto);
    }

    void consultaParameters()
    {
        QString saida;
        // Parameters bind in order to the named placeholders.
        conexao()->Consulta(QStringLiteral("select b from tstValores where a = :a"), QStringList{QStringLiteral("tres")}, saida);
        QCOMPARE(saida, QStringLiteral("quatro"));
        // A parameter without a value binds an empty text.
        conexao()->Consulta(QStringLiteral("select count(*) from tstValores where a = :a or b = :b"),
                            QStringList{QStringLiteral("um")}, saida);
        // Only :a gets um and :b binds empty text, so only row 1 matches and the count is 1.
        QCOMPARE(saida, QStringLiteral("1"));
    }

    void consultaErrorLeavesOutput()
    {
        QString saida = QStringLiteral("anterior");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 conexao()->Consulta(QStringLiteral("select x from naoExiste"), QStringList{QString()}, saida));
        // A failing query throws and leaves the output as it was.
        QCOMPARE(saida, QStringLiteral("anterior"));
    }

    void serverDateAsText()
    {
        platform::RegionalSettings regional;
        regional.shortDatePattern = QStringLiteral("dd/MM/yyyy");
        platform::RegionalSettings::setCurrent(regional);
        QString saida;
        // A datetime result is formatted with the regional short date pattern; the time part may
        // be absent.
        conexao()->Consulta(QStringLiteral("select getdate()"), QStringList{QString()}, saida);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$")).match(saida).hasMatch(),
                 qPrintable(saida));
    }

    void consultaInteiro_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("numero");
        // Only a whole number in the first column of the first row is read. No row, a null or text
        // such as 12a gives 0, and descending order puts 4 first.
        QTest::newRow("count") << QStringLiteral("select count(*) from tstValores") << 4;
        QTest::newRow("no row") << QStringLiteral("select ordem from tstValores where ordem = 99") << 0;
        QTest::newRow("null") << QStringLiteral("select a from tstValores where ordem = 3") << 0;
        QTest::newRow("not a whole number") << QStringLiteral("select b from tstValores where ordem = 4") << 0;
        QTest::newRow("first value of several") << QStringLiteral("select ordem, a from tstValores order by ordem desc") << 4;
    }
    void consultaInteiro()
    {
        QFETCH(QString, sql);
        QFETCH(int, numero);
        QCOMPARE(conexao()->ConsultaInteiro(sql), numero);
    }

    void existence_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("existe");
        QTest::newRow("parameter table") << QStringLiteral("tbParametroSistema") << true;
        // Name lookups ignore letter case, and a name containing quotes and SQL text is simply not
        // found.
        QTest::newRow("other letter case") << QStringLiteral("TBPARAMETROSISTEMA") << true;
        QTest::newRow("missing") << QStringLiteral("tbNaoExiste") << false;
        QTest::newRow("quote in the name") << QStringLiteral("tb'; drop table tstValores; --") << false;
    }
    void existence()
    {
        QFETCH(QString, nome);
        QFETCH(bool, existe);
        QCOMPARE(conexao()->ExisteTabela(nome), existe);
        QCOMPARE(conexao()->TabelaExiste(nome), existe);
        // tstValores still exists, so the odd name ran no statement.
        QVERIFY(conexao()->TabelaExiste(QStringLiteral("tstValores")));
    }

    void dataServidorUnderAnyDateFormat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("dd/MM/yyyy") << QStringLiteral("dd/MM/yyyy");
        QTest::newRow("yyyy-MM-dd") << QStringLiteral("yyyy-MM-dd");
        QTest::newRow("d.M.yy") << QStringLiteral("d.M.yy");
    }
    void dataServidorUnderAnyDateFormat()
    {
        QFETCH(QString, pattern);
        platform::RegionalSettings regional;
        // DataServidor must read the server date correctly whatever the regional pattern,
        // including a two-digit year as in d.M.yy.
        regional.shortDatePattern = pattern;
        platform::RegionalSettings::setCurrent(regional);
        const QDateTime servidor = conexao()->ConsultaDataHora(QStringLiteral("select getdate()"));
        const QDate data = Nucleo->DataServidor();
        QCOMPARE(data, servidor.date());
        // It also stores the date in DataAtual and the date and time in DataHoraAtual, within a
        // minute of the server's clock.
        QCOMPARE(Nucleo->DataAtual, servidor.date());
        QVERIFY(qAbs(Nucleo->DataHoraAtual.secsTo(servidor)) < 60);
    }

    void numberedMessages_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        QTest::newRow("portuguese") << 0 << 1 << QStringLiteral("Registro gravado.");
        QTest::newRow("english") << 1 << 1 << QStringLiteral("Record saved.");
        // Language 2 has no row for message 1, so the box is empty; a nonzero number never shows
        // the caller's text.
        QTest::newRow("no row: empty box") << 2 << 1 << QString();
        // The stored text is trimmed at both ends but keeps its inner line break.
        QTest::newRow("trimmed, inner line break kept") << 0 << 2 << QStringLiteral("Linha 1\r\nLinha 2");
    }
    void numberedMessages()
    {
        QFETCH(int, idioma);
        QFETCH(int, numero);
        QFETCH(QString, texto);
        Mensagens->Idioma = quint8(idioma);
        Mensagens->Mensagem(numero, QStringLiteral("texto do chamador"), QString(), 0);
        // Reset before the checks, because a failing QCOMPARE returns early and would leave the
        // language set for later tests.
        Mensagens->Idioma = 0;
        QCOMPARE(m_dialogs->requests().size(), 1);
        QCOMPARE(m_dialogs->requests().first().text, texto);
        // Texto keeps the text just shown.
        QCOMPARE(Mensagens->Texto, texto);
    }

    void odbcAliasOnTheEmbeddedServer()
    {
        // An alias name is set, configured and connected against the embedded server without any
        // dialog.
        conexao()->ODBC = QStringLiteral("VIDORA");
        conexao()->ConfiguraODBC();
        conexao()->ConectaODBC();
        QCOMPARE(m_dialogs->requests().size(), 0);
        QVERIFY(dmDataAccess->dbODBC.Connected());
        // Closed again so later tests do not see the second connection open.
        dmDataAccess->dbODBC.Close();
    }

    // These two re-point the shared connection, so they run last and put it back.
    void loginRefused()
    {
        // Saved so the shared connection can be restored at the end.
        const QString senha = conexao()->Senha;
        conexao()->Senha = QStringLiteral("errada");
        // The login is rebuilt from the new Senha before connecting; the restore below repeats
        // this step.
        conexao()->MontaSenha();
        // A refused login returns false and shows one box titled 1. Erro BD.
        QVERIFY(!conexao()->ConectaServidor());
        QCOMPARE(m_dialogs->requests().size(), 1);
        const platform::MessageRequest &box = m_dialogs->requests().first();
        QCOMPARE(box.caption, QStringLiteral("1. Erro BD"));
        // The box carries the server's error between \n\r pairs and only a yes marker for the
        // password, never the password itself.
        QVERIFY2(box.text.contains(QStringLiteral("\n\rLogin failed for user 'vidora'.\n\r")), qPrintable(box.text));
        QVERIFY(!box.text.contains(QStringLiteral("errada")));
        QVERIFY(box.text.contains(QStringLiteral("PASSWORD: SIM")));
        // The failure also requests termination, so the flag is reset before later tests run.
        QVERIFY(platform::Application::terminateRequested());
        platform::Application::resetTerminateRequest();
        conexao()->Senha = senha;
        conexao()->MontaSenha();
        QVERIFY(conexao()->ConectaServidor());
    }

    void productDatabaseMissing()
    {
        const QString banco = conexao()->Banco;
        conexao()->Banco = QStringLiteral("NaoExiste");
        // A missing database leaves the connection closed, shows a box titled 3. Erro BD that
        // names the database, and requests termination.
        conexao()->ConectaBanco();
        QVERIFY(!dmDataAccess->Conexao_ADO.isOpen());
        QCOMPARE(m_dialogs->requests().size(), 1);
        QCOMPARE(m_dialogs->requests().first().caption, QStringLiteral("3. Erro BD"));
        QVERIFY(m_dialogs->requests().first().text.contains(QStringLiteral("NaoExiste")));
        QVERIFY(platform::Application::terminateRequested());
        platform::Application::resetTerminateRequest();
        // Restoring the name and reconnecting leaves the shared connection open again.
        conexao()->Banco = banco;
        conexao()->ConectaBanco();
        QVERIFY(dmDataAccess->Conexao_ADO.isOpen());
    }
};

QTEST_MAIN(SqlTest)
#include "tst_sql.moc"
