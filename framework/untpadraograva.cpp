#include "framework/untpadraograva.h"

#include "framework/themewidgets.h"
#include "platform/application.h"

#include <QVBoxLayout>

TfrmPadraoGrava *frmPadraoGrava = nullptr;

TfrmPadraoGrava::TfrmPadraoGrava(QWidget *parent)
    : TfrmPadraoGrava(parent, QStringLiteral("frmPadraoGrava"), QStringLiteral("GRAVA PADRÃO"))
{
    FormCreate();
}

TfrmPadraoGrava::TfrmPadraoGrava(QWidget *parent, const QString &name, const QString &title)
    : TfrmPadraoComum(parent, name, title)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    body()->addStretch(1);
    GroupBox5 = new ThemeGroupBox(this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    GroupBox5->setFixedHeight(52);
    body()->addWidget(GroupBox5);

    const QFont buttonFont = theme::font(QStringLiteral("MS Sans Serif"), 8, true);
    auto button = [&](const char *name, const QString &caption, theme::Picture picture, int left) {
        return new ThemeButton(QString::fromLatin1(name), caption, picture, buttonFont, QRect(left, 10, 73, 33), GroupBox5);
    };
    btnConfirmar = button("btnConfirmar", QStringLiteral("&Confirmar"), theme::Picture::Confirmar, 11);
    btnCancelar = button("btnCancelar", QStringLiteral("C&ancelar"), theme::Picture::Cancelar, 93);
    btnFechar = button("btnFechar", QStringLiteral("&Fechar"), theme::Picture::Fechar, 175);
    btnConfirmar->setEnabled(false);
    btnCancelar->setEnabled(false);
    setTabOrder(btnCancelar, btnConfirmar);
    setTabOrder(btnConfirmar, btnFechar);

    connect(btnFechar, &QPushButton::clicked, this, [this] {
        platform::Application::guarded([this] { btnFecharClick(); });
    });

    setClientSize(643, 386);
    setSizeable(false);
}

void TfrmPadraoGrava::btnFecharClick()
{
    Close();
}
