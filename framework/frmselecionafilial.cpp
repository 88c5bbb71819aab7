/*
 * Builds and runs the server-choice window. Showing it opens the local server list from the
 * program folder and puts the grid's cursor on the first row; Enter copies the current row's
 * server, database, branch and ODBC name into Nucleo, Esc closes without touching them, and
 * closing closes the list. The getters read Nucleo, not the window, so they answer the same after
 * the window is gone.
 */
#include "framework/frmselecionafilial.h"

#include "framework/datasource.h"
#include "framework/delphitext.h"
#include "framework/themewidgets.h"
#include "framework/tnucleo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TfrmSelecionaFilial *frmSelecionaFilial = nullptr;

TfrmSelecionaFilial::TfrmSelecionaFilial(QWidget *parent)
    : BaseForm(parent)
{
    // Minimise and maximise only: no system menu, no close button; the keyboard is the way out.
    design(QStringLiteral("frmSelecionaFilial"), QStringLiteral("CONEXÃO COM SERVIDOR"),
           Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint,
           Position::ScreenCenter, theme::buttonFace());
    QVBoxLayout *layout = stackLayout();

    dsqrServidores = new DataSource(this);
    dsqrServidores->setObjectName(QStringLiteral("dsqrServidores"));
    dsqrServidores->setDataSet(qrServidores.Modelo());

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(false);
    DBGrid1->setIndicator(false);
    DBGrid1->setLines(false);
    const QFont linhas = theme::pixelFont(QStringLiteral("Arial"), 24, true);
    DBGrid1->setFont(linhas);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { color: blue; }"));
    // One column, the NOME field, 343 pixels wide; every other field is hidden.
    DBGrid1->setColumns({{QStringLiteral("NOME"), 343, {}, false}});
    DBGrid1->setDataSource(dsqrServidores);
    DBGrid1->onKeyPress = [this](QKeyEvent *event) {
        bool tratada = false;
        // An exception in the handler is caught by guarded and leaves tratada false, so the key
        // then falls through to the grid's own handling.
        platform::Application::guarded([&] { tratada = DBGrid1KeyPress(event->key()); });
        return tratada;
    };
    layout->addWidget(DBGrid1, 1);

    StatusBar1 = new PanelStatusBar({150, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    resize(374, 358);
}

void TfrmSelecionaFilial::FormShow()
{
    try {
        qrServidores.Abrir(platform::programFolder());
        // The data source clamps, so an empty list also lands on row 0.
        dsqrServidores->moveTo(0);
        if (Nucleo)
            Nucleo->AtualizaStatusBar(StatusBar1, this);
    } catch (const std::exception &erro) {
        platform::MessageRequest request;
        request.style = platform::MessageStyle::MessageBox;
        request.icon = platform::MessageIcon::Information;
        request.caption = QString();
        request.text = ListaServidoresLocais::MensagemFalha(framework::errorMessage(erro));
        platform::showMessage(request);
        // The list could not be opened: after the message the application is asked to end.
        platform::Application::requestTerminate();
        // The window goes away without a choice; its close handler does not run.
        AbandonLater();
    }
}

bool TfrmSelecionaFilial::DBGrid1KeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The row under the list's own cursor, which the grid keeps in step with its selection.
        const LinhaServidor linha = qrServidores.LinhaAtual();
        if (Nucleo) {
            Nucleo->Servidor = linha.Servidor;
            Nucleo->Banco = linha.Banco;
            Nucleo->Filial = linha.Filial;
            // Only Enter sets the flag; Esc leaves Nucleo's earlier values in place, the flag
            // included.
            Nucleo->FilialSelecionada = true;
            Nucleo->ODBC = linha.ODBC;
        }
        Close();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

void TfrmSelecionaFilial::FormClose()
{
    // Closes the list FormShow opened.
    qrServidores.Fechar();
}

QString TfrmSelecionaFilial::GetServidor() const
{
    return Nucleo ? Nucleo->Servidor : QString();
}

QString TfrmSelecionaFilial::GetBanco() const
{
    return Nucleo ? Nucleo->Banco : QString();
}

QString TfrmSelecionaFilial::GetODBC() const
{
    return Nucleo ? Nucleo->ODBC : QString();
}

bool TfrmSelecionaFilial::GetFilialSelecionada() const
{
    return Nucleo && Nucleo->FilialSelecionada;
}

QString TfrmSelecionaFilial::GetIdFilial() const
{
    return Nucleo ? Nucleo->Filial : QString();
}
