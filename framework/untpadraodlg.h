#pragma once
// The dialog base: the common base with a dialog frame (no sizing, no minimise or maximise box).
#include "framework/untpadraocomum.h"

class TfrmPadraoDlg : public TfrmPadraoComum {
    Q_OBJECT
public:
    explicit TfrmPadraoDlg(QWidget *parent = nullptr);

protected:
    TfrmPadraoDlg(QWidget *parent, const QString &name, const QString &title);
};
