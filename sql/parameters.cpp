#include "parameters.h"

namespace sql {

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The end of a run that opened at 'from' and closes with 'close'; a doubled closer stays inside.
qsizetype skipQuoted(const QString &text, qsizetype from, QChar close)
{
    qsizetype i = from + 1;
    while (i < text.size()) {
        if (text.at(i) == close) {
            if (i + 1 < text.size() && text.at(i + 1) == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// The end of a block comment that opens at 'from'. The server lets block comments nest, so
// "/* a /* b */ :x */" is one comment and :x no parameter.
qsizetype skipBlockComment(const QString &text, qsizetype from)
{
    int depth = 0;
    qsizetype i = from;
    while (i + 1 < text.size()) {
        if (text.at(i) == QLatin1Char('/') && text.at(i + 1) == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (text.at(i) == QLatin1Char('*') && text.at(i + 1) == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return text.size();
}

} // namespace

PositionalStatement toPositional(const QString &statement)
{
    PositionalStatement result;
    const QString &s = statement;
    const qsizetype n = s.size();
    qsizetype i = 0;
    qsizetype copied = 0; // text before this position is already in result.text
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(s, i, c);
        } else if (c == QLatin1Char('[')) {
            i = skipQuoted(s, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            i = skipBlockComment(s, i);
        } else if (c == QLatin1Char(':') && i + 1 < n && s.at(i + 1) == QLatin1Char(':')) {
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && startsName(s.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && continuesName(s.at(end)))
                ++end;
            result.text += QStringView(s).mid(copied, i - copied);
            result.text += QLatin1Char('?');
            result.names.append(s.mid(i + 1, end - i - 1));
            i = end;
            copied = end;
        } else {
            ++i;
        }
    }
    result.text += QStringView(s).mid(copied);
    return result;
}

} // namespace sql
