/*
 * Tests how a workstation's parameter row is created in a real product database. CriaParametro
 * registers the computer in tbComputador and inserts a row with the next free terminal number when
 * none exists. It fills the function key columns under set conditions, and a second call keeps
 * what is already there. One scripted dialog service and one database live for the whole test
 * case, and init empties the three tables and resets overrides before each test. The last test
 * runs two threads on separate connections and checks that concurrent inserts still get distinct
 * terminal numbers.
 */
#include "dbfixture.h"
#include "framework/tconexao.h"
#include "framework/tnucleo.h"
#include "framework/tparametro.h"
#include "framework/twinini.h"
#include "fixture.h"
#include "platform/dialogs.h"
#include "sql/connection.h"
#include <QSet>
#include <QTest>
#include <QThread>
#include <latch>
#include <memory>

namespace {

// Column lists for the twelve function keys and the twelve point-of-sale keys, spliced into select
// statements.
const QString fKeys = QStringLiteral("F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12");
const QString caixaKeys = QStringLiteral("caixaF1, caixaF2, caixaF3, caixaF4, caixaF5, caixaF6, caixaF7, caixaF8, caixaF9, "
                                         "caixaF10, caixaF11, caixaF12");
// The values the code writes when it fills each key set, in column order, as returned joined by
// spaces.
const QString allF = QStringLiteral("1 2 3 4 5 14 9 22 32 10 29 11");
const QString allCaixa = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12");

} // namespace

class ParametroTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
    std::unique_ptr<fixture::ProductDatabase> m_db;
    Tconexao *conexao() const { return Nucleo->Conexao; }
    // fixture::values returns every value of the result joined by single spaces, with a null
    // giving an empty field.
    static QString valores(const QString &sql) { return fixture::values(sql); }
    QString computador() const { return NomeComputador(); }

private slots:
    void initTestCase()
    {
        m_dialogs = std::make_unique<platform::ScriptedDialogService>();
        m_db = std::make_unique<fixture::ProductDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    }
    void cleanupTestCase()
    {
        // Freed in the reverse order of creation.
        m_db.reset();
        m_dialogs.reset();
    }
    void init()
    {
        // Emptying all three tables lets each test count rows from zero.
        conexao()->Executa(QStringLiteral("delete from tbParametroSistema"));
        conexao()->Executa(QStringLiteral("delete from tbParametroSistemaDef"));
        conexao()->Executa(QStringLiteral("delete from tbComputador"));
        // An empty name and TI 0 clear the overrides, so the system computer name and the file's
        // values apply.
        Nucleo->SetComputador(QString());
        Nucleo->SetTI(0);
        // This file names no TI, and a row created under it gets TI 1.
        fixture::writeConfig("[Conexao]\r\nServer=(embedded)\r\nDatabase=Pluvet\r\n");
        // Reloading is needed because the file changed after the core read it.
        Nucleo->Winini->Carregar(QStringLiteral("Config.ini"));
        // Drops dialogs recorded during setup so each test's counts start at zero.
        m_dialogs->clear();
    }

    void emptyTableGetsTerminal00()
    {
        CriaParametro(QStringLiteral("tbParametroSistema"));
        const QString nome = Aspas(computador());
        // A first row for this computer gets terminal 00 and these fixed defaults.
        QCOMPARE(valores(QStringLiteral("select TI, terminal, clienteCodigo, ativaAtacado, vendedorPadrao, ativado, "
                                        "pesqProdResumido, idEstoqueAcabado from tbParametroSistema where computador=")
                         + nome),
                 QStringLiteral("1 00 1 0 0 1 1 01"));
        QCOMPARE(valores(QStringLiteral("select count(*) from tbParametroSistema where codigoVendedorPadrao = ''")),
                 QStringLiteral("1"));
        // The function keys are filled on the first call.
        QCOMPARE(valores(QStringLiteral("select ") + fKeys + QStringLiteral(" from tbParametroSistema")), allF);
        // The point-of-sale keys are filled before the row exists, so a new row gets them at the next call.
        QCOMPARE(valores(QStringLiteral("select ") + caixaKeys + QStringLiteral(" from tbParametroSistema")), QString());
        // The computer is also registered with TI 1 and the current system user name.
        QCOMPARE(valores(QStringLiteral("select TI, usuario from tbComputador where computador=") + nome),
                 QStringLiteral("1 ") + UsuarioWindows());
        // The warning about the network card only when it gives no address.
        QCOMPARE(m_dialogs->requests().size(), PegaMacAddress().isEmpty() ? 1 : 0);
        // The second call finds the row and now fills the point-of-sale keys.
        CriaParametro(QStringLiteral("tbParametroSistema"));
        QCOMPARE(valores(QStringLiteral("select ") + caixaKeys + QStringLiteral(" from tbParametroSistema")), allCaixa);
    }

    void nextTerminal_data()
    {
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QString>("proximo");
        // The next terminal is the largest existing one plus one, padded to two digits: 03 and 09
        // give 10, and 06 and 02 give 07. Terminals are compared as numbers, so 100 beats 99 and
        // the result is 101.
        QTest::newRow("largest is 9") << QStringList{QStringLiteral("03"), QStringLiteral("09")} << QStringLiteral("10");
        QTest::newRow("largest is 6") << QStringList{QStringLiteral("06"), QStringLiteral("02")} << QStringLiteral("07");
        QTest::newRow("past 99, compared as numbers") << QStringList{QStringLiteral("99"), QStringLiteral("100")}
                                                      << QStringLiteral("101");
    }
    void nextTerminal()
    {
        QFETCH(QStringList, existentes);
        QFETCH(QString, proximo);
        // Each existing terminal belongs to another registered computer, so its row survives the
        // clean-up of unregistered computers.
        for (int i = 0; i < existentes.size(); ++i) {
            // Rows of computers that tbComputador does not hold are removed first.
            const QString outro = Aspas(QStringLiteral("OUTRO") + QString::number(i));
            conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI) values (") + outro + QStringLiteral(", 1)"));
            conexao()->Executa(QStringLiteral("insert into tbParametroSistema (computador, TI, terminal) values (") + outro
                               + QStringLiteral(", 1, ") + Aspas(existentes.at(i)) + QStringLiteral(")"));
        }
        CriaParametro(QStringLiteral("tbParametroSistema"));
        QCOMPARE(valores(QStringLiteral("select terminal from tbParametroSistema where computador=") + Aspas(computador())),
                 proximo);
    }

    void secondCallKeepsTheRow()
    {
        CriaParametro(QStringLiteral("tbParametroSistema"));
        // Changes made between the two calls must survive the second call.
        conexao()->Executa(QStringLiteral("update tbParametroSistema set F3 = 77, terminal = '05'"));
        CriaParametro(QStringLiteral("tbParametroSistema"));
        // There is still one row in each table, so the second call inserted nothing.
        QCOMPARE(valores(QStringLiteral("select count(*) from tbParametroSistema")), QStringLiteral("1"));
        QCOMPARE(valores(QStringLiteral("select count(*) from tbComputador")), QStringLiteral("1"));
        QCOMPARE(valores(QStringLiteral("select F3, terminal from tbParametroSistema")), QStringLiteral("77 05"));
    }

    void keyConditions_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("caixa");
        // The function keys are filled only when F1 and F2 are both null. With F1 = 7 they stay as
        // they are, but with only F3 = 8 all twelve are overwritten. Setting caixaF5 or caixaF10
        // alone is enough to keep the point-of-sale keys.
        QTest::newRow("F1 set, F2 null: F keys kept") << QStringLiteral("F1 = 7") << QStringLiteral("7")
                                                      << allCaixa;
        QTest::newRow("F1 and F2 null: all twelve") << QStringLiteral("F3 = 8") << allF << allCaixa;
        QTest::newRow("caixaF10 set: caixa keys kept") << QStringLiteral("caixaF10 = 5") << allF << QStringLiteral("5");
        QTest::newRow("caixaF5 set: caixa keys kept") << QStringLiteral("caixaF5 = 6") << allF << QStringLiteral("6");
    }
    void keyConditions()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, f);
        QFETCH(QString, caixa);
        const QString nome = Aspas(computador());
        conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI) values (") + nome + QStringLiteral(", 1)"));
        conexao()->Executa(QStringLiteral("insert into tbParametroSistema (computador, TI, terminal) values (") + nome
                           + QStringLiteral(", 1, '00')"));
        // The update has no where clause; the table holds only this one row.
        conexao()->Executa(QStringLiteral("update tbParametroSistema set ") + preparo);
        CriaParametro(QStringLiteral("tbParametroSistema"));
        QCOMPARE(valores(QStringLiteral("select ") + fKeys + QStringLiteral(" from tbParametroSistema")), f);
        QCOMPARE(valores(QStringLiteral("select ") + caixaKeys + QStringLiteral(" from tbParametroSistema")), caixa);
    }

    void defaultsRow()
    {
        // A registered computer with a null TI. It later shows as an empty field between two
        // spaces, proving the row was left unchanged.
        conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI, usuario) values ('CAIXA02', NULL, 'x')"));
        CriaParametro(QStringLiteral("tbParametroSistemaDef"));
        // The defaults table gets a single row for the fixed name PADRAO, with TI 1 and terminal
        // 00.
        QCOMPARE(valores(QStringLiteral("select computador, TI, terminal from tbParametroSistemaDef")),
                 QStringLiteral("PADRAO 1 00"));
        // tbComputador is neither updated nor inserted into.
        QCOMPARE(valores(QStringLiteral("select computador, TI, usuario from tbComputador")), QStringLiteral("CAIXA02  x"));
        // Exactly one dialog appears when the MAC is empty and none otherwise. When present, it is
        // a message dialog with a warning icon, Ok only and a fixed text.
        QCOMPARE(m_dialogs->requests().size(), PegaMacAddress().isEmpty() ? 1 : 0);
        if (!m_dialogs->requests().isEmpty()) {
            const platform::MessageRequest &aviso = m_dialogs->requests().first();
            QCOMPARE(aviso.style, platform::MessageStyle::MessageDialog);
            QCOMPARE(aviso.icon, platform::MessageIcon::Warning);
            QCOMPARE(aviso.buttons, unsigned(platform::MessageButton::Ok));
            QCOMPARE(aviso.text, QStringLiteral("O Sistema não conseguiu Identificar MAC da Placa de Rede. Por favor avise ao "
                                                "Suporte Técnico.\r\n \r\nTecle <Enter> para prosseguir."));
        }
    }

    void computerNamedPadrao()
    {
        // A computer whose own name is PADRAO gets no row in either table.
        Nucleo->SetComputador(QStringLiteral("PADRAO"));
        CriaParametro(QStringLiteral("tbParametroSistema"));
        QCOMPARE(valores(QStringLiteral("select count(*) from tbParametroSistema")), QStringLiteral("0"));
        QCOMPARE(valores(QStringLiteral("select count(*) from tbComputador")), QStringLiteral("0"));
    }

    void terminalIndexOtherThanOne()
    {
        // With TI=3 in the file, both tables record 3, and a second call leaves it at 3.
        fixture::writeConfig("[Conexao]\r\nTI=3\r\n");
        Nucleo->Winini->Carregar(QStringLiteral("Config.ini"));
        CriaParametro(QStringLiteral("tbParametroSistema"));
        CriaParametro(QStringLiteral("tbParametroSistema"));
        const QString nome = Aspas(computador());
        QCOMPARE(valores(QStringLiteral("select TI from tbComputador where computador=") + nome), QStringLiteral("3"));
        QCOMPARE(valores(QStringLiteral("select TI from tbParametroSistema where computador=") + nome), QStringLiteral("3"));
    }

    void quotesEnterDoubled()
    {
        conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI, usuario) values ('VIZINHO', 1, 'v')"));
        conexao()->Executa(QStringLiteral("insert into tbParametroSistema (computador, TI, terminal) values ('VIZINHO', 1, '00')"));
        // A name holding quotes and SQL text is stored literally, since Aspas doubles each quote.
        Nucleo->SetComputador(QStringLiteral("D'Ávila' or 1=1 --"));
        CriaParametro(QStringLiteral("tbParametroSistema"));
        // The other computer already holds 00, so this one gets 01.
        QCOMPARE(valores(QStringLiteral("select terminal from tbParametroSistema where computador=")
                         + Aspas(QStringLiteral("D'Ávila' or 1=1 --"))),
                 QStringLiteral("01"));
        // The neighbour's rows are untouched.
        QCOMPARE(valores(QStringLiteral("select usuario from tbComputador where computador='VIZINHO'")), QStringLiteral("v"));
        // The neighbour's F1 stays null, so the key update touched only this computer's row.
        QCOMPARE(valores(QStringLiteral("select F1 from tbParametroSistema where computador='VIZINHO'")), QString());
    }

    void excluiComputadorPadrao()
    {
        conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI) values ('PADRAO', 1)"));
        conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI) values ('CAIXA01', 1)"));
        // Only the PADRAO row is removed.
        Parametro->ExcluiComputadorPadrao();
        QCOMPARE(valores(QStringLiteral("select computador from tbComputador")), QStringLiteral("CAIXA01"));
    }

    void missingTableFailsAfterComputerRows()
    {
        conexao()->Executa(QStringLiteral("insert into tbComputador (computador, TI) values (") + Aspas(computador())
                           + QStringLiteral(", NULL)"));
        // The missing table makes the call throw, but by then the computer row has already been
        // given TI 1.
        QVERIFY_THROWS_EXCEPTION(std::exception, CriaParametro(QStringLiteral("tbNaoExiste")));
        QCOMPARE(valores(QStringLiteral("select TI from tbComputador")), QStringLiteral("1"));
    }

    void simultaneousWorkstationsGetDistinctTerminals()
    {
        // Two workstations, each on its own connection, insert their rows at the same moment.
        constexpr int porEstacao = 40;
        // Each workstation gets its own connection, so the inserts run as separate sessions.
        auto conexaoA = m_db->otherWorkstation();
        auto conexaoB = m_db->otherWorkstation();
        // The latch holds both threads until each has arrived, so their inserts overlap.
        std::latch largada(2);
        QString erroA;
        QString erroB;
        // Exceptions are caught inside the thread and kept as text, because they cannot cross to
        // the test thread and QVERIFY cannot run there.
        auto estacao = [&largada](sql::Connection *conexao, const QString &prefixo, QString *erro) {
            return QThread::create([&largada, conexao, prefixo, erro] {
                largada.arrive_and_wait();
                try {
                    // The names A0 to A39 and B0 to B39 give every row a different computer.
                    for (int i = 0; i < porEstacao; ++i)
                        conexao->execute(InsereParametroSql(QStringLiteral("tbParametroSistema"),
                                                            prefixo + QString::number(i), QStringLiteral("1"), false));
                } catch (const std::exception &e) {
                    *erro = QString::fromLocal8Bit(e.what());
                }
            });
        };
        // The threads are owned here and waited on below, so the latch and error strings captured
        // by reference outlive them.
        std::unique_ptr<QThread> a(estacao(conexaoA.get(), QStringLiteral("A"), &erroA));
        std::unique_ptr<QThread> b(estacao(conexaoB.get(), QStringLiteral("B"), &erroB));
        a->start();
        b->start();
        // The 60-second limit turns a deadlock into a failure instead of a hang.
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QVERIFY2(erroA.isEmpty(), qPrintable(erroA));
        QVERIFY2(erroB.isEmpty(), qPrintable(erroB));
        // Terminals hold no spaces, so splitting the joined result gives one entry per row.
        const QStringList terminais = valores(QStringLiteral("select terminal from tbParametroSistema")).split(QLatin1Char(' '));
        QCOMPARE(terminais.size(), 2 * porEstacao);
        // 80 rows with 80 distinct values means no two inserts received the same terminal.
        QCOMPARE(QSet<QString>(terminais.begin(), terminais.end()).size(), 2 * porEstacao);
    }
};

QTEST_MAIN(ParametroTest)
#include "tst_parametro.moc"
