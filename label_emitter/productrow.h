#pragma once
// The product a label shows: the current row of the product search, as the label job reads it.
#include <QString>

namespace sql { class RecordSet; }

namespace marlott {

struct ProductRow {
    QString codlin, codprd, nomlin, und, reffab, descor, tam, marca, Fabricante, desgrp, obslinha;
    double PrecoVenda = 0.0;
    double PrecoVenda2 = 0.0;

    // The row at the record set's cursor. Without a current row (no search yet, nothing found,
    // cursor past the end) every text is empty and both prices are zero; so is a null value.
    static ProductRow fromCurrentRow(const sql::RecordSet &records);
};

} // namespace marlott
