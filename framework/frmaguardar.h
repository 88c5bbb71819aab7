#pragma once
// The framework's wait window: a picture, a large red message line and a hidden OK button.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAguardar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAguardar(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *lblMensagem = nullptr;
    QPushButton *btnOK = nullptr;

    void btnOKClick();
};

extern TfrmAguardar *frmAguardar; // the window Tmsn closes before every box
