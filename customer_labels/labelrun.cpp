#include "customer_labels/labelrun.h"

#include "customer_labels/texts.h"
#include "platform/errors.h"
#include "sql/connection.h"

#include <QStringList>

#include <limits>

namespace dorvik {

namespace {

QString lines(const QStringList &parts)
{
    return parts.join(QStringLiteral("\r\n"));
}

// An empty field is an empty text in the table, never a null.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

int parseQuantity(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        throw platform::Error(texts::notAnInteger(text));
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw platform::Error(texts::notAnInteger(text));
        value = value * 10 + (c.unicode() - '0');
        // One past the largest magnitude is still allowed, for the most negative 32-bit number.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throw platform::Error(texts::notAnInteger(text));
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        throw platform::Error(texts::notAnInteger(text));
    return int(value);
}

QString quantityText(int n, const QString &typed)
{
    return QString::number(n) + QLatin1Char('/') + typed;
}

int checkQuantity(const QString &typed)
{
    const int count = parseQuantity(typed);
    if (count > texts::kLargestQuantity)
        throw QuantityRefused(texts::quantityAboveLargest());
    if (count < 1)
        return 0;
    const QString longest = quantityText(count, typed);
    if (longest.size() > kQuantityTextLimit)
        throw platform::Error(texts::quantityTooLong(longest, kQuantityTextLimit));
    return count;
}

QString createLabelTableStatement()
{
    // Qtd holds what the label prints (up to 20 characters): "10/100" must fit.
    return lines({
        QStringLiteral("create table #relatorioClienteEtiqueta("),
        QStringLiteral("nomcli varchar(70),end1 varchar(70),numero varchar(70),ref1 varchar(70),"),
        QStringLiteral("documento varchar(70),obscliente varchar(70),baidados varchar(70),cep1 varchar(15),fon1 varchar(20),"),
        QStringLiteral("pais varchar(30),SiglaUF varchar(5),NomeMunic varchar(70), Qtd varchar(20), especie varchar(50));"),
    });
}

QString insertLabelStatement()
{
    return lines({
        QStringLiteral("insert into #relatorioClienteEtiqueta("),
        QStringLiteral("nomcli ,end1 ,numero ,ref1,documento,obscliente,baidados,cep1,fon1,pais,SiglaUF,NomeMunic,Qtd,especie "),
        QStringLiteral(") values ("),
        QStringLiteral(":nomcli,:end1,:numero,"),
        QStringLiteral(":ref1,:documento,:obscliente,"),
        QStringLiteral(":baidados,:cep1,:fon1,"),
        QStringLiteral(":pais,:SiglaUF,:NomeMunic,"),
        QStringLiteral(":Qtd,:especie)"),
    });
}

QString selectLabelsStatement()
{
    return QStringLiteral("select * from #relatorioClienteEtiqueta");
}

QString dropLabelTableStatement()
{
    return QStringLiteral("drop table #relatorioClienteEtiqueta");
}

void runLabels(sql::Connection &connection, const LabelFields &fields, const QString &quantityTyped,
               const std::function<void(const sql::RecordSet &)> &showReport)
{
    const int count = checkQuantity(quantityTyped);

    connection.execute(createLabelTableStatement());
    try {
        sql::Params params{
            {QStringLiteral("nomcli"), nonNull(fields.nomcli)},
            {QStringLiteral("end1"), nonNull(fields.end1)},
            {QStringLiteral("numero"), nonNull(fields.numero)},
            {QStringLiteral("ref1"), nonNull(fields.ref1)},
            {QStringLiteral("documento"), nonNull(fields.documento)},
            {QStringLiteral("obscliente"), nonNull(fields.obscliente)},
            {QStringLiteral("baidados"), nonNull(fields.baidados)},
            {QStringLiteral("cep1"), nonNull(fields.cep1)},
            {QStringLiteral("fon1"), nonNull(fields.fon1)},
            {QStringLiteral("pais"), nonNull(fields.pais)},
            {QStringLiteral("SiglaUF"), nonNull(fields.siglaUF)},
            {QStringLiteral("NomeMunic"), nonNull(fields.nomeMunic)},
            {QStringLiteral("especie"), nonNull(fields.especie)},
        };
        const QString insert = insertLabelStatement();
        for (int n = 1; n <= count; ++n) {
            params.insert(QStringLiteral("Qtd"), quantityText(n, nonNull(quantityTyped)));
            connection.execute(insert, params);
        }
        const sql::RecordSet rows = connection.query(selectLabelsStatement());
        showReport(rows);
    } catch (...) {
        try {
            connection.execute(dropLabelTableStatement());
        } catch (...) {
            // The run's own error says what went wrong; a drop that fails too (a lost connection)
            // leaves nothing behind anyway, as the table goes with its connection.
        }
        throw;
    }
    connection.execute(dropLabelTableStatement());
}

} // namespace dorvik
