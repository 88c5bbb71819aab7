#pragma once
// The three label printer command languages a layout may name: how a field line is written and
// which lines end a row of labels with its print quantity.
#include <QString>
#include <QStringList>

namespace marlott {

enum Linguagem { EPL2 = 0, DPL = 1, ZPLII = 2 };

// Languages 0 to 2 put field values in; any other number leaves field lines as they were read.
bool putsFieldValues(int linguagem);

// A field keyword line in the language's form: EPL2 quotes the value (except the price-as-reference
// field, which the printer takes as a bare word), DPL appends it, ZPL II appends it and ends the field.
QString fieldLine(int linguagem, const QString &keyword, const QString &prefix, const QString &value);

// The line DPL needs where the layout names the language: STX "L" (start of label format).
QString dplFormatStartLine();

// The lines that make the printer print the row `quantity` times; none for languages outside 0..2.
QStringList trailerLines(int linguagem, qint64 quantity);

// The quantity with at least four digits ("0000").
QString quantityText(qint64 quantity);

} // namespace marlott
