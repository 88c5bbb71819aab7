#pragma once
// Text to whole number the way the label program has always read it, with the same message.
#include "platform/errors.h"

#include <QString>

namespace marlott {

// A text that does not read as a whole number. The message is "'<text>' is not a valid integer value".
class ConversionError : public platform::Error {
public:
    using Error::Error;
};

// Leading blanks, then an optional sign, then decimal digits up to the end: anything else (an empty
// text, a trailing blank, letters) or a value outside the 32-bit signed range throws ConversionError.
int strToInt(const QString &text);

} // namespace marlott
