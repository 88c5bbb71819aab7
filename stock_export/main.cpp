// Brevot: exports a store's stock inventory for one manufacturer into a RELEST file.
#include "framework/frmaguardar.h"
#include "framework/frmselecionafilial.h"
#include "framework/tdmdataaccess.h"
#include "framework/ufrmexibepeso.h"
#include "framework/untpadrao.h"
#include "framework/untpadraocomum.h"
#include "framework/untpadraograva.h"
#include "framework/untpadraolista.h"
#include "framework/uorcamento.h"
#include "platform/application.h"
#include "platform/dialogs_qt.h"
#include "stock_export/exporttexts.h"
#include "stock_export/ufrmprincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application's title; not a display name, which Qt would append to every window's caption.
    QApplication::setApplicationName(stock_export::kApplicationTitle);
    platform::Application::startUp(); // before any window and any ODBC call
    platform::QtDialogService dialogs;
    platform::DialogService::setCurrent(&dialogs);

    // The forms of the program block, in its order; only the main window is shown. The main
    // window comes before the data module, whose connection its lists use once it is shown.
    frmPrincipal = new TfrmPrincipal;
    dmDataAccess = new TdmDataAccess;
    frmExibePeso = new TfrmExibePeso;
    frmAguardar = new TfrmAguardar;
    frmOrcamento = new TfrmOrcamento;
    frmSelecionaFilial = new TfrmSelecionaFilial;
    frmPadrao = new TfrmPadrao;
    frmPadraoComum = new TfrmPadraoComum;
    frmPadraoLista = new TfrmPadraoLista;
    frmPadraoGrava = new TfrmPadraoGrava;

    frmPrincipal->show();
    const int result = platform::Application::runEventLoop(frmPrincipal);
    // The data module goes with the event loop, as the VCL freed it with the application: its
    // connections close, and the embedded server's last connection to a database removes the
    // database's write-ahead log and index files. The forms live until the process ends.
    delete dmDataAccess;
    dmDataAccess = nullptr;
    return result;
}
