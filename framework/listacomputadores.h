#pragma once
// The registered workstations of tbComputador, in the order of the last group of their IP
// address (left-padded to three digits, as text), then by computer name and terminal index;
// the locate of this workstation's row and the values of the chosen row.
#include "sql/recordsetmodel.h"

#include <QString>

namespace sql {
class Connection;
}

class ListaComputadores {
public:
    // The statement, line by line; the two comments belong to it.
    static QString Sql();

    // Runs the statement anew on the connection. Database errors propagate.
    void Abrir(sql::Connection &conexao);
    void Fechar();

    sql::RecordSetModel *Modelo() { return &m_modelo; }
    sql::RecordSet &Registros() { return m_modelo.recordSet(); }
    const sql::RecordSet &Registros() const { return m_modelo.recordSet(); }

    // Makes the first row of this computer current: the name compared without regard to case
    // and accepted when the row's name merely begins with it, the terminal index equal. When no
    // row matches the current row stays where it was. Answers whether a row matched.
    bool Localiza(const QString &computador, qint32 ti);

    struct Escolha {
        QString computador; // exactly as stored
        qint32 ti = 0;      // 0 when null or no number
    };
    // The current row's name and terminal index; an empty name and 0 when the list is empty.
    Escolha LinhaAtual() const;

private:
    sql::RecordSetModel m_modelo;
};
