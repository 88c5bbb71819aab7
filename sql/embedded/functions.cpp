#include "functions.h"
#include "messages.h"
#include "catalog.h"
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <limits>
#include <sqlite3.h>
#include <cmath>
#include <cstring>

namespace sql::embedded {

namespace {

// ---------------------------------------------------------------------------------------------
// Values between SQLite and the conversion routines

Value argumentValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value::fromInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Value::fromReal(sqlite3_value_double(v));
    case SQLITE_BLOB:
        if (const auto d = decodeExact(sqlite3_value_blob(v), sqlite3_value_bytes(v))) {
            Value x;
            x.kind = Value::Exact;
            x.exact = *d;
            return x;
        }
        [[fallthrough]];
    case SQLITE_TEXT:
        return Value::fromText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    default:
        return Value::null();
    }
}

QString textArgument(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void setError(sqlite3_context *ctx, const SqlError &e);

// The most bytes a text value may hold in SQLite (a (max) text in SQL Server may hold more).
qint64 textLimit(sqlite3_context *ctx)
{
    return sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
}

SqlError tooLongText(sqlite3_context *ctx)
{
    return messages::textTooLong(textLimit(ctx));
}

void setResult(sqlite3_context *ctx, const Value &v)
{
    switch (v.kind) {
    case Value::Null:
        sqlite3_result_null(ctx);
        break;
    case Value::Integer:
        sqlite3_result_int64(ctx, v.integer);
        break;
    case Value::Real:
        sqlite3_result_double(ctx, v.real);
        break;
    case Value::Text: {
        const QByteArray utf8 = v.text.toUtf8();
        if (utf8.size() > textLimit(ctx)) {
            setError(ctx, tooLongText(ctx));
            break;
        }
        sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Exact: {
        unsigned char blob[exactBlobSize];
        encodeExact(v.exact, blob);
        sqlite3_result_blob(ctx, blob, exactBlobSize, SQLITE_TRANSIENT);
        break;
    }
    }
}

// A number argument exactly: a whole number, a double's 15 digits, or the engine's exact blob.
ExactDecimal exactArgument(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return exactDecimal(qint64(sqlite3_value_int64(v)));
    case SQLITE_BLOB:
        if (const auto d = decodeExact(sqlite3_value_blob(v), sqlite3_value_bytes(v)))
            return *d;
        break;
    default:
        break;
    }
    return exactDecimal(sqlite3_value_double(v));
}

// The functions that give decimals come in two forms: tsql_cast, tsql_decop, tsql_round give a
// value as it may be stored or returned (a decimal of more than 15 digits refused); tsql_xcast,
// tsql_xdecop, tsql_xround give it exactly, for another of the engine's functions to read.
void setDecimalResult(sqlite3_context *ctx, const Value &v, bool exact)
{
    setResult(ctx, exact ? v : finalValue(v));
}

void setText(sqlite3_context *ctx, const QString &text)
{
    setResult(ctx, Value::fromText(text));
}

void setError(sqlite3_context *ctx, const SqlError &e)
{
    const QByteArray text = QByteArray("\x01") + QByteArray::number(e.number()) + QByteArray("\x01") + e.message().toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

inline unsigned char asciiLowerByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

FunctionState *state(sqlite3_context *ctx)
{
    return static_cast<FunctionState *>(sqlite3_user_data(ctx));
}

bool anyNull(int argc, sqlite3_value **argv, int count)
{
    for (int i = 0; i < count && i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

template <typename F>
void guarded(sqlite3_context *ctx, F body)
{
    try {
        body();
    } catch (const SqlError &e) {
        setError(ctx, e);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

SqlType typeArgument(sqlite3_value **argv, int codeIndex)
{
    SqlType t(BaseType(sqlite3_value_int(argv[codeIndex])));
    t.length = sqlite3_value_int(argv[codeIndex + 1]);
    t.precision = sqlite3_value_int(argv[codeIndex + 2]);
    t.scale = sqlite3_value_int(argv[codeIndex + 3]);
    return t;
}

// tsql_cast(value, fromCode, fromLength, fromPrecision, fromScale, toCode, toLength, toPrecision, toScale, style),
// and tsql_xcast, the same giving a decimal exactly.
template <bool exact>
void castFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    guarded(ctx, [&] {
        const SqlType from = typeArgument(argv, 1);
        const SqlType to = typeArgument(argv, 5);
        const Value v = convertValue(argumentValue(argv[0]), from, to, sqlite3_value_int(argv[9]), state(ctx)->dateFormat);
        setDecimalResult(ctx, v, exact);
    });
}

// tsql_store(value, fromCode, fromLength, fromPrecision, fromScale, toCode, toLength, toPrecision, toScale)
void storeFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    guarded(ctx, [&] {
        const SqlType from = typeArgument(argv, 1);
        const SqlType to = typeArgument(argv, 5);
        setResult(ctx, storeValue(argumentValue(argv[0]), from, to, state(ctx)->dateFormat));
    });
}

void getdateFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    FunctionState *s = state(ctx);
    if (!s->now.isValid() && s->clock)
        s->now = s->clock();
    const QDateTime now = s->now.isValid() ? s->now : QDateTime::currentDateTime();
    setText(ctx, storageDateTime(roundToTicks(now)));
}

} // namespace

QString datePartName(const QString &written)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        const char *const table[][4] = {
            {"year", "yy", "yyyy", nullptr}, {"quarter", "qq", "q", nullptr},    {"month", "mm", "m", nullptr},
            {"dayofyear", "dy", "y", nullptr}, {"day", "dd", "d", nullptr},      {"week", "wk", "ww", nullptr},
            {"weekday", "dw", "w", nullptr},  {"hour", "hh", nullptr, nullptr},  {"minute", "mi", "n", nullptr},
            {"second", "ss", "s", nullptr},   {"millisecond", "ms", nullptr, nullptr}, {"microsecond", "mcs", nullptr, nullptr},
            {"nanosecond", "ns", nullptr, nullptr}};
        for (const auto &row : table)
            for (const char *word : row)
                if (word)
                    h.insert(QString::fromLatin1(word), QString::fromLatin1(row[0]));
        return h;
    }();
    return names.value(written.toLower());
}

namespace {

// 155 for a date part the function does not take.
SqlError unknownDatePart(const QString &written, const char *function)
{
    return messages::error(155, QStringLiteral("'%1' is not a recognized %2 option.").arg(written, QLatin1String(function)));
}

int datePartOf(const QString &part, const QDateTime &dt)
{
    const QString p = datePartName(part);
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (p == QLatin1String("year")) return d.year();
    if (p == QLatin1String("quarter")) return (d.month() - 1) / 3 + 1;
    if (p == QLatin1String("month")) return d.month();
    if (p == QLatin1String("dayofyear")) return d.dayOfYear();
    if (p == QLatin1String("day")) return d.day();
    if (p == QLatin1String("week")) {
        // Week 1 holds 1 January; weeks start on Sunday (us_english).
        const QDate jan1(d.year(), 1, 1);
        const int offset = jan1.dayOfWeek() % 7; // Sunday 0
        return (d.dayOfYear() - 1 + offset) / 7 + 1;
    }
    if (p == QLatin1String("weekday")) return d.dayOfWeek() % 7 + 1; // Sunday 1
    if (p == QLatin1String("hour")) return t.hour();
    if (p == QLatin1String("minute")) return t.minute();
    if (p == QLatin1String("second")) return t.second();
    // A datetime holds milliseconds: its microseconds and nanoseconds are those, scaled.
    if (p == QLatin1String("millisecond")) return t.msec();
    if (p == QLatin1String("microsecond")) return t.msec() * 1000;
    if (p == QLatin1String("nanosecond")) return t.msec() * 1000000;
    throw unknownDatePart(part.toLower(), "datepart");
}

void datepartFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        sqlite3_result_int64(ctx, datePartOf(textArgument(argv[0]), dateTimeFromStorage(textArgument(argv[1]))));
    });
}

void dateaddFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 3)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        // Microseconds and nanoseconds the translation refuses (9810) before anything runs.
        const QString p = datePartName(textArgument(argv[0]));
        const BaseType type = argc > 3 ? BaseType(sqlite3_value_int(argv[3])) : BaseType::DateTime;
        const qint64 n = sqlite3_value_int64(argv[1]);
        QDateTime dt = dateTimeFromStorage(textArgument(argv[2]));
        if (p == QLatin1String("year")) dt = dt.addYears(int(n));
        else if (p == QLatin1String("quarter"))
            dt = n > 40000 || n < -40000 ? QDateTime() : dt.addMonths(int(n * 3)); // past any date, and past int as months
        else if (p == QLatin1String("month")) dt = dt.addMonths(int(n));
        else if (p == QLatin1String("day") || p == QLatin1String("dayofyear") || p == QLatin1String("weekday")) dt = dt.addDays(n);
        else if (p == QLatin1String("week")) dt = dt.addDays(n * 7);
        else if (p == QLatin1String("hour")) dt = dt.addSecs(n * 3600);
        else if (p == QLatin1String("minute")) dt = dt.addSecs(n * 60);
        else if (p == QLatin1String("second")) dt = dt.addSecs(n);
        else if (p == QLatin1String("millisecond")) dt = dt.addMSecs(n);
        else throw unknownDatePart(textArgument(argv[0]).toLower(), "dateadd");
        // The range of the date's type: date from year 1, datetime from 1753, smalldatetime 1900 to
        // 2079-06-06; checked on the value rounded to datetime's 1/300 s, which may pass the end.
        if (dt.isValid())
            dt = roundToTicks(dt);
        const QDate day = dt.date();
        const bool inRange = !dt.isValid() ? false
            : type == BaseType::Date          ? day.year() >= 1 && day.year() <= 9999
            : type == BaseType::SmallDateTime ? day >= QDate(1900, 1, 1) && dt < civilDateTime(QDate(2079, 6, 6), QTime(23, 59, 29, 999)) // 29.999 rounds up
                                              : day.year() >= 1753 && day.year() <= 9999;
        if (!inRange)
            throw messages::error(517, QStringLiteral("Adding a value to a '%1' column caused an overflow.").arg(SqlType(type).name()));
        setText(ctx, storageDateTime(dt));
    });
}

void datediffFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 3)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const QString p = datePartName(textArgument(argv[0]));
        const QDateTime a = dateTimeFromStorage(textArgument(argv[1]));
        const QDateTime b = dateTimeFromStorage(textArgument(argv[2]));
        qint64 r = 0;
        // DATEDIFF counts the boundaries crossed, not whole periods.
        if (p == QLatin1String("year")) r = b.date().year() - a.date().year();
        else if (p == QLatin1String("quarter"))
            r = (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
        else if (p == QLatin1String("month"))
            r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
        else if (p == QLatin1String("day") || p == QLatin1String("dayofyear"))
            r = a.date().daysTo(b.date());
        else if (p == QLatin1String("week"))
            r = (a.date().addDays(-(a.date().dayOfWeek() % 7))).daysTo(b.date().addDays(-(b.date().dayOfWeek() % 7))) / 7;
        else if (p == QLatin1String("hour"))
            r = a.date().daysTo(b.date()) * 24 + b.time().hour() - a.time().hour();
        else if (p == QLatin1String("minute"))
            r = (a.date().daysTo(b.date()) * 24 + b.time().hour() - a.time().hour()) * 60 + b.time().minute() - a.time().minute();
        else if (p == QLatin1String("second"))
            r = civilDateTime(a.date(), QTime(a.time().hour(), a.time().minute(), a.time().second())).secsTo(civilDateTime(b.date(), QTime(b.time().hour(), b.time().minute(), b.time().second())));
        else if (p == QLatin1String("millisecond") || p == QLatin1String("microsecond") || p == QLatin1String("nanosecond")) {
            // A datetime holds milliseconds: the finer parts count them scaled. Past int in
            // milliseconds is past it in any finer part, and scaled no further.
            r = a.msecsTo(b);
            if (p != QLatin1String("millisecond") && r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())
                r *= p == QLatin1String("microsecond") ? 1000 : 1000000;
        } else
            throw unknownDatePart(textArgument(argv[0]).toLower(), "datediff"); // weekday included, as its page lists
        if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
            throw messages::datediffOverflow(); // DATEDIFF gives an int
        sqlite3_result_int64(ctx, r);
    });
}

QString rtrimmed(const QString &s)
{
    int end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

void lenFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, rtrimmed(textArgument(argv[0])).size());
}

void substringFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 3)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const QString s = textArgument(argv[0]);
        const qint64 start = sqlite3_value_int64(argv[1]);
        const qint64 length = sqlite3_value_int64(argv[2]);
        if (length < 0)
            throw messages::invalidLength(QStringLiteral("substring"));
        // Characters start..start+length-1, counted from 1; positions before 1 hold nothing.
        const qint64 first = std::max<qint64>(start, 1);
        const qint64 last = start + length - 1;
        if (last < first || first > s.size()) {
            setText(ctx, QString());
            return;
        }
        setText(ctx, s.mid(int(first - 1), int(std::min<qint64>(last, s.size()) - first + 1)));
    });
}

// LEFT and RIGHT: the first or the last n characters.
template <bool fromRight>
void sideFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const qint64 n = sqlite3_value_int64(argv[1]);
        if (n < 0)
            throw messages::invalidLength(fromRight ? QStringLiteral("right") : QStringLiteral("left"));
        const QString s = textArgument(argv[0]);
        const int count = int(std::min<qint64>(n, INT_MAX));
        setText(ctx, fromRight ? s.right(count) : s.left(count));
    });
}

QString leftTrimmed(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// A function of one text that gives a text: NULL stays NULL.
template <QString (*transform)(const QString &)>
void textFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    setText(ctx, transform(textArgument(argv[0])));
}

// UPPER and LOWER map each character to one character (ß stays ß, as in SQL Server), so the
// result keeps the argument's length; a char or varchar value keeps a character whose other case
// lies outside code page 1252 (µ), as that text cannot hold it.
template <bool toUpper>
void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool unicode = sqlite3_value_int(argv[1]) != 0;
    QString s = textArgument(argv[0]);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, s.at(i + 1));
            const char32_t mapped = toUpper ? QChar::toUpper(code) : QChar::toLower(code);
            if (mapped != code && QChar::requiresSurrogates(mapped)) {
                s[i] = QChar(QChar::highSurrogate(mapped));
                s[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            ++i;
            continue;
        }
        const QChar mapped = toUpper ? c.toUpper() : c.toLower();
        if (mapped == c)
            continue;
        const char16_t u = mapped.unicode(); // ASCII and Latin-1's letters are in code page 1252
        if (unicode || u < 0x80 || (u >= 0xA0 && u <= 0xFF) || fitsCodePage(QString(mapped)))
            s[i] = mapped;
    }
    setText(ctx, s);
}

QChar fold(QChar c)
{
    return c.toCaseFolded();
}

// The most characters a text function may give: its type's length (8,000 bytes: 8,000
// characters, 4,000 Unicode ones), or for a (max) text (limit -1) what SQLite holds, past which
// the function is refused before the text is built.
qint64 resultLimit(sqlite3_context *ctx, sqlite3_value *limit)
{
    const qint64 n = sqlite3_value_int64(limit);
    return n >= 0 ? n : textLimit(ctx);
}

// tsql_replace(text, find, replacement, limit): every match of find, compared as the collation
// compares, replaced; the result cut at limit characters (-1: a (max) text).
void replaceFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 3)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const QString s = textArgument(argv[0]);
        const QString find = textArgument(argv[1]);
        const QString replacement = textArgument(argv[2]);
        const bool cut = sqlite3_value_int64(argv[3]) >= 0;
        const qint64 most = resultLimit(ctx, argv[3]);
        if (find.isEmpty()) {
            setText(ctx, cut ? s.left(most) : s);
            return;
        }
        QString result;
        qsizetype from = 0;
        while (result.size() <= most) {
            const qsizetype at = s.indexOf(find, from, Qt::CaseInsensitive);
            if (at < 0) {
                result += QStringView(s).mid(from);
                break;
            }
            result += QStringView(s).mid(from, at - from);
            result += replacement;
            from = at + find.size();
        }
        if (result.size() > most) {
            if (!cut)
                throw tooLongText(ctx);
            result.truncate(most);
        }
        setText(ctx, result);
    });
}

void charindexFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString find = textArgument(argv[0]);
    const QString s = textArgument(argv[1]);
    qint64 start = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1)
        start = 1;
    if (find.isEmpty()) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    sqlite3_result_int64(ctx, s.indexOf(find, int(start - 1), Qt::CaseInsensitive) + 1);
}

// tsql_replicate(text, count, limit): the text count times, cut at limit characters (-1: a
// (max) text). Only what the result keeps is built.
void replicateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const QString text = textArgument(argv[0]);
        const bool cut = sqlite3_value_int64(argv[2]) >= 0;
        const qint64 most = resultLimit(ctx, argv[2]);
        if (text.isEmpty()) {
            setText(ctx, QString());
            return;
        }
        const qint64 needed = (most + text.size() - 1) / text.size(); // copies that reach the limit
        if (!cut && n > needed)
            throw tooLongText(ctx);
        QString result = text.repeated(qsizetype(std::min(n, needed)));
        if (result.size() > most)
            result.truncate(most);
        setText(ctx, result);
    });
}

// LIKE over the UTF-8 bytes when value and pattern are plain ASCII and the pattern holds no
// [set]: the case of letters is folded byte by byte, % backtracks to its last place only. -1 when
// that does not apply and the general matcher must decide.
int asciiLike(const unsigned char *v, int vn, const unsigned char *p, int pn, bool blanksCount)
{
    bool onlyPercent = pn > 0;
    for (int i = 0; i < pn; ++i) {
        if (p[i] >= 0x80 || p[i] == '[')
            return -1;
        onlyPercent = onlyPercent && p[i] == '%';
    }
    if (onlyPercent) // every text, an empty one too (the search forms send "%%" for an empty filter)
        return 1;
    for (int i = 0; i < vn; ++i)
        if (v[i] >= 0x80)
            return -1;
    const auto matches = [p, pn](const unsigned char *value, int n) {
        int vi = 0, pi = 0, starP = -1, starV = 0;
        while (vi < n) {
            if (pi < pn && p[pi] == '%') {
                while (pi < pn && p[pi] == '%')
                    ++pi;
                if (pi == pn)
                    return true;
                starP = pi;
                starV = vi;
                continue;
            }
            if (pi < pn && (p[pi] == '_' || asciiLowerByte(p[pi]) == asciiLowerByte(value[vi]))) {
                ++vi;
                ++pi;
                continue;
            }
            if (starP < 0)
                return false;
            pi = starP;
            vi = ++starV;
        }
        while (pi < pn && p[pi] == '%')
            ++pi;
        return pi == pn;
    };
    // Trailing blanks of the value do not count; those of the pattern do.
    if (matches(v, vn))
        return 1;
    if (blanksCount)
        return 0;
    int trimmed = vn;
    while (trimmed > 0 && v[trimmed - 1] == ' ')
        --trimmed;
    return trimmed != vn && matches(v, trimmed) ? 1 : 0;
}

// tsql_like and, for Unicode operands where the value's trailing blanks count, tsql_ulike.
template <bool unicode>
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, argc)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 2 && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const auto *v = sqlite3_value_text(argv[0]);
        const int vn = sqlite3_value_bytes(argv[0]);
        const auto *p = sqlite3_value_text(argv[1]);
        const int pn = sqlite3_value_bytes(argv[1]);
        const int fast = asciiLike(v, vn, p, pn, unicode);
        if (fast >= 0) {
            sqlite3_result_int(ctx, fast);
            return;
        }
    }
    QChar escape;
    if (argc > 2) {
        const QString e = textArgument(argv[2]);
        if (e.size() != 1) {
            setError(ctx, messages::error(506, QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e)));
            return;
        }
        escape = e.at(0);
    }
    Value value = argumentValue(argv[0]);
    QString text = value.kind == Value::Text ? value.text
        : value.kind == Value::Integer ? QString::number(value.integer) : QString::number(value.real, 'g', 15);
    sqlite3_result_int(ctx, likeMatch(text, textArgument(argv[1]), escape, unicode) ? 1 : 0);
}

// tsql_divide(a, b[, typeCode]) and tsql_modulo: / and % of whole numbers of the type (bigint
// without one). The smallest value of the type divided by -1 is past its range, for % as for /.
void divideFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool modulo = sqlite3_user_data(ctx) != nullptr;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 b = sqlite3_value_int64(argv[1]);
        if (b == 0) {
            setError(ctx, messages::divideByZero());
            return;
        }
        const qint64 a = sqlite3_value_int64(argv[0]);
        const BaseType type = argc > 2 ? BaseType(sqlite3_value_int(argv[2])) : BaseType::BigInt;
        if (b == -1) { // the one quotient that can leave the range (and trap the processor at 2^63)
            if (a == std::numeric_limits<qint64>::min() || -a > integerMaximum(type)) {
                setError(ctx, messages::arithmeticOverflow(SqlType(type).name()));
                return;
            }
            sqlite3_result_int64(ctx, modulo ? 0 : -a);
            return;
        }
        sqlite3_result_int64(ctx, modulo ? a % b : a / b); // truncation toward zero, as SQL Server
        return;
    }
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        setError(ctx, messages::divideByZero());
        return;
    }
    const double a = sqlite3_value_double(argv[0]);
    sqlite3_result_double(ctx, modulo ? std::fmod(a, b) : a / b);
}


// tsql_int(x, typeCode): an arithmetic result of a whole-number type, refused past the type's
// range (SQLite's own integers overflow into floating point at 2^63).
void intFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const SqlType target(BaseType(sqlite3_value_int(argv[1])));
    if (type != SQLITE_INTEGER) {
        const double d = sqlite3_value_double(argv[0]);
        if (d < -9.2e18 || d > 9.2e18 || !std::isfinite(d)) {
            setError(ctx, messages::arithmeticOverflow(target.name()));
            return;
        }
    }
    const qint64 v = sqlite3_value_int64(argv[0]);
    if (v < integerMinimum(target.base) || v > integerMaximum(target.base)) {
        setError(ctx, messages::arithmeticOverflow(target.name()));
        return;
    }
    sqlite3_result_int64(ctx, v);
}

// tsql_decop(op, a, b, typeCode, precision, scale): + - * / % of two numbers whose result is
// decimal or money, worked out exactly on their decimal digits rather than in floating point;
// tsql_xdecop the same giving the result exactly.
template <bool exact>
void decimalOperationFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 3)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const char op = char(sqlite3_value_text(argv[0])[0]);
        const BaseType type = BaseType(sqlite3_value_int(argv[3]));
        const bool money = type == BaseType::Money || type == BaseType::SmallMoney;
        ExactDecimal d;
        try {
            d = decimalArithmetic(op, exactArgument(argv[1]), exactArgument(argv[2]), sqlite3_value_int(argv[4]), sqlite3_value_int(argv[5]));
        } catch (const SqlError &e) {
            if (money && e.number() == 8115) // past money's digits: an overflow of money, not of numeric
                throw messages::arithmeticOverflow(SqlType(type).name());
            throw;
        }
        if (money && !moneyInRange(d, type == BaseType::SmallMoney))
            throw messages::arithmeticOverflow(SqlType(type).name());
        setDecimalResult(ctx, Value::fromDecimal(d), exact);
    });
}

// tsql_sum(x): the exact sum of decimal or money values (a double's 15 digits, or the engine's
// exact blob), given exactly; tsql_decop brings it to the type of SUM or AVG. NULL for no rows.
// SQLite aligns an aggregate's memory to 8 bytes, less than a 128-bit integer asks for: the
// total is kept as the bytes of the engine's exact blob.
struct ExactTotal {
    unsigned char sum[exactBlobSize];
    bool any;
};

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *t = static_cast<ExactTotal *>(sqlite3_aggregate_context(ctx, sizeof(ExactTotal)));
    if (!t || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    guarded(ctx, [&] {
        const ExactDecimal sum = t->any ? *decodeExact(t->sum, exactBlobSize) : ExactDecimal();
        encodeExact(exactSum(sum, exactArgument(argv[0])), t->sum);
        t->any = true;
    });
}

void sumFinal(sqlite3_context *ctx)
{
    auto *t = static_cast<ExactTotal *>(sqlite3_aggregate_context(ctx, 0));
    if (!t || !t->any) {
        sqlite3_result_null(ctx);
        return;
    }
    setResult(ctx, Value::fromDecimal(*decodeExact(t->sum, exactBlobSize)));
}

// tsql_compare(a, b): -1, 0 or 1 for two numbers compared on their exact digits; NULL with a NULL.
void compareFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] { sqlite3_result_int(ctx, compareExact(exactArgument(argv[0]), exactArgument(argv[1]))); });
}

// tsql_float(x, typeCode): a float or real result; past the type's range is SQL Server's overflow.
void floatFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const SqlType target(BaseType(sqlite3_value_int(argv[1])));
    const double v = sqlite3_value_double(argv[0]);
    const double most = target.base == BaseType::Real ? double(std::numeric_limits<float>::max()) : std::numeric_limits<double>::max();
    if (!(std::abs(v) <= most)) {
        setError(ctx, messages::arithmeticOverflow(target.name()));
        return;
    }
    sqlite3_result_double(ctx, target.base == BaseType::Real ? double(float(v)) : v);
}

// tsql_quotient(a, b): division of numbers that are not whole, whatever SQLite holds them as.
void quotientFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 2)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        setError(ctx, messages::divideByZero());
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / b);
}

// tsql_round(x, length, function, typeCode, precision, scale): ROUND. A non-zero function
// truncates; a negative length rounds left of the point; the result keeps the argument's type,
// so a decimal that grows past its precision is an overflow.
template <bool exact>
void roundFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv, 3)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const qint64 length = sqlite3_value_int64(argv[1]);
        const bool truncate = sqlite3_value_int64(argv[2]) != 0;
        const SqlType type(BaseType(sqlite3_value_int(argv[3])), 0, sqlite3_value_int(argv[4]), sqlite3_value_int(argv[5]));
        const int places = int(std::clamp<qint64>(length, -40, 40));
        if (type.isInteger()) {
            const qint64 v = sqlite3_value_int64(argv[0]);
            if (places >= 0) {
                sqlite3_result_int64(ctx, v);
                return;
            }
            // Worked out in 128 bits: rounding the largest bigint up passes 2^63 before the check.
            if (places <= -20) { // every bigint is less than half of 10^20
                sqlite3_result_int64(ctx, 0);
                return;
            }
            WideInteger unit = 1;
            for (int i = 0; i < -places; ++i)
                unit *= 10;
            WideInteger kept = v / unit;
            const WideInteger rest = v % unit;
            if (!truncate && (rest < 0 ? -rest : rest) * 2 >= unit)
                kept += v < 0 ? -1 : 1;
            // The result is int, bigint for a bigint.
            const BaseType result = type.base == BaseType::BigInt ? BaseType::BigInt : BaseType::Int;
            const WideInteger r = kept * unit;
            if (r > integerMaximum(result) || r < integerMinimum(result))
                throw messages::arithmeticOverflow(SqlType(result).name());
            sqlite3_result_int64(ctx, qint64(r));
            return;
        }
        const ExactDecimal r = rescaled(exactArgument(argv[0]), places, truncate);
        if (type.base == BaseType::Decimal && !fitsPrecision(r, type.precision, std::max(0, type.scale)))
            throw messages::arithmeticOverflow(QStringLiteral("expression"), QStringLiteral("numeric"));
        // ROUND of smallmoney is money: only money's range bounds it.
        if ((type.base == BaseType::Money || type.base == BaseType::SmallMoney) && !moneyInRange(r, false))
            throw messages::arithmeticOverflow(QStringLiteral("money"));
        if (type.base == BaseType::Float || type.base == BaseType::Real) {
            // float keeps its type too: rounded past its range is an overflow of it
            const double v = toDouble(r);
            if (!std::isfinite(v))
                throw messages::arithmeticOverflow(type.name());
            sqlite3_result_double(ctx, v);
        } else {
            setDecimalResult(ctx, Value::fromDecimal(r), exact);
        }
    });
}

// tsql_single(x): the value of a subquery used as a value; a second row is SQL Server's 512.
struct SingleValue {
    sqlite3_value *value;
    qint64 rows;
};

void singleStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<SingleValue *>(sqlite3_aggregate_context(ctx, sizeof(SingleValue)));
    if (!s)
        return;
    if (++s->rows == 1)
        s->value = sqlite3_value_dup(argv[0]);
}

void singleFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<SingleValue *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->rows == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->rows > 1)
        setError(ctx, messages::subqueryRows());
    else if (s->value)
        sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
}

// tsql_identity(): SCOPE_IDENTITY(); tsql_identity(1): @@IDENTITY.
void identityFunction(sqlite3_context *ctx, int argc, sqlite3_value **)
{
    const FunctionState *s = state(ctx);
    const std::optional<qint64> &identity = argc > 0 ? s->statementIdentity : s->lastIdentity;
    if (identity)
        sqlite3_result_double(ctx, double(*identity));
    else
        sqlite3_result_null(ctx);
}

void errorFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    setError(ctx, messages::error(sqlite3_value_int(argv[0]), textArgument(argv[1])));
}

// ---------------------------------------------------------------------------------------------
// Collation

int asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Primary key (base letters without case) and secondary key (accents) of one text.
void sortKeys(const QString &s, QString *primary, QString *secondary)
{
    for (QChar c : s) {
        QChar base = c;
        QChar accent;
        if (c.decompositionTag() == QChar::Canonical) {
            const QString d = c.decomposition();
            if (!d.isEmpty()) {
                base = d.at(0);
                if (d.size() > 1)
                    accent = d.at(1);
            }
        }
        primary->append(base.toCaseFolded());
        secondary->append(accent.isNull() ? QChar(u' ') : accent);
    }
}

int collateSlow(const unsigned char *pa, int lengthA, const unsigned char *pb, int lengthB)
{
    return compareText(QString::fromUtf8(reinterpret_cast<const char *>(pa), lengthA),
                       QString::fromUtf8(reinterpret_cast<const char *>(pb), lengthB));
}

// The first place from i on where the n bytes of a and b differ; n when they do not.
Q_ALWAYS_INLINE int firstDifference(const unsigned char *pa, const unsigned char *pb, int i, int n)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= n) {
            quint64 x, y;
            std::memcpy(&x, pa + i, 8);
            std::memcpy(&y, pb + i, 8);
            if (x != y)
                return i + std::countr_zero(x ^ y) / 8;
            i += 8;
        }
    }
    while (i < n && pa[i] == pb[i])
        ++i;
    return i;
}

// The texts without their trailing blanks, on the bytes: equal bytes are equal characters
// whatever their case, ASCII letters differ only in case, and anything else (a differing
// non-ASCII byte, non-ASCII text after an equal ending) goes to compareText with the whole texts.
int collateTrimmed(const unsigned char *pa, int lengthA, const unsigned char *pb, int lengthB)
{
    while (lengthA > 0 && pa[lengthA - 1] == ' ')
        --lengthA;
    while (lengthB > 0 && pb[lengthB - 1] == ' ')
        --lengthB;
    const int n = std::min(lengthA, lengthB);
    for (int i = firstDifference(pa, pb, 0, n); i < n; i = firstDifference(pa, pb, i + 1, n)) {
        if (pa[i] >= 0x80 || pb[i] >= 0x80)
            return collateSlow(pa, lengthA, pb, lengthB);
        const int ca = asciiLower(pa[i]), cb = asciiLower(pb[i]);
        if (ca != cb)
            return ca - cb;
    }
    if (lengthA == lengthB)
        return 0;
    // One text is a prefix of the other: the longer one sorts after, unless its rest is not ASCII.
    const unsigned char *rest = lengthA > n ? pa : pb;
    for (int k = n; k < std::max(lengthA, lengthB); ++k)
        if (rest[k] >= 0x80)
            return collateSlow(pa, lengthA, pb, lengthB);
    return lengthA - lengthB;
}

// Called for every comparison of indexed, sorted and distinct texts, so the usual cases are
// decided where the texts first differ, without looking at their ends first: two differing
// ASCII bytes other than a blank stand before either text's trailing blanks, so they decide as
// they would between the trimmed texts. A differing blank, or texts equal up to the shorter's
// length, go to collateTrimmed; a differing non-ASCII byte to compareText.
int collate(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    const int n = std::min(lengthA, lengthB);
    for (int i = firstDifference(pa, pb, 0, n); i < n; i = firstDifference(pa, pb, i + 1, n)) {
        if (pa[i] == ' ' || pb[i] == ' ')
            return collateTrimmed(pa, lengthA, pb, lengthB);
        if (pa[i] >= 0x80 || pb[i] >= 0x80)
            return collateSlow(pa, lengthA, pb, lengthB);
        const int ca = asciiLower(pa[i]), cb = asciiLower(pb[i]);
        if (ca != cb)
            return ca - cb;
    }
    return lengthA == lengthB ? 0 : collateTrimmed(pa, lengthA, pb, lengthB);
}

void addFunction(sqlite3 *db, const char *name, int argc, void *user, void (*f)(sqlite3_context *, int, sqlite3_value **),
                 bool deterministic = true)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, argc, flags, user, f, nullptr, nullptr, nullptr);
}

} // namespace

int compareText(const QString &a, const QString &b)
{
    const QString ta = rtrimmed(a), tb = rtrimmed(b);
    QString pa, sa, pb, sb;
    sortKeys(ta, &pa, &sa);
    sortKeys(tb, &pb, &sb);
    const int primary = pa.compare(pb);
    if (primary != 0)
        return primary;
    return sa.compare(sb);
}

namespace {

// One element of a LIKE pattern: a run of %, _, a [set], or one character. Each but % matches
// exactly one character.
struct LikeToken {
    enum Kind { Percent, Any, Set, Char } kind = Char;
    QChar folded;             // Char: the character, case folded
    QStringView set;          // Set: its characters and ranges as written, ^ taken off
    bool negate = false;      // Set: [^...]
};
using LikeTokens = QVarLengthArray<LikeToken, 32>;

LikeTokens likeTokens(QStringView p, QChar escape)
{
    LikeTokens tokens;
    // A [ after the last ] opens no set: known without searching the rest of the pattern again.
    const qsizetype lastClose = p.lastIndexOf(QLatin1Char(']'));
    qsizetype pi = 0;
    while (pi < p.size()) {
        const QChar c = p.at(pi);
        LikeToken t;
        if (!escape.isNull() && c == escape && pi + 1 < p.size()) {
            t.folded = fold(p.at(pi + 1));
            pi += 2;
        } else if (c == QLatin1Char('%')) {
            while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
                ++pi;
            t.kind = LikeToken::Percent;
        } else if (c == QLatin1Char('_')) {
            t.kind = LikeToken::Any;
            ++pi;
        } else if (const qsizetype close = c == QLatin1Char('[') && pi + 2 <= lastClose ? p.indexOf(QLatin1Char(']'), pi + 2) : -1; close > pi) {
            t.kind = LikeToken::Set;
            t.set = p.mid(pi + 1, close - pi - 1);
            if (t.set.startsWith(QLatin1Char('^')) && t.set.size() > 1) {
                t.negate = true;
                t.set = t.set.mid(1);
            }
            pi = close + 1;
        } else {
            t.folded = fold(c);
            ++pi;
        }
        tokens.append(t);
    }
    return tokens;
}

// Whether a character (case folded) is in a set: single characters, and ranges a-f compared as
// the collation compares.
bool inLikeSet(QChar x, QStringView set)
{
    for (qsizetype k = 0; k < set.size(); ++k) {
        if (k + 2 < set.size() && set.at(k + 1) == QLatin1Char('-')) {
            const QString xs(x);
            if (compareText(xs, QString(fold(set.at(k)))) >= 0 && compareText(xs, QString(fold(set.at(k + 2)))) <= 0)
                return true;
            k += 2;
        } else if (fold(set.at(k)) == x) {
            return true;
        }
    }
    return false;
}

bool likeTokenMatches(const LikeToken &t, QChar x)
{
    switch (t.kind) {
    case LikeToken::Any: return true;
    case LikeToken::Set: return inLikeSet(x, t.set) != t.negate;
    case LikeToken::Char: return t.folded == x;
    case LikeToken::Percent: break;
    }
    return false;
}

// Every token but % takes one character, so when a match fails only the last % needs to take
// one more character and the rest be tried again from there: an earlier % taking more could
// only lead to a place the last one reaches too. At most value × pattern steps, however many %
// the pattern holds (trying each % at every place in turn takes exponential time).
bool likeTokensMatch(QStringView v, const LikeTokens &tokens)
{
    const qsizetype k = tokens.size();
    qsizetype vi = 0, ti = 0, starT = -1, starV = 0;
    while (vi < v.size()) {
        if (ti < k && tokens[ti].kind == LikeToken::Percent) {
            if (++ti == k)
                return true; // a final % takes the rest
            starT = ti;
            starV = vi;
            continue;
        }
        if (ti < k && likeTokenMatches(tokens[ti], fold(v.at(vi)))) {
            ++vi;
            ++ti;
            continue;
        }
        if (starT < 0)
            return false;
        ti = starT;
        vi = ++starV;
    }
    while (ti < k && tokens[ti].kind == LikeToken::Percent)
        ++ti;
    return ti == k;
}

} // namespace

bool likeMatch(const QString &value, const QString &pattern, QChar escape, bool blanksCount)
{
    // Trailing blanks of the value do not count (with Unicode data they do); those of the pattern do.
    const LikeTokens tokens = likeTokens(pattern, escape);
    if (likeTokensMatch(value, tokens))
        return true;
    if (blanksCount)
        return false;
    const QString trimmed = rtrimmed(value);
    return trimmed.size() != value.size() && likeTokensMatch(trimmed, tokens);
}

SqlError uniqueViolation(sqlite3 *db, const QString &written, const QString &table, const QStringList &columns)
{
    // SQLite's message names the table alone: unless told, the statement wrote the first table of
    // that name in SQLite's order of search, temp, main, then the attached databases.
    QString schema = written.isEmpty() ? QStringLiteral("main") : written;
    if (written.isEmpty()) {
        Query databases(db, QStringLiteral("SELECT name FROM pragma_database_list ORDER BY seq <> 1, seq"));
        while (databases.step()) {
            Query holds(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE").arg(quoteIdentifier(databases.text(0))));
            holds.bind(1, table);
            if (holds.step()) {
                schema = databases.text(0);
                break;
            }
        }
    }
    // The index whose columns are those of the failure: its origin says what declared it.
    QString origin = QStringLiteral("pk");
    QString indexName;
    sqlite3_stmt *list = nullptr;
    const QByteArray listSql = QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoteIdentifier(schema), quoteIdentifier(table)).toUtf8();
    if (sqlite3_prepare_v2(db, listSql.constData(), -1, &list, nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) {
            if (sqlite3_column_int(list, 2) == 0)
                continue; // not unique
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 1)));
            QStringList indexColumns;
            sqlite3_stmt *info = nullptr;
            const QByteArray infoSql = QStringLiteral("PRAGMA %1.index_info(%2)").arg(quoteIdentifier(schema), quoteIdentifier(name)).toUtf8();
            if (sqlite3_prepare_v2(db, infoSql.constData(), -1, &info, nullptr) == SQLITE_OK) {
                while (sqlite3_step(info) == SQLITE_ROW)
                    indexColumns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 2)));
            }
            sqlite3_finalize(info);
            if (indexColumns.join(QLatin1Char(',')).compare(columns.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0) {
                origin = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 3)));
                indexName = name;
                break;
            }
        }
    }
    sqlite3_finalize(list);
    if (origin == QLatin1String("c") && indexName.compare(primaryKeyIndexName(table), Qt::CaseInsensitive) == 0)
        origin = QStringLiteral("pk");
    if (origin == QLatin1String("u") || origin == QLatin1String("pk")) {
        // A key declared with a name. A table made before a primary key beside an identity had an
        // index of its own holds such a key as a UNIQUE one.
        if (const std::optional<catalog::KeyConstraint> key = catalog::keyConstraintOf(db, schema, table, columns))
            return key->xtype == QLatin1String("PK") ? messages::duplicateKey(key->name, table) : messages::duplicateUniqueKey(key->name, table);
    }
    if (origin == QLatin1String("u"))
        return messages::duplicateUniqueKey(uniqueConstraintName(table, columns), table);
    if (origin == QLatin1String("c"))
        return messages::duplicateIndexKey(indexName.startsWith(table + QLatin1Char('$'), Qt::CaseInsensitive) ? indexName.mid(table.size() + 1) : indexName, table);
    return messages::duplicateKey(QStringLiteral("PK_%1").arg(table), table);
}

QString uniqueConstraintName(const QString &table, const QStringList &columns)
{
    return QStringLiteral("UQ_%1_%2").arg(table, columns.join(QLatin1Char('_')));
}

QString primaryKeyIndexName(const QString &table)
{
    return QLatin1String("__tsql_pk$") + table;
}

static const QLatin1String nullKeyPrefix("__tsql_nulls$");

QString nullKeyIndexName(QChar origin, const QString &table, const QString &name)
{
    // The table's length sets it apart from the name, whatever characters either holds.
    return nullKeyPrefix + origin + QLatin1Char('$') + QString::number(table.size()) + QLatin1Char('$') + table + name;
}

std::optional<SqlError> nullKeyViolation(const QString &indexName)
{
    if (!indexName.startsWith(nullKeyPrefix) || indexName.size() < nullKeyPrefix.size() + 2)
        return std::nullopt;
    const QChar origin = indexName.at(nullKeyPrefix.size());
    const qsizetype start = nullKeyPrefix.size() + 2;
    const qsizetype dollar = indexName.indexOf(QLatin1Char('$'), start);
    bool ok = false;
    const int length = dollar < 0 ? 0 : indexName.mid(start, dollar - start).toInt(&ok);
    if (!ok || dollar + 1 + length > indexName.size())
        return std::nullopt;
    const QString table = indexName.mid(dollar + 1, length);
    const QString name = indexName.mid(dollar + 1 + length);
    if (origin == QLatin1Char('u'))
        return messages::duplicateUniqueKey(name, table);
    if (origin == QLatin1Char('c'))
        return messages::duplicateIndexKey(name, table);
    return std::nullopt;
}

static const QLatin1String identityRangePrefix("__tsql_identity$");

QString identityRangeName(const SqlType &type)
{
    return identityRangePrefix + type.name();
}

std::optional<SqlError> identityRangeViolation(const QString &name)
{
    if (!name.startsWith(identityRangePrefix))
        return std::nullopt;
    return messages::arithmeticOverflow(QStringLiteral("IDENTITY"), name.mid(identityRangePrefix.size()));
}

bool decodeFunctionError(const QString &text, int *number, QString *message)
{
    const int start = text.indexOf(QChar(1));
    if (start < 0)
        return false;
    const int second = text.indexOf(QChar(1), start + 1);
    if (second < 0)
        return false;
    *number = text.mid(start + 1, second - start - 1).toInt();
    *message = text.mid(second + 1);
    return true;
}

void registerFunctions(sqlite3 *db, FunctionState *s)
{
    sqlite3_create_collation_v2(db, collationName, SQLITE_UTF8, nullptr, collate, nullptr);
    addFunction(db, "tsql_cast", 10, s, castFunction<false>);
    addFunction(db, "tsql_xcast", 10, s, castFunction<true>);
    addFunction(db, "tsql_store", 9, s, storeFunction);
    // One value per statement (the session sets it before each statement runs), so SQLite may
    // work it out once.
    addFunction(db, "tsql_getdate", 0, s, getdateFunction);
    addFunction(db, "tsql_datepart", 2, s, datepartFunction);
    addFunction(db, "tsql_dateadd", 3, s, dateaddFunction);
    addFunction(db, "tsql_dateadd", 4, s, dateaddFunction);
    addFunction(db, "tsql_datediff", 3, s, datediffFunction);
    addFunction(db, "tsql_len", 1, s, lenFunction);
    addFunction(db, "tsql_substring", 3, s, substringFunction);
    addFunction(db, "tsql_left", 2, s, sideFunction<false>);
    addFunction(db, "tsql_right", 2, s, sideFunction<true>);
    addFunction(db, "tsql_upper", 2, s, caseFunction<true>);
    addFunction(db, "tsql_lower", 2, s, caseFunction<false>);
    addFunction(db, "tsql_ltrim", 1, s, textFunction<leftTrimmed>);
    addFunction(db, "tsql_rtrim", 1, s, textFunction<rtrimmed>);
    addFunction(db, "tsql_replace", 4, s, replaceFunction);
    addFunction(db, "tsql_charindex", 2, s, charindexFunction);
    addFunction(db, "tsql_charindex", 3, s, charindexFunction);
    addFunction(db, "tsql_replicate", 3, s, replicateFunction);
    addFunction(db, "tsql_like", 2, s, likeFunction<false>);
    addFunction(db, "tsql_like", 3, s, likeFunction<false>);
    addFunction(db, "tsql_ulike", 2, s, likeFunction<true>);
    addFunction(db, "tsql_ulike", 3, s, likeFunction<true>);
    static int moduloTag = 1;
    for (const int argc : {2, 3}) {
        addFunction(db, "tsql_divide", argc, nullptr, divideFunction);
        addFunction(db, "tsql_modulo", argc, &moduloTag, divideFunction);
    }
    addFunction(db, "tsql_error", 2, nullptr, errorFunction, false);
    addFunction(db, "tsql_int", 2, nullptr, intFunction);
    addFunction(db, "tsql_quotient", 2, nullptr, quotientFunction);
    addFunction(db, "tsql_float", 2, nullptr, floatFunction);
    addFunction(db, "tsql_decop", 6, nullptr, decimalOperationFunction<false>);
    addFunction(db, "tsql_xdecop", 6, nullptr, decimalOperationFunction<true>);
    addFunction(db, "tsql_compare", 2, nullptr, compareFunction);
    addFunction(db, "tsql_round", 6, nullptr, roundFunction<false>);
    addFunction(db, "tsql_xround", 6, nullptr, roundFunction<true>);
    addFunction(db, "tsql_identity", 0, s, identityFunction, false);
    addFunction(db, "tsql_identity", 1, s, identityFunction, false);
    sqlite3_create_function_v2(db, "tsql_single", 1, SQLITE_UTF8, nullptr, nullptr, singleStep, singleFinal, nullptr);
    sqlite3_create_function_v2(db, "tsql_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep, sumFinal, nullptr);
}

} // namespace sql::embedded
