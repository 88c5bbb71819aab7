#pragma once
// The field keywords of a label layout and the text each one puts on the label.
#include "label_emitter/productrow.h"

#include <QString>
#include <optional>

namespace marlott {

// The value of a field keyword (given in capitals, as the layout reader makes it), or nullopt
// when the text is no field keyword. Prices use the regional separators in force.
std::optional<QString> fieldValue(const QString &keyword, const ProductRow &row);

// "desgrp marca reffab descor tam", single blanks kept where a part is empty.
QString articleText(const ProductRow &row);

// The characters from a 1-based position, as many as there are up to count.
QString copyText(const QString &text, int position, int count);

} // namespace marlott
