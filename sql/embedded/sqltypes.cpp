#include "sqltypes.h"
#include "messages.h"
#include "typing.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sql::embedded {

bool SqlType::isString() const
{
    switch (base) {
    case BaseType::Char: case BaseType::VarChar: case BaseType::NChar: case BaseType::NVarChar:
    case BaseType::Text: case BaseType::NText:
        return true;
    default:
        return false;
    }
}

bool SqlType::isUnicode() const
{
    return base == BaseType::NChar || base == BaseType::NVarChar || base == BaseType::NText;
}

bool SqlType::isNumeric() const
{
    switch (base) {
    case BaseType::Bit: case BaseType::TinyInt: case BaseType::SmallInt: case BaseType::Int: case BaseType::BigInt:
    case BaseType::SmallMoney: case BaseType::Money: case BaseType::Decimal: case BaseType::Real: case BaseType::Float:
        return true;
    default:
        return false;
    }
}

bool SqlType::isInteger() const
{
    switch (base) {
    case BaseType::Bit: case BaseType::TinyInt: case BaseType::SmallInt: case BaseType::Int: case BaseType::BigInt:
        return true;
    default:
        return false;
    }
}

bool SqlType::isDateTime() const
{
    return base == BaseType::Date || base == BaseType::SmallDateTime || base == BaseType::DateTime;
}

QString SqlType::name() const
{
    switch (base) {
    case BaseType::Unknown: return QStringLiteral("sql_variant");
    case BaseType::Null: return QStringLiteral("int");
    case BaseType::Bit: return QStringLiteral("bit");
    case BaseType::TinyInt: return QStringLiteral("tinyint");
    case BaseType::SmallInt: return QStringLiteral("smallint");
    case BaseType::Int: return QStringLiteral("int");
    case BaseType::BigInt: return QStringLiteral("bigint");
    case BaseType::SmallMoney: return QStringLiteral("smallmoney");
    case BaseType::Money: return QStringLiteral("money");
    case BaseType::Decimal: return QStringLiteral("numeric");
    case BaseType::Real: return QStringLiteral("real");
    case BaseType::Float: return QStringLiteral("float");
    case BaseType::Char: return QStringLiteral("char");
    case BaseType::VarChar: return QStringLiteral("varchar");
    case BaseType::NChar: return QStringLiteral("nchar");
    case BaseType::NVarChar: return QStringLiteral("nvarchar");
    case BaseType::Text: return QStringLiteral("text");
    case BaseType::NText: return QStringLiteral("ntext");
    case BaseType::Date: return QStringLiteral("date");
    case BaseType::SmallDateTime: return QStringLiteral("smalldatetime");
    case BaseType::DateTime: return QStringLiteral("datetime");
    }
    return QString();
}

QString SqlType::declaration() const
{
    switch (base) {
    case BaseType::Char: case BaseType::VarChar: case BaseType::NChar: case BaseType::NVarChar:
        return QStringLiteral("%1(%2)").arg(name(), length < 0 ? QStringLiteral("max") : QString::number(length));
    case BaseType::Decimal:
        return QStringLiteral("decimal(%1,%2)").arg(precision).arg(scale);
    default:
        return name();
    }
}

FieldType SqlType::fieldType() const
{
    if (isString())
        return FieldType::Text;
    if (base == BaseType::Bit)
        return FieldType::Boolean;
    if (isInteger() || base == BaseType::Null)
        return FieldType::Integer;
    if (isNumeric())
        return FieldType::Decimal;
    if (isDateTime())
        return FieldType::DateTime;
    return FieldType::Unknown;
}

int precedence(BaseType type)
{
    switch (type) {
    case BaseType::DateTime: return 30;
    case BaseType::SmallDateTime: return 29;
    case BaseType::Date: return 28;
    case BaseType::Float: return 27;
    case BaseType::Real: return 26;
    case BaseType::Decimal: return 25;
    case BaseType::Money: return 24;
    case BaseType::SmallMoney: return 23;
    case BaseType::BigInt: return 22;
    case BaseType::Int: return 21;
    case BaseType::SmallInt: return 20;
    case BaseType::TinyInt: return 19;
    case BaseType::Bit: return 18;
    case BaseType::NText: return 17;
    case BaseType::Text: return 16;
    case BaseType::NVarChar: return 15;
    case BaseType::NChar: return 14;
    case BaseType::VarChar: return 13;
    case BaseType::Char: return 12;
    case BaseType::Null: return 0;
    case BaseType::Unknown: return 1;
    }
    return 0;
}

SqlType higherType(const SqlType &a, const SqlType &b)
{
    if (a.isString() && b.isString()) {
        // The longer of two texts, unicode when either is.
        SqlType result = precedence(a.base) >= precedence(b.base) ? a : b;
        if (a.length < 0 || b.length < 0)
            result.length = -1;
        else
            result.length = std::max(a.length, b.length);
        return result;
    }
    const SqlType higher = precedence(a.base) >= precedence(b.base) ? a : b;
    if (higher.base == BaseType::Decimal && a.isNumeric() && b.isNumeric()) {
        // Two numbers meeting as decimal (comparison, CASE, UNION): room for the larger
        // integral part and the larger scale of both, so that neither is rounded.
        const SqlType x = typing::asDecimal(a), y = typing::asDecimal(b);
        const int scale = std::max(x.scale, y.scale);
        const int integral = std::max(x.precision - x.scale, y.precision - y.scale);
        return SqlType(BaseType::Decimal, 0, std::min(38, integral + scale), std::min(scale, std::max(0, 38 - integral)));
    }
    return higher;
}

BaseType baseTypeFromName(const QString &name)
{
    static const QHash<QString, BaseType> names = {
        {QStringLiteral("bit"), BaseType::Bit},
        {QStringLiteral("tinyint"), BaseType::TinyInt},
        {QStringLiteral("smallint"), BaseType::SmallInt},
        {QStringLiteral("int"), BaseType::Int},
        {QStringLiteral("integer"), BaseType::Int},
        {QStringLiteral("bigint"), BaseType::BigInt},
        {QStringLiteral("smallmoney"), BaseType::SmallMoney},
        {QStringLiteral("money"), BaseType::Money},
        {QStringLiteral("decimal"), BaseType::Decimal},
        {QStringLiteral("numeric"), BaseType::Decimal},
        {QStringLiteral("dec"), BaseType::Decimal},
        {QStringLiteral("character"), BaseType::Char},
        {QStringLiteral("real"), BaseType::Real},
        {QStringLiteral("float"), BaseType::Float},
        {QStringLiteral("char"), BaseType::Char},
        {QStringLiteral("varchar"), BaseType::VarChar},
        {QStringLiteral("nchar"), BaseType::NChar},
        {QStringLiteral("nvarchar"), BaseType::NVarChar},
        {QStringLiteral("sysname"), BaseType::NVarChar},
        {QStringLiteral("text"), BaseType::Text},
        {QStringLiteral("ntext"), BaseType::NText},
        {QStringLiteral("date"), BaseType::Date},
        {QStringLiteral("smalldatetime"), BaseType::SmallDateTime},
        {QStringLiteral("datetime"), BaseType::DateTime},
    };
    return names.value(name.toLower(), BaseType::Unknown);
}

std::optional<DateFormat> dateFormatFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("mdy")) return DateFormat::mdy;
    if (n == QLatin1String("dmy")) return DateFormat::dmy;
    if (n == QLatin1String("ymd")) return DateFormat::ymd;
    if (n == QLatin1String("ydm")) return DateFormat::ydm;
    if (n == QLatin1String("myd")) return DateFormat::myd;
    if (n == QLatin1String("dym")) return DateFormat::dym;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Date and time

QDateTime civilDateTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime roundToTicks(const QDateTime &value)
{
    // datetime counts time in 1/300 s: milliseconds end in 0, 3 or 7.
    const QTime t = value.time();
    const qint64 ms = qint64(t.msecsSinceStartOfDay());
    const qint64 ticks = (ms * 300 + 500) / 1000;
    const qint64 rounded = (ticks * 1000 + 150) / 300;
    return civilDateTime(value.date(), QTime(0, 0)).addMSecs(rounded);
}

QString storageDateTime(const QDateTime &value)
{
    // Written by hand: this runs for every datetime value a statement reads or writes.
    const QDate d = value.date();
    const QTime t = value.time();
    char buffer[24];
    auto put = [&buffer](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            buffer[at + i] = char('0' + number % 10);
            number /= 10;
        }
    };
    put(0, d.year(), 4);
    buffer[4] = '-';
    put(5, d.month(), 2);
    buffer[7] = '-';
    put(8, d.day(), 2);
    buffer[10] = ' ';
    put(11, t.hour(), 2);
    buffer[13] = ':';
    put(14, t.minute(), 2);
    buffer[16] = ':';
    put(17, t.second(), 2);
    buffer[19] = '.';
    put(20, t.msec(), 3);
    return QString::fromLatin1(buffer, 23);
}

QDateTime dateTimeFromStorage(const QString &text)
{
    auto number = [&text](int at, int digits, bool *ok) {
        int n = 0;
        for (int i = at; i < at + digits; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                *ok = false;
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    bool ok = true;
    if (text.size() == 10) {
        const QDate d(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
        return ok ? civilDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (text.size() != 23 && text.size() != 19)
        return QDateTime();
    const QDate d(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    const QTime t(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok), text.size() == 23 ? number(20, 3, &ok) : 0);
    return ok ? civilDateTime(d, t) : QDateTime();
}

namespace {

const char *const monthNames[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

int monthFromName(const QString &word)
{
    const QString w = word.toLower();
    if (w.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        if (w.startsWith(QLatin1String(monthNames[i])))
            return i + 1;
    }
    return 0;
}

int expandYear(const QString &digits)
{
    const int y = digits.toInt();
    if (digits.size() <= 2)
        return y < 50 ? 2000 + y : 1900 + y; // two-digit year cutoff 2049
    return y;
}

// Reads "hh:mi[:ss[.fff|:mmm]][ AM|PM]"; false when it is no time.
bool parseTime(const QString &text, QTime *time, bool *outOfRange)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2})(?:([.:])(\\d{1,9}))?)?)?\\s*([AaPp][Mm])?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    if (m.captured(2).isEmpty() && m.captured(6).isEmpty())
        return false; // a lone number is no time
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    int msec = 0;
    if (!m.captured(5).isEmpty()) {
        if (m.captured(4) == QLatin1String(":")) {
            msec = m.captured(5).toInt();
        } else {
            QString frac = m.captured(5).left(3);
            while (frac.size() < 3)
                frac.append(QLatin1Char('0'));
            msec = frac.toInt();
        }
    }
    const QString ampm = m.captured(6).toUpper();
    if (!ampm.isEmpty()) {
        if (hour > 12) {
            *outOfRange = false;
            return false;
        }
        if (ampm == QLatin1String("PM") && hour < 12)
            hour += 12;
        if (ampm == QLatin1String("AM") && hour == 12)
            hour = 0;
    }
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return false;
    *time = QTime(hour, minute, second, msec);
    return true;
}

bool validDate(int y, int m, int d)
{
    return y >= 1 && y <= 9999 && QDate::isValid(y, m, d);
}

} // namespace

std::optional<QDateTime> parseDateTime(const QString &input, DateFormat format, int *error, bool dateType)
{
    *error = 241;
    const QString text = input.trimmed();
    if (!dateType && text.contains(QLatin1Char('.'))) {
        static const QRegularExpression longFraction(QStringLiteral(":\\d{1,2}\\.\\d{4}"));
        if (longFraction.match(text).hasMatch())
            return std::nullopt; // datetime keeps milliseconds only
    }
    QDate date(1900, 1, 1);
    QTime time(0, 0);
    if (text.isEmpty())
        return civilDateTime(date, time);

    // ISO 8601: never affected by DATEFORMAT.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}:\\d{2}:\\d{2}(?:\\.\\d{1,3})?)Z?$"));
    auto m = iso.match(text);
    if (m.hasMatch()) {
        bool range = true;
        if (!parseTime(m.captured(4), &time, &range))
            return std::nullopt;
        const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
        if (!validDate(y, mo, d)) {
            *error = 242;
            return std::nullopt;
        }
        return civilDateTime(QDate(y, mo, d), time);
    }

    QString datePart = text;
    QString timePart;
    // The time follows the first blank, or the whole text is a time.
    // The first white space (\s: blank, tab, line feed, vertical tab, form feed, carriage return).
    const auto space = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    });
    const int blank = space == text.cend() ? -1 : int(space - text.cbegin());
    bool range = true;
    if (text.contains(QLatin1Char(':')) || text.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)
        || text.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
        // Find where the time begins: the last blank-separated word holding ':' or AM/PM.
        static const QRegularExpression timeAtEnd(QStringLiteral(
            "^(.*?)\\s*(\\d{1,2}(?::\\d{1,2}(?::\\d{1,2}(?:[.:]\\d{1,9})?)?)?\\s*(?:[AaPp][Mm])?)$"));
        auto t = timeAtEnd.match(text);
        if (t.hasMatch() && (t.captured(2).contains(QLatin1Char(':')) || t.captured(2).size() > 2)) {
            datePart = t.captured(1).trimmed();
            timePart = t.captured(2);
        }
        if (!timePart.isEmpty() && !parseTime(timePart, &time, &range))
            return std::nullopt;
    } else if (blank > 0 && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); })) {
        return std::nullopt; // blanks in a date are allowed only beside a month's name
    }
    if (datePart.isEmpty())
        return civilDateTime(date, time);

    static const QRegularExpression unseparated(QStringLiteral("^(\\d{4}|\\d{2})(\\d{2})(\\d{2})$"));
    m = unseparated.match(datePart);
    if (m.hasMatch()) {
        const int y = expandYear(m.captured(1)), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
        if (!validDate(y, mo, d)) {
            *error = 242;
            return std::nullopt;
        }
        return civilDateTime(QDate(y, mo, d), time);
    }

    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,4})\\2(\\d{1,4})$"));
    m = numeric.match(datePart);
    if (m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        int y = 0, mo = 0, d = 0;
        if (a.size() == 4) {
            // A leading year: the order of month and day follows DATEFORMAT's day-month order,
            // except yyyy-mm-dd read as a date, which is ISO 8601 whatever DATEFORMAT says.
            y = a.toInt();
            if (dateType && m.captured(2) == QLatin1String("-")) {
                mo = b.toInt();
                d = c.toInt();
            } else if (format == DateFormat::dmy || format == DateFormat::ydm || format == DateFormat::dym) {
                d = b.toInt();
                mo = c.toInt();
            } else {
                mo = b.toInt();
                d = c.toInt();
            }
        } else {
            QString yy, mm, dd;
            switch (format) {
            case DateFormat::mdy: mm = a; dd = b; yy = c; break;
            case DateFormat::dmy: dd = a; mm = b; yy = c; break;
            case DateFormat::ymd: yy = a; mm = b; dd = c; break;
            case DateFormat::ydm: yy = a; dd = b; mm = c; break;
            case DateFormat::myd: mm = a; yy = b; dd = c; break;
            case DateFormat::dym: dd = a; yy = b; mm = c; break;
            }
            if (c.size() == 4 && yy != c) {
                // A four-digit group is the year wherever it stands.
                yy = c;
                if (format == DateFormat::dmy || format == DateFormat::ydm || format == DateFormat::dym) {
                    dd = a; mm = b;
                } else {
                    mm = a; dd = b;
                }
            }
            if (mm.size() > 2 || dd.size() > 2 || yy.size() == 3)
                return std::nullopt;
            y = expandYear(yy);
            mo = mm.toInt();
            d = dd.toInt();
        }
        if (!validDate(y, mo, d)) {
            *error = 242;
            return std::nullopt;
        }
        return civilDateTime(QDate(y, mo, d), time);
    }

    // Alphabetic month: "Aug 23 2019", "23 Aug 2019", "August 23, 2019".
    QString cleaned = datePart;
    cleaned.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList words = cleaned.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() == 3) {
        int mo = 0, d = 0, y = 0;
        bool ok1 = false, ok2 = false;
        if ((mo = monthFromName(words.at(0))) > 0) {
            d = words.at(1).toInt(&ok1);
            y = expandYear(words.at(2));
            words.at(2).toInt(&ok2);
        } else if ((mo = monthFromName(words.at(1))) > 0) {
            d = words.at(0).toInt(&ok1);
            y = expandYear(words.at(2));
            words.at(2).toInt(&ok2);
        }
        if (mo > 0 && ok1 && ok2) {
            if (!validDate(y, mo, d)) {
                *error = 242;
                return std::nullopt;
            }
            return civilDateTime(QDate(y, mo, d), time);
        }
    }
    return std::nullopt;
}

QString formatDateTime(const QDateTime &value, int style, bool dateOnly)
{
    const QDate d = value.date();
    const QTime t = value.time();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    auto four = [](int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    const QString yy = two(d.year() % 100), yyyy = four(d.year()), mm = two(d.month()), dd = two(d.day());
    const QString hms = two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') + two(t.second());
    const QString ms = QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    auto monthName = [&]() {
        QString n = QString::fromLatin1(monthNames[d.month() - 1]);
        n[0] = n[0].toUpper();
        return n;
    };
    auto twelveHour = [&](bool seconds) {
        int h = t.hour() % 12;
        if (h == 0)
            h = 12;
        QString s = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char(' ')).arg(two(t.minute()));
        if (seconds)
            s += QLatin1Char(':') + two(t.second()) + QLatin1Char(':') + ms;
        return s + (t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    };
    if (style < 0)
        style = dateOnly ? 23 : 0;
    switch (style) {
    case 0: case 100:
        return QStringLiteral("%1 %2 %3 %4").arg(monthName()).arg(d.day(), 2, 10, QLatin1Char(' ')).arg(yyyy, twelveHour(false));
    case 9: case 109:
        return QStringLiteral("%1 %2 %3 %4").arg(monthName()).arg(d.day(), 2, 10, QLatin1Char(' ')).arg(yyyy, twelveHour(true));
    case 6: return dd + QLatin1Char(' ') + monthName() + QLatin1Char(' ') + yy;
    case 106: return dd + QLatin1Char(' ') + monthName() + QLatin1Char(' ') + yyyy;
    case 7: return monthName() + QLatin1Char(' ') + dd + QStringLiteral(", ") + yy;
    case 107: return monthName() + QLatin1Char(' ') + dd + QStringLiteral(", ") + yyyy;
    case 13: case 113:
        return dd + QLatin1Char(' ') + monthName() + QLatin1Char(' ') + yyyy + QLatin1Char(' ') + hms + QLatin1Char(':') + ms;
    case 14: case 114: return hms + QLatin1Char(':') + ms;
    case 24: return hms;
    case 22: {
        int h = t.hour() % 12;
        if (h == 0)
            h = 12;
        return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yy + QLatin1Char(' ') + QStringLiteral("%1:%2:%3 %4")
            .arg(h, 2, 10, QLatin1Char(' ')).arg(two(t.minute()), two(t.second()), t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    case 127: case 130: case 131:
        throw messages::notSupported(QStringLiteral("CONVERT style %1").arg(style));
    case 1: return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yy;
    case 101: return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yyyy;
    case 2: return yy + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    case 102: return yyyy + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    case 3: return dd + QLatin1Char('/') + mm + QLatin1Char('/') + yy;
    case 103: return dd + QLatin1Char('/') + mm + QLatin1Char('/') + yyyy;
    case 4: return dd + QLatin1Char('.') + mm + QLatin1Char('.') + yy;
    case 104: return dd + QLatin1Char('.') + mm + QLatin1Char('.') + yyyy;
    case 5: return dd + QLatin1Char('-') + mm + QLatin1Char('-') + yy;
    case 105: return dd + QLatin1Char('-') + mm + QLatin1Char('-') + yyyy;
    case 8: case 108: return hms;
    case 10: return mm + QLatin1Char('-') + dd + QLatin1Char('-') + yy;
    case 110: return mm + QLatin1Char('-') + dd + QLatin1Char('-') + yyyy;
    case 11: return yy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    case 111: return yyyy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    case 12: return yy + mm + dd;
    case 112: return yyyy + mm + dd;
    case 20: case 120: return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + hms;
    case 21: case 25: case 121:
        return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + hms + QLatin1Char('.') + ms;
    case 23: return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
    case 126:
        return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char('T') + hms
            + (t.msec() ? QLatin1Char('.') + ms : QString());
    default:
        throw messages::error(281, QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.").arg(style));
    }
}

// ---------------------------------------------------------------------------------------------
// Numbers

namespace {

std::optional<qint64> parseWhole(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return 0; // SQL Server reads '' as 0
    int i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        // Accumulated as a negative number, which reaches bigint's smallest value too.
        const int digit = c.unicode() - '0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative && value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return negative ? value : -value;
}

std::optional<double> parseNumber(const QString &input, bool money, bool allowExponent)
{
    QString text = input.trimmed();
    if (money) {
        text.remove(QLatin1Char(','));
        if (text.startsWith(QLatin1Char('$')))
            text = text.mid(1).trimmed();
        if (text.isEmpty())
            return 0.0;
    }
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression exponent(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!(allowExponent ? exponent : plain).match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The name of the source type in an overflow message: "int", "numeric", "varchar"; an
// untyped value is an "expression".
QString overflowSource(const SqlType &from)
{
    if (from.base == BaseType::Decimal)
        return QStringLiteral("numeric");
    if (from.isString() || from.isNumeric())
        return from.name();
    return QStringLiteral("expression");
}

// A whole number into a whole-number type. tinyint and smallint refuse an integer with 220,
// the others with 8115.
qint64 checkRange(qint64 v, const SqlType &from, const SqlType &to)
{
    if (to.base == BaseType::Bit)
        return v != 0 ? 1 : 0;
    if (v < integerMinimum(to.base) || v > integerMaximum(to.base)) {
        if ((to.base == BaseType::TinyInt || to.base == BaseType::SmallInt) && (from.isInteger() || from.base == BaseType::Null))
            throw messages::error(220, QStringLiteral("Arithmetic overflow error for data type %1, value = %2.").arg(to.name(), QString::number(v)));
        throw messages::arithmeticOverflow(to.name()); // "converting expression to data type int"
    }
    return v;
}

// A whole decimal (exponent at least 0) as a bigint; nullopt past bigint's range.
std::optional<qint64> wholeNumber(const ExactDecimal &whole)
{
    if (whole.mantissa == 0)
        return 0;
    if (significantDigits(whole) + whole.exponent > 19)
        return std::nullopt;
    WideInteger v = whole.mantissa;
    for (int i = 0; i < whole.exponent; ++i)
        v *= 10;
    if (v < std::numeric_limits<qint64>::min() || v > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return qint64(v);
}

// Money style 1: thousands separated by commas, two decimals.
QString groupedText(const ExactDecimal &v)
{
    QString s = exactText(v, 2);
    const bool negative = s.startsWith(QLatin1Char('-'));
    const int dot = int(s.indexOf(QLatin1Char('.')));
    for (int i = dot - 3; i > (negative ? 1 : 0); i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

QString floatText(double v, int style = 0)
{
    // float style 0: at most six significant digits, exponent with three digits when needed;
    // style 1 always 8 digits and style 2 always 16, in scientific notation.
    QString s;
    if (style == 1 || style == 2)
        s = QString::number(v, 'e', style == 1 ? 7 : 15);
    else if (style <= 0)
        s = QString::number(v, 'g', 6);
    else
        throw messages::notSupported(QStringLiteral("CONVERT style %1 of a float").arg(style));
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = s.left(e);
        QString exp = s.mid(e + 1);
        const QChar sign = exp.at(0);
        exp = exp.mid(1);
        while (exp.size() < 3)
            exp.prepend(QLatin1Char('0'));
        s = mantissa + QLatin1Char('e') + sign + exp;
    }
    return s;
}

QString sourceTypeName(const SqlType &from)
{
    return from.isString() ? from.name() : QStringLiteral("varchar");
}

} // namespace

qint64 integerMinimum(BaseType to)
{
    switch (to) {
    case BaseType::TinyInt: return 0;
    case BaseType::SmallInt: return -32768;
    case BaseType::Int: return std::numeric_limits<qint32>::min();
    default: return std::numeric_limits<qint64>::min();
    }
}

qint64 integerMaximum(BaseType to)
{
    switch (to) {
    case BaseType::TinyInt: return 255;
    case BaseType::SmallInt: return 32767;
    case BaseType::Int: return std::numeric_limits<qint32>::max();
    default: return std::numeric_limits<qint64>::max();
    }
}


double roundDecimal(double value, int places, bool truncate)
{
    if (value == 0 || !std::isfinite(value))
        return value;
    return toDouble(rescaled(exactDecimal(value), places, truncate));
}

bool decimalExact(double value, int scale)
{
    if (value == 0 || !std::isfinite(value))
        return true;
    const ExactDecimal d = exactDecimal(value);
    if (-d.exponent >= scale)
        return true; // the scale asks for no digit beyond the fifteenth
    // The scale reaches past the fifteenth digit: right only when those digits are zeros.
    return toDouble(d) == value;
}

Value Value::fromDecimal(const ExactDecimal &v)
{
    if (fitsDouble(v))
        return fromReal(toDouble(v));
    Value x;
    x.kind = Exact;
    x.exact = v;
    return x;
}

ExactDecimal Value::decimal() const
{
    switch (kind) {
    case Integer: return exactDecimal(integer);
    case Real: return exactDecimal(real);
    case Exact: return exact;
    default: return ExactDecimal();
    }
}

Value finalValue(const Value &value)
{
    if (value.kind == Value::Exact)
        throw messages::decimalDigits();
    return value;
}

bool fitsCodePage(const QString &text)
{
    // Windows-1252: Latin-1 without most of its C1 controls, plus 27 signs in 0x80-0x9F.
    static const char16_t extra[] = {u'€', u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š', u'‹', u'Œ', u'Ž', u'‘',
                                     u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', u'ž', u'Ÿ'};
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
            continue;
        if (std::find(std::begin(extra), std::end(extra), u) == std::end(extra))
            return false;
    }
    return true;
}

std::optional<DateFormat> dateFormatOfStyle(int style)
{
    switch (style) {
    case 1: case 101: case 10: case 110: case 22: return DateFormat::mdy;
    case 3: case 103: case 4: case 104: case 5: case 105: return DateFormat::dmy;
    case 2: case 102: case 11: case 111: case 20: case 120: case 21: case 121: case 23: case 126: return DateFormat::ymd;
    default: return std::nullopt;
    }
}

Value convertValue(const Value &value, const SqlType &from, const SqlType &to, int style, DateFormat format)
{
    if (value.kind == Value::Null)
        return Value::null();
    if (to.base == BaseType::Unknown || to.base == BaseType::Null)
        return value;

    if (to.isInteger()) {
        switch (value.kind) {
        case Value::Integer:
            return Value::fromInteger(checkRange(value.integer, from, to));
        case Value::Real:
        case Value::Exact: {
            // decimal and float to a whole number truncate; money rounds ("CAST and CONVERT").
            if (to.base == BaseType::Bit) // any value but 0 is 1 ("bit")
                return Value::fromInteger((value.kind == Value::Real ? value.real != 0 : value.exact.mantissa != 0) ? 1 : 0);
            if (value.kind == Value::Real && (from.base == BaseType::Float || from.base == BaseType::Real)) {
                const double whole = std::trunc(value.real);
                const bool fits = std::abs(whole) < 9.2e18 && qint64(whole) >= integerMinimum(to.base) && qint64(whole) <= integerMaximum(to.base);
                if (!fits) // 232 names the value
                    throw messages::error(232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.").arg(to.name(), QString::asprintf("%f", value.real)));
                return Value::fromInteger(qint64(whole));
            }
            const bool money = from.base == BaseType::Money || from.base == BaseType::SmallMoney;
            const auto whole = wholeNumber(rescaled(value.decimal(), 0, !money));
            if (!whole || *whole < integerMinimum(to.base) || *whole > integerMaximum(to.base))
                throw messages::arithmeticOverflow(to.name()); // a decimal or money source is an "expression" here
            return Value::fromInteger(*whole);
        }
        case Value::Text: {
            if (from.isDateTime())
                throw messages::notSupported(QStringLiteral("Converting %1 to %2").arg(from.name(), to.name()));
            if (to.base == BaseType::Bit) {
                const QString t = value.text.trimmed();
                if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    return Value::fromInteger(1);
                if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    return Value::fromInteger(0);
            }
            const auto v = parseWhole(value.text);
            if (!v) {
                if (from.isNumeric()) // a number held as text in an untyped expression
                    if (const auto d = parseNumber(value.text, false, true))
                        return Value::fromInteger(checkRange(qint64(std::trunc(*d)), SqlType(BaseType::Float), to));
                static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
                if (digits.match(value.text).hasMatch() && to.base != BaseType::Bit) // too many digits even for bigint
                    throw messages::arithmeticOverflow(QStringLiteral("expression"), to.name());
                throw messages::conversionToInt(sourceTypeName(from), value.text, to.name());
            }
            if (to.base != BaseType::Bit && (*v < integerMinimum(to.base) || *v > integerMaximum(to.base))) {
                if (to.base == BaseType::BigInt)
                    throw messages::arithmeticOverflow(QStringLiteral("expression"), to.name());
                throw messages::error(to.base == BaseType::Int ? 248 : 244,
                                      QStringLiteral("The conversion of the %1 value '%2' overflowed %3 %4 column.%5")
                                          .arg(sourceTypeName(from), value.text,
                                               to.base == BaseType::Int ? QStringLiteral("an") : QStringLiteral("a"), to.name(),
                                               to.base == BaseType::Int ? QString() : QStringLiteral(" Use a larger integer column.")));
            }
            return Value::fromInteger(checkRange(*v, from, to));
        }
        default:
            break;
        }
    }

    if (to.isNumeric()) { // decimal, money, float
        SqlType source = from;
        if (value.kind == Value::Text && !from.isString())
            source = SqlType(BaseType::VarChar);
        if (value.kind == Value::Text && from.isDateTime())
            throw messages::notSupported(QStringLiteral("Converting %1 to %2").arg(from.name(), to.name()));
        const bool money = to.base == BaseType::Money || to.base == BaseType::SmallMoney;
        if (to.base == BaseType::Float || to.base == BaseType::Real) {
            double v = 0;
            switch (value.kind) {
            case Value::Integer: v = double(value.integer); break;
            case Value::Real: v = value.real; break;
            case Value::Exact: v = toDouble(value.exact); break;
            case Value::Text: {
                if (value.text.trimmed().isEmpty())
                    return Value::fromReal(0); // '' is 0 as a float, as for int and money
                const auto d = parseNumber(value.text, false, true);
                if (!d)
                    throw messages::numericConversion(sourceTypeName(from), to.name());
                v = *d;
                break;
            }
            default: break;
            }
            if (to.base == BaseType::Real) {
                // Past real's range the conversion to float is undefined: SQL Server's overflow instead.
                if (std::abs(v) > double(std::numeric_limits<float>::max()))
                    throw messages::arithmeticOverflow(overflowSource(source), to.name());
                v = double(float(v)); // real keeps 24 bits of mantissa
            }
            return Value::fromReal(v);
        }
        // decimal and money: worked out on the value's decimal digits, rounded to the type's scale.
        const int scale = money ? 4 : to.scale;
        const QString target = money ? to.name() : QStringLiteral("numeric");
        ExactDecimal d;
        switch (value.kind) {
        case Value::Real:
            if (!std::isfinite(value.real))
                throw messages::arithmeticOverflow(overflowSource(source), target);
            // A float's digits past its fifteenth are not its value's: refused where the scale reaches them.
            if (!decimalExact(value.real, scale))
                throw messages::decimalDigits();
            d = value.decimal();
            break;
        case Value::Text: {
            QString text = value.text.trimmed();
            if (money) {
                text.remove(QLatin1Char(','));
                if (text.startsWith(QLatin1Char('$')))
                    text = text.mid(1).trimmed();
                if (text.isEmpty())
                    return Value::fromReal(0);
            }
            bool tooLarge = false;
            const auto parsed = parseExactDecimal(text, scale, &tooLarge);
            if (!parsed) {
                if (tooLarge)
                    throw messages::arithmeticOverflow(overflowSource(source), target);
                if (money)
                    throw messages::moneyConversion();
                throw messages::numericConversion(sourceTypeName(from), target);
            }
            d = *parsed;
            break;
        }
        default:
            d = value.decimal();
            break;
        }
        d = rescaled(d, scale);
        if (money ? !moneyInRange(d, to.base == BaseType::SmallMoney) : (to.precision > 0 && !fitsPrecision(d, to.precision, scale)))
            throw messages::arithmeticOverflow(overflowSource(source), target);
        return Value::fromDecimal(d);
    }

    if (to.isString()) {
        QString text;
        bool tooLongIsStar = false;
        bool tooLongIsError = false;
        const bool money = from.base == BaseType::Money || from.base == BaseType::SmallMoney;
        switch (value.kind) {
        case Value::Integer:
        case Value::Real:
        case Value::Exact: {
            const double real = value.kind == Value::Integer ? double(value.integer)
                : value.kind == Value::Real                  ? value.real
                                                             : toDouble(value.exact);
            if (money) {
                text = style == 1 ? groupedText(value.decimal()) : exactText(value.decimal(), style == 2 || style == 126 ? 4 : 2);
                tooLongIsError = true;
            } else if (from.base == BaseType::Decimal) {
                text = exactText(value.decimal(), from.scale);
                tooLongIsError = true;
            } else if (from.base == BaseType::Float || from.base == BaseType::Real) {
                text = floatText(real, style);
                tooLongIsError = true;
            } else if (value.kind == Value::Integer) {
                text = QString::number(value.integer);
                tooLongIsStar = true;
            } else if (from.isInteger()) {
                text = QString::number(qint64(value.real));
                tooLongIsStar = true;
            } else {
                text = floatText(real);
                tooLongIsError = true;
            }
            break;
        }
        case Value::Text:
            if (from.isDateTime()) {
                const QDateTime dt = dateTimeFromStorage(value.text);
                text = formatDateTime(dt, style, from.base == BaseType::Date);
            } else {
                text = value.text;
            }
            break;
        default: break;
        }
        if (!to.isUnicode() && value.kind == Value::Text && from.isUnicode() && !fitsCodePage(text))
            throw messages::notSupported(QStringLiteral("A character outside code page 1252 in a char, varchar or text value"));
        if (to.length > 0 && text.size() > to.length) {
            // A whole number too long for char or varchar shows "*"; for nchar and nvarchar, and
            // for other numbers, it is an error ("CAST and CONVERT", Truncating and rounding results).
            if (tooLongIsStar && !to.isUnicode())
                return Value::fromText(to.base == BaseType::Char ? QStringLiteral("*").leftJustified(to.length, QLatin1Char(' ')) : QStringLiteral("*"));
            if (tooLongIsError || tooLongIsStar)
                throw messages::arithmeticOverflow(tooLongIsStar ? QStringLiteral("expression") : overflowSource(from), to.name());
            text.truncate(to.length); // CONVERT cuts texts silently
        }
        if ((to.base == BaseType::Char || to.base == BaseType::NChar) && to.length > 0 && text.size() < to.length)
            text = text.leftJustified(to.length, QLatin1Char(' ')); // char(n) is always n characters
        return Value::fromText(text);
    }

    if (to.isDateTime()) {
        QDateTime dt;
        switch (value.kind) {
        case Value::Text:
            if (from.isDateTime()) {
                dt = dateTimeFromStorage(value.text);
            } else {
                int error = 0;
                const DateFormat order = dateFormatOfStyle(style).value_or(format);
                const auto parsed = parseDateTime(value.text, order, &error, to.base == BaseType::Date);
                if (!parsed) {
                    if (error == 242)
                        throw messages::dateOutOfRange(sourceTypeName(from), to.name());
                    throw messages::dateConversion();
                }
                dt = *parsed;
            }
            break;
        case Value::Integer:
        case Value::Real:
        case Value::Exact: {
            if (to.base == BaseType::Date)
                throw messages::error(529, QStringLiteral("Explicit conversion from data type %1 to date is not allowed.").arg(overflowSource(from)));
            // A number of days from 1900-01-01; one far past the type's range is SQL Server's
            // overflow (and would overflow the day count here).
            const double number = value.kind == Value::Integer ? double(value.integer)
                : value.kind == Value::Real                    ? value.real
                                                               : toDouble(value.exact);
            if (!(std::abs(number) < 1e7))
                throw messages::arithmeticOverflow(to.name());
            const double days = std::floor(number);
            dt = civilDateTime(QDate(1900, 1, 1).addDays(qint64(days)), QTime(0, 0)).addMSecs(qint64(std::round((number - days) * 86400000.0)));
            break;
        }
        default: break;
        }
        // The value at the type's precision (smalldatetime whole minutes, datetime 1/300 s), then
        // its range, so that a value rounded past the end is refused: date 0001-01-01 to
        // 9999-12-31; datetime from 1753-01-01; smalldatetime 1900-01-01 to 2079-06-06 23:59.
        if (to.base == BaseType::SmallDateTime && dt.isValid()) {
            const QDateTime m = civilDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()));
            dt = dt.time().second() >= 30 || (dt.time().second() == 29 && dt.time().msec() >= 999) ? m.addSecs(60) : m;
        } else if (to.base == BaseType::DateTime && dt.isValid()) {
            dt = roundToTicks(dt);
        }
        const QDate day = dt.date();
        bool inRange = dt.isValid() && day.year() >= 1 && day.year() <= 9999;
        if (to.base == BaseType::DateTime)
            inRange = inRange && day.year() >= 1753;
        if (to.base == BaseType::SmallDateTime)
            inRange = inRange && day >= QDate(1900, 1, 1) && day <= QDate(2079, 6, 6);
        if (!inRange && value.kind != Value::Text)
            throw messages::arithmeticOverflow(to.name());
        if (!inRange)
            throw messages::dateOutOfRange(from.isDateTime() ? from.name() : sourceTypeName(from), to.name());
        if (to.base == BaseType::Date)
            return Value::fromText(dt.date().toString(QStringLiteral("yyyy-MM-dd")));
        return Value::fromText(storageDateTime(dt));
    }
    return value;
}

Value storeValue(const Value &value, const SqlType &from, const SqlType &to, DateFormat format)
{
    SqlType target = to;
    if (to.isString())
        target.length = -1; // the length is checked here, not cut
    Value v = finalValue(convertValue(value, from, target, -1, format));
    if (to.isString() && v.kind == Value::Text && to.length > 0) {
        if (v.text.size() > to.length) {
            // Excess made only of trailing blanks is dropped without an error.
            int end = v.text.size();
            while (end > to.length && v.text.at(end - 1) == QLatin1Char(' '))
                --end;
            if (end > to.length)
                throw messages::truncated();
            v.text.truncate(to.length);
        }
        if ((to.base == BaseType::Char || to.base == BaseType::NChar) && v.text.size() < to.length)
            v.text = v.text.leftJustified(to.length, QLatin1Char(' '));
    }
    return v;
}

QVariant resultValue(const Value &value, const SqlType &type)
{
    switch (value.kind) {
    case Value::Null:
        return QVariant();
    case Value::Integer:
        if (type.base == BaseType::Bit)
            return QVariant(value.integer != 0);
        if (type.isNumeric() && !type.isInteger())
            return QVariant(double(value.integer));
        if (type.isString())
            return QVariant(QString::number(value.integer));
        return QVariant(value.integer);
    case Value::Real:
        if (type.isInteger())
            return QVariant(qint64(value.real));
        if (type.isString())
            return QVariant(QString::number(value.real, 'g', 15));
        return QVariant(value.real);
    case Value::Text:
        if (type.isDateTime()) {
            const QDateTime dt = dateTimeFromStorage(value.text);
            if (dt.isValid())
                return QVariant(QDateTime(dt.date(), dt.time())); // the caller's local time, as a SQL Server client reads it
        }
        return QVariant(value.text);
    case Value::Exact: // the engine's functions never give it as a result; its digits if they did
        return QVariant(exactText(value.exact, std::max(0, -value.exact.exponent)));
    }
    return QVariant();
}

} // namespace sql::embedded
