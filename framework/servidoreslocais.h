#pragma once
// The local server list: the Paradox table Servers in the folder TEMP beside the program, read
// only, every column as text, in ascending order of NOME. A row gives the server, database,
// branch identifier and ODBC data source name that the start-up sequence may connect with.
#include "sql/recordsetmodel.h"

#include <QString>

struct LinhaServidor {
    QString Servidor; // column Server
    QString Banco;    // column Database
    QString Filial;   // column idfilial
    QString ODBC;     // column odbc
};

class ListaServidoresLocais {
public:
    // The folder TEMP of a program folder, matched without regard to letter case.
    static QString PastaTemp(const QString &pastaPrograma);

    // "Select * from Servers order by nome" on the folder TEMP of the program folder. Throws
    // platform::Error with a message naming the folder or table that could not be read.
    void Abrir(const QString &pastaPrograma);
    void Fechar();
    bool Aberta() const { return m_aberta; }

    // The rows, with their cursor (the grid's current row), behind a table model for the grid.
    sql::RecordSetModel *Modelo() { return &m_modelo; }
    sql::RecordSet &Registros() { return m_modelo.recordSet(); }
    const sql::RecordSet &Registros() const { return m_modelo.recordSet(); }

    // The current row's four values, each trimmed of blanks at both ends; empty texts when the
    // list has no rows. Throws sql::SqlError when the table lacks one of the columns.
    LinhaServidor LinhaAtual() const;

    // The text of the box shown when the list cannot be opened.
    static QString MensagemFalha(const QString &erro);

private:
    sql::RecordSetModel m_modelo;
    bool m_aberta = false;
};
