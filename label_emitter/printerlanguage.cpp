#include "label_emitter/printerlanguage.h"

namespace marlott {

namespace {
const QChar STX(0x02);
}

bool putsFieldValues(int linguagem)
{
    return linguagem == EPL2 || linguagem == DPL || linguagem == ZPLII;
}

QString fieldLine(int linguagem, const QString &keyword, const QString &prefix, const QString &value)
{
    switch (linguagem) {
    case EPL2:
        if (keyword == QLatin1String("PRECOVENDACOMOREF"))
            return prefix + value;
        return prefix + QLatin1Char('"') + value + QLatin1Char('"');
    case DPL:
        return prefix + value;
    case ZPLII:
        return prefix + value + QStringLiteral("^FS");
    default:
        return prefix + value;
    }
}

QString dplFormatStartLine()
{
    return QString(STX) + QLatin1Char('L');
}

QString quantityText(qint64 quantity)
{
    const bool negative = quantity < 0;
    QString digits = QString::number(negative ? -quantity : quantity);
    if (digits.size() < 4)
        digits = QString(4 - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

QStringList trailerLines(int linguagem, qint64 quantity)
{
    const QString n = quantityText(quantity);
    switch (linguagem) {
    case EPL2:
        return {QLatin1Char('P') + n};
    case DPL:
        return {QLatin1Char('Q') + n, QStringLiteral("E"), QString(STX) + QStringLiteral("f325")};
    case ZPLII:
        return {QStringLiteral("^PQ") + n + QStringLiteral(",0,1,Y"), QStringLiteral("^XZ")};
    default:
        return {};
    }
}

} // namespace marlott
