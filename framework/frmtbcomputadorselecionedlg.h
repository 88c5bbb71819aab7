#pragma once
// The workstation choice: the registered workstations, with the cursor on this computer's row;
// Enter makes the current row's computer name and terminal index this program's workstation.
#include "framework/listacomputadores.h"
#include "framework/untpadraodlg.h"

class DataGrid;
class DataSource;

class TfrmTbComputadorSelecioneDlg : public TfrmPadraoDlg {
    Q_OBJECT
public:
    explicit TfrmTbComputadorSelecioneDlg(QWidget *parent = nullptr);

    ListaComputadores qrytbComputador;
    DataSource *srctbComputador = nullptr;
    DataGrid *DBGrid1 = nullptr;
    bool Selecionou = false; // a row was chosen with Enter

    // Enter chooses the current row; answers whether the key was Enter.
    bool DBGrid1KeyPress(int key);

protected:
    void FormCreate();
    void FormShow() override;
};

extern TfrmTbComputadorSelecioneDlg *frmTbComputadorSelecioneDlg;
