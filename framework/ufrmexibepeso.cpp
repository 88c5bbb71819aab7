#include "framework/ufrmexibepeso.h"

#include "framework/themewidgets.h"
#include "framework/uorcamento.h"
#include "platform/application.h"

#include <QKeyEvent>

TfrmExibePeso *frmExibePeso = nullptr;

TfrmExibePeso::TfrmExibePeso(QWidget *parent)
    : BaseForm(parent)
{
    design(QStringLiteral("frmExibePeso"), QStringLiteral("Pluvet"), Qt::Dialog | Qt::FramelessWindowHint,
           Position::MainFormCenter, theme::buttonFace());
    // No control takes the focus: every key reaches the window.
    setFocusPolicy(Qt::StrongFocus);

    lblPeso = new ShadowLabel(QStringLiteral("Peso: 0,000"), this);
    lblPeso->setObjectName(QStringLiteral("lblPeso"));
    lblPeso->setFont(theme::font(QStringLiteral("Tahoma"), 58, true));
    lblPeso->setTextColor(Qt::red);
    lblPeso->setShadow(Qt::transparent, 0);
    lblPeso->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPeso->setGeometry(0, 0, 568, 88);
    lblPeso->setFocusPolicy(Qt::NoFocus);

    setClientSize(568, 116);
    setSizeable(false);
}

void TfrmExibePeso::FormKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // The quotation form lives as long as the program; without it there is no flag to set.
        if (frmOrcamento)
            frmOrcamento->ConfirmaPeso = key != Qt::Key_Escape;
        Close();
    }
}

void TfrmExibePeso::keyPressEvent(QKeyEvent *event)
{
    platform::Application::guarded([this, event] { FormKeyPress(event); });
    event->accept();
}

