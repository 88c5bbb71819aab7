#pragma once
// The server list: a modal window with the names of the local server list. Enter on a row puts
// its server, database, branch and ODBC name into the core object and closes the window; Esc
// closes it without a choice. The caller reads the choice back through the getters.
#include "framework/baseform.h"
#include "framework/servidoreslocais.h"

class DataGrid;
class DataSource;
class PanelStatusBar;

class TfrmSelecionaFilial : public BaseForm {
    Q_OBJECT
public:
    explicit TfrmSelecionaFilial(QWidget *parent = nullptr);

    ListaServidoresLocais qrServidores; // the list, open while the window is shown
    DataSource *dsqrServidores = nullptr;
    DataGrid *DBGrid1 = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;

    // The core object's values (empty, or false, without a core object).
    QString GetServidor() const;
    QString GetBanco() const;
    QString GetODBC() const;
    bool GetFilialSelecionada() const;
    QString GetIdFilial() const;

    // Enter chooses the current row, Esc leaves; answers whether the key was one of the two.
    bool DBGrid1KeyPress(int key);

protected:
    void FormShow() override;
    void FormClose() override;
};

extern TfrmSelecionaFilial *frmSelecionaFilial;
