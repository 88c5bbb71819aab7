#include "framework/untpadraodlg.h"

TfrmPadraoDlg::TfrmPadraoDlg(QWidget *parent)
    : TfrmPadraoDlg(parent, QStringLiteral("frmPadraoDlg"), QStringLiteral("DIALOG DE PADRÃO"))
{
    FormCreate();
}

TfrmPadraoDlg::TfrmPadraoDlg(QWidget *parent, const QString &name, const QString &title)
    : TfrmPadraoComum(parent, name, title)
{
    setWindowTitle(QStringLiteral("frmPadraoDlg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setClientSize(726, 286);
    setSizeable(false);
}
