#include "customer_labels/customerlookup.h"

#include "sql/connection.h"

#include <QStringList>

namespace dorvik {

QString customerLookupStatement()
{
    // The stored code and the typed one are both compared as money, so leading zeros on either
    // side make no difference.
    return QStringList{
        QStringLiteral("select"),
        QStringLiteral("nomcli,end1,numero,cgc,ref1,(case when Tipcli=1 then Cgc else Cpf end) as documento,"
                       "obscliente,baidados,cep1,fon1,p.pais as pais,SiglaUF,NomeMunic"),
        QStringLiteral("from clientes c left join tbpais p on (c.idpais = p.idpais)"),
        QStringLiteral("left join tbMunicipio m on (c.idCidade = m.munic and c.idEstado = m.uf)"),
        QStringLiteral("where convert(money,codcli) ="),
        QStringLiteral(":codigo"),
    }.join(QStringLiteral("\r\n"));
}

std::optional<CustomerAddress> findCustomer(sql::Connection &connection, const QString &code)
{
    const sql::RecordSet rows = connection.query(customerLookupStatement(), {{QStringLiteral("codigo"), code}});
    if (rows.isEmpty())
        return std::nullopt;
    CustomerAddress address;
    address.razaoSocial = rows.text(QStringLiteral("nomcli"));
    address.logradouro = rows.text(QStringLiteral("end1"));
    address.numero = rows.text(QStringLiteral("numero"));
    address.complemento = rows.text(QStringLiteral("ref1"));
    address.cpfCnpj = rows.text(QStringLiteral("documento"));
    address.bairro = rows.text(QStringLiteral("baidados"));
    address.cep = rows.text(QStringLiteral("cep1"));
    address.fone = rows.text(QStringLiteral("fon1"));
    address.pais = rows.text(QStringLiteral("pais"));
    address.uf = rows.text(QStringLiteral("SiglaUF"));
    address.municipio = rows.text(QStringLiteral("NomeMunic"));
    return address;
}

} // namespace dorvik
