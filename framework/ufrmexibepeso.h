#pragma once
// The weight window: a weight in very large red figures; Enter confirms it and Esc refuses it,
// the answer going to the quotation form's flag ConfirmaPeso.
#include "framework/baseform.h"

class ShadowLabel;

class TfrmExibePeso : public BaseForm {
    Q_OBJECT
public:
    explicit TfrmExibePeso(QWidget *parent = nullptr);

    ShadowLabel *lblPeso = nullptr;

    void FormKeyPress(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

extern TfrmExibePeso *frmExibePeso; // made by the program block
