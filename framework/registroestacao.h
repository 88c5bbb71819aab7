#pragma once
// The statements with which the start-up sequence registers the workstation in tbComputador
// and writes the branch into its parameter rows. Every text value enters through Aspas, the
// terminal index as decimal digits.
#include <QString>

namespace registro {

// How many rows of tbComputador hold this computer name with this terminal index.
QString ContaComputador(const QString &computador, qint32 ti);
// A new row for the workstation, with the terminal index that ContaComputador looked for.
QString InsereComputador(const QString &computador, const QString &usuario, const QString &ip, qint32 ti,
                         const QString &serialMB, const QString &macAddress);
// Refreshes address, signature, card, program and date of every row of the computer name.
QString AtualizaComputador(const QString &ip, const QString &serialMB, const QString &macAddress,
                           const QString &sistema, const QString &computador);
// The branch of the picked server into the three stock columns of the computer's parameter rows.
QString AtualizaEstoqueFilial(const QString &idFilial, const QString &computador);
// The branch into Loja, Filial and the stock columns of the workstation's parameter row.
QString AtualizaLojaFilial(const QString &filial, const QString &computador, qint32 ti);

} // namespace registro
