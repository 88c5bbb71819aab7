#include "generator.h"
#include "functions.h"
#include "messages.h"
#include "parser.h"
#include <QSet>

namespace sql::embedded {

namespace {

struct Typed {
    QString sql;
    SqlType type;
    bool column = false; // a table column: it carries its own collation
    std::optional<Value> constant;
    bool aggregate = false;

    Typed() = default;
    Typed(QString text, SqlType t, bool isColumn = false, std::optional<Value> value = std::nullopt, bool isAggregate = false)
        : sql(std::move(text)), type(t), column(isColumn), constant(std::move(value)), aggregate(isAggregate)
    {
    }
};

struct SourceColumn {
    QString name;
    QString sql;
    SqlType type;
};

struct Source {
    QString alias; // as written; empty when none
    QString table; // the table's name
    QString schemaWritten;
    QString databaseWritten;
    QString sqlAlias;
    bool realTable = false;
    std::vector<SourceColumn> columns;

    bool matches(const QStringList &qualifier) const
    {
        const QString &name = qualifier.last();
        if (!alias.isEmpty())
            return qualifier.size() == 1 && alias.compare(name, Qt::CaseInsensitive) == 0;
        if (table.compare(name, Qt::CaseInsensitive) != 0)
            return false;
        if (qualifier.size() >= 2 && !qualifier.at(qualifier.size() - 2).isEmpty()
            && qualifier.at(qualifier.size() - 2).compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            return false;
        return true;
    }
    int column(const QString &name) const
    {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
};

struct Scope {
    std::vector<Source> sources;
    const Scope *parent = nullptr;
};

struct SelectResult {
    QString sql;
    std::vector<ResultColumn> columns;
};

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
    }
    return QStringLiteral("NULL");
}

QString typeArguments(const SqlType &t)
{
    return QStringLiteral("%1, %2, %3, %4").arg(int(t.base)).arg(t.length).arg(t.precision).arg(t.scale);
}

[[noreturn]] void unsupported(const QString &what, const Position &at)
{
    throw messages::error(0, QStringLiteral("%1 is not supported by the embedded engine (line %2, column %3).")
                                 .arg(what)
                                 .arg(at.line)
                                 .arg(at.column));
}

bool sameStorage(const SqlType &from, const SqlType &to)
{
    if (from.base == to.base)
        return !(to.base == BaseType::Decimal && from.scale > to.scale);
    if (from.isString() && to.isString())
        return true;
    if (from.isInteger() && to.isInteger())
        return precedence(to.base) >= precedence(from.base);
    // A whole number serves wherever a decimal is expected: SQLite mixes them in arithmetic.
    if (from.isInteger() && from.base != BaseType::Bit && to.isNumeric() && !to.isInteger())
        return true;
    if ((from.base == BaseType::Money || from.base == BaseType::SmallMoney || from.base == BaseType::Decimal
         || from.base == BaseType::Real)
        && (to.base == BaseType::Float || to.base == BaseType::Money || to.base == BaseType::Decimal || to.base == BaseType::Real))
        return to.base != BaseType::Decimal && to.base != BaseType::Money;
    return false;
}

class Generator {
public:
    explicit Generator(NameResolver &resolver) : m_resolver(resolver) {}

    Translation run(const Statement &statement)
    {
        Translation t;
        switch (statement.kind) {
        case StatementKind::Select: {
            const auto &s = static_cast<const SelectStatement &>(statement);
            SelectResult r = select(*s.select, nullptr, true);
            t.sql = r.sql;
            t.columns = r.columns;
            t.returnsRows = true;
            t.statementName = QStringLiteral("SELECT");
            break;
        }
        case StatementKind::Insert:
            t = insert(static_cast<const InsertStatement &>(statement));
            break;
        case StatementKind::Update:
            t = update(static_cast<const UpdateStatement &>(statement));
            break;
        case StatementKind::Delete:
            t = remove(static_cast<const DeleteStatement &>(statement));
            break;
        default:
            unsupported(QStringLiteral("This statement"), statement.position);
        }
        t.parameters = m_parameters;
        t.schemas = QStringList(m_schemas.begin(), m_schemas.end());
        return t;
    }

private:
    // --- conversions -------------------------------------------------------------------------
    Typed convert(const Typed &e, const SqlType &to, int style = -1)
    {
        if (e.type.base == BaseType::Null || e.type.base == BaseType::Unknown)
            return Typed{e.sql, to, false, e.constant, e.aggregate};
        if (style < 0 && sameStorage(e.type, to)) {
            Typed r = e;
            if (!(e.type.isString() && to.isString()))
                r.type = to;
            return r;
        }
        if (e.constant) {
            try {
                const Value v = convertValue(*e.constant, e.type, to, style, m_resolver.dateFormat());
                return Typed{literalSql(v), to, false, v, false};
            } catch (const SqlError &) {
                // Raised when the statement runs, as SQL Server does.
            }
        }
        return Typed{QStringLiteral("tsql_cast(%1, %2, %3, %4)").arg(e.sql, typeArguments(e.type), typeArguments(to)).arg(style),
                     to, false, std::nullopt, e.aggregate};
    }

    Typed asString(const Typed &e)
    {
        if (e.type.isString() || e.type.base == BaseType::Null || e.type.base == BaseType::Unknown)
            return e;
        return convert(e, SqlType(BaseType::VarChar, 30));
    }

    Typed asInt(const Typed &e)
    {
        if (e.type.isInteger() || e.type.base == BaseType::Null)
            return e;
        return convert(e, SqlType(BaseType::Int));
    }

    Typed asDateTime(const Typed &e)
    {
        if (e.type.base == BaseType::DateTime || e.type.base == BaseType::SmallDateTime || e.type.base == BaseType::Null)
            return e;
        return convert(e, SqlType(BaseType::DateTime));
    }

    static QString collated(const Typed &e)
    {
        return QStringLiteral("(%1) COLLATE %2").arg(e.sql, QLatin1String(collationName));
    }

    // Brings two operands to one type for a comparison; true when they compare as text.
    bool align(Typed &a, Typed &b)
    {
        if (a.type.base == BaseType::Null || b.type.base == BaseType::Null)
            return false;
        if (a.type.isString() && b.type.isString())
            return true;
        const SqlType target = higherType(a.type, b.type);
        a = convert(a, target);
        b = convert(b, target);
        return false;
    }

    Typed comparison(Typed a, const QString &op, Typed b)
    {
        const bool text = align(a, b);
        QString left = a.sql;
        if (text && !a.column && !b.column)
            left = collated(a);
        return Typed{QStringLiteral("(%1 %2 %3)").arg(left, op, b.sql), SqlType(BaseType::Bit), false, std::nullopt,
                     a.aggregate || b.aggregate};
    }

    // --- expressions -------------------------------------------------------------------------
    Typed expr(const Expr &e, const Scope *scope)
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

    Typed literal(const Expr &e)
    {
        switch (e.literal) {
        case LiteralKind::String:
        case LiteralKind::NString: {
            const Value v = Value::fromText(e.text);
            return Typed{quoteString(e.text),
                         SqlType(e.literal == LiteralKind::NString ? BaseType::NVarChar : BaseType::VarChar, std::max<int>(1, int(e.text.size()))),
                         false, v};
        }
        case LiteralKind::Integer: {
            bool ok = false;
            const qint64 v = e.text.toLongLong(&ok);
            if (!ok) {
                const double d = e.text.toDouble();
                return Typed{literalSql(Value::fromReal(d)), SqlType(BaseType::Decimal, 0, 38, 0), false, Value::fromReal(d)};
            }
            const bool small = v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
            return Typed{QString::number(v), SqlType(small ? BaseType::Int : BaseType::BigInt), false, Value::fromInteger(v)};
        }
        case LiteralKind::Decimal: {
            const double d = e.text.toDouble();
            const int dot = e.text.indexOf(QLatin1Char('.'));
            const int scale = dot < 0 ? 0 : int(e.text.size()) - dot - 1;
            const int digits = int(e.text.size()) - (dot < 0 ? 0 : 1) - (e.text.startsWith(QLatin1Char('-')) ? 1 : 0);
            return Typed{literalSql(Value::fromReal(d)), SqlType(BaseType::Decimal, 0, std::max(digits, 1), scale), false,
                         Value::fromReal(d)};
        }
        case LiteralKind::Float: {
            const double d = e.text.toDouble();
            return Typed{literalSql(Value::fromReal(d)), SqlType(BaseType::Float), false, Value::fromReal(d)};
        }
        case LiteralKind::Null:
            return Typed{QStringLiteral("NULL"), SqlType(BaseType::Null), false, Value::null()};
        }
        return {};
    }

    Typed parameter(const Expr &e)
    {
        const QString name = e.text.toLower();
        int index = int(m_parameters.indexOf(name));
        if (index < 0) {
            m_parameters << name;
            index = int(m_parameters.size()) - 1;
        }
        return Typed{QStringLiteral("?%1").arg(index + 1), SqlType(BaseType::NVarChar, -1)};
    }

    Typed variable(const Expr &e)
    {
        const QString name = e.text.toLower();
        if (name == QLatin1String("@identity"))
            return Typed{QStringLiteral("last_insert_rowid()"), SqlType(BaseType::Int)};
        if (name == QLatin1String("@rowcount"))
            return Typed{QStringLiteral("changes()"), SqlType(BaseType::Int)};
        if (name == QLatin1String("@version"))
            return Typed{quoteString(QStringLiteral("Microsoft SQL Server (embedded engine on SQLite)")), SqlType(BaseType::NVarChar, 128)};
        unsupported(QStringLiteral("The variable @%1").arg(e.text), e.position);
    }

    Typed column(const Expr &e, const Scope *scope)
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

    Typed unary(const Expr &e, const Scope *scope)
    {
        Typed a = expr(*e.args[0], scope);
        if (e.text == QLatin1String("NOT"))
            return Typed{QStringLiteral("(NOT %1)").arg(a.sql), SqlType(BaseType::Bit), false, std::nullopt, a.aggregate};
        if (a.type.isString())
            a = convert(a, SqlType(e.text == QLatin1String("~") ? BaseType::Int : BaseType::Float));
        return Typed{QStringLiteral("(%1%2)").arg(e.text, a.sql), a.type, false, std::nullopt, a.aggregate};
    }

    Typed binary(const Expr &e, const Scope *scope)
    {
        const QString &op = e.text;
        Typed a = expr(*e.args[0], scope);
        Typed b = expr(*e.args[1], scope);
        const bool aggregate = a.aggregate || b.aggregate;
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return Typed{QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType(BaseType::Bit), false, std::nullopt, aggregate};
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
            || op == QLatin1String("<=") || op == QLatin1String(">="))
            return comparison(a, op, b);

        const bool aText = a.type.isString() || (a.type.base == BaseType::Null && b.type.isString());
        const bool bText = b.type.isString() || (b.type.base == BaseType::Null && a.type.isString());
        if (op == QLatin1String("+") && aText && bText) {
            // Both texts: concatenation. A NULL makes the result NULL (CONCAT_NULL_YIELDS_NULL ON).
            SqlType t(a.type.isUnicode() || b.type.isUnicode() ? BaseType::NVarChar : BaseType::VarChar);
            t.length = (a.type.length < 0 || b.type.length < 0) ? -1 : std::min(8000, a.type.length + b.type.length);
            std::optional<Value> constant;
            if (a.constant && b.constant && a.constant->kind == Value::Text && b.constant->kind == Value::Text)
                constant = Value::fromText(a.constant->text + b.constant->text);
            return Typed{QStringLiteral("(%1 || %2)").arg(a.sql, b.sql), t, false, constant, aggregate};
        }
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
            days = convert(days, SqlType(BaseType::Int));
            const QString n = op == QLatin1String("-") ? QStringLiteral("(-%1)").arg(days.sql) : days.sql;
            return Typed{QStringLiteral("tsql_dateadd('day', %1, %2)").arg(n, date.sql), date.type, false, std::nullopt, aggregate};
        }
        a = convert(a, target);
        b = convert(b, target);
        QString sql;
        if (op == QLatin1String("/"))
            sql = QStringLiteral("tsql_divide(%1, %2)").arg(a.sql, b.sql);
        else if (op == QLatin1String("%"))
            sql = QStringLiteral("tsql_modulo(%1, %2)").arg(a.sql, b.sql);
        else if (op == QLatin1String("^"))
            sql = QStringLiteral("((%1 | %2) - (%1 & %2))").arg(a.sql, b.sql);
        else
            sql = QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql);
        return Typed{sql, target, false, std::nullopt, aggregate};
    }

    Typed cast(const Expr &e, const Scope *scope)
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
            if (!value.type.isDateTime() && !(value.type.base == BaseType::Money || value.type.base == BaseType::SmallMoney))
                style = -1; // styles shape dates and money only
        }
        if (value.type.isString() && to.isString() && to.length > 0 && (value.type.length < 0 || value.type.length > to.length))
            return Typed{QStringLiteral("substr(%1, 1, %2)").arg(value.sql).arg(to.length), to, false, std::nullopt, value.aggregate};
        return convert(value, to, style);
    }

    Typed caseExpr(const Expr &e, const Scope *scope)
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
        bool aggregate = false;
        for (size_t k = 0; k < conditions.size(); ++k) {
            const Typed r = convert(results[k], type);
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(conditions[k].sql, r.sql);
            aggregate = aggregate || conditions[k].aggregate || r.aggregate;
        }
        if (otherwise)
            sql += QStringLiteral(" ELSE %1").arg(convert(*otherwise, type).sql);
        sql += QStringLiteral(" END)");
        return Typed{sql, type, false, std::nullopt, aggregate};
    }

    Typed isNull(const Expr &e, const Scope *scope)
    {
        const Typed a = expr(*e.args[0], scope);
        return Typed{QStringLiteral("(%1 IS %2NULL)").arg(a.sql, e.negated ? QStringLiteral("NOT ") : QString()),
                     SqlType(BaseType::Bit), false, std::nullopt, a.aggregate};
    }

    Typed like(const Expr &e, const Scope *scope)
    {
        const Typed value = asString(expr(*e.args[0], scope));
        const Typed pattern = asString(expr(*e.args[1], scope));
        const QString notText = e.negated ? QStringLiteral("NOT ") : QString();
        if (e.args.size() == 2 && pattern.constant && pattern.constant->kind == Value::Text) {
            const QString p = pattern.constant->text;
            // '%' alone matches every text: the test is only for NULL.
            if (!p.isEmpty() && p.count(QLatin1Char('%')) == p.size())
                return Typed{QStringLiteral("(%1 IS %2NULL)").arg(value.sql, e.negated ? QString() : QStringLiteral("NOT ")),
                             SqlType(BaseType::Bit)};
            // Without wildcards and trailing blanks LIKE is equality, which can use an index.
            if (!p.contains(QLatin1Char('%')) && !p.contains(QLatin1Char('_')) && !p.contains(QLatin1Char('['))
                && !p.endsWith(QLatin1Char(' ')) && !p.isEmpty()) {
                Typed eq = comparison(value, QStringLiteral("="), pattern);
                if (e.negated)
                    eq.sql = QStringLiteral("(NOT %1)").arg(eq.sql);
                return eq;
            }
        }
        QString args = value.sql + QStringLiteral(", ") + pattern.sql;
        if (e.args.size() > 2)
            args += QStringLiteral(", ") + asString(expr(*e.args[2], scope)).sql;
        return Typed{QStringLiteral("(%1tsql_like(%2))").arg(notText, args), SqlType(BaseType::Bit), false, std::nullopt,
                     value.aggregate};
    }

    Typed between(const Expr &e, const Scope *scope)
    {
        Typed v = expr(*e.args[0], scope);
        Typed lo = expr(*e.args[1], scope);
        Typed hi = expr(*e.args[2], scope);
        Typed a = comparison(v, QStringLiteral(">="), lo);
        Typed b = comparison(v, QStringLiteral("<="), hi);
        return Typed{QStringLiteral("(%1(%2 AND %3))").arg(e.negated ? QStringLiteral("NOT ") : QString(), a.sql, b.sql),
                     SqlType(BaseType::Bit), false, std::nullopt, v.aggregate};
    }

    Typed inList(const Expr &e, const Scope *scope)
    {
        Typed v = expr(*e.args[0], scope);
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

    Typed inSelect(const Expr &e, const Scope *scope)
    {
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
        } else if (precedence(v.type.base) >= precedence(inner.base)) {
            Typed c{QStringLiteral("\"c0\""), inner};
            right = QStringLiteral("SELECT %1 FROM (%2)").arg(convert(c, v.type).sql, sub.sql);
        } else {
            left = convert(v, inner).sql;
        }
        return Typed{QStringLiteral("(%1 %2IN (%3))").arg(left, e.negated ? QStringLiteral("NOT ") : QString(), right),
                     SqlType(BaseType::Bit), false, std::nullopt, v.aggregate};
    }

    Typed exists(const Expr &e, const Scope *scope)
    {
        SelectResult sub = select(*e.subquery, scope, false);
        return Typed{QStringLiteral("(EXISTS (%1))").arg(sub.sql), SqlType(BaseType::Bit)};
    }

    Typed subquery(const Expr &e, const Scope *scope)
    {
        SelectResult sub = select(*e.subquery, scope, false);
        if (sub.columns.size() != 1)
            throw messages::error(116, QStringLiteral("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS."));
        return Typed{QStringLiteral("(%1)").arg(sub.sql), sub.columns[0].type};
    }

    void expectArguments(const Expr &e, size_t low, size_t high)
    {
        if (e.args.size() < low || e.args.size() > high)
            throw messages::error(174, QStringLiteral("The %1 function requires %2 argument(s).").arg(e.text).arg(low));
    }

    Typed function(const Expr &e, const Scope *scope)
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

        if (f == QLatin1String("getdate") || f == QLatin1String("sysdatetime") || f == QLatin1String("current_timestamp")) {
            expectArguments(e, 0, 0);
            return Typed{QStringLiteral("tsql_getdate()"), SqlType(BaseType::DateTime)};
        }
        if (f == QLatin1String("datepart")) {
            expectArguments(e, 2, 2);
            const Typed d = asDateTime(arg(1));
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
            const Typed d = asDateTime(arg(2));
            return Typed{QStringLiteral("tsql_dateadd(%1, %2, %3)").arg(quoteString(e.args[0]->text), n.sql, d.sql), d.type};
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
        if (f == QLatin1String("upper"))
            return stringFunction("tsql_upper", 1, SqlType(BaseType::Unknown));
        if (f == QLatin1String("lower"))
            return stringFunction("tsql_lower", 1, SqlType(BaseType::Unknown));
        if (f == QLatin1String("ltrim"))
            return stringFunction("tsql_ltrim", 1, SqlType(BaseType::Unknown));
        if (f == QLatin1String("rtrim"))
            return stringFunction("tsql_rtrim", 1, SqlType(BaseType::Unknown));
        if (f == QLatin1String("replace"))
            return stringFunction("tsql_replace", 3, SqlType(BaseType::VarChar, -1));
        if (f == QLatin1String("replicate"))
            return stringFunction("tsql_replicate", 2, SqlType(BaseType::VarChar, -1));
        if (f == QLatin1String("charindex")) {
            expectArguments(e, 2, 3);
            QStringList parts{asString(arg(0)).sql, asString(arg(1)).sql};
            if (e.args.size() > 2)
                parts << asInt(arg(2)).sql;
            return Typed{QStringLiteral("tsql_charindex(%1)").arg(parts.join(QStringLiteral(", "))), SqlType(BaseType::Int)};
        }
        if (f == QLatin1String("isnull")) {
            expectArguments(e, 2, 2);
            const Typed a = arg(0);
            const Typed b = convert(arg(1), a.type.base == BaseType::Null ? arg(1).type : a.type);
            return Typed{QStringLiteral("ifnull(%1, %2)").arg(a.sql, b.sql), a.type.base == BaseType::Null ? b.type : a.type, false,
                         std::nullopt, a.aggregate || b.aggregate};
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
            QStringList parts;
            for (const Typed &t : items)
                parts << convert(t, type).sql;
            return Typed{QStringLiteral("coalesce(%1)").arg(parts.join(QStringLiteral(", "))), type};
        }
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
            // The aggregate takes its argument's collation: texts compare as the server does.
            const QString inner = a.type.isString() && !a.column ? collated(a) : a.sql;
            return Typed{QStringLiteral("%1(%2)").arg(f, inner), a.type, false, std::nullopt, true};
        }
        if (f == QLatin1String("sum") || f == QLatin1String("avg")) {
            expectArguments(e, 1, 1);
            const Typed a = arg(0);
            if (!a.type.isNumeric() && a.type.base != BaseType::Null)
                throw messages::error(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(a.type.name(), f));
            SqlType type = a.type;
            if (type.base == BaseType::Bit || type.base == BaseType::TinyInt || type.base == BaseType::SmallInt)
                type = SqlType(BaseType::Int);
            if (f == QLatin1String("sum"))
                return Typed{QStringLiteral("sum(%1%2)").arg(e.distinct ? QStringLiteral("DISTINCT ") : QString(), a.sql), type, false,
                             std::nullopt, true};
            QString sql = QStringLiteral("avg(%1%2)").arg(e.distinct ? QStringLiteral("DISTINCT ") : QString(), a.sql);
            if (type.isInteger())
                sql = QStringLiteral("CAST(%1 AS INTEGER)").arg(sql); // the average of whole numbers is whole
            return Typed{sql, type, false, std::nullopt, true};
        }
        if (f == QLatin1String("abs") || f == QLatin1String("floor") || f == QLatin1String("ceiling") || f == QLatin1String("round")
            || f == QLatin1String("sign")) {
            expectArguments(e, 1, f == QLatin1String("round") ? 3 : 1);
            Typed a = arg(0);
            if (a.type.isString())
                a = convert(a, SqlType(BaseType::Float));
            QString sql;
            if (f == QLatin1String("abs"))
                sql = QStringLiteral("abs(%1)").arg(a.sql);
            else if (f == QLatin1String("sign"))
                sql = QStringLiteral("(CASE WHEN %1 > 0 THEN 1 WHEN %1 < 0 THEN -1 ELSE %1 END)").arg(a.sql);
            else if (a.type.isInteger())
                sql = a.sql;
            else if (f == QLatin1String("floor"))
                sql = QStringLiteral("(CASE WHEN %1 < CAST(%1 AS INTEGER) THEN CAST(%1 AS INTEGER) - 1 ELSE CAST(%1 AS INTEGER) END)").arg(a.sql);
            else if (f == QLatin1String("ceiling"))
                sql = QStringLiteral("(CASE WHEN %1 > CAST(%1 AS INTEGER) THEN CAST(%1 AS INTEGER) + 1 ELSE CAST(%1 AS INTEGER) END)").arg(a.sql);
            else {
                if (e.args.size() < 2)
                    throw messages::error(174, QStringLiteral("The round function requires 2 to 3 arguments."));
                const Typed n = asInt(arg(1));
                sql = QStringLiteral("round(%1, %2)").arg(a.sql, n.sql);
            }
            return Typed{sql, a.type, false, std::nullopt, a.aggregate};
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
            if (!m_resolver.tableExists(name))
                return Typed{QStringLiteral("NULL"), SqlType(BaseType::Int), false, Value::null()};
            const TableInfo t = m_resolver.table(name);
            m_schemas.insert(t.schema);
            return Typed{QString::number(t.id), SqlType(BaseType::Int), false, Value::fromInteger(t.id)};
        }
        if (f == QLatin1String("scope_identity") || f == QLatin1String("ident_current")) {
            if (f == QLatin1String("ident_current"))
                unsupported(QStringLiteral("IDENT_CURRENT"), e.position);
            return Typed{QStringLiteral("last_insert_rowid()"), SqlType(BaseType::Decimal, 0, 38, 0)};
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
            QStringLiteral("isdate"), QStringLiteral("string_agg"), QStringLiteral("trim"), QStringLiteral("translate")};
        if (builtIns.contains(f))
            unsupported(QStringLiteral("The function %1").arg(f.toUpper()), e.position);
        throw messages::error(195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f));
    }

    // --- SELECT ------------------------------------------------------------------------------
    QString addSource(const TableRef &ref, Scope &scope)
    {
        Source source;
        source.sqlAlias = QStringLiteral("t%1").arg(++m_aliases);
        source.alias = ref.alias;
        QString from;
        if (ref.subquery) {
            SelectResult sub = select(*ref.subquery, nullptr, false);
            for (size_t i = 0; i < sub.columns.size(); ++i) {
                if (sub.columns[i].name.isEmpty())
                    throw messages::error(8155, QStringLiteral("No column name was specified for column %1 of '%2'.").arg(i + 1).arg(ref.alias));
                source.columns.push_back(SourceColumn{sub.columns[i].name, QStringLiteral("\"c%1\"").arg(i), sub.columns[i].type});
            }
            from = QStringLiteral("(%1)").arg(sub.sql);
        } else {
            const TableInfo table = m_resolver.table(ref.object);
            m_schemas.insert(table.schema);
            source.table = ref.object.name;
            source.schemaWritten = ref.object.schema;
            source.databaseWritten = ref.object.database;
            source.realTable = !table.fromSql.startsWith(QLatin1Char('('));
            for (const ColumnInfo &c : table.columns)
                source.columns.push_back(SourceColumn{c.name, quoteIdentifier(c.name), c.type});
            from = table.fromSql;
        }
        // The same name twice in one FROM clause is SQL Server's error 1013.
        const QString key = (source.alias.isEmpty() ? source.table : source.alias).toLower();
        for (const Source &other : scope.sources) {
            const QString otherKey = (other.alias.isEmpty() ? other.table : other.alias).toLower();
            if (otherKey == key)
                throw messages::error(1013, QStringLiteral("The objects \"%1\" and \"%1\" in the FROM clause have the same exposed names. Use correlation names to distinguish them.").arg(key));
        }
        scope.sources.push_back(source);
        return QStringLiteral("%1 AS %2").arg(from, quoteIdentifier(source.sqlAlias));
    }

    SelectResult select(const Select &s, const Scope *parent, bool topLevel)
    {
        if (s.unionNext)
            return unionSelect(s, parent);
        SelectResult result;
        Scope scope;
        scope.parent = parent;
        QStringList fromParts;
        for (const FromItem &item : s.from) {
            QString part = addSource(item.table, scope);
            for (const Join &join : item.joins) {
                const QString target = addSource(join.table, scope);
                switch (join.kind) {
                case JoinKind::Inner: part += QStringLiteral(" JOIN ") + target; break;
                case JoinKind::Left: part += QStringLiteral(" LEFT JOIN ") + target; break;
                case JoinKind::Cross: part += QStringLiteral(" CROSS JOIN ") + target; break;
                default: unsupported(QStringLiteral("This join"), join.table.position);
                }
                if (join.on)
                    part += QStringLiteral(" ON ") + expr(*join.on, &scope).sql;
            }
            fromParts << part;
        }

        QStringList items;
        auto addOutput = [&](const QString &name, const Typed &t) {
            QString sql = t.sql;
            if (t.type.isString() && !t.column)
                sql = collated(t);
            items << QStringLiteral("%1 AS \"c%2\"").arg(sql).arg(items.size());
            result.columns.push_back(ResultColumn{name, t.type});
        };
        for (const SelectItem &item : s.items) {
            if (item.star) {
                bool any = false;
                for (const Source &source : scope.sources) {
                    if (!item.starQualifier.isEmpty() && !source.matches(QStringList{item.starQualifier}))
                        continue;
                    any = true;
                    for (const SourceColumn &c : source.columns)
                        addOutput(c.name, Typed{quoteIdentifier(source.sqlAlias) + QLatin1Char('.') + c.sql, c.type,
                                                source.realTable && c.type.isString()});
                }
                if (!any) {
                    if (item.starQualifier.isEmpty())
                        throw messages::error(263, QStringLiteral("Must specify table to select from."));
                    throw messages::error(4104, QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(item.starQualifier));
                }
                continue;
            }
            const Typed t = expr(*item.expr, &scope);
            QString name = item.alias;
            if (name.isEmpty() && item.expr->kind == ExprKind::Column)
                name = item.expr->parts.last();
            addOutput(name, t);
        }

        QString sql = QStringLiteral("SELECT ");
        if (s.distinct)
            sql += QStringLiteral("DISTINCT ");
        sql += items.join(QStringLiteral(", "));
        if (!fromParts.isEmpty())
            sql += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
        if (s.where)
            sql += QStringLiteral(" WHERE ") + expr(*s.where, &scope).sql;
        if (!s.groupBy.empty()) {
            QStringList groups;
            for (const ExprPtr &g : s.groupBy) {
                const Typed t = expr(*g, &scope);
                groups << (t.type.isString() && !t.column ? collated(t) : t.sql);
            }
            sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        }
        if (s.having)
            sql += QStringLiteral(" HAVING ") + expr(*s.having, &scope).sql;
        if (!s.orderBy.empty())
            sql += orderBy(s, result.columns, &scope);
        if (s.top)
            sql += limit(s);
        Q_UNUSED(topLevel);
        result.sql = sql;
        return result;
    }

    QString limit(const Select &s)
    {
        if (s.topPercent)
            unsupported(QStringLiteral("TOP ... PERCENT"), s.top->position);
        const Typed n = asInt(expr(*s.top, nullptr));
        return QStringLiteral(" LIMIT ") + n.sql;
    }

    QString orderBy(const Select &s, const std::vector<ResultColumn> &columns, const Scope *scope)
    {
        QStringList terms;
        for (const OrderItem &item : s.orderBy) {
            QString term;
            const Expr &e = *item.expr;
            if (e.kind == ExprKind::Literal && e.literal == LiteralKind::Integer) {
                const int n = e.text.toInt();
                if (n < 1 || n > int(columns.size()))
                    throw messages::error(108, QStringLiteral("The ORDER BY position number %1 is out of range of the number of items in the select list.").arg(n));
                term = QString::number(n);
            } else if (e.kind == ExprKind::Column && e.parts.size() == 1) {
                for (size_t i = 0; i < columns.size(); ++i)
                    if (columns[i].name.compare(e.parts.last(), Qt::CaseInsensitive) == 0) {
                        term = QString::number(i + 1);
                        break;
                    }
            }
            if (term.isEmpty()) {
                if (!scope)
                    throw messages::error(104, QStringLiteral("ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator."));
                const Typed t = expr(e, scope);
                term = t.type.isString() && !t.column ? collated(t) : t.sql;
            }
            terms << term + (item.descending ? QStringLiteral(" DESC") : QString());
        }
        return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }

    SelectResult unionSelect(const Select &first, const Scope *parent)
    {
        std::vector<SelectResult> parts;
        std::vector<bool> all;
        for (const Select *s = &first; s; s = s->unionNext.get()) {
            parts.push_back(selectNoUnion(*s, parent));
            all.push_back(s->unionAll);
        }
        SelectResult result;
        result.columns = parts[0].columns;
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i].columns.size() != result.columns.size())
                throw messages::error(205, QStringLiteral("All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists."));
            for (size_t c = 0; c < result.columns.size(); ++c)
                result.columns[c].type = higherType(result.columns[c].type, parts[i].columns[c].type);
        }
        QString sql;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                sql += all[i - 1] ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            sql += QStringLiteral("SELECT * FROM (%1)").arg(parts[i].sql);
        }
        if (!first.orderBy.empty())
            sql += orderBy(first, result.columns, nullptr);
        result.sql = sql;
        return result;
    }

    SelectResult selectNoUnion(const Select &s, const Scope *parent)
    {
        // select() treats unionNext first; call the body with the chain ignored.
        struct Guard {
            Select &s;
            std::shared_ptr<Select> next;
            std::vector<OrderItem> order;
            Guard(Select &sel) : s(sel), next(std::move(sel.unionNext)), order(std::move(sel.orderBy)) {}
            ~Guard()
            {
                s.unionNext = std::move(next);
                s.orderBy = std::move(order);
            }
        } guard(const_cast<Select &>(s));
        return select(s, parent, false);
    }

    // --- INSERT, UPDATE, DELETE ----------------------------------------------------------------
    Typed columnDefault(const ColumnInfo &c)
    {
        if (c.defaultSql.isEmpty())
            return Typed{QStringLiteral("NULL"), SqlType(BaseType::Null), false, Value::null()};
        const ExprPtr e = parseExpression(c.defaultSql);
        return expr(*e, nullptr);
    }

    Typed stored(const Typed &value, const ColumnInfo &c)
    {
        if (value.type.base == BaseType::Null)
            return Typed{QStringLiteral("NULL"), c.type};
        if (value.constant) {
            const Value v = storeValue(*value.constant, value.type, c.type, m_resolver.dateFormat());
            return Typed{literalSql(v), c.type, false, v};
        }
        // Whole numbers into a whole-number column of a wider type need no check.
        if (value.type.isInteger() && c.type.isInteger() && precedence(c.type.base) >= precedence(value.type.base))
            return Typed{value.sql, c.type};
        return Typed{QStringLiteral("tsql_store(%1, %2, %3)").arg(value.sql, typeArguments(value.type), typeArguments(c.type)), c.type};
    }

    Translation insert(const InsertStatement &s)
    {
        const TableInfo table = writableTable(s.table);
        std::vector<int> targets;
        if (s.defaultValues) {
            // every column takes its default
        } else if (s.columns.isEmpty()) {
            for (size_t i = 0; i < table.columns.size(); ++i)
                if (!table.columns[i].identity)
                    targets.push_back(int(i));
        } else {
            for (const QString &name : s.columns) {
                const int i = table.columnIndex(name);
                if (i < 0)
                    throw messages::invalidColumnName(name);
                if (table.columns[size_t(i)].identity)
                    throw messages::identityInsert(table.name);
                targets.push_back(i);
            }
        }
        // Columns left out take their default (or NULL); the identity numbers itself.
        std::vector<int> defaults;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            if (table.columns[i].identity)
                continue;
            if (std::find(targets.begin(), targets.end(), int(i)) == targets.end())
                defaults.push_back(int(i));
        }
        QStringList names;
        for (int i : targets)
            names << quoteIdentifier(table.columns[size_t(i)].name);
        for (int i : defaults)
            names << quoteIdentifier(table.columns[size_t(i)].name);
        QStringList defaultValues;
        for (int i : defaults)
            defaultValues << stored(columnDefault(table.columns[size_t(i)]), table.columns[size_t(i)]).sql;

        Translation t;
        t.statementName = QStringLiteral("INSERT");
        t.targetTable = table.name;
        QString sql = QStringLiteral("INSERT INTO %1").arg(table.fromSql);
        if (!names.isEmpty())
            sql += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
        if (s.defaultValues) {
            sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES") : QStringLiteral(" VALUES (%1)").arg(defaultValues.join(QStringLiteral(", ")));
        } else if (!s.rows.empty()) {
            QStringList rows;
            for (const auto &row : s.rows) {
                if (row.size() != targets.size()) {
                    if (row.size() > targets.size())
                        throw messages::error(110, QStringLiteral("There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement."));
                    throw messages::error(109, QStringLiteral("There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement."));
                }
                QStringList values;
                for (size_t k = 0; k < row.size(); ++k)
                    values << stored(expr(*row[k], nullptr), table.columns[size_t(targets[k])]).sql;
                values << defaultValues;
                rows << QStringLiteral("(%1)").arg(values.join(QStringLiteral(", ")));
            }
            sql += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
        } else {
            SelectResult sub = select(*s.select, nullptr, false);
            if (sub.columns.size() != targets.size())
                throw messages::error(121, QStringLiteral("The select list for the INSERT statement contains %1 items than the insert list. The number of SELECT values must match the number of INSERT columns.")
                                               .arg(sub.columns.size() > targets.size() ? QStringLiteral("more") : QStringLiteral("fewer")));
            QStringList values;
            for (size_t k = 0; k < targets.size(); ++k)
                values << stored(Typed{QStringLiteral("\"c%1\"").arg(k), sub.columns[k].type}, table.columns[size_t(targets[k])]).sql;
            values << defaultValues;
            sql += QStringLiteral(" SELECT %1 FROM (%2) WHERE true").arg(values.join(QStringLiteral(", ")), sub.sql);
        }
        t.sql = sql;
        return t;
    }

    // The table an INSERT, UPDATE or DELETE changes: a table, never a catalog view.
    TableInfo writableTable(const ObjectName &name)
    {
        TableInfo table = m_resolver.table(name);
        if (table.fromSql.startsWith(QLatin1Char('(')))
            unsupported(QStringLiteral("Changing a catalog view"), name.position);
        m_schemas.insert(table.schema);
        return table;
    }

    Source tableSource(const TableInfo &table, const ObjectName &name)
    {
        Source source;
        source.sqlAlias = QStringLiteral("t%1").arg(++m_aliases);
        source.table = name.name;
        source.realTable = true;
        for (const ColumnInfo &c : table.columns)
            source.columns.push_back(SourceColumn{c.name, quoteIdentifier(c.name), c.type});
        return source;
    }

    Translation update(const UpdateStatement &s)
    {
        const TableInfo table = writableTable(s.table);
        Scope scope;
        scope.sources.push_back(tableSource(table, s.table));
        QStringList sets;
        for (const Assignment &a : s.assignments) {
            const int i = table.columnIndex(a.column);
            if (i < 0)
                throw messages::invalidColumnName(a.column);
            const ColumnInfo &c = table.columns[size_t(i)];
            if (c.identity)
                throw messages::error(8102, QStringLiteral("Cannot update identity column '%1'.").arg(c.name));
            sets << QStringLiteral("%1 = %2").arg(quoteIdentifier(c.name), stored(expr(*a.value, &scope), c).sql);
        }
        Translation t;
        t.statementName = QStringLiteral("UPDATE");
        t.targetTable = table.name;
        t.sql = QStringLiteral("UPDATE %1 AS %2 SET %3").arg(table.fromSql, quoteIdentifier(scope.sources[0].sqlAlias), sets.join(QStringLiteral(", ")));
        if (s.where)
            t.sql += QStringLiteral(" WHERE ") + expr(*s.where, &scope).sql;
        return t;
    }

    Translation remove(const DeleteStatement &s)
    {
        const TableInfo table = writableTable(s.table);
        Scope scope;
        scope.sources.push_back(tableSource(table, s.table));
        Translation t;
        t.statementName = QStringLiteral("DELETE");
        t.targetTable = table.name;
        t.sql = QStringLiteral("DELETE FROM %1 AS %2").arg(table.fromSql, quoteIdentifier(scope.sources[0].sqlAlias));
        if (s.where)
            t.sql += QStringLiteral(" WHERE ") + expr(*s.where, &scope).sql;
        return t;
    }

    NameResolver &m_resolver;
    QStringList m_parameters;
    QSet<QString> m_schemas;
    int m_aliases = 0;
};

} // namespace

Translation translate(const Statement &statement, NameResolver &resolver)
{
    return Generator(resolver).run(statement);
}

QString storageDeclaration(const SqlType &type)
{
    if (type.isString())
        return QStringLiteral("TEXT COLLATE %1").arg(QLatin1String(collationName));
    // INT, not INTEGER: an INTEGER PRIMARY KEY would become SQLite's rowid and number a NULL by
    // itself instead of refusing it.
    if (type.isInteger())
        return QStringLiteral("INT");
    if (type.isNumeric())
        return QStringLiteral("REAL");
    return QStringLiteral("TEXT"); // datetime and date: text that sorts in time order
}

QString createTableSql(const QString &schema, const QString &name, const std::vector<ColumnInfo> &columns,
                       const QStringList &primaryKey, const std::vector<QStringList> &uniques)
{
    QStringList parts;
    bool identity = false;
    for (const ColumnInfo &c : columns) {
        QString part = quoteIdentifier(c.name) + QLatin1Char(' ');
        if (c.identity) {
            // The identity is SQLite's rowid: numbered from 1, never reused.
            part += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            identity = true;
        } else {
            part += storageDeclaration(c.type);
            if (!c.nullable)
                part += QStringLiteral(" NOT NULL");
        }
        parts << part;
    }
    auto columnList = [](const QStringList &cols) {
        QStringList quoted;
        for (const QString &c : cols)
            quoted << quoteIdentifier(c);
        return quoted.join(QStringLiteral(", "));
    };
    if (!primaryKey.isEmpty()) {
        // With an identity the declared key is kept as a unique constraint.
        const bool keyIsIdentity = primaryKey.size() == 1 && std::any_of(columns.begin(), columns.end(), [&](const ColumnInfo &c) {
            return c.identity && c.name.compare(primaryKey.first(), Qt::CaseInsensitive) == 0;
        });
        if (!keyIsIdentity)
            parts << QStringLiteral("%1 (%2)").arg(identity ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY"), columnList(primaryKey));
    }
    for (const QStringList &u : uniques)
        parts << QStringLiteral("UNIQUE (%1)").arg(columnList(u));
    return QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quoteIdentifier(schema), quoteIdentifier(name), parts.join(QStringLiteral(", ")));
}

} // namespace sql::embedded
