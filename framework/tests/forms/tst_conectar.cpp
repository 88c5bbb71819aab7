/*
 * Tests the start-up sequence run by `startfixture::Start::conectar` against the embedded database
 * that `startfixture::Environment` installs. Each test builds a settings text, optionally
 * pre-seeds rows or registers a `formsfixture::whenModal` callback to drive the next modal dialog,
 * then calls `conectar`. Afterwards it inspects the global `Nucleo` and `dmDataAccess` objects,
 * the rows in `tbComputador` and `tbParametroSistema`, the boxes recorded by the scripted dialog
 * service and the terminate request. The `statements` test only compares the SQL text built by the
 * `registro` functions, with no database involved.
 */
#include "dbfixture.h"
#include "formsfixture.h"
#include "startfixture.h"

#include "framework/datasource.h"
#include "framework/frmselecionafilial.h"
#include "framework/frmtbcomputadorselecionedlg.h"
#include "framework/registroestacao.h"
#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/odbcsources.h"
#include "sql/connection.h"

#include <QTest>

using startfixture::Start;

// The start-up sequence on the embedded engine, from a fresh database to an open, registered
// connection, and the choices it offers.
class ConectarTest : public QObject {
    Q_OBJECT

private:
    // Runs a `select count(*)` statement on the install connection and returns its single number,
    // so checks read the database directly rather than through the connection under test.
    int rows(const QString &statement) { return m_env.install().count(statement); }
    QString text(const QString &statement)
    {
        const sql::RecordSet r = m_env.install().query(statement);
        return r.isEmpty() ? QStringLiteral("<none>") : sql::RecordSet::valueText(r.value(0, 0));
    }
    // Builds the SQL literal for this computer's name, doubling each single quote: a name O'HARA
    // becomes 'O''HARA'.
    QString computador() const { return QStringLiteral("'") + NomeComputadorWindows().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

private slots:
    // Each slot forwards to the environment, which prepares and resets the database, dialogs and
    // globals around every test.
    void initTestCase() { m_env.initTestCase(); }
    void cleanupTestCase() { m_env.cleanupTestCase(); }
    void init() { m_env.init(); }
    void cleanup() { m_env.cleanup(); }

    void freshDatabase()
    {
        // Settings with only terminal index 1. Every other value comes from the default settings
        // `config` builds.
        Start start(startfixture::config("TI=1\r\n"));
        QVERIFY(start.conectar());
        QVERIFY(Nucleo->Conexao->Conectado);
        // An empty list means no message box of any kind appeared during the start.
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList());
        QVERIFY(!platform::Application::terminateRequested());
        QCOMPARE(Nucleo->IP, PegaIP());

        // The connections: the product database on Conexao_ADO, tempdb on DBADO, the ODBC alias.
        QVERIFY(dmDataAccess->Conexao_ADO.isOpen());
        QVERIFY(dmDataAccess->DBADO.isOpen());
        // Counted through the product connection itself: one row shows both that it is open on the
        // right database and that the start registered exactly once.
        QCOMPARE(dmDataAccess->Conexao_ADO.query(QStringLiteral("select count(*) from tbComputador")).value(0, 0).toInt(), 1);
        QVERIFY(dmDataAccess->dbODBC.Connected());
        QCOMPARE(platform::OdbcDataSources::value(QStringLiteral("VIDORA"), QStringLiteral("Server")).value_or(QString()),
                 QStringLiteral("(embedded)"));
        QVERIFY(!dmDataAccess->dbLocal.Connected()); // no folder TEMP

        // The workstation's row, inserted by this start.
        const sql::RecordSet row = m_env.install().query(
            QStringLiteral("select computador, usuario, IP, TI, dtInserir, serialMB, macAddress, Sistema, dtAlterar from tbComputador"));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.text(QStringLiteral("computador")), NomeComputadorWindows());
        QCOMPARE(row.text(QStringLiteral("usuario")), UsuarioWindows());
        QCOMPARE(row.text(QStringLiteral("IP")), PegaIP());
        QCOMPARE(row.field(QStringLiteral("TI")).toInt(), 1);
        QVERIFY(!row.field(QStringLiteral("dtInserir")).isNull());
        // The signature's second group carries the number of the core that ran the CPUID.
        QCOMPARE(row.text(QStringLiteral("serialMB")).size(), 35);
        QCOMPARE(row.text(QStringLiteral("serialMB")).left(8), PegaSerialMB().left(8));
        QCOMPARE(row.text(QStringLiteral("macAddress")), PegaMacAddress());
        QVERIFY(row.field(QStringLiteral("Sistema")).isNull());
        QVERIFY(row.field(QStringLiteral("dtAlterar")).isNull());

        // The parameter rows of a new workstation, and the defaults row.
        QCOMPARE(rows(QStringLiteral("select count(*) from tbParametroSistema where computador=") + computador() + QStringLiteral(" and TI=1")), 1);
        // A new workstation's parameter row gets terminal "00".
        QCOMPARE(text(QStringLiteral("select terminal from tbParametroSistema")), QStringLiteral("00"));
        QCOMPARE(rows(QStringLiteral("select count(*) from tbParametroSistemaDef where computador='PADRAO'")), 1);
        // No branch was picked: Loja and Filial are left alone.
        QCOMPARE(text(QStringLiteral("select Loja from tbParametroSistema")), QString());
        // This stock column is filled even though no branch was chosen, unlike the branch columns
        // checked in serverFromTheList.
        QCOMPARE(text(QStringLiteral("select idEstoqueAcabado from tbParametroSistema")), QStringLiteral("01"));
        // The server-date guard recorded the access.
        QCOMPARE(rows(QStringLiteral("select count(*) from ztempDataControleSistema")), 1);
    }

    // The next start finds the row and refreshes it; a workstation of terminal index 2 keeps one row.
    void nextStartRefreshes()
    {
        {
            // Each start sits in its own block so the first `Start` is destroyed before the second
            // one runs, as two separate program launches would be.
            Start start(startfixture::config("TI=2\r\n"));
            QVERIFY(start.conectar());
        }
        {
            Start start(startfixture::config("TI=2\r\n"));
            // Passing a system name makes the refresh write it into `Sistema`. The first start
            // passed none, so the column was still null at that point.
            QVERIFY(start.conectar(QStringLiteral("Brevot")));
        }
        const sql::RecordSet row = m_env.install().query(QStringLiteral("select TI, Sistema, dtAlterar, ip from tbComputador"));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.field(QStringLiteral("TI")).toInt(), 2);
        QCOMPARE(row.text(QStringLiteral("Sistema")), QStringLiteral("Brevot"));
        QVERIFY(!row.field(QStringLiteral("dtAlterar")).isNull());
        QCOMPARE(row.text(QStringLiteral("ip")), PegaIP());
        QCOMPARE(rows(QStringLiteral("select count(*) from tbParametroSistema where TI=2")), 1);
        // The whole table holds one row, so the second start with the same index added no
        // duplicate.
        QCOMPARE(rows(QStringLiteral("select count(*) from tbParametroSistema")), 1);
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList());
    }

    // Only the exact spelling "Quindar" skips registration (zero rows). The lowercase spelling
    // registers one row, so the comparison is case-sensitive.
    void quindarKeepsOut_data()
    {
        QTest::addColumn<QString>("sistema");
        QTest::addColumn<int>("registered");
        QTest::newRow("Quindar") << QStringLiteral("Quindar") << 0;
        QTest::newRow("quindar in small letters") << QStringLiteral("quindar") << 1;
    }
    void quindarKeepsOut()
    {
        QFETCH(QString, sistema);
        QFETCH(int, registered);
        Start start(startfixture::config("TI=1\r\n"));
        QVERIFY(start.conectar(sistema));
        // The expected count covers both tables: with "Quindar" neither the workstation nor its
        // parameters are written, yet the connection still opens.
        QCOMPARE(rows(QStringLiteral("select count(*) from tbComputador")), registered);
        QCOMPARE(rows(QStringLiteral("select count(*) from tbParametroSistema")), registered);
        QVERIFY(Nucleo->Conexao->Conectado);
    }

    // A server picked from the local list: its branch goes into the stock columns of every
    // parameter row of the computer, and into Loja and Filial of this terminal's row.
    void serverFromTheList()
    {
        // The local list stores values with surrounding blanks; the connection later holds them
        // trimmed, e.g. " 03 " becomes "03".
        formsfixture::writeServers({
            {QStringLiteral("LOJA NORTE"), QStringLiteral(" (embedded) "), QStringLiteral("Pluvet"), QStringLiteral(" 03 "), QStringLiteral("VIDORA")},
        });
        // Pre-seeds the workstation with two parameter rows, TI 1 and TI 2. This shows the stock
        // columns change for every row of the computer, while Loja and Filial change only for the
        // running terminal's index.
        m_env.install().execute(QStringLiteral("insert into tbComputador(computador, TI, IP) values(") + computador() + QStringLiteral(", 1, '10.0.0.1')"));
        m_env.install().execute(QStringLiteral("insert into tbParametroSistema(computador, TI, terminal) values(") + computador() + QStringLiteral(", 1, '00')"));
        m_env.install().execute(QStringLiteral("insert into tbParametroSistema(computador, TI, terminal) values(") + computador() + QStringLiteral(", 2, '01')"));
        // With `false` the settings give no server, so the start falls back to the local list
        // dialog.
        Start start(startfixture::config("TI=1\r\n", false));
        bool shown = false;
        // The callback runs when the list becomes modal. It checks the global form pointer is that
        // dialog, then Enter takes the current (first) row.
        formsfixture::whenModal([&](QWidget *modal) {
            auto *list = qobject_cast<TfrmSelecionaFilial *>(modal);
            QVERIFY(list);
            shown = true;
            QCOMPARE(frmSelecionaFilial, list);
            QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        });
        QVERIFY(start.conectar());
        QVERIFY(shown);
        // The global form pointer is cleared once the list closes.
        QVERIFY(!frmSelecionaFilial);
        Tconexao &c = *Nucleo->Conexao;
        QCOMPARE(c.Servidor, QStringLiteral("(embedded)"));
        QCOMPARE(c.Banco, QStringLiteral("Pluvet"));
        QCOMPARE(c.ODBC, QStringLiteral("VIDORA"));
        QVERIFY(c.FilialSelecionada);
        QCOMPARE(c.IdFilial, QStringLiteral("03"));
        QVERIFY(c.ServidorEscolhido);
        QVERIFY(c.UsaSenha); // the login as the settings built it
        // The local connection opens here because `writeServers` created the TEMP folder. In
        // freshDatabase it stayed closed.
        QVERIFY(dmDataAccess->dbLocal.Connected());
        const sql::RecordSet params = m_env.install().query(
            QStringLiteral("select TI, idEstoqueInsumo, idEstoqueProcesso, idEstoqueAcabado, Loja, Filial from tbParametroSistema order by TI"));
        QCOMPARE(params.rowCount(), 2);
        // Columns 1 to 3 are the three stock columns. Both rows, TI 1 and TI 2, must hold the
        // branch.
        for (int r = 0; r < 2; ++r) {
            for (int c2 = 1; c2 <= 3; ++c2)
                QCOMPARE(sql::RecordSet::valueText(params.value(r, c2)), QStringLiteral("03"));
        }
        // Columns 4 and 5 are Loja and Filial. Only the TI 1 row (row 0) gets them; the TI 2 row's
        // Loja stays null.
        QCOMPARE(sql::RecordSet::valueText(params.value(0, 4)), QStringLiteral("03"));
        QCOMPARE(sql::RecordSet::valueText(params.value(0, 5)), QStringLiteral("03"));
        QVERIFY(params.value(1, 4).isNull());
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList());
    }

    // A server in the settings means the list, although it has a row, must never appear; the
    // callback fails the test if any modal opens.
    void serverFromTheSettings()
    {
        formsfixture::writeServers({{QStringLiteral("OUTRA"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("09"), QString()}});
        Start start(startfixture::config("TI=1\r\n"));
        formsfixture::whenModal([](QWidget *modal) { QFAIL(qPrintable(modal->objectName())); });
        QVERIFY(start.conectar());
        QVERIFY(!Nucleo->Conexao->FilialSelecionada);
        QCOMPARE(Nucleo->Conexao->IdFilial, QString());
        QVERIFY(!Nucleo->Conexao->ServidorEscolhido);
        // With no branch chosen the stock column stays null in the new parameter row.
        QVERIFY(m_env.install().query(QStringLiteral("select idEstoqueInsumo from tbParametroSistema")).value(0, 0).isNull());
        QVERIFY(m_env.install().query(QStringLiteral("select Loja from tbParametroSistema")).value(0, 0).isNull());
        QVERIFY(dmDataAccess->dbLocal.Connected()); // the folder TEMP is there
    }

    // The `[REDE]` `SELECIONACOMPUTADOR=1` entry makes choosing a workstation mandatory after
    // connecting.
    void mandatoryWorkstationChosen()
    {
        Start start(startfixture::config("TI=1\r\n[REDE]\r\nSELECIONACOMPUTADOR=1\r\n"));
        // An extra 'PADRAO' row present before the start. It is counted as gone at the end.
        m_env.install().execute(QStringLiteral("insert into tbComputador(computador, TI, IP) values('PADRAO', 1, '10.0.0.2')"));
        QString current;
        formsfixture::whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmTbComputadorSelecioneDlg *>(modal);
            QVERIFY(dialog);
            QCOMPARE(frmTbComputadorSelecioneDlg, dialog);
            // Records which row the dialog's query is on when it opens, before Enter picks it.
            current = dialog->qrytbComputador.Registros().text(QStringLiteral("computador"));
            QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
        });
        QVERIFY(start.conectar());
        QVERIFY(!frmTbComputadorSelecioneDlg);
        // The list holds the row this start registered, current as this computer's row.
        QCOMPARE(current, NomeComputadorWindows());
        QCOMPARE(Nucleo->ComputadorEscolhido, NomeComputadorWindows());
        QCOMPARE(Nucleo->TIEscolhido, 1);
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList());
        QVERIFY(!platform::Application::terminateRequested());
        QCOMPARE(rows(QStringLiteral("select count(*) from tbComputador where computador='PADRAO'")), 0);
    }

    // Closing the dialog without a choice still leaves `conectar` answering true and the
    // connection open. The refusal appears as a warning box and a terminate request instead.
    void mandatoryWorkstationRefused()
    {
        Start start(startfixture::config("TI=1\r\n[REDE]\r\nSELECIONACOMPUTADOR=1\r\n"));
        formsfixture::whenModal([](QWidget *modal) { modal->close(); });
        QVERIFY(start.conectar());
        QVERIFY(Nucleo->Conexao->Conectado);
        QCOMPARE(startfixture::boxes(m_env.dialogs()), QStringList{QStringLiteral("Pluvet: É obrigatório a seleção do computador")});
        QCOMPARE(m_env.dialogs().requests().last().icon, platform::MessageIcon::Warning);
        QVERIFY(platform::Application::terminateRequested());
        QCOMPARE(Nucleo->ComputadorEscolhido, QString());
    }

    // Pure text builders. Each quote inside a value is doubled, e.g. CAIXA'1 becomes 'CAIXA''1';
    // an empty MAC address becomes ''.
    void statements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("R1") << registro::ContaComputador(QStringLiteral("CAIXA'1"), 2)
                            << QStringLiteral("select count(*) from tbComputador where computador='CAIXA''1' and TI=2");
        QTest::newRow("R2 with the looked-for index and no card")
            << registro::InsereComputador(QStringLiteral("CAIXA"), QStringLiteral("O'Brien"), QStringLiteral("10.0.0.7"), 2,
                                          QStringLiteral("000306A9-00100800-7FBAE3FF-BFEBFBFF"), QString())
            << QStringLiteral("insert into tbComputador(computador, usuario, IP, TI, dtInserir, serialMB, macAddress) "
                              "values('CAIXA', 'O''Brien', '10.0.0.7', 2, getdate(),'000306A9-00100800-7FBAE3FF-BFEBFBFF','')");
        QTest::newRow("R3") << registro::AtualizaComputador(QStringLiteral("10.0.0.7"), QStringLiteral("S"), QStringLiteral("0011-2233-4455"),
                                                            QStringLiteral("Brevot"), QStringLiteral("CAIXA"))
                            << QStringLiteral("Update tbComputador set ip = '10.0.0.7',serialMB = 'S',macAddress = '0011-2233-4455',"
                                              "Sistema = 'Brevot',dtAlterar = getdate() where computador = 'CAIXA'");
        // R4 filters on the computer only, so it touches every parameter row of that computer. R5
        // also filters on TI, so it touches just one.
        QTest::newRow("R4") << registro::AtualizaEstoqueFilial(QStringLiteral("03"), QStringLiteral("CAIXA"))
                            << QStringLiteral("update tbParametrosistema set idEstoqueInsumo='03',idEstoqueProcesso='03',"
                                              "idEstoqueAcabado='03' where computador='CAIXA'");
        QTest::newRow("R5, two blanks after set") << registro::AtualizaLojaFilial(QStringLiteral("03"), QStringLiteral("CAIXA"), 1)
                                                  << QStringLiteral("update tbParametroSistema set  Loja = '03',Filial = '03',"
                                                                    "IdEstoqueInsumo = '03',IdEstoqueProcesso = '03',"
                                                                    "IdEstoqueAcabado = '03' where COMPUTADOR='CAIXA' and TI=1");
    }
    void statements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        // The comparison is exact, so spacing and letter case in the statements (such as the two
        // blanks in R5) are part of what is checked.
        QCOMPARE(statement, expected);
    }

    void hooksAnswerTrue()
    {
        // A connection object built on its own with argument 0. Its start and end hooks answer
        // true when nothing overrides them.
        Tconexao c(0);
        QVERIFY(c.VerificacaoInicial());
        QVERIFY(c.VerificacaoFinal(QStringLiteral("Brevot")));
    }

private:
    // Owns the installed database and the scripted dialog service shared by every test in this
    // class.
    startfixture::Environment m_env;
};

// Generates `main`, which runs the slots in declaration order with `init`/`cleanup` around each.
QTEST_MAIN(ConectarTest)
#include "tst_conectar.moc"
