/*
 * Builds the computer-choice dialog. Each show deletes the default-computer parameter, reopens the
 * computer list on the data module's connection, finds this machine's name with the settings'
 * terminal index and puts the grid's cursor there. Enter writes the current row's computer and
 * terminal index into Nucleo, sets Selecionou and closes; Selecionou starts false and only Enter
 * sets it.
 */
#include "framework/frmtbcomputadorselecionedlg.h"

#include "framework/datasource.h"
#include "framework/tdmdataaccess.h"
#include "framework/themewidgets.h"
#include "framework/tnucleo.h"
#include "framework/tparametro.h"
#include "framework/twinini.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TfrmTbComputadorSelecioneDlg *frmTbComputadorSelecioneDlg = nullptr;

TfrmTbComputadorSelecioneDlg::TfrmTbComputadorSelecioneDlg(QWidget *parent)
    : TfrmPadraoDlg(parent, QStringLiteral("frmTbComputadorSelecioneDlg"), QStringLiteral("SELECIONE O COMPUTADOR"))
{
    srctbComputador = new DataSource(this);
    srctbComputador->setObjectName(QStringLiteral("srctbComputador"));
    srctbComputador->setDataSet(qrytbComputador.Modelo());

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFixedSize(574, 359);
    DBGrid1->setFont(theme::pixelFont(QStringLiteral("Arial"), 13, true));
    DBGrid1->setTitles(true);
    DBGrid1->setIndicator(true);
    DBGrid1->setLines(true);
    const QFont colunas = theme::pixelFont(QStringLiteral("Arial"), 16, true);
    // Set after setFont, whose font change resets rows to the grid font's height plus 4; rows
    // instead take the larger cell font's height plus 4.
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(colunas).height() + 4);
    // TI's bold title makes every column title bold, since the header has one font.
    DBGrid1->setColumns({
        {QStringLiteral("TI"), 48, {}, true},
        {QStringLiteral("computador"), 241, colunas, false},
        {QStringLiteral("IP"), 222, colunas, false},
    });
    DBGrid1->setDataSource(srctbComputador);
    DBGrid1->onKeyPress = [this](QKeyEvent *event) {
        bool tratada = false;
        platform::Application::guarded([&] { tratada = DBGrid1KeyPress(event->key()); });
        return tratada;
    };
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(8, 2, 9, 2);
    linha->addWidget(DBGrid1, 0, Qt::AlignLeft | Qt::AlignTop);
    linha->addStretch(1);
    body()->addLayout(linha);
    body()->addStretch(1);

    // Run here so Selecionou starts false as soon as the window exists.
    FormCreate();
}

void TfrmTbComputadorSelecioneDlg::FormCreate()
{
    TfrmPadraoComum::FormCreate();
    Selecionou = false;
}

void TfrmTbComputadorSelecioneDlg::FormShow()
{
    setClientSize(591, 431);
    if (Parametro)
        Parametro->ExcluiComputadorPadrao();
    if (!dmDataAccess)
        throw platform::Error(QStringLiteral("O módulo de dados não foi criado."));
    // Closing first makes each show reload the list rather than keep an earlier one.
    qrytbComputador.Fechar();
    qrytbComputador.Abrir(dmDataAccess->Conexao_ADO);
    // The settings' terminal index, not a chosen one.
    const qint32 ti = Nucleo && Nucleo->Winini ? Nucleo->Winini->GetTI() : 0;
    qrytbComputador.Localiza(NomeComputador(), ti);
    // Moves the grid to the row Localiza left the list on.
    srctbComputador->moveTo(qrytbComputador.Registros().position());
}

bool TfrmTbComputadorSelecioneDlg::DBGrid1KeyPress(int key)
{
    // Other keys, Esc among them, go on to the grid's own handling.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const ListaComputadores::Escolha escolha = qrytbComputador.LinhaAtual();
    if (Nucleo) {
        Nucleo->SetComputador(escolha.computador);
        Nucleo->SetTI(escolha.ti);
    }
    Selecionou = true;
    Close();
    return true;
}
