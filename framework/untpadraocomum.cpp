#include "framework/untpadraocomum.h"

#include "framework/themewidgets.h"
#include "framework/tnucleo.h"

#include <QVBoxLayout>

TfrmPadraoComum *frmPadraoComum = nullptr;

TfrmPadraoComum::TfrmPadraoComum(QWidget *parent)
    : TfrmPadraoComum(parent, QStringLiteral("frmPadraoComum"), QStringLiteral("CADASTRO DE PADRÃO"))
{
    FormCreate();
}

TfrmPadraoComum::TfrmPadraoComum(QWidget *parent, const QString &name, const QString &title)
    : BaseForm(parent)
{
    design(name, QStringLiteral("Pluvet"),
           Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
           Position::DesktopCenter, theme::buttonFace());
    setFont(theme::font(QStringLiteral("Tahoma"), 8));
    QVBoxLayout *layout = stackLayout();

    RXLabel2 = new ShadowLabel(title, this);
    RXLabel2->setObjectName(QStringLiteral("RXLabel2"));
    RXLabel2->makeTitleLine(39, 26);
    // Held to the top and the status bar to the bottom: with nothing between them (the common
    // and dialog bases) the layout would otherwise spread the free space around both.
    layout->addWidget(RXLabel2, 0, Qt::AlignTop);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    layout->addLayout(m_body, 1);

    StatusBar1 = new PanelStatusBar({150, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1, 0, Qt::AlignBottom);

    setOuterSize(928, 578);
}

void TfrmPadraoComum::FormCreate()
{
    if (Nucleo) {
        Nucleo->AtualizaStatusBar(StatusBar1, this);
        setWindowTitle(Nucleo->Titulo);
    }
    setClientSize(662, 346);
}
