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
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pluvet"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setPosition(Position::DesktopCenter);
    setFont(theme::font(QStringLiteral("Tahoma"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::buttonFace());
    setPalette(pal);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RXLabel2 = new ShadowLabel(title, this);
    RXLabel2->setObjectName(QStringLiteral("RXLabel2"));
    RXLabel2->setFixedHeight(39);
    RXLabel2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    RXLabel2->setFont(theme::font(QStringLiteral("Tahoma"), 26, true));
    RXLabel2->setTextColor(Qt::red);
    RXLabel2->setShadow(theme::fromTColor(4227200), 1);
    layout->addWidget(RXLabel2);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    layout->addLayout(m_body, 1);

    StatusBar1 = new PanelStatusBar({150, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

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
