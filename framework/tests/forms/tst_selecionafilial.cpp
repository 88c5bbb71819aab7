/*
 * Tests the local server list `ListaServidoresLocais` and the dialog `TfrmSelecionaFilial` that
 * shows it. The list is a table that `writeServers` puts in the program's TEMP folder. `init`
 * writes settings naming database Pluvet, installs a scripted dialog service and creates the
 * global `Nucleo`; `cleanup` deletes them, removes TEMP and the settings, and settles any
 * terminate request so the next test starts clean. Forms are run through
 * `formsfixture::showModal`, whose callback drives keys while the form is modal. Enter copies the
 * current row's trimmed values into `Nucleo`, which the form's getters read; Esc leaves `Nucleo`
 * as it was.
 */
#include "formsfixture.h"

#include "framework/datasource.h"
#include "framework/frmselecionafilial.h"
#include "framework/servidoreslocais.h"
#include "framework/tconexao.h"
#include "framework/themewidgets.h"
#include "framework/tnucleo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/paradox.h"
#include "platform/textfile.h"

#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

// Path of the TEMP folder under the program folder, where the server table lives.
QString programTemp()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("TEMP"));
}

using formsfixture::removeTemp;
using formsfixture::writeServers;

// Reads the names in the order the grid model shows them, not the table's stored order. The `NOME`
// index from the record set is used as the grid column, since the model exposes the record set's
// fields.
QStringList shownNames(TfrmSelecionaFilial &form)
{
    QStringList names;
    // Looked up by name so the helper keeps working if the table's column order changes.
    const int column = form.qrServidores.Registros().fieldIndex(QStringLiteral("NOME"));
    for (int row = 0; row < form.DBGrid1->model()->rowCount(); ++row)
        names << form.DBGrid1->model()->index(row, column).data().toString();
    return names;
}

} // namespace

class SelecionaFilialTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        formsfixture::writeConfig("[Conexao]\r\nDatabase=Pluvet\r\n");
        // Records each message box request instead of showing it, so tests can count and inspect
        // them.
        m_dialogs = std::make_unique<platform::ScriptedDialogService>();
        // The global core object. The form writes its choice here, and the getters return empty or
        // false when it is null (see gettersWithoutCore).
        Nucleo = new TNucleo(nullptr);
        // The database name is what the status bar shows in brackets: "SelecionaFilial [Pluvet]".
        Nucleo->Conexao->Banco = QStringLiteral("Pluvet");
    }
    void cleanup()
    {
        delete Nucleo;
        Nucleo = nullptr;
        m_dialogs.reset();
        removeTemp();
        formsfixture::removeConfig();
        // Clears any terminate request a test raised, so the next test starts without one.
        formsfixture::settleTerminateRequest();
    }

    // Rows come back ordered by `NOME` regardless of case: alfa, Beta, ZETA, though written as
    // ZETA, alfa, Beta. The current row's values are trimmed, e.g. "  srv-a  " becomes "srv-a".
    void listOrderAndTrimming()
    {
        writeServers({
            {QStringLiteral("ZETA"), QStringLiteral("srv-z"), QStringLiteral("Pluvet"), QStringLiteral("03"), QStringLiteral("VIDORA")},
            {QStringLiteral("alfa"), QStringLiteral("  srv-a  "), QStringLiteral(" BaseA "), QStringLiteral(" 01 "), QStringLiteral(" ODBCA ")},
            {QStringLiteral("Beta"), QStringLiteral("srv-b"), QStringLiteral("Pluvet"), QStringLiteral("02"), QString()},
        });
        ListaServidoresLocais lista;
        lista.Abrir(platform::programFolder());
        QCOMPARE(lista.Registros().rowCount(), 3);
        QCOMPARE(lista.Registros().text(QStringLiteral("NOME")), QStringLiteral("alfa"));
        const LinhaServidor linha = lista.LinhaAtual();
        QCOMPARE(linha.Servidor, QStringLiteral("srv-a"));
        QCOMPARE(linha.Banco, QStringLiteral("BaseA"));
        QCOMPARE(linha.Filial, QStringLiteral("01"));
        QCOMPARE(linha.ODBC, QStringLiteral("ODBCA"));
        // Moves to the second row in name order to show an empty ODBC value comes back empty.
        lista.Registros().setPosition(1);
        QCOMPARE(lista.Registros().text(QStringLiteral("NOME")), QStringLiteral("Beta"));
        QCOMPARE(lista.LinhaAtual().ODBC, QString());
    }

    // The folder is written as lowercase "temp" yet still found, so the folder lookup ignores
    // case.
    void folderNameWithoutCase()
    {
        writeServers({{QStringLiteral("LOJA"), QStringLiteral("srv"), QStringLiteral("Pluvet"), QString(), QString()}},
                     QStringLiteral("temp"));
        ListaServidoresLocais lista;
        lista.Abrir(platform::programFolder());
        QCOMPARE(lista.LinhaAtual().Servidor, QStringLiteral("srv"));
    }

    // Fixed geometry and style: no close button, but minimize and maximize buttons are present;
    // two status panels of 150 and 50; a bold 24-pixel grid font.
    void windowLayout()
    {
        writeServers({{QStringLiteral("LOJA"), QStringLiteral("srv"), QStringLiteral("Pluvet"), QString(), QString()}});
        TfrmSelecionaFilial form;
        QCOMPARE(form.windowTitle(), QStringLiteral("CONEXÃO COM SERVIDOR"));
        QCOMPARE(form.size(), QSize(374, 358));
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(form.StatusBar1->panelWidth(0), 150);
        QCOMPARE(form.StatusBar1->panelWidth(1), 50);
        QCOMPARE(form.DBGrid1->font().pixelSize(), 24);
        QVERIFY(form.DBGrid1->font().bold());
        // Column visibility and the status text are only checked while the form is shown, since
        // they are set up when it is shown. Esc then closes it.
        formsfixture::showModal(form, [&] {
            // Shown: one visible column, NOME, 343 wide; the status bar names the window.
            const int nome = form.qrServidores.Registros().fieldIndex(QStringLiteral("NOME"));
            QVERIFY(!form.DBGrid1->isColumnHidden(nome));
            QCOMPARE(form.DBGrid1->columnWidth(nome), 343);
            for (int c = 0; c < form.DBGrid1->model()->columnCount(); ++c)
                QCOMPARE(form.DBGrid1->isColumnHidden(c), c != nome);
            QVERIFY(form.DBGrid1->horizontalHeader()->isHidden());
            QVERIFY(form.DBGrid1->verticalHeader()->isHidden());
            QVERIFY(!form.DBGrid1->showGrid());
            QCOMPARE(form.StatusBar1->panelText(0), QStringLiteral("SelecionaFilial [Pluvet]"));
            QTest::keyClick(form.DBGrid1, Qt::Key_Escape);
        });
    }

    // Enter on a row: its four values, trimmed, go into the core object; the getters read them.
    void enterChooses_data()
    {
        // `downs` is how many Down presses move from the first row before Enter. With order alfa,
        // Beta, ZETA: 0 picks alfa, 1 picks Beta with its blanks trimmed, 2 picks ZETA with empty
        // branch and ODBC.
        QTest::addColumn<int>("downs");
        QTest::addColumn<QStringList>("expected"); // server, database, branch, odbc
        QTest::newRow("first row in name order") << 0 << QStringList{QStringLiteral("srv-a"), QStringLiteral("BaseA"), QStringLiteral("01"), QStringLiteral("ODBCA")};
        QTest::newRow("blanks around the values") << 1 << QStringList{QStringLiteral("srv-b"), QStringLiteral("Pluvet"), QStringLiteral("02"), QStringLiteral("VIDORA")};
        QTest::newRow("empty odbc stays empty") << 2 << QStringList{QStringLiteral("srv-z"), QStringLiteral("Pluvet"), QString(), QString()};
    }
    void enterChooses()
    {
        QFETCH(int, downs);
        QFETCH(QStringList, expected);
        writeServers({
            {QStringLiteral("ZETA"), QStringLiteral("srv-z"), QStringLiteral("Pluvet"), QString(), QString()},
            {QStringLiteral("alfa"), QStringLiteral("srv-a"), QStringLiteral("BaseA"), QStringLiteral("01"), QStringLiteral("ODBCA")},
            {QStringLiteral("Beta"), QStringLiteral("  srv-b  "), QStringLiteral(" Pluvet"), QStringLiteral("02 "), QStringLiteral(" VIDORA ")},
        });
        TfrmSelecionaFilial form;
        QStringList names;
        formsfixture::showModal(form, [&] {
            names = shownNames(form);
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(form.DBGrid1, Qt::Key_Down);
            QTest::keyClick(form.DBGrid1, Qt::Key_Return);
        });
        // The names are taken while modal and prove the grid shows name order, not write order.
        QCOMPARE(names, (QStringList{QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("ZETA")}));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.GetServidor(), expected.at(0));
        QCOMPARE(form.GetBanco(), expected.at(1));
        QCOMPARE(form.GetIdFilial(), expected.at(2));
        QCOMPARE(form.GetODBC(), expected.at(3));
        QVERIFY(form.GetFilialSelecionada());
        // The list is closed with the window.
        QVERIFY(!form.qrServidores.Aberta());
        QCOMPARE(m_dialogs->requests().size(), 0);
    }

    // Enter on an empty list still counts as a choice: `FilialSelecionada` becomes true and the
    // earlier Filial "07" is replaced by an empty value.
    void enterOnAnEmptyList()
    {
        writeServers({});
        Nucleo->Filial = QStringLiteral("07");
        TfrmSelecionaFilial form;
        formsfixture::showModal(form, [&] { QTest::keyClick(form.DBGrid1, Qt::Key_Return); });
        QVERIFY(!form.isVisible());
        QVERIFY(Nucleo->FilialSelecionada);
        QCOMPARE(Nucleo->Servidor, QString());
        QCOMPARE(Nucleo->Banco, QString());
        QCOMPARE(Nucleo->Filial, QString());
        QCOMPARE(Nucleo->ODBC, QString());
    }

    // Esc closes without a choice, and it asks nothing of the application either.
    void escLeavesTheCoreAlone()
    {
        writeServers({{QStringLiteral("LOJA"), QStringLiteral("srv"), QStringLiteral("Pluvet"), QStringLiteral("01"), QStringLiteral("VIDORA")}});
        TfrmSelecionaFilial form;
        formsfixture::showModal(form, [&] { QTest::keyClick(form.DBGrid1, Qt::Key_Escape); });
        QVERIFY(!form.isVisible());
        QVERIFY(!form.GetFilialSelecionada());
        QCOMPARE(form.GetServidor(), QString());
        QCOMPARE(form.GetIdFilial(), QString());
        QVERIFY(!platform::Application::terminateRequested());
    }

    // Shown after the application was asked to end, the list runs its show handler and goes
    // away by itself without a choice and without its close handler. As in the program, the
    // modal show runs inside the application's own loop.
    void terminateRequestEndsTheShow()
    {
        // The terminate request is raised inside the running event loop, just before the modal
        // show. A zero-delay timer inside the callback presses Enter only if the form is still
        // visible, so `waited` reveals whether the show blocked.
        writeServers({{QStringLiteral("LOJA"), QStringLiteral("srv"), QStringLiteral("Pluvet"), QStringLiteral("01"), QStringLiteral("VIDORA")}});
        TfrmSelecionaFilial form;
        bool waited = false;
        QEventLoop programLoop;
        QTimer::singleShot(0, &programLoop, [&] {
            platform::Application::requestTerminate();
            // Should the list wait for the user all the same, Enter picks its row.
            formsfixture::showModal(form, [&] {
                QTimer::singleShot(0, &form, [&] {
                    if (form.isVisible()) {
                        waited = true;
                        QTest::keyClick(form.DBGrid1, Qt::Key_Return);
                    }
                });
            });
            programLoop.quit();
        });
        programLoop.exec();
        QVERIFY(!waited);
        QVERIFY(!form.isVisible());
        // The query stays open here, unlike after Enter or Esc.
        QVERIFY(form.qrServidores.Aberta()); // opened by the show handler, not closed by a close handler
        QVERIFY(!form.GetFilialSelecionada());
        QCOMPARE(form.GetServidor(), QString());
        QCOMPARE(m_dialogs->requests().size(), 0);
    }

    // A key other than Enter or Esc leaves the form open; Down moves to the second row, whose
    // server Enter then stores.
    void otherKeysMoveBetweenRows()
    {
        writeServers({
            {QStringLiteral("A"), QStringLiteral("srv-1"), QString(), QString(), QString()},
            {QStringLiteral("B"), QStringLiteral("srv-2"), QString(), QString(), QString()},
        });
        TfrmSelecionaFilial form;
        formsfixture::showModal(form, [&] {
            QTest::keyClick(form.DBGrid1, Qt::Key_X);
            QVERIFY(form.isVisible());
            QTest::keyClick(form.DBGrid1, Qt::Key_Down);
            QTest::keyClick(form.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(Nucleo->Servidor, QStringLiteral("srv-2"));
    }

    // Without the TEMP folder the show raises one box and a terminate request. The box has an
    // empty caption, an information icon and an OK button, and its text is the failure text
    // wrapped around an error that names TEMP.
    void missingTempFolder()
    {
        removeTemp();
        TfrmSelecionaFilial form;
        formsfixture::showModal(form, {});
        QVERIFY(!form.isVisible());
        QVERIFY(platform::Application::terminateRequested());
        QCOMPARE(m_dialogs->requests().size(), 1);
        const platform::MessageRequest box = m_dialogs->requests().first();
        QCOMPARE(box.caption, QString());
        QCOMPARE(box.icon, platform::MessageIcon::Information);
        QCOMPARE(box.buttons, unsigned(platform::MessageButton::Ok));
        const QString prefix = QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO LOCAL\n\r"
                                              "PARA IDENTIFICAR SERVIDORES DISPONÍVEIS DO SISTEMA.\n\r \n\rERRO:\r\n");
        const QString suffix = QStringLiteral("\r\nVERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                                              "SE O BANCO DE DADOS DO SISTEMA ESTÁ ATIVO, OU\n\r"
                                              "SE A CONEXÃO ODBC UTILIZADA ESTÁ CORRETAMENTE\n\r"
                                              "CONFIGURADA.\n\r \n\rEM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO");
        QVERIFY2(box.text.startsWith(prefix), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(suffix), qPrintable(box.text));
        // Cuts out the part between the fixed prefix and suffix, which is the underlying error
        // text.
        const QString error = box.text.mid(prefix.size(), box.text.size() - prefix.size() - suffix.size());
        QVERIFY2(error.contains(QStringLiteral("TEMP")), qPrintable(error));
        // No choice: the core object is as it was.
        QVERIFY(!Nucleo->FilialSelecionada);
        QCOMPARE(Nucleo->Servidor, QString());
    }

    // TEMP exists but holds no table, so the failure names the missing "Servers" table instead.
    void missingTable()
    {
        removeTemp();
        QDir().mkpath(programTemp());
        TfrmSelecionaFilial form;
        formsfixture::showModal(form, {});
        QVERIFY(platform::Application::terminateRequested());
        QCOMPARE(m_dialogs->requests().size(), 1);
        QVERIFY(m_dialogs->requests().first().text.contains(QStringLiteral("Servers")));
    }

    void failureText()
    {
        // The given error text goes between "ERRO:\r\n" and "\r\nVERIFIQUE", unchanged; here it is
        // "X".
        QCOMPARE(ListaServidoresLocais::MensagemFalha(QStringLiteral("X")),
                 QStringLiteral("URGENTE !!!\n\r \n\rOCORREU UM ERRO NA TENTATIVA DE CONEXÃO LOCAL\n\r"
                                "PARA IDENTIFICAR SERVIDORES DISPONÍVEIS DO SISTEMA.\n\r \n\rERRO:\r\nX\r\n"
                                "VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU\n\r"
                                "SE O BANCO DE DADOS DO SISTEMA ESTÁ ATIVO, OU\n\r"
                                "SE A CONEXÃO ODBC UTILIZADA ESTÁ CORRETAMENTE\n\r"
                                "CONFIGURADA.\n\r \n\rEM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO"));
    }

    // With no core object the getters answer empty and false instead of reading `Nucleo`.
    void gettersWithoutCore()
    {
        delete Nucleo;
        Nucleo = nullptr;
        TfrmSelecionaFilial form;
        QCOMPARE(form.GetServidor(), QString());
        QVERIFY(!form.GetFilialSelecionada());
    }

private:
    // Created in `init` and reset in `cleanup`, so each test sees only its own boxes.
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
};

// Generates `main`, running each slot between `init` and `cleanup`.
QTEST_MAIN(SelecionaFilialTest)
#include "tst_selecionafilial.moc"
