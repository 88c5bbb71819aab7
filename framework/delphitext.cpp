/*
 * Trims text and turns exceptions into the messages users see.
 */
#include "delphitext.h"
#include "platform/errors.h"

namespace framework {

QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Codes U+0020 and below go from both ends: " \tabc\n" becomes "abc".
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString errorMessage(const std::exception &error)
{
    // Own errors give their message; others give what() read in the local 8-bit encoding.
    if (const auto *own = dynamic_cast<const platform::Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace framework
