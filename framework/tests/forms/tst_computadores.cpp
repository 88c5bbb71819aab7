/*
 * Exercises the computer-selection dialog and the computer list query against an embedded database
 * installation. Each test function calls start to reset the framework tables, write a settings
 * file with a terminal index, and create the global data module and core object the dialog reads.
 * After every function, cleanup tears these down. Rows are seeded with insert, and the dialog runs
 * through showModal with a callback that inspects or drives it while it is open; results are
 * checked after it closes.
 */
#include "dbfixture.h"
#include "formsfixture.h"

#include "framework/datasource.h"
#include "framework/frmtbcomputadorselecionedlg.h"
#include "framework/listacomputadores.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "platform/dialogs.h"
#include "sql/connection.h"
#include "sql/sqlerror.h"

#include <QTest>

namespace {

// One seeded tbComputador row: name, terminal index and IP address.
struct Row {
    QString computador;
    int ti;
    QString ip;
};

// Lists every row as "computador/TI", separated by single spaces and in record-set order, so one
// comparison checks both contents and ordering; an empty set gives an empty string.
QString rowsText(const sql::RecordSet &records)
{
    QStringList shown;
    for (int r = 0; r < records.rowCount(); ++r) {
        shown << sql::RecordSet::valueText(records.value(r, records.fieldIndex(QStringLiteral("computador")))) + QLatin1Char('/')
                + sql::RecordSet::valueText(records.value(r, records.fieldIndex(QStringLiteral("TI"))));
    }
    return shown.join(QLatin1Char(' '));
}

// Only the row the record set currently points at, in the same "computador/TI" form.
QString currentText(const sql::RecordSet &records)
{
    return records.text(QStringLiteral("computador")) + QLatin1Char('/') + records.text(QStringLiteral("TI"));
}

} // namespace

// Lets QTest data tables hold a column of Row lists.
Q_DECLARE_METATYPE(QList<Row>)

class ComputadoresTest : public QObject {
    Q_OBJECT

private:
    // The settings file is written before the data module and core object exist, and the
    // connection is opened before Nucleo is built.
    void start(int settingsTi)
    {
        m_install->resetFrameworkTables();
        // settingsTi becomes the TI value in the Conexao section, which the tests read back
        // through Nucleo->GetTI when no index was chosen.
        formsfixture::writeConfig("[Conexao]\r\nServer=(embedded)\r\nDatabase=Pluvet\r\nTI=" + QByteArray::number(settingsTi) + "\r\n");
        dmDataAccess = new TdmDataAccess();
        dmDataAccess->Conexao_ADO.setConnectionString(m_install->vidoraConnectionString());
        dmDataAccess->Conexao_ADO.open();
        Nucleo = new TNucleo(nullptr);
    }
    void insert(const QList<Row> &rows)
    {
        for (const Row &row : rows)
            m_install->execute(QStringLiteral("insert into tbComputador(computador, TI, IP) values('%1', %2, '%3')")
                                   .arg(row.computador)
                                   .arg(row.ti)
                                   .arg(row.ip));
    }

private slots:
    // One installation is shared by all test functions; start resets its framework tables each
    // time instead of reinstalling.
    void initTestCase() { m_install = std::make_unique<dbfixture::Installation>(); }
    void cleanupTestCase() { m_install.reset(); }

    // Undoes start after each function: pending modal actions are cancelled, the globals are
    // deleted and nulled, and the settings file is removed, so the next start begins fresh.
    void cleanup()
    {
        formsfixture::cancelModalActions();
        delete Nucleo;
        Nucleo = nullptr;
        delete dmDataAccess;
        dmDataAccess = nullptr;
        formsfixture::removeConfig();
    }

    // Each case inserts rows in an order that differs from the expected one, so a pass shows the
    // query sorted them.
    void order_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last groups 200, 3, 31")
            << QList<Row>{{QStringLiteral("C200"), 1, QStringLiteral("10.0.0.200")},
                          {QStringLiteral("C3"), 1, QStringLiteral("10.0.0.3")},
                          {QStringLiteral("C31"), 1, QStringLiteral("10.0.0.31")}}
            << QStringLiteral("C3/1 C31/1 C200/1");
        // Only the last group counts; the differing third groups are ignored, and the keys "125",
        // "025" and "005" order X5, X25, X125.
        QTest::newRow("padded to three digits, not numbers")
            << QList<Row>{{QStringLiteral("X125"), 1, QStringLiteral("192.168.0.125")},
                          {QStringLiteral("X25"), 1, QStringLiteral("192.168.1.25")},
                          {QStringLiteral("X5"), 1, QStringLiteral("192.168.9.5")}}
            << QStringLiteral("X5/1 X25/1 X125/1");
        // All three keys are "009", so computador and then TI decide.
        QTest::newRow("same address: name, then terminal index")
            << QList<Row>{{QStringLiteral("B"), 2, QStringLiteral("10.0.0.9")},
                          {QStringLiteral("A"), 2, QStringLiteral("10.0.0.9")},
                          {QStringLiteral("A"), 1, QStringLiteral("10.0.0.9")}}
            << QStringLiteral("A/1 A/2 B/2");
    }
    // Checks the same order twice: from ListaComputadores directly and from the dialog's own query
    // while it is shown.
    void order()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, expected);
        start(1);
        insert(rows);
        ListaComputadores lista;
        lista.Abrir(dmDataAccess->Conexao_ADO);
        QCOMPARE(rowsText(lista.Registros()), expected);

        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        QString shown;
        formsfixture::showModal(dialog, [&] {
            shown = rowsText(dialog.qrytbComputador.Registros());
            dialog.close();
        });
        QCOMPARE(shown, expected);
    }

    // Pins the exact statement text, line breaks included. If the dot sits two characters back,
    // the key is "00" plus the last digit; if it sits three back, "0" plus the last two digits;
    // otherwise the last three characters.
    void statementText()
    {
        QCOMPARE(ListaComputadores::Sql(),
                 QStringLiteral("select computador, TI, * from tbComputador\r\n"
                                " order by  \r\n"
                                " case when substring(IP, len(IP)-1, 1 )='.' then '00'\r\n"
                                "else \r\n"
                                "   case when substring(IP, len(IP)-2, 1 )='.' then\r\n"
                                "      '0'+substring(IP, len(IP)-1, 1 ) --10\r\n"
                                "   else\r\n"
                                "      substring(IP, len(IP)-2, 1 )+substring(IP, len(IP)-1, 1 ) -- 100\r\n"
                                "   end\r\n"
                                "\r\n"
                                "end\r\n"
                                "\r\n"
                                "+ substring(IP, len(IP), 1 )\r\n"
                                "\r\n"
                                ", computador, TI\r\n"));
    }

    // Showing the dialog deletes the PADRAO row from the table itself, not just from the grid, and
    // closing without a choice leaves Selecionou false.
    void padraoIsRemoved()
    {
        start(1);
        insert({{QStringLiteral("PADRAO"), 1, QStringLiteral("10.0.0.1")}, {QStringLiteral("CAIXA"), 1, QStringLiteral("10.0.0.2")}});
        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        QString shown;
        QSize size;
        formsfixture::showModal(dialog, [&] {
            shown = rowsText(dialog.qrytbComputador.Registros());
            size = dialog.size();
            dialog.close();
        });
        QCOMPARE(shown, QStringLiteral("CAIXA/1"));
        QCOMPARE(m_install->count(QStringLiteral("select count(*) from tbComputador where computador='PADRAO'")), 0);
        // The dialog opens at a fixed 591 by 431.
        QCOMPARE(size, QSize(591, 431));
        QVERIFY(!dialog.Selecionou);
    }

    // Seeded rows sort as CAIXA-01/1, caixa-01/2, GERENCIA/1, GERENCIA/2, CAIXA-01B/3; current is
    // the row the dialog should start on.
    void locate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("settingsTi");
        QTest::addColumn<int>("chosenTi");
        QTest::addColumn<QString>("current");
        QTest::newRow("name in other letter case") << QStringLiteral("Caixa-01") << 2 << 0 << QStringLiteral("caixa-01/2");
        // No row is named exactly CAIXA-01 with TI 3, so the match is CAIXA-01B, whose name begins
        // with the key.
        QTest::newRow("row name begins with the key") << QStringLiteral("CAIXA-01") << 3 << 0 << QStringLiteral("CAIXA-01B/3");
        // No row has TI 5, so the dialog stays on the first row whose name matches.
        QTest::newRow("only other terminal indexes") << QStringLiteral("CAIXA-01") << 5 << 0 << QStringLiteral("CAIXA-01/1");
        // Nucleo's chosen index is 1, yet GERENCIA/2 is found, so the search uses the settings'
        // TI.
        QTest::newRow("the settings' index, not the chosen one") << QStringLiteral("GERENCIA") << 2 << 1 << QStringLiteral("GERENCIA/2");
    }
    void locate()
    {
        QFETCH(QString, name);
        QFETCH(int, settingsTi);
        QFETCH(int, chosenTi);
        QFETCH(QString, current);
        start(settingsTi);
        insert({{QStringLiteral("CAIXA-01"), 1, QStringLiteral("10.0.0.1")},
                {QStringLiteral("caixa-01"), 2, QStringLiteral("10.0.0.2")},
                {QStringLiteral("GERENCIA"), 1, QStringLiteral("10.0.0.3")},
                {QStringLiteral("GERENCIA"), 2, QStringLiteral("10.0.0.3")},
                {QStringLiteral("CAIXA-01B"), 3, QStringLiteral("10.0.0.4")}});
        // The name the locate looks for is this computer's, override included.
        Nucleo->SetComputador(name);
        Nucleo->SetTI(chosenTi);
        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        QString found;
        int gridRow = -1;
        formsfixture::showModal(dialog, [&] {
            found = currentText(dialog.qrytbComputador.Registros());
            gridRow = dialog.DBGrid1->currentRow();
            dialog.close();
        });
        QCOMPARE(found, current);
        // The grid's highlighted row must equal the record set's position, so the visible
        // selection agrees with the located row.
        QCOMPARE(gridRow, dialog.qrytbComputador.Registros().position());
    }

    // By IP, CAIXA-01 sorts before Caixa-02, so Down moves to Caixa-02 and Return picks it. The
    // dialog closes with Selecionou set, and Nucleo stores the name and TI that NomeComputador and
    // GetTI then return.
    void enterChooses()
    {
        start(1);
        insert({{QStringLiteral("CAIXA-01"), 1, QStringLiteral("10.0.0.1")}, {QStringLiteral("Caixa-02"), 4, QStringLiteral("10.0.0.2")}});
        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        formsfixture::showModal(dialog, [&] {
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Down);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Selecionou);
        QCOMPARE(Nucleo->ComputadorEscolhido, QStringLiteral("Caixa-02"));
        QCOMPARE(Nucleo->TIEscolhido, 4);
        QCOMPARE(NomeComputador(), QStringLiteral("Caixa-02"));
        QCOMPARE(Nucleo->GetTI(), 4);
    }

    // With no rows, Return still counts as a choice, but it stores an empty name and TI 0; GetTI
    // then falls back to the settings' 3.
    void enterOnAnEmptyList()
    {
        start(3);
        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        formsfixture::showModal(dialog, [&] { QTest::keyClick(dialog.DBGrid1, Qt::Key_Return); });
        QVERIFY(dialog.Selecionou);
        QCOMPARE(Nucleo->ComputadorEscolhido, QString());
        QCOMPARE(Nucleo->TIEscolhido, 0);
        // No override: Windows' name and the settings' index.
        QCOMPARE(NomeComputador(), NomeComputadorWindows());
        QCOMPARE(Nucleo->GetTI(), 3);
    }

    // Escape, pressed on the grid or on the dialog, leaves it open; only close() ends it, and then
    // with no selection.
    void escDoesNotClose()
    {
        start(1);
        insert({{QStringLiteral("CAIXA"), 1, QStringLiteral("10.0.0.1")}});
        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        bool openAfterEsc = false;
        formsfixture::showModal(dialog, [&] {
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            openAfterEsc = dialog.isVisible();
            // The caption bar's close button.
            dialog.close();
        });
        QVERIFY(openAfterEsc);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Selecionou);
        QCOMPARE(Nucleo->ComputadorEscolhido, QString());
    }

    // Dropping the table makes the dialog's query fail. The SqlError passes out of ShowModal with
    // a message naming the table, the dialog is left hidden, and nothing is reported through the
    // dialog service.
    void databaseErrorLeavesTheShow()
    {
        start(1);
        m_install->execute(QStringLiteral("drop table tbComputador"));
        platform::ScriptedDialogService dialogs;
        TfrmTbComputadorSelecioneDlg dialog;
        QString message;
        // ShowModal is called directly and the error is caught here so its message can be checked.
        try {
            dialog.ShowModal();
        } catch (const sql::SqlError &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QStringLiteral("tbComputador")), qPrintable(message));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Selecionou);
        QCOMPARE(dialogs.requests().size(), 0);
    }

private:
    // Created in initTestCase and released in cleanupTestCase.
    std::unique_ptr<dbfixture::Installation> m_install;
};

// Generates main() to run the private slots; the moc include supplies the Q_OBJECT code for a
// class defined in this .cpp.
QTEST_MAIN(ComputadoresTest)
#include "tst_computadores.moc"
