#include "label_emitter/labelfields.h"

#include "platform/regional.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace marlott {

QString copyText(const QString &text, int position, int count)
{
    if (position < 1 || position > text.size() || count <= 0)
        return QString();
    return text.mid(position - 1, count);
}

QString articleText(const ProductRow &row)
{
    const QChar blank = QLatin1Char(' ');
    return row.desgrp + blank + row.marca + blank + row.reffab + blank + row.descor + blank + row.tam;
}

std::optional<QString> fieldValue(const QString &keyword, const ProductRow &row)
{
    using Value = std::function<QString(const ProductRow &)>;
    static const QHash<QString, Value> fields = {
        {QStringLiteral("LINHA"), [](const ProductRow &r) { return r.nomlin; }},
        {QStringLiteral("LINHA1"), [](const ProductRow &r) { return copyText(r.nomlin, 1, 20); }},
        {QStringLiteral("LINHA2"), [](const ProductRow &r) { return copyText(r.nomlin, 21, 20); }},
        {QStringLiteral("REFFAB+COR"),
         [](const ProductRow &r) { return QStringLiteral("REF.") + r.reffab + QStringLiteral(" - ") + r.descor; }},
        {QStringLiteral("REFCOUROFINO"),
         [](const ProductRow &r) {
             return r.reffab + QLatin1Char('.') + platform::formatFloat(QStringLiteral("##000"), r.PrecoVenda2 + 200)
                 + QStringLiteral(".200");
         }},
        {QStringLiteral("REFFAB"), [](const ProductRow &r) { return QStringLiteral("REF.") + r.reffab; }},
        {QStringLiteral("COR"), [](const ProductRow &r) { return QStringLiteral("COR.") + r.descor; }},
        {QStringLiteral("CORSEMTITULO"), [](const ProductRow &r) { return r.descor; }},
        {QStringLiteral("TAMANHO"), [](const ProductRow &r) { return r.tam; }},
        {QStringLiteral("CODIGOBARRA"), [](const ProductRow &r) { return r.codprd; }},
        {QStringLiteral("GRUPO"), [](const ProductRow &r) { return r.desgrp; }},
        {QStringLiteral("PRECOVENDA"),
         [](const ProductRow &r) { return platform::formatFloat(QStringLiteral("###,###,##0.00"), r.PrecoVenda); }},
        {QStringLiteral("PRECOVENDACOMOREF"),
         [](const ProductRow &r) {
             // A price is money, four decimal places: scaled on that decimal value, 1.005 is 100.5
             // cents (and rounds to 101), where the binary product would give 100.4999...
             return platform::formatFloat(QStringLiteral("P0000C00"), std::round(r.PrecoVenda * 10000.0) / 100.0);
         }},
        {QStringLiteral("CODLIN"), [](const ProductRow &r) { return r.codlin; }},
        {QStringLiteral("MARCA"), [](const ProductRow &r) { return r.marca; }},
        {QStringLiteral("FABRICANTE"), [](const ProductRow &r) { return r.Fabricante; }},
        {QStringLiteral("PRECOVENDA2"),
         [](const ProductRow &r) { return platform::formatFloat(QStringLiteral("###,###,##0.00"), r.PrecoVenda2); }},
        {QStringLiteral("OBSLINHA"), [](const ProductRow &r) { return r.obslinha; }},
        {QStringLiteral("UND"), [](const ProductRow &r) { return r.und; }},
        {QStringLiteral("ARTIGO1"), [](const ProductRow &r) { return copyText(articleText(r), 1, 30); }},
        {QStringLiteral("ARTIGO2"), [](const ProductRow &r) { return copyText(articleText(r), 31, 60); }},
    };
    const auto it = fields.constFind(keyword);
    if (it == fields.constEnd())
        return std::nullopt;
    return (*it)(row);
}

} // namespace marlott
