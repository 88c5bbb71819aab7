// The generator: conversions, expressions, functions, conditions and values.
#include "generatorstate.h"
#include "datestyles.h"
#include "functions.h"
#include "messages.h"
#include "typing.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace sql::embedded::generation {

bool isAggregateName(const QString &f)
{
    return f == QLatin1String("count") || f == QLatin1String("sum") || f == QLatin1String("avg") || f == QLatin1String("min")
        || f == QLatin1String("max");
}

QString literalSql(const Value &v)
{
    switch (v.kind) {
    case Value::Null:
        return QStringLiteral("NULL");
    case Value::Integer:
        return QString::number(v.integer);
    case Value::Real: {
        QString s = QString::number(v.real, 'g', 17);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")))
            s += QLatin1String(".0");
        return s;
    }
    case Value::Text:
        return quoteString(v.text);
    case Value::Exact:
        return exactLiteral(v.exact);
    }
    return QStringLiteral("NULL");
}

QString exactSql(const Typed &t)
{
    return t.exact.isEmpty() ? t.sql : t.exact;
}

bool isDecimalOrMoney(const SqlType &t)
{
    return t.base == BaseType::Decimal || t.base == BaseType::Money || t.base == BaseType::SmallMoney;
}

// A constant as SQL: a decimal of more than 15 digits is refused where its value would be
// stored or returned (with `refusal`), and carried exactly into the functions that read it.
Typed constantTyped(const Value &v, const SqlType &type, const SqlError &refusal)
{
    if (v.kind != Value::Exact)
        return Typed{literalSql(v), type, false, v};
    Typed t{QStringLiteral("tsql_error(%1, %2)").arg(QString::number(refusal.number()), quoteString(refusal.message())), type, false, v};
    t.exact = exactLiteral(v.exact);
    return t;
}

QString typeArguments(const SqlType &t)
{
    return QStringLiteral("%1, %2, %3, %4").arg(int(t.base)).arg(t.length).arg(t.precision).arg(t.scale);
}

[[noreturn]] void unsupported(const QString &what, const Position &at)
{
    throw messages::notSupportedAt(what, at.line, at.column);
}

bool sameStorage(const SqlType &from, const SqlType &to)
{
    if (from.base == to.base && to.base == BaseType::Decimal)
        return to.scale >= from.scale && to.precision - to.scale >= from.precision - from.scale;
    if (from.base == to.base)
        return true;
    if (from.isString() && to.isString())
        return true;
    if (from.isInteger() && to.isInteger())
        return precedence(to.base) >= precedence(from.base) && from.base != BaseType::Bit;
    // A whole number serves wherever a number that is not whole is expected, when it fits:
    // SQLite mixes them in arithmetic, and the arithmetic works by the result's type.
    if (from.isInteger() && from.base != BaseType::Bit && to.isNumeric() && !to.isInteger()) {
        if (to.base == BaseType::Decimal) // a bigint has more digits than a decimal's double holds
            return from.base != BaseType::BigInt && typing::integerPrecision(from.base) <= to.precision - to.scale;
        if (to.base == BaseType::SmallMoney)
            return from.base == BaseType::TinyInt || from.base == BaseType::SmallInt;
        if (to.base == BaseType::Money)
            return from.base != BaseType::BigInt;
        return true;
    }
    // money is decimal(19,4), smallmoney decimal(10,4), in a decimal wide enough for them.
    if ((from.base == BaseType::Money || from.base == BaseType::SmallMoney) && to.base == BaseType::Decimal)
        return to.scale >= 4 && to.precision - to.scale >= (from.base == BaseType::Money ? 15 : 6);
    if ((from.base == BaseType::Money || from.base == BaseType::SmallMoney || from.base == BaseType::Decimal
         || from.base == BaseType::Real)
        && (to.base == BaseType::Float || to.base == BaseType::Money || to.base == BaseType::Decimal || to.base == BaseType::Real))
        return to.base == BaseType::Float || (to.base == BaseType::Real && from.base == BaseType::Real); // real keeps 24 bits
    return false;
}

// --- conversions -------------------------------------------------------------------------
Typed Generator::convert(const Typed &e, const SqlType &to, int style)
{
    if (e.type.base == BaseType::Null || e.type.base == BaseType::Unknown)
        return Typed{e.sql, to, false, e.constant, e.aggregate};
    if (style < 0 && e.type.isString() && to.isString() && !e.constant) {
        // A text into a shorter type is cut; char(n) is blank-padded to n.
        const bool fixed = (to.base == BaseType::Char || to.base == BaseType::NChar) && to.length > 0
            && !(e.type.base == to.base && e.type.length == to.length);
        if (!fixed && to.length > 0 && (e.type.length < 0 || e.type.length > to.length))
            return Typed{QStringLiteral("substr(%1, 1, %2)").arg(e.sql, QString::number(to.length)), to, false, std::nullopt, e.aggregate};
        if (!fixed)
            return e;
    } else if (style < 0 && !(e.type.isString() && to.isString()) && sameStorage(e.type, to)
               && (e.exact.isEmpty() || isDecimalOrMoney(to))) { // a float takes an exact value's nearest double
        Typed r = e;
        if (!(e.type.isString() && to.isString()))
            r.type = to;
        return r;
    }
    if (e.constant) {
        try {
            const Value v = convertValue(*e.constant, e.type, to, style, m_resolver.dateFormat());
            return constantTyped(v, to, messages::decimalDigits());
        } catch (const SqlError &) {
            // Raised when the statement runs, as SQL Server does.
        }
    }
    const QString castArguments = QStringLiteral("%1, %2, %3, %4").arg(exactSql(e), typeArguments(e.type), typeArguments(to), QString::number(style));
    const QString general = QStringLiteral("tsql_cast(%1)").arg(castArguments);
    const QString native = nativeDateStyleSql(e.sql, e.type, to, style, general);
    Typed r{native.isEmpty() ? general : native, to, false, std::nullopt, e.aggregate};
    if (isDecimalOrMoney(to))
        r.exact = QStringLiteral("tsql_xcast(%1)").arg(castArguments);
    return r;
}

Typed Generator::asString(const Typed &e)
{
    if (e.type.isString() || e.type.base == BaseType::Null || e.type.base == BaseType::Unknown)
        return e;
    return convert(e, SqlType(BaseType::VarChar, 30));
}

Typed Generator::asInt(const Typed &e)
{
    if (e.type.isInteger() || e.type.base == BaseType::Null)
        return e;
    return convert(e, SqlType(BaseType::Int));
}

// A date or time value as the date functions read it (a date's text serves as it is).
Typed Generator::asDateTime(const Typed &e)
{
    if (e.type.isDateTime() || e.type.base == BaseType::Null)
        return e;
    return convert(e, SqlType(BaseType::DateTime));
}

QString Generator::collated(const Typed &e)
{
    return QStringLiteral("(%1) COLLATE %2").arg(e.sql, QLatin1String(collationName));
}

// Brings two operands to one type for a comparison; true when they compare as text.
bool Generator::align(Typed &a, Typed &b)
{
    if (a.type.base == BaseType::Null || b.type.base == BaseType::Null)
        return false;
    if (a.type.isString() && b.type.isString())
        return true;
    // date meets no number (datetime and smalldatetime do: a number of days).
    for (const auto &[date, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
        if (date->type.base == BaseType::Date && other->type.isNumeric())
            throw messages::operandClash(QStringLiteral("date"), other->type.name());
    const SqlType target = higherType(a.type, b.type);
    // SQLite compares a whole number with any other number exactly: a bigint needs no
    // conversion (which would refuse one of more than 15 digits as a decimal).
    const bool numbers = target.isNumeric() && !target.isInteger();
    if (!(numbers && a.type.isInteger() && a.type.base != BaseType::Bit))
        a = convert(a, target);
    if (!(numbers && b.type.isInteger() && b.type.base != BaseType::Bit))
        b = convert(b, target);
    return false;
}

Typed Generator::comparison(Typed a, const QString &op, Typed b)
{
    // text and ntext compare only with LIKE and IS NULL (402).
    if (isLargeText(a.type) || isLargeText(b.type)) {
        static const QHash<QString, QString> names = {
            {QStringLiteral("="), QStringLiteral("equal to")}, {QStringLiteral("<>"), QStringLiteral("not equal to")},
            {QStringLiteral("<"), QStringLiteral("less than")}, {QStringLiteral(">"), QStringLiteral("greater than")},
            {QStringLiteral("<="), QStringLiteral("less than or equal to")}, {QStringLiteral(">="), QStringLiteral("greater than or equal to")}};
        throw messages::incompatibleOperator(a.type.name(), b.type.name(), names.value(op, op));
    }
    const bool text = align(a, b);
    QString left = a.sql;
    if (text && !a.column && !b.column)
        left = collated(a);
    // A side that may have more digits than a double holds compares on its exact digits.
    if (!text && (!a.exact.isEmpty() || !b.exact.isEmpty()))
        return Typed{QStringLiteral("(tsql_compare(%1, %2) %3 0)").arg(exactSql(a), exactSql(b), op), SqlType(BaseType::Bit), false,
                     std::nullopt, a.aggregate || b.aggregate};
    return Typed{QStringLiteral("(%1 %2 %3)").arg(left, op, b.sql), SqlType(BaseType::Bit), false, std::nullopt,
                 a.aggregate || b.aggregate};
}

// --- expressions -------------------------------------------------------------------------
Typed Generator::expr(const Expr &e, const Scope *scope)
{
    switch (e.kind) {
    case ExprKind::Literal: return literal(e);
    case ExprKind::Column: return column(e, scope);
    case ExprKind::Parameter: return parameter(e);
    case ExprKind::Variable: return variable(e);
    case ExprKind::Unary: return unary(e, scope);
    case ExprKind::Binary: return binary(e, scope);
    case ExprKind::Function: return function(e, scope);
    case ExprKind::Cast: return cast(e, scope);
    case ExprKind::Case: return caseExpr(e, scope);
    case ExprKind::IsNull: return isNull(e, scope);
    case ExprKind::Like: return like(e, scope);
    case ExprKind::Between: return between(e, scope);
    case ExprKind::InList: return inList(e, scope);
    case ExprKind::InSelect: return inSelect(e, scope);
    case ExprKind::Exists: return exists(e, scope);
    case ExprKind::Subquery: return subquery(e, scope);
    }
    unsupported(QStringLiteral("This expression"), e.position);
}

Typed Generator::literal(const Expr &e)
{
    switch (e.literal) {
    case LiteralKind::String:
    case LiteralKind::NString: {
        // Without N a literal holds code page 1252; SQL Server would put '?' or a look-alike for the rest.
        if (e.literal == LiteralKind::String && !fitsCodePage(e.text))
            unsupported(QStringLiteral("A character outside code page 1252 in a literal without N"), e.position);
        const Value v = Value::fromText(e.text);
        return Typed{quoteString(e.text), typing::stringConstant(e.text, e.literal == LiteralKind::NString), false, v};
    }
    case LiteralKind::Integer: {
        // int when it fits, else decimal(digits, 0) ("Constants", "Data types")
        const SqlType type = typing::integerConstant(e.text);
        if (type.base == BaseType::Int) {
            const qint64 v = e.text.toLongLong();
            return Typed{QString::number(v), type, false, Value::fromInteger(v)};
        }
        return decimalLiteral(e, type, 0);
    }
    case LiteralKind::Decimal: {
        const SqlType type = typing::decimalConstant(e.text);
        return decimalLiteral(e, type, type.scale);
    }
    case LiteralKind::Money: {
        // $12.50 is money, kept to four decimals ("Constants").
        bool tooLarge = false;
        const auto d = parseExactDecimal(e.text, 4, &tooLarge);
        if (!d || !moneyInRange(*d, false))
            throw messages::arithmeticOverflow(QStringLiteral("money"));
        return constantTyped(Value::fromDecimal(*d), SqlType(BaseType::Money), moreDigitsThanADouble(e.position));
    }
    case LiteralKind::Float: {
        const double d = e.text.toDouble();
        if (!std::isfinite(d))
            unsupported(QStringLiteral("A float constant past the float range"), e.position);
        return Typed{literalSql(Value::fromReal(d)), SqlType(BaseType::Float), false, Value::fromReal(d)};
    }
    case LiteralKind::Null:
        return Typed{QStringLiteral("NULL"), SqlType(BaseType::Null), false, Value::null()};
    }
    return {};
}

SqlError Generator::moreDigitsThanADouble(const Position &at)
{
    return messages::notSupportedAt(QStringLiteral("A number of more than 15 significant digits"), at.line, at.column);
}

// A whole number past int or a number with a point, exactly: past 15 significant digits
// only the functions that read it exactly take it. More than 38 digits is no decimal.
Typed Generator::decimalLiteral(const Expr &e, const SqlType &type, int scale)
{
    bool tooLarge = false;
    const auto d = parseExactDecimal(e.text, scale, &tooLarge);
    int digits = 0; // all of them, but the integral part's leading zeros
    bool leading = true;
    for (const QChar c : e.text) {
        if (c.isDigit() && !(leading && c == QLatin1Char('0')))
            ++digits;
        leading = leading && (c == QLatin1Char('0') || c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (c == QLatin1Char('.'))
            leading = false;
    }
    if (!d || digits > 38)
        throw moreDigitsThanADouble(e.position);
    return constantTyped(Value::fromDecimal(*d), type, moreDigitsThanADouble(e.position));
}

Typed Generator::parameter(const Expr &e)
{
    const QString name = e.text.toLower();
    int index = int(m_parameters.indexOf(name));
    if (index < 0) {
        m_parameters << name;
        index = int(m_parameters.size()) - 1;
    }
    return Typed{QStringLiteral("?%1").arg(index + 1), SqlType(BaseType::NVarChar, -1)};
}

Typed Generator::variable(const Expr &e)
{
    const QString name = e.text.toLower();
    if (name == QLatin1String("@identity"))
        return Typed{QStringLiteral("tsql_identity(1)"), SqlType(BaseType::Decimal, 0, 38, 0)};
    // @@ROWCOUNT counts the rows of the last statement of any kind, a SELECT's too; SQLite's
    // changes() counts only the last change, so it is refused rather than answered wrongly.
    if (name == QLatin1String("@version"))
        return Typed{quoteString(QStringLiteral("Microsoft SQL Server (embedded engine on SQLite)")), SqlType(BaseType::NVarChar, 128)};
    unsupported(QStringLiteral("The variable @%1").arg(e.text), e.position);
}

Typed Generator::column(const Expr &e, const Scope *scope)
{
    const QString name = e.parts.last();
    const QStringList qualifier = e.parts.mid(0, e.parts.size() - 1);
    if (qualifier.isEmpty() && name.compare(QLatin1String("current_timestamp"), Qt::CaseInsensitive) == 0)
        return Typed{QStringLiteral("tsql_getdate()"), SqlType(BaseType::DateTime)};
    bool qualifierFound = false;
    for (const Scope *s = scope; s; s = s->parent) {
        const Source *found = nullptr;
        int foundIndex = -1;
        for (const Source &source : s->sources) {
            if (!qualifier.isEmpty() && !source.matches(qualifier))
                continue;
            qualifierFound = true;
            const int i = source.column(name);
            if (i < 0)
                continue;
            if (found)
                throw messages::ambiguousColumnName(name);
            found = &source;
            foundIndex = i;
        }
        if (found) {
            if (s != scope) // an outer reference: a grouped query checks it is grouped
                m_outerReferences.push_back(OuterReference{s, int(found - s->sources.data()), foundIndex});
            const SourceColumn &c = found->columns[size_t(foundIndex)];
            return Typed{quoteIdentifier(found->sqlAlias) + QLatin1Char('.') + c.sql, c.type, found->realTable && c.type.isString()};
        }
        if (qualifierFound)
            break;
    }
    if (!qualifier.isEmpty() && !qualifierFound)
        throw messages::error(4104, QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(e.parts.join(QLatin1Char('.'))));
    throw messages::invalidColumnName(name);
}

Typed Generator::unary(const Expr &e, const Scope *scope)
{
    Typed a = expr(*e.args[0], scope);
    if (e.text == QLatin1String("NOT"))
        return Typed{QStringLiteral("(NOT %1)").arg(a.sql), SqlType(BaseType::Bit), false, std::nullopt, a.aggregate};
    if (a.type.isString())
        a = convert(a, SqlType(e.text == QLatin1String("~") ? BaseType::Int : BaseType::Float));
    // "- (Negative)": tinyint has no negative values, its negative is a smallint.
    if (e.text == QLatin1String("-") && a.type.base == BaseType::TinyInt)
        a.type = SqlType(BaseType::SmallInt);
    // The operand stands apart from the sign: "-" before "-3" would open a comment in SQLite.
    if (e.text == QLatin1String("-") && a.type.isInteger()) // -(-2147483648) is past int
        return Typed{QStringLiteral("tsql_int((- %1), %2)").arg(a.sql, QString::number(int(a.type.base))), a.type, false, std::nullopt, a.aggregate};
    Typed r{QStringLiteral("(%1 %2)").arg(e.text, a.sql), a.type, false, std::nullopt, a.aggregate};
    if (e.text == QLatin1String("-") && !a.exact.isEmpty() && isDecimalOrMoney(a.type))
        r.exact = decimalOperation(QStringLiteral("-"), QStringLiteral("0"), a.exact, a.type, true);
    return r;
}

namespace {

// The operands of a chain of concatenations a + b + c side by side, and the length the chain so
// far is cut at (0: not cut).
struct Concatenation {
    QStringList operands;
    int cut = 0;
};

// a + b of two texts: concatenation. A NULL makes the result NULL (CONCAT_NULL_YIELDS_NULL ON).
// When a is the concatenation chain holds, b joins its operands: cut once at the end or at each
// step, the text is the same as long as no cut is longer than the one before it
// (substr(substr(x, 1, m) || y, 1, n) is substr(x || y, 1, n) when n <= m).
Typed concatenation(const Typed &a, const Typed &b, Concatenation &chain)
{
    SqlType t(a.type.isUnicode() || b.type.isUnicode() ? BaseType::NVarChar : BaseType::VarChar);
    // Without a (max) operand the result stops at 8,000 bytes: 8,000 characters, 4,000 unicode ones.
    const int limit = t.isUnicode() ? 4000 : 8000;
    t.length = (a.type.length < 0 || b.type.length < 0) ? -1 : std::min(limit, a.type.length + b.type.length);
    std::optional<Value> constant;
    if (a.constant && b.constant && a.constant->kind == Value::Text && b.constant->kind == Value::Text)
        constant = Value::fromText((a.constant->text + b.constant->text).left(t.length < 0 ? -1 : t.length));
    const int cut = t.length >= 0 && a.type.length + b.type.length > limit ? limit : 0;
    if (chain.operands.isEmpty() || (chain.cut > 0 && (cut == 0 || cut > chain.cut)))
        chain.operands = QStringList{a.sql};
    chain.operands << b.sql;
    chain.cut = cut;
    QString sql = QLatin1Char('(') + chain.operands.join(QStringLiteral(" || ")) + QLatin1Char(')');
    if (cut > 0)
        sql = QStringLiteral("substr(%1, 1, %2)").arg(sql, QString::number(cut));
    return Typed{sql, t, false, constant, a.aggregate || b.aggregate};
}

// coalesce(parts): SQLite's functions take at most 127 arguments, so past 100 they are coalesced
// in groups of 100 and the groups' values again, which picks the same first value that is not NULL.
QString coalesceSql(QStringList parts)
{
    constexpr qsizetype most = 100;
    while (parts.size() > most) {
        QStringList groups;
        for (qsizetype i = 0; i < parts.size(); i += most) {
            const QStringList group = parts.mid(i, most);
            groups << (group.size() == 1 ? group.first() : QStringLiteral("coalesce(") + group.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        parts = groups;
    }
    return QStringLiteral("coalesce(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

Typed Generator::binary(const Expr &e, const Scope *scope)
{
    const QString &op = e.text;
    const bool logical = op == QLatin1String("AND") || op == QLatin1String("OR");
    // A chain a OR b OR c, or a + b + c, is a tree nested to the left, a step for each operator;
    // its steps, first to last.
    std::vector<const Expr *> steps{&e};
    while ((logical || op == QLatin1String("+")) && steps.back()->args[0]->kind == ExprKind::Binary && steps.back()->args[0]->text == op)
        steps.push_back(steps.back()->args[0].get());
    std::reverse(steps.begin(), steps.end());
    Typed a = expr(*steps.front()->args[0], scope);
    // SQLite reads a OR b OR c as (a OR b) OR c, and a || b || c as (a || b) || c: the operands
    // stand side by side in one pair of parentheses, not in a pair for each step, of which SQLite's
    // parser takes only about fifty levels.
    if (logical) {
        QStringList operands{a.sql};
        bool aggregate = a.aggregate;
        for (const Expr *step : steps) {
            const Typed b = expr(*step->args[1], scope);
            operands << b.sql;
            aggregate = aggregate || b.aggregate;
        }
        return Typed{QLatin1Char('(') + operands.join(QLatin1Char(' ') + op + QLatin1Char(' ')) + QLatin1Char(')'), SqlType(BaseType::Bit),
                     false, std::nullopt, aggregate};
    }
    Concatenation chain;
    for (const Expr *step : steps) {
        const Typed b = expr(*step->args[1], scope);
        const bool aText = a.type.isString() || (a.type.base == BaseType::Null && b.type.isString());
        const bool bText = b.type.isString() || (b.type.base == BaseType::Null && a.type.isString());
        if (op == QLatin1String("+") && aText && bText) {
            a = concatenation(a, b, chain);
        } else {
            a = operation(*step, a, b);
            chain = Concatenation();
        }
    }
    return a;
}

// a op b for every operator but AND, OR and the + of two texts (a concatenation).
Typed Generator::operation(const Expr &e, Typed a, Typed b)
{
    const QString &op = e.text;
    const bool aggregate = a.aggregate || b.aggregate;
    if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
        || op == QLatin1String("<=") || op == QLatin1String(">="))
        return comparison(a, op, b);

    SqlType target = higherType(a.type, b.type);
    if (target.isString() || target.base == BaseType::Null)
        target = SqlType(BaseType::Int);
    if (target.isDateTime()) {
        if (op != QLatin1String("+") && op != QLatin1String("-"))
            unsupported(QStringLiteral("Operator %1 on datetime").arg(op), e.position);
        Typed date = a.type.isDateTime() ? a : b;
        Typed days = a.type.isDateTime() ? b : a;
        if (days.type.isDateTime())
            unsupported(QStringLiteral("Subtracting two datetime values"), e.position);
        if (date.type.base == BaseType::Date) // only datetime and smalldatetime take a number of days
            throw messages::operandClash(QStringLiteral("date"), days.type.name());
        const QString sign = op == QLatin1String("-") ? QStringLiteral("-") : QString();
        QString sql;
        if (op == QLatin1String("-") && !a.type.isDateTime())
            unsupported(QStringLiteral("Subtracting a datetime from a number"), e.position);
        if (days.type.isString()) // SQL Server reads the text as a datetime and adds that
            unsupported(QStringLiteral("Adding a text to a datetime"), e.position);
        if (days.type.isInteger()) {
            days = convert(days, SqlType(BaseType::Int));
            sql = QStringLiteral("tsql_dateadd('day', %1(%2), %3, %4)").arg(sign, days.sql, date.sql, QString::number(int(date.type.base)));
        } else { // a fraction of a day is its share of 24 hours
            sql = QStringLiteral("tsql_dateadd('millisecond', %1CAST(round((%2) * 86400000) AS INTEGER), %3, %4)").arg(sign, days.sql, date.sql, QString::number(int(date.type.base)));
        }
        if (date.type.base == BaseType::SmallDateTime)
            sql = convert(Typed{sql, SqlType(BaseType::DateTime)}, date.type).sql;
        return Typed{sql, date.type, false, std::nullopt, aggregate};
    }
    if (op == QLatin1String("&") || op == QLatin1String("|") || op == QLatin1String("^")) {
        a = convert(a, target);
        b = convert(b, target);
        const QString sql = op == QLatin1String("^") ? QStringLiteral("((%1 | %2) - (%1 & %2))").arg(a.sql, b.sql)
                                                     : QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql);
        return Typed{sql, target, false, std::nullopt, aggregate};
    }
    return arithmetic(op, a, b, target, aggregate);
}

// An integer constant's digits: in decimal arithmetic it counts only the precision it needs.
QString Generator::constantDigits(const Typed &t)
{
    if (t.constant && t.constant->kind == Value::Integer && t.type.isInteger())
        return QString::number(t.constant->integer);
    return QString();
}

// + - * / % of two numbers, typed by SQL Server's rules ("Data type precedence", "Precision,
// scale, and length"); the value follows the type: whole numbers checked against their range,
// decimals brought to their scale and checked against their precision, money to four places.
Typed Generator::arithmetic(const QString &op, Typed a, Typed b, const SqlType &higher, bool aggregate)
{
    if (a.type.isString())
        a = convert(a, higher);
    if (b.type.isString())
        b = convert(b, higher);
    const SqlType type = typing::arithmetic(op.at(0), a.type, b.type, constantDigits(a), constantDigits(b));
    const bool divide = op == QLatin1String("/");
    const bool modulo = op == QLatin1String("%");
    if (modulo && (type.base == BaseType::Float || type.base == BaseType::Real))
        throw messages::incompatibleOperator(a.type.name(), b.type.name(), QStringLiteral("modulo"));
    if (type.isInteger()) {
        a = convert(a, type);
        b = convert(b, type);
        if (divide || modulo)
            return Typed{QStringLiteral("%1(%2, %3, %4)").arg(divide ? QLatin1String("tsql_divide") : QLatin1String("tsql_modulo"), a.sql, b.sql, QString::number(int(type.base))),
                         type, false, std::nullopt, aggregate};
        return Typed{QStringLiteral("tsql_int((%1 %2 %3), %4)").arg(a.sql, op, b.sql, QString::number(int(type.base))), type, false, std::nullopt, aggregate};
    }
    // decimal and money: exact on the decimal digits, a quotient cut at the result's scale
    // (155.0/156 is 0.993589), other results rounded.
    if (isDecimalOrMoney(type)) {
        Typed r{decimalOperation(op, exactSql(a), exactSql(b), type, false), type, false, std::nullopt, aggregate};
        r.exact = decimalOperation(op, exactSql(a), exactSql(b), type, true);
        return r;
    }
    const QString sql = divide ? QStringLiteral("tsql_quotient(%1, %2)").arg(a.sql, b.sql)
        : modulo               ? QStringLiteral("tsql_modulo(%1, %2)").arg(a.sql, b.sql)
                               : QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql);
    // float and real: past the range is 8115, not infinity
    return Typed{QStringLiteral("tsql_float(%1, %2)").arg(sql, QString::number(int(type.base))), type, false, std::nullopt, aggregate};
}

// tsql_decop, or with exact tsql_xdecop, which gives a result of more than 15 digits exactly.
QString Generator::decimalOperation(const QString &op, const QString &a, const QString &b, const SqlType &type, bool exact)
{
    const bool money = type.base == BaseType::Money || type.base == BaseType::SmallMoney;
    return QStringLiteral("%1('%2', %3, %4, %5, %6, %7)")
        .arg(exact ? QLatin1String("tsql_xdecop") : QLatin1String("tsql_decop"), op, a, b, QString::number(int(type.base)),
             QString::number(money ? 19 : type.precision), QString::number(money ? 4 : type.scale));
}

Typed Generator::cast(const Expr &e, const Scope *scope)
{
    Typed value = expr(*e.args[0], scope);
    SqlType to = e.castType;
    if (to.isString() && !e.lengthGiven && to.base != BaseType::Text && to.base != BaseType::NText)
        to.length = 30;
    int style = -1;
    if (e.args.size() > 1) {
        const Typed s = expr(*e.args[1], scope);
        if (!s.constant || s.constant->kind != Value::Integer)
            unsupported(QStringLiteral("A CONVERT style that is not a number"), e.position);
        style = int(s.constant->integer);
        const bool number = value.type.base == BaseType::Money || value.type.base == BaseType::SmallMoney
            || value.type.base == BaseType::Float || value.type.base == BaseType::Real;
        if (!value.type.isDateTime() && !(number && to.isString()) && !(value.type.isString() && to.isDateTime()))
            style = -1; // styles shape dates, money and float, and read texts into dates
        if ((value.type.isDateTime() && (style == 127 || style == 130 || style == 131))
            || ((value.type.base == BaseType::Float || value.type.base == BaseType::Real) && to.isString() && style > 2))
            unsupported(QStringLiteral("CONVERT style %1 of %2").arg(QString::number(style), value.type.name()), e.position);
    }
    if (value.type.base == BaseType::Date && to.isNumeric())
        throw messages::error(529, QStringLiteral("Explicit conversion from data type date to %1 is not allowed.").arg(to.name()));
    if (value.type.isDateTime() && to.isNumeric()) // SQL Server counts days from 1900-01-01
        unsupported(QStringLiteral("Converting %1 to %2").arg(value.type.name(), to.name()), e.position);
    Typed r = convert(value, to, style);
    if (r.type.isString() && to.isString())
        r.type = to;
    return r;
}

Typed Generator::caseExpr(const Expr &e, const Scope *scope)
{
    size_t i = 0;
    std::optional<Typed> operand;
    if (e.hasOperand)
        operand = expr(*e.args[i++], scope);
    std::vector<Typed> conditions;
    std::vector<Typed> results;
    const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    for (; i + 1 < end + 1 && i < end; i += 2) {
        Typed when = expr(*e.args[i], scope);
        if (operand)
            when = comparison(*operand, QStringLiteral("="), when);
        conditions.push_back(when);
        results.push_back(expr(*e.args[i + 1], scope));
    }
    std::optional<Typed> otherwise;
    if (e.hasElse)
        otherwise = expr(*e.args.back(), scope);
    // The result has the highest type among the branches.
    SqlType type(BaseType::Null);
    for (const Typed &r : results)
        type = type.base == BaseType::Null ? r.type : higherType(type, r.type);
    if (otherwise)
        type = type.base == BaseType::Null ? otherwise->type : higherType(type, otherwise->type);
    QString sql = QStringLiteral("(CASE");
    QString exact = sql; // the same choosing among the results' exact forms
    bool anyExact = false;
    bool aggregate = false;
    for (size_t k = 0; k < conditions.size(); ++k) {
        const Typed r = convert(results[k], type);
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(conditions[k].sql, r.sql);
        exact += QStringLiteral(" WHEN %1 THEN %2").arg(conditions[k].sql, exactSql(r));
        anyExact = anyExact || !r.exact.isEmpty();
        aggregate = aggregate || conditions[k].aggregate || r.aggregate;
    }
    if (otherwise) {
        const Typed r = convert(*otherwise, type);
        sql += QStringLiteral(" ELSE %1").arg(r.sql);
        exact += QStringLiteral(" ELSE %1").arg(exactSql(r));
        anyExact = anyExact || !r.exact.isEmpty();
    }
    sql += QStringLiteral(" END)");
    Typed result{sql, type, false, std::nullopt, aggregate};
    if (anyExact && isDecimalOrMoney(type))
        result.exact = exact + QStringLiteral(" END)");
    return result;
}

Typed Generator::isNull(const Expr &e, const Scope *scope)
{
    const Typed a = expr(*e.args[0], scope);
    return Typed{QStringLiteral("(%1 IS %2NULL)").arg(a.sql, e.negated ? QStringLiteral("NOT ") : QString()),
                 SqlType(BaseType::Bit), false, std::nullopt, a.aggregate};
}

Typed Generator::like(const Expr &e, const Scope *scope)
{
    const Typed value = asString(expr(*e.args[0], scope));
    const Typed pattern = asString(expr(*e.args[1], scope));
    const QString notText = e.negated ? QStringLiteral("NOT ") : QString();
    // With Unicode data the value's trailing blanks count ("LIKE"). A parameter is read as
    // the kind of text it is matched with.
    const bool unicode = (value.type.isUnicode() && e.args[0]->kind != ExprKind::Parameter)
        || (pattern.type.isUnicode() && e.args[1]->kind != ExprKind::Parameter);
    if (e.args.size() == 2 && pattern.constant && pattern.constant->kind == Value::Text) {
        const QString p = pattern.constant->text;
        // '%' alone matches every text: the test is only for NULL.
        if (!p.isEmpty() && p.count(QLatin1Char('%')) == p.size())
            return Typed{QStringLiteral("(%1 IS %2NULL)").arg(value.sql, e.negated ? QString() : QStringLiteral("NOT ")),
                         SqlType(BaseType::Bit)};
        // Without wildcards and trailing blanks LIKE is equality, which can use an index.
        if (!p.contains(QLatin1Char('%')) && !p.contains(QLatin1Char('_')) && !p.contains(QLatin1Char('['))
            && !p.endsWith(QLatin1Char(' ')) && !p.isEmpty() && !unicode && value.type.base != BaseType::Text) {
            Typed eq = comparison(value, QStringLiteral("="), pattern);
            if (e.negated)
                eq.sql = QStringLiteral("(NOT %1)").arg(eq.sql);
            return eq;
        }
    }
    QString args = value.sql + QStringLiteral(", ") + pattern.sql;
    if (e.args.size() > 2)
        args += QStringLiteral(", ") + asString(expr(*e.args[2], scope)).sql;
    return Typed{QStringLiteral("(%1%2(%3))").arg(notText, unicode ? QLatin1String("tsql_ulike") : QLatin1String("tsql_like"), args),
                 SqlType(BaseType::Bit), false, std::nullopt,
                 value.aggregate};
}

Typed Generator::between(const Expr &e, const Scope *scope)
{
    Typed v = expr(*e.args[0], scope);
    Typed lo = expr(*e.args[1], scope);
    Typed hi = expr(*e.args[2], scope);
    Typed a = comparison(v, QStringLiteral(">="), lo);
    Typed b = comparison(v, QStringLiteral("<="), hi);
    return Typed{QStringLiteral("(%1(%2 AND %3))").arg(e.negated ? QStringLiteral("NOT ") : QString(), a.sql, b.sql),
                 SqlType(BaseType::Bit), false, std::nullopt, v.aggregate};
}

bool Generator::isLargeText(const SqlType &t) { return t.base == BaseType::Text || t.base == BaseType::NText; }

// text and ntext are not compared nor sorted, except by LIKE and IS NULL (306).
void Generator::checkSortable(const Typed &t)
{
    if (isLargeText(t.type))
        throw messages::error(306, QStringLiteral("The text, ntext, and image data types cannot be compared or sorted, except when using IS NULL or LIKE operator."));
}

Typed Generator::inList(const Expr &e, const Scope *scope)
{
    Typed v = expr(*e.args[0], scope);
    checkSortable(v);
    std::vector<Typed> items;
    SqlType type = v.type;
    for (size_t i = 1; i < e.args.size(); ++i) {
        items.push_back(expr(*e.args[i], scope));
        if (!(type.isString() && items.back().type.isString()))
            type = higherType(type, items.back().type);
    }
    QStringList parts;
    for (const Typed &item : items)
        parts << (type.isString() ? item.sql : convert(item, type).sql);
    QString left = type.isString() ? v.sql : convert(v, type).sql;
    if (type.isString() && !v.column)
        left = collated(v);
    return Typed{QStringLiteral("(%1 %2IN (%3))").arg(left, e.negated ? QStringLiteral("NOT ") : QString(), parts.join(QStringLiteral(", "))),
                 SqlType(BaseType::Bit), false, std::nullopt, v.aggregate};
}

Typed Generator::inSelect(const Expr &e, const Scope *scope)
{
    checkSubqueryOrder(*e.subquery);
    Typed v = expr(*e.args[0], scope);
    SelectResult sub = select(*e.subquery, scope, false);
    if (sub.columns.size() != 1)
        throw messages::error(116, QStringLiteral("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS."));
    QString left = v.sql;
    const SqlType inner = sub.columns[0].type;
    QString right = sub.sql;
    if (v.type.isString() && inner.isString()) {
        if (!v.column)
            left = collated(v);
    } else {
        // Both sides meet in the higher type (decimals: room for both precisions and scales).
        const SqlType target = higherType(v.type, inner);
        const Typed c{QStringLiteral("\"c0\""), inner};
        const Typed converted = convert(c, target);
        if (converted.sql != c.sql)
            right = QStringLiteral("SELECT %1 FROM (%2)").arg(converted.sql, sub.sql);
        left = convert(v, target).sql;
    }
    return Typed{QStringLiteral("(%1 %2IN (%3))").arg(left, e.negated ? QStringLiteral("NOT ") : QString(), right),
                 SqlType(BaseType::Bit), false, std::nullopt, v.aggregate};
}

Typed Generator::exists(const Expr &e, const Scope *scope)
{
    checkSubqueryOrder(*e.subquery);
    SelectResult sub = select(*e.subquery, scope, false);
    return Typed{QStringLiteral("(EXISTS (%1))").arg(sub.sql), SqlType(BaseType::Bit)};
}

// ORDER BY in a subquery or derived table needs TOP (1033).
void Generator::checkSubqueryOrder(const Select &s)
{
    if (!s.orderBy.empty() && !s.top)
        throw messages::error(1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is also specified."));
}

Typed Generator::subquery(const Expr &e, const Scope *scope)
{
    checkSubqueryOrder(*e.subquery);
    SelectResult sub = select(*e.subquery, scope, false);
    if (sub.columns.size() != 1)
        throw messages::error(116, QStringLiteral("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS."));
    if (sub.oneRow)
        return Typed{QStringLiteral("(%1)").arg(sub.sql), sub.columns[0].type};
    // A subquery used as a value may give one row at most (512).
    return Typed{QStringLiteral("(SELECT tsql_single(\"c0\") FROM (%1))").arg(sub.sql), sub.columns[0].type};
}

// --- functions ---------------------------------------------------------------------------
// A date has no time of day: DATEPART and DATEADD of its hours and smaller parts are 9810. Nor
// does DATEADD add microseconds or nanoseconds to a date, smalldatetime or datetime ("DATEADD",
// fractional seconds precision), the only date types the engine has.
void Generator::checkDatePart(const Expr &e, const SqlType &type)
{
    const QString part = datePartName(e.args[0]->text);
    const bool fraction = part == QLatin1String("microsecond") || part == QLatin1String("nanosecond");
    const bool time = fraction || part == QLatin1String("hour") || part == QLatin1String("minute") || part == QLatin1String("second")
        || part == QLatin1String("millisecond");
    if ((type.base == BaseType::Date && time) || (e.text == QLatin1String("dateadd") && fraction)) {
        const QString typeName = type.isDateTime() ? type.name() : QStringLiteral("datetime"); // a text or NULL is a datetime
        throw messages::error(9810, QStringLiteral("The datepart ") + part + QStringLiteral(" is not supported by date function ") + e.text
                                        + QStringLiteral(" for data type ") + typeName + QLatin1Char('.'));
    }
}

void Generator::expectArguments(const Expr &e, size_t low, size_t high)
{
    if (e.args.size() < low || e.args.size() > high)
        throw messages::error(174, QStringLiteral("The %1 function requires %2 argument(s).").arg(e.text, QString::number(low)));
}

Typed Generator::function(const Expr &e, const Scope *scope)
{
    const QString &f = e.text;
    auto arg = [&](size_t i) { return expr(*e.args[i], scope); };
    auto stringFunction = [&](const char *name, size_t count, SqlType type) {
        expectArguments(e, count, count);
        QStringList parts;
        bool aggregate = false;
        for (size_t i = 0; i < count; ++i) {
            Typed a = arg(i);
            a = i == 0 ? asString(a) : (f == QLatin1String("replace") ? asString(a) : asInt(a));
            parts << a.sql;
            aggregate = aggregate || a.aggregate;
            if (i == 0 && type.base == BaseType::Unknown)
                type = a.type;
        }
        return Typed{QStringLiteral("%1(%2)").arg(QLatin1String(name), parts.join(QStringLiteral(", "))), type, false,
                     std::nullopt, aggregate};
    };

    if (f == QLatin1String("getdate") || f == QLatin1String("current_timestamp")) {
        expectArguments(e, 0, 0);
        return Typed{QStringLiteral("tsql_getdate()"), SqlType(BaseType::DateTime)};
    }
    if (f == QLatin1String("datepart")) {
        expectArguments(e, 2, 2);
        const Typed raw = arg(1);
        checkDatePart(e, raw.type);
        const Typed d = asDateTime(raw);
        return Typed{QStringLiteral("tsql_datepart(%1, %2)").arg(quoteString(e.args[0]->text), d.sql), SqlType(BaseType::Int), false,
                     std::nullopt, d.aggregate};
    }
    if (f == QLatin1String("year") || f == QLatin1String("month") || f == QLatin1String("day")) {
        expectArguments(e, 1, 1);
        const Typed d = asDateTime(arg(0));
        return Typed{QStringLiteral("tsql_datepart('%1', %2)").arg(f, d.sql), SqlType(BaseType::Int), false, std::nullopt, d.aggregate};
    }
    if (f == QLatin1String("dateadd")) {
        expectArguments(e, 3, 3);
        const Typed n = asInt(arg(1));
        const Typed raw = arg(2);
        checkDatePart(e, raw.type);
        const Typed d = asDateTime(raw);
        // The result has the date's type: a date stays a date, a smalldatetime keeps whole minutes.
        const SqlType type = d.type.base == BaseType::Null ? SqlType(BaseType::DateTime) : d.type;
        QString sql = QStringLiteral("tsql_dateadd(%1, %2, %3, %4)").arg(quoteString(e.args[0]->text), n.sql, d.sql, QString::number(int(type.base)));
        if (type.base == BaseType::Date || type.base == BaseType::SmallDateTime)
            sql = convert(Typed{sql, SqlType(BaseType::DateTime)}, type).sql;
        return Typed{sql, type, false, std::nullopt, n.aggregate || d.aggregate};
    }
    if (f == QLatin1String("datediff")) {
        expectArguments(e, 3, 3);
        const Typed a = asDateTime(arg(1));
        const Typed b = asDateTime(arg(2));
        return Typed{QStringLiteral("tsql_datediff(%1, %2, %3)").arg(quoteString(e.args[0]->text), a.sql, b.sql), SqlType(BaseType::Int)};
    }
    if (f == QLatin1String("len")) {
        expectArguments(e, 1, 1);
        const Typed s = asString(arg(0));
        return Typed{QStringLiteral("tsql_len(%1)").arg(s.sql), SqlType(BaseType::Int), false, std::nullopt, s.aggregate};
    }
    if (f == QLatin1String("substring")) {
        expectArguments(e, 3, 3);
        return stringFunction("tsql_substring", 3, SqlType(BaseType::Unknown));
    }
    if (f == QLatin1String("left"))
        return stringFunction("tsql_left", 2, SqlType(BaseType::Unknown));
    if (f == QLatin1String("right"))
        return stringFunction("tsql_right", 2, SqlType(BaseType::Unknown));
    if (f == QLatin1String("upper") || f == QLatin1String("lower")) {
        // One character for one: the result has the argument's type; a char or varchar keeps
        // to code page 1252.
        expectArguments(e, 1, 1);
        const Typed s = asString(arg(0));
        return Typed{QStringLiteral("tsql_%1(%2, %3)").arg(f, s.sql, QString::number(s.type.isUnicode() ? 1 : 0)), s.type, false, std::nullopt, s.aggregate};
    }
    if (f == QLatin1String("ltrim"))
        return stringFunction("tsql_ltrim", 1, SqlType(BaseType::Unknown));
    if (f == QLatin1String("rtrim"))
        return stringFunction("tsql_rtrim", 1, SqlType(BaseType::Unknown));
    if (f == QLatin1String("replace") || f == QLatin1String("replicate")) {
        // varchar, nvarchar when an argument is Unicode; without a (max) text the result stops
        // at 8,000 bytes, cut by the function before it builds more.
        const bool replace = f == QLatin1String("replace");
        expectArguments(e, replace ? 3 : 2, replace ? 3 : 2);
        QStringList parts;
        bool unicode = false, aggregate = false;
        SqlType text;
        for (size_t i = 0; i < e.args.size(); ++i) {
            const Typed a = i == 0 || replace ? asString(arg(i)) : asInt(arg(i));
            if (i == 0)
                text = a.type;
            parts << a.sql;
            unicode = unicode || a.type.isUnicode();
            aggregate = aggregate || a.aggregate;
        }
        const bool max = text.length < 0 || isLargeText(text);
        const SqlType type(unicode ? BaseType::NVarChar : BaseType::VarChar, max ? -1 : (unicode ? 4000 : 8000));
        return Typed{QStringLiteral("tsql_%1(%2, %3)").arg(f, parts.join(QStringLiteral(", ")), QString::number(type.length)), type, false,
                     std::nullopt, aggregate};
    }
    if (f == QLatin1String("charindex")) {
        expectArguments(e, 2, 3);
        QStringList parts{asString(arg(0)).sql, asString(arg(1)).sql};
        if (e.args.size() > 2)
            parts << asInt(arg(2)).sql;
        return Typed{QStringLiteral("tsql_charindex(%1)").arg(parts.join(QStringLiteral(", "))), SqlType(BaseType::Int)};
    }
    if (f == QLatin1String("isnull")) {
        expectArguments(e, 2, 2);
        // The result has the first argument's type: the second is converted to it ("ISNULL").
        const Typed a = arg(0);
        const Typed second = arg(1);
        const Typed b = convert(second, a.type.base == BaseType::Null ? second.type : a.type);
        Typed r{QStringLiteral("ifnull(%1, %2)").arg(a.sql, b.sql), a.type.base == BaseType::Null ? b.type : a.type, false,
                std::nullopt, a.aggregate || b.aggregate};
        if ((!a.exact.isEmpty() || !b.exact.isEmpty()) && isDecimalOrMoney(r.type))
            r.exact = QStringLiteral("ifnull(%1, %2)").arg(exactSql(a), exactSql(b));
        return r;
    }
    if (f == QLatin1String("coalesce")) {
        if (e.args.size() < 2)
            throw messages::error(189, QStringLiteral("The coalesce function requires 2 to 2147483647 arguments."));
        std::vector<Typed> items;
        SqlType type(BaseType::Null);
        for (size_t i = 0; i < e.args.size(); ++i) {
            items.push_back(arg(i));
            type = type.base == BaseType::Null ? items.back().type : higherType(type, items.back().type);
        }
        if (type.base == BaseType::Null)
            throw messages::error(4127, QStringLiteral("At least one of the arguments to COALESCE must be an expression that is not the NULL constant."));
        QStringList parts, exactParts;
        bool anyExact = false;
        for (const Typed &t : items) {
            const Typed c = convert(t, type);
            parts << c.sql;
            exactParts << exactSql(c);
            anyExact = anyExact || !c.exact.isEmpty();
        }
        Typed r{coalesceSql(parts), type};
        if (anyExact && isDecimalOrMoney(type))
            r.exact = coalesceSql(exactParts);
        return r;
    }
    if (isAggregateName(f) && !e.star
        && std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return hasAggregate(*a) || hasSubquery(*a); }))
        throw messages::error(130, QStringLiteral("Cannot perform an aggregate function on an expression containing an aggregate or a subquery."));
    if (f == QLatin1String("count")) {
        if (e.star)
            return Typed{QStringLiteral("count(*)"), SqlType(BaseType::Int), false, std::nullopt, true};
        expectArguments(e, 1, 1);
        const Typed a = arg(0);
        QString inner = a.sql;
        if (e.distinct && a.type.isString() && !a.column)
            inner = collated(a);
        return Typed{QStringLiteral("count(%1%2)").arg(e.distinct ? QStringLiteral("DISTINCT ") : QString(), inner),
                     SqlType(BaseType::Int), false, std::nullopt, true};
    }
    if (f == QLatin1String("max") || f == QLatin1String("min")) {
        expectArguments(e, 1, 1);
        const Typed a = arg(0);
        if (a.type.base == BaseType::Bit || isLargeText(a.type))
            throw messages::error(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(a.type.name(), f));
        // The aggregate takes its argument's collation: texts compare as the server does.
        const QString inner = a.type.isString() && !a.column ? collated(a) : a.sql;
        return Typed{QStringLiteral("%1(%2)").arg(f, inner), a.type, false, std::nullopt, true};
    }
    if (f == QLatin1String("sum") || f == QLatin1String("avg")) {
        expectArguments(e, 1, 1);
        const Typed a = arg(0);
        if (!a.type.isNumeric() && a.type.base != BaseType::Null)
            throw messages::error(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(a.type.name(), f));
        if (a.type.base == BaseType::Bit)
            throw messages::error(8117, QStringLiteral("Operand data type bit is invalid for %1 operator.").arg(f));
        // "SUM", "AVG": int for the small whole numbers, decimal(38, s) and decimal(38, max(s, 6)).
        const bool sum = f == QLatin1String("sum");
        const SqlType type = sum ? typing::sumResult(a.type) : typing::avgResult(a.type);
        QString sql = QStringLiteral("%1(%2%3)").arg(f, e.distinct ? QStringLiteral("DISTINCT ") : QString(), a.sql);
        if (type.isInteger() && sum)
            sql = QStringLiteral("tsql_int(%1, %2)").arg(sql, QString::number(int(type.base)));
        else if (type.isInteger()) { // the average of whole numbers is whole: their sum, in SUM's type, over their count
            const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
            sql = QStringLiteral("(tsql_int(sum(%1%2), %3) / count(%1%2))").arg(distinct, a.sql, QString::number(int(typing::sumResult(a.type).base)));
        }
        if (isDecimalOrMoney(type)) {
            // Summed exactly on the values' digits, then brought to the type: the sum's
            // digits, or SUM / COUNT cut at its scale.
            const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
            const QString total = QStringLiteral("tsql_sum(%1%2)").arg(distinct, exactSql(a));
            const QString other = sum ? QStringLiteral("0") : QStringLiteral("count(%1%2)").arg(distinct, exactSql(a));
            const QString op = sum ? QStringLiteral("+") : QStringLiteral("/");
            Typed r{decimalOperation(op, total, other, type, false), type, false, std::nullopt, true};
            r.exact = decimalOperation(op, total, other, type, true);
            return r;
        }
        return Typed{sql, type, false, std::nullopt, true};
    }
    if (f == QLatin1String("abs") || f == QLatin1String("floor") || f == QLatin1String("ceiling") || f == QLatin1String("round")
        || f == QLatin1String("sign")) {
        expectArguments(e, 1, f == QLatin1String("round") ? 3 : 1);
        Typed a = arg(0);
        if (a.type.isString())
            a = convert(a, SqlType(BaseType::Float));
        QString sql;
        SqlType type = a.type;
        if (a.type.base == BaseType::Null)
            a.type = type = SqlType(BaseType::Int);
        if ((f == QLatin1String("floor") || f == QLatin1String("ceiling")) && type.base == BaseType::Decimal)
            type.scale = 0; // decimal(p, 0)
        if (f == QLatin1String("abs") && a.type.isInteger()) // ABS(-2147483648) is past int
            sql = QStringLiteral("tsql_int(abs(%1), %2)").arg(a.sql, QString::number(int(a.type.base)));
        else if (f == QLatin1String("abs"))
            sql = QStringLiteral("abs(%1)").arg(a.sql);
        else if (f == QLatin1String("sign"))
            sql = QStringLiteral("(CASE WHEN %1 > 0 THEN 1 WHEN %1 < 0 THEN -1 ELSE %1 END)").arg(a.sql);
        else if (a.type.isInteger() && f != QLatin1String("round"))
            sql = a.sql;
        else if (f == QLatin1String("floor"))
            sql = QStringLiteral("(CASE WHEN %1 < CAST(%1 AS INTEGER) THEN CAST(%1 AS INTEGER) - 1 ELSE CAST(%1 AS INTEGER) END)").arg(a.sql);
        else if (f == QLatin1String("ceiling"))
            sql = QStringLiteral("(CASE WHEN %1 > CAST(%1 AS INTEGER) THEN CAST(%1 AS INTEGER) + 1 ELSE CAST(%1 AS INTEGER) END)").arg(a.sql);
        else {
            if (e.args.size() < 2)
                throw messages::error(174, QStringLiteral("The round function requires 2 to 3 arguments."));
            // "ROUND": the argument's type; a negative length rounds left of the point; a
            // third argument other than 0 truncates.
            const Typed n = asInt(arg(1));
            const QString truncate = e.args.size() > 2 ? asInt(arg(2)).sql : QStringLiteral("0");
            type = typing::roundResult(a.type);
            const QString arguments = QStringLiteral("%1, %2, %3, %4, %5, %6")
                                          .arg(exactSql(a), n.sql, truncate, QString::number(int(a.type.base)),
                                               QString::number(a.type.precision), QString::number(a.type.scale));
            Typed r{QStringLiteral("tsql_round(%1)").arg(arguments), type, false, std::nullopt, a.aggregate};
            if (isDecimalOrMoney(type))
                r.exact = QStringLiteral("tsql_xround(%1)").arg(arguments);
            return r;
        }
        return Typed{sql, type, false, std::nullopt, a.aggregate};
    }
    if (f == QLatin1String("object_id")) {
        expectArguments(e, 1, 2);
        const Typed a = arg(0);
        if (!a.constant || a.constant->kind != Value::Text)
            unsupported(QStringLiteral("OBJECT_ID of a value that is not a literal"), e.position);
        const QStringList parts = a.constant->text.split(QLatin1Char('.'));
        ObjectName name;
        name.name = parts.last();
        if (parts.size() > 1)
            name.schema = parts.at(parts.size() - 2);
        if (parts.size() > 2)
            name.database = parts.at(parts.size() - 3);
        for (QString *p : {&name.name, &name.schema, &name.database})
            if (p->startsWith(QLatin1Char('[')) && p->endsWith(QLatin1Char(']')))
                *p = p->mid(1, p->size() - 2);
        QString type; // the kind of object asked for: "U", "PK", "UQ"...; any when not given
        if (e.args.size() > 1) {
            const Typed kind = arg(1);
            if (!kind.constant || kind.constant->kind != Value::Text)
                unsupported(QStringLiteral("OBJECT_ID of an object type that is not a literal"), e.position);
            type = kind.constant->text;
        }
        const std::optional<qint64> id = m_resolver.objectId(name, type);
        if (!id)
            return Typed{QStringLiteral("NULL"), SqlType(BaseType::Int), false, Value::null()};
        return Typed{QString::number(*id), SqlType(BaseType::Int), false, Value::fromInteger(*id)};
    }
    if (f == QLatin1String("scope_identity") || f == QLatin1String("ident_current")) {
        if (f == QLatin1String("ident_current"))
            unsupported(QStringLiteral("IDENT_CURRENT"), e.position);
        return Typed{QStringLiteral("tsql_identity()"), SqlType(BaseType::Decimal, 0, 38, 0)};
    }
    if (f == QLatin1String("db_name")) {
        expectArguments(e, 0, 0);
        return Typed{quoteString(m_resolver.currentDatabase()), SqlType(BaseType::NVarChar, 128), false,
                     Value::fromText(m_resolver.currentDatabase())};
    }
    if (f == QLatin1String("suser_sname") || f == QLatin1String("suser_name") || f == QLatin1String("system_user")) {
        return Typed{quoteString(m_resolver.loginName()), SqlType(BaseType::NVarChar, 128), false, Value::fromText(m_resolver.loginName())};
    }
    static const QSet<QString> builtIns = {
        QStringLiteral("newid"), QStringLiteral("getutcdate"), QStringLiteral("sysutcdatetime"), QStringLiteral("format"),
        QStringLiteral("concat"), QStringLiteral("iif"), QStringLiteral("choose"), QStringLiteral("str"), QStringLiteral("stuff"),
        QStringLiteral("patindex"), QStringLiteral("soundex"), QStringLiteral("difference"), QStringLiteral("space"),
        QStringLiteral("reverse"), QStringLiteral("nullif"), QStringLiteral("datename"), QStringLiteral("eomonth"),
        QStringLiteral("try_convert"), QStringLiteral("try_cast"), QStringLiteral("parse"), QStringLiteral("ascii"),
        QStringLiteral("char"), QStringLiteral("nchar"), QStringLiteral("unicode"), QStringLiteral("quotename"),
        QStringLiteral("power"), QStringLiteral("sqrt"), QStringLiteral("square"), QStringLiteral("log"), QStringLiteral("exp"),
        QStringLiteral("rand"), QStringLiteral("row_number"), QStringLiteral("rank"), QStringLiteral("dense_rank"),
        QStringLiteral("stdev"), QStringLiteral("var"), QStringLiteral("checksum"), QStringLiteral("host_name"),
        QStringLiteral("user_name"), QStringLiteral("db_id"), QStringLiteral("object_name"), QStringLiteral("isnumeric"),
        QStringLiteral("isdate"), QStringLiteral("string_agg"), QStringLiteral("trim"), QStringLiteral("translate"),
        QStringLiteral("datalength"), QStringLiteral("count_big"), QStringLiteral("datefromparts"),
        QStringLiteral("sysdatetimeoffset"), QStringLiteral("lag"), QStringLiteral("lead"), QStringLiteral("ntile"),
        QStringLiteral("first_value"), QStringLiteral("last_value"), QStringLiteral("grouping"),
        QStringLiteral("datediff_big"), QStringLiteral("ident_seed"), QStringLiteral("ident_incr"), QStringLiteral("pi"),
        QStringLiteral("sysdatetime")}; // SYSDATETIME is datetime2
    if (builtIns.contains(f))
        unsupported(QStringLiteral("The function %1").arg(f.toUpper()), e.position);
    throw messages::error(195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f));
}

// --- conditions and values ---------------------------------------------------------------
// T-SQL keeps predicates (comparisons, LIKE, IN, AND, ...) apart from values: a predicate
// where a value belongs is a syntax error, a value where a condition belongs is 4145.
bool Generator::isPredicate(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Like: case ExprKind::Between: case ExprKind::InList: case ExprKind::InSelect:
    case ExprKind::IsNull: case ExprKind::Exists:
        return true;
    case ExprKind::Binary:
        return e.text == QLatin1String("=") || e.text == QLatin1String("<>") || e.text == QLatin1String("<")
            || e.text == QLatin1String(">") || e.text == QLatin1String("<=") || e.text == QLatin1String(">=")
            || e.text == QLatin1String("AND") || e.text == QLatin1String("OR");
    case ExprKind::Unary:
        return e.text == QLatin1String("NOT");
    default:
        return false;
    }
}

void Generator::checkValue(const Expr &e)
{
    if (isPredicate(e)) {
        QString keyword;
        switch (e.kind) {
        case ExprKind::Like: keyword = QStringLiteral("like"); break;
        case ExprKind::Between: keyword = QStringLiteral("between"); break;
        case ExprKind::InList: case ExprKind::InSelect: keyword = QStringLiteral("in"); break;
        case ExprKind::IsNull: keyword = QStringLiteral("is"); break;
        case ExprKind::Exists: keyword = QStringLiteral("exists"); break;
        default: break;
        }
        if (e.kind == ExprKind::Binary && (e.text == QLatin1String("AND") || e.text == QLatin1String("OR") || e.text == QLatin1String("NOT")))
            keyword = e.text.toLower();
        if (e.kind == ExprKind::Unary)
            keyword = QStringLiteral("not");
        if (!keyword.isEmpty())
            throw messages::error(156, QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(keyword));
        throw messages::syntaxNear(e.text);
    }
    if (e.kind == ExprKind::Function && e.text == QLatin1String("iif") && !e.args.empty()) { // IIF(condition, a, b)
        checkCondition(*e.args[0]);
        for (size_t i = 1; i < e.args.size(); ++i)
            checkValue(*e.args[i]);
        return;
    }
    if (e.kind == ExprKind::Case && !e.hasOperand) {
        const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (size_t i = 0; i < e.args.size(); ++i) {
            if (i < end && i % 2 == 0)
                checkCondition(*e.args[i]);
            else
                checkValue(*e.args[i]);
        }
        return;
    }
    for (const ExprPtr &a : e.args)
        checkValue(*a);
}

void Generator::checkCondition(const Expr &e)
{
    if (!isPredicate(e)) {
        const QString near = e.kind == ExprKind::Column ? e.parts.last() : e.text;
        throw messages::error(4145, QStringLiteral("An expression of non-boolean type specified in a context where a condition is expected, near '%1'.").arg(near));
    }
    if ((e.kind == ExprKind::Binary && (e.text == QLatin1String("AND") || e.text == QLatin1String("OR"))) || e.kind == ExprKind::Unary) {
        for (const ExprPtr &a : e.args)
            checkCondition(*a);
        return;
    }
    for (const ExprPtr &a : e.args)
        checkValue(*a);
}

// A value of the select list, ORDER BY, GROUP BY, SET or VALUES.
Typed Generator::value(const Expr &e, const Scope *scope)
{
    checkValue(e);
    return expr(e, scope);
}

// A WHERE, HAVING or ON condition: an aggregate in WHERE is SQL Server's 147.
QString Generator::condition(const Expr &e, const Scope *scope, bool aggregateAllowed)
{
    checkCondition(e);
    if (!aggregateAllowed && hasAggregate(e))
        throw messages::aggregateInWhere();
    return expr(e, scope).sql;
}

} // namespace sql::embedded::generation
