#include "label_emitter/productrow.h"

#include "sql/recordset.h"

namespace marlott {

ProductRow ProductRow::fromCurrentRow(const sql::RecordSet &records)
{
    ProductRow row;
    if (records.isEmpty() || records.eof() || records.position() < 0)
        return row;
    const int r = records.position();
    const auto text = [&](const char *name) {
        const int column = records.fieldIndex(QString::fromLatin1(name));
        return column < 0 ? QString() : sql::RecordSet::valueText(records.value(r, column));
    };
    const auto price = [&](const char *name) {
        const int column = records.fieldIndex(QString::fromLatin1(name));
        if (column < 0)
            return 0.0;
        const QVariant value = records.value(r, column);
        return value.isValid() && !value.isNull() ? value.toDouble() : 0.0;
    };
    row.codlin = text("codlin");
    row.codprd = text("codprd");
    row.nomlin = text("nomlin");
    row.und = text("und");
    row.reffab = text("reffab");
    row.descor = text("descor");
    row.tam = text("tam");
    row.marca = text("marca");
    row.Fabricante = text("Fabricante");
    row.desgrp = text("desgrp");
    row.obslinha = text("obslinha");
    row.PrecoVenda = price("PrecoVenda");
    row.PrecoVenda2 = price("PrecoVenda2");
    return row;
}

} // namespace marlott
