#pragma once
// The label run: one row per volume in a temporary table local to the connection, read back for
// the report, and the table dropped again whatever happens once it exists.
#include "platform/errors.h"

#include <QString>
#include <functional>

namespace sql {
class Connection;
class RecordSet;
}

namespace dorvik {

// The window's fields as a label row holds them.
struct LabelFields {
    QString nomcli;     // EdtRazaoSocial
    QString end1;       // EdtLogradouro
    QString numero;     // EdtNumero
    QString ref1;       // EdtComplemento
    QString documento;  // EdtCPF_CNPJ: stored, never printed
    QString obscliente; // EdtContato: printed as the contact
    QString baidados;   // EdtBairro
    QString cep1;       // EdtCep
    QString fon1;       // EdtFone
    QString pais;       // EdtPais
    QString siglaUF;    // EdtUF
    QString nomeMunic;  // EdtMunic
    QString especie;    // EdtEspecie
};

// The longest quantity text a label prints ("10/100"), and so the width of its column.
constexpr int kQuantityTextLimit = 20;

// A quantity that the label run refuses with a box of its own, before any statement runs.
class QuantityRefused : public platform::Error {
public:
    using platform::Error::Error;
};

// The quantity field as a whole number: optional blanks before, an optional sign, decimal digits,
// within 32 bits. Anything else throws platform::Error with the conversion's message.
int parseQuantity(const QString &text);

// The quantity text of label n: n, "/", the quantity field exactly as typed.
QString quantityText(int n, const QString &typed);

// The number of labels the quantity field asks for (none below 1), as the run checks it before
// its first statement: a text that is no whole number, or a label text longer than
// kQuantityTextLimit, throws platform::Error; more than texts::kLargestQuantity volumes throws
// QuantityRefused.
int checkQuantity(const QString &typed);

// The run's statements, each written once.
QString createLabelTableStatement();
QString insertLabelStatement();
QString selectLabelsStatement();
QString dropLabelTableStatement();

// The whole run. The quantity is checked first (checkQuantity), before any statement runs; then the
// table is created, one row inserted per volume, the rows read and handed to showReport, which
// returns when the user is done with them. The table is dropped on every path once created,
// so a failed run never blocks the next one; the run's own error is the one that goes on.
void runLabels(sql::Connection &connection, const LabelFields &fields, const QString &quantityTyped,
               const std::function<void(const sql::RecordSet &)> &showReport);

} // namespace dorvik
