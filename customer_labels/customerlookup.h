#pragma once
// The customer lookup by code: the address fields of the label window.
#include <QString>
#include <optional>

namespace sql {
class Connection;
}

namespace dorvik {

// What a lookup fills; the contact and the kind of volume are typed by the user.
struct CustomerAddress {
    QString razaoSocial; // nomcli
    QString logradouro;  // end1
    QString numero;
    QString complemento; // ref1
    QString cpfCnpj;     // documento: Cgc for a company (Tipcli 1), else Cpf
    QString bairro;      // baidados
    QString cep;         // cep1
    QString fone;        // fon1
    QString pais;
    QString uf;          // SiglaUF
    QString municipio;   // NomeMunic
};

// The lookup statement; the typed code is its one parameter, :codigo.
QString customerLookupStatement();

// Finds the customer whose code has the numeric value of the typed code ("000123" finds 123);
// the first row returned wins. std::nullopt when none. A code that is no number makes the
// server fail the query: its SqlError goes on to the caller.
std::optional<CustomerAddress> findCustomer(sql::Connection &connection, const QString &code);

} // namespace dorvik
