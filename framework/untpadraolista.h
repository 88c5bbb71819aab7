#pragma once
// The list form: a title, a read-only grid on a data source, a box of labels and a status bar.
// It handles no key and never changes the texts of its labels.
#include "framework/baseform.h"

class DataGrid;
class DataSource;
class PanelStatusBar;
class ShadowLabel;
class ThemeGroupBox;
class QLabel;

class TfrmPadraoLista : public BaseForm {
    Q_OBJECT
public:
    explicit TfrmPadraoLista(QWidget *parent = nullptr);

    ShadowLabel *lblTitulo = nullptr;
    DataGrid *grdTabelaLista = nullptr;
    ThemeGroupBox *TeGroupBox2 = nullptr;
    ThemeGroupBox *TeGroupBox3 = nullptr;
    ThemeGroupBox *TeGroupBox4 = nullptr;
    ThemeGroupBox *TeGroupBox5 = nullptr;
    QLabel *RxLabel4 = nullptr;
    QLabel *lblTotal = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    DataSource *dtsLista = nullptr;

protected:
    void FormCreate();
};

extern TfrmPadraoLista *frmPadraoLista; // made by the program block, never shown
