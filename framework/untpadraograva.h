#pragma once
// The save-form base: the common base in a tool window, with the buttons Confirmar, Cancelar
// and Fechar in a box above the status bar. Only Fechar does something: it closes the form.
#include "framework/untpadraocomum.h"

class ThemeButton;
class ThemeGroupBox;

class TfrmPadraoGrava : public TfrmPadraoComum {
    Q_OBJECT
public:
    explicit TfrmPadraoGrava(QWidget *parent = nullptr);

    ThemeGroupBox *GroupBox5 = nullptr;
    ThemeButton *btnConfirmar = nullptr;
    ThemeButton *btnCancelar = nullptr;
    ThemeButton *btnFechar = nullptr;

    void btnFecharClick();

protected:
    TfrmPadraoGrava(QWidget *parent, const QString &name, const QString &title);
};

extern TfrmPadraoGrava *frmPadraoGrava; // made by the program block, never shown
