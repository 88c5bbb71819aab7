#include "framework/untpadraolista.h"

#include "framework/datasource.h"
#include "framework/themewidgets.h"
#include "framework/tnucleo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

TfrmPadraoLista *frmPadraoLista = nullptr;

TfrmPadraoLista::TfrmPadraoLista(QWidget *parent)
    : BaseForm(parent)
{
    design(QStringLiteral("frmPadraoLista"), QStringLiteral("Pluvet"),
           Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
           Position::DesktopCenter, theme::buttonFace());
    setFont(theme::font(QStringLiteral("MS Sans Serif"), 8));
    QVBoxLayout *layout = stackLayout();

    lblTitulo = new ShadowLabel(QStringLiteral("LISTA DE PADRÃO - GERAL"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->makeTitleLine(41, 22);
    layout->addWidget(lblTitulo);

    dtsLista = new DataSource(this);
    dtsLista->setObjectName(QStringLiteral("dtsLista"));

    grdTabelaLista = new DataGrid(this);
    grdTabelaLista->setObjectName(QStringLiteral("grdTabelaLista"));
    grdTabelaLista->setFont(theme::font(QStringLiteral("Arial"), 8, true));
    grdTabelaLista->setFrameShape(QFrame::NoFrame);
    grdTabelaLista->setLines(false);
    grdTabelaLista->setTitles(true);
    grdTabelaLista->setIndicator(true);
    grdTabelaLista->setTabKeyNavigation(true);
    grdTabelaLista->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The fixed cells (titles and indicator) are white.
    grdTabelaLista->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: white; }"));
    // The row indicator paints its cells itself, in the button colour of its palette.
    QPalette indicador = grdTabelaLista->verticalHeader()->palette();
    indicador.setColor(QPalette::Button, Qt::white);
    grdTabelaLista->verticalHeader()->setPalette(indicador);
    grdTabelaLista->setDataSource(dtsLista);
    layout->addWidget(grdTabelaLista, 1);

    TeGroupBox2 = new ThemeGroupBox(this);
    TeGroupBox2->setObjectName(QStringLiteral("TeGroupBox2"));
    TeGroupBox2->setFixedHeight(51);
    auto *boxes = new QHBoxLayout(TeGroupBox2);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(0);
    auto box = [&](const char *name, int width) {
        auto *b = new ThemeGroupBox(TeGroupBox2);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(width);
        return b;
    };
    TeGroupBox3 = box("TeGroupBox3", 114);
    TeGroupBox4 = box("TeGroupBox4", 522);
    TeGroupBox5 = box("TeGroupBox5", 167);
    boxes->addWidget(TeGroupBox3);
    boxes->addWidget(TeGroupBox4);
    boxes->addStretch(1);
    boxes->addWidget(TeGroupBox5);
    layout->addWidget(TeGroupBox2);

    RxLabel4 = new QLabel(QStringLiteral("F6 - Filtro (Desativado)"), TeGroupBox5);
    RxLabel4->setObjectName(QStringLiteral("RxLabel4"));
    RxLabel4->setFont(theme::font(QStringLiteral("Arial"), 10, true));
    RxLabel4->setStyleSheet(QStringLiteral("color: blue;"));
    RxLabel4->setGeometry(6, 6, 157, 18);
    lblTotal = new QLabel(QStringLiteral("Linhas: 0 "), TeGroupBox5);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFont(theme::font(QStringLiteral("Arial"), 10, true));
    lblTotal->setStyleSheet(QStringLiteral("color: red;"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setGeometry(6, 27, 155, 18);

    StatusBar1 = new PanelStatusBar({200, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    resize(812, 682);
    FormCreate();
}

void TfrmPadraoLista::FormCreate()
{
    if (Nucleo) {
        Nucleo->AtualizaStatusBar(StatusBar1, this);
        setWindowTitle(Nucleo->Titulo);
    }
}
