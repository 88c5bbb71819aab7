// The generator: SELECT (sources, grouping, TOP, ORDER BY, UNION).
#include "generatorstate.h"
#include "messages.h"
#include <utility>

namespace sql::embedded::generation {

// --- grouping ----------------------------------------------------------------------------
bool Generator::hasSubquery(const Expr &e)
{
    if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists || e.kind == ExprKind::InSelect)
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return hasSubquery(*a); });
}

bool Generator::hasAggregate(const Expr &e)
{
    if (e.kind == ExprKind::Function && isAggregateName(e.text))
        return true;
    if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists)
        return false;
    return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return hasAggregate(*a); });
}

// The source and column a column reference means among the query's own tables; false for
// an outer reference.
bool Generator::ownColumn(const Expr &e, const Scope *scope, int *sourceIndex, int *columnIndex)
{
    const QStringList qualifier = e.parts.mid(0, e.parts.size() - 1);
    for (size_t i = 0; i < scope->sources.size(); ++i) {
        const Source &source = scope->sources[i];
        if (!qualifier.isEmpty() && !source.matches(qualifier))
            continue;
        const int c = source.column(e.parts.last());
        if (c >= 0) {
            *sourceIndex = int(i);
            *columnIndex = c;
            return true;
        }
    }
    return false;
}

bool Generator::sameExpr(const Expr &a, const Expr &b, const Scope *scope)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == ExprKind::Column) {
        int sa = -1, ca = -1, sb = -1, cb = -1;
        const bool oa = ownColumn(a, scope, &sa, &ca), ob = ownColumn(b, scope, &sb, &cb);
        return oa && ob ? sa == sb && ca == cb : oa == ob && a.parts.join(QLatin1Char('.')).compare(b.parts.join(QLatin1Char('.')), Qt::CaseInsensitive) == 0;
    }
    if (a.subquery || b.subquery || a.literal != b.literal || a.text.compare(b.text, Qt::CaseInsensitive) != 0
        || a.args.size() != b.args.size() || a.negated != b.negated || a.distinct != b.distinct || a.star != b.star
        || a.castType.base != b.castType.base || a.castType.length != b.castType.length
        || a.castType.precision != b.castType.precision || a.castType.scale != b.castType.scale)
        return false;
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameExpr(*a.args[i], *b.args[i], scope))
            return false;
    return true;
}

// The first column of the query's own tables that e uses neither inside an aggregate nor
// inside a GROUP BY expression ("table.column"); empty when none.
QString Generator::ungroupedColumn(const Expr &e, const Scope *scope, const std::vector<ExprPtr> &groups)
{
    for (const ExprPtr &g : groups)
        if (sameExpr(e, *g, scope))
            return QString();
    switch (e.kind) {
    case ExprKind::Literal: case ExprKind::Parameter: case ExprKind::Variable: case ExprKind::Exists: case ExprKind::Subquery:
        return QString();
    case ExprKind::Column: {
        int si = -1, ci = -1;
        if (!ownColumn(e, scope, &si, &ci))
            return QString();
        const Source &source = scope->sources[size_t(si)];
        return (source.alias.isEmpty() ? source.table : source.alias) + QLatin1Char('.') + source.columns[size_t(ci)].name;
    }
    case ExprKind::Function:
        if (isAggregateName(e.text))
            return QString();
        break;
    case ExprKind::InSelect:
        return ungroupedColumn(*e.args[0], scope, groups);
    default:
        break;
    }
    for (const ExprPtr &a : e.args) {
        const QString c = ungroupedColumn(*a, scope, groups);
        if (!c.isEmpty())
            return c;
    }
    return QString();
}

// In a grouped query every column of the select list, HAVING and ORDER BY is grouped or
// aggregated (8120, 8121, 8127).
void Generator::checkGrouping(const Select &s, const Scope *scope, const std::vector<ResultColumn> &columns)
{
    for (const SelectItem &item : s.items) {
        if (item.star) {
            for (const Source &source : scope->sources) {
                if (!item.starQualifier.isEmpty() && !source.matches(QStringList{item.starQualifier}))
                    continue;
                for (const SourceColumn &c : source.columns) {
                    Expr ref;
                    ref.kind = ExprKind::Column;
                    ref.parts = QStringList{source.alias.isEmpty() ? source.table : source.alias, c.name};
                    const QString name = ungroupedColumn(ref, scope, s.groupBy);
                    if (!name.isEmpty())
                        throw messages::notGrouped(name, QStringLiteral("select list"));
                }
            }
            continue;
        }
        const QString name = ungroupedColumn(*item.expr, scope, s.groupBy);
        if (!name.isEmpty())
            throw messages::notGrouped(name, QStringLiteral("select list"));
    }
    if (s.having) {
        const QString name = ungroupedColumn(*s.having, scope, s.groupBy);
        if (!name.isEmpty())
            throw messages::notGrouped(name, QStringLiteral("HAVING clause"));
    }
    for (const OrderItem &item : s.orderBy) {
        const Expr &e = *item.expr;
        if (e.kind == ExprKind::Literal && e.literal == LiteralKind::Integer)
            continue;
        if (e.kind == ExprKind::Column && e.parts.size() == 1
            && std::any_of(columns.begin(), columns.end(), [&](const ResultColumn &c) { return c.name.compare(e.parts.last(), Qt::CaseInsensitive) == 0; }))
            continue;
        const QString name = ungroupedColumn(e, scope, s.groupBy);
        if (!name.isEmpty())
            throw messages::notGrouped(name, QStringLiteral("ORDER BY clause"));
    }
}

// --- SELECT ------------------------------------------------------------------------------
QString Generator::addSource(const TableRef &ref, Scope &scope)
{
    Source source;
    source.sqlAlias = QStringLiteral("t%1").arg(++m_aliases);
    source.alias = ref.alias;
    QString from;
    if (ref.subquery) {
        checkSubqueryOrder(*ref.subquery);
        SelectResult sub = select(*ref.subquery, nullptr, false);
        for (size_t i = 0; i < sub.columns.size(); ++i) {
            if (sub.columns[i].name.isEmpty())
                throw messages::error(8155, QStringLiteral("No column name was specified for column %1 of '%2'.").arg(QString::number(i + 1), ref.alias));
            for (size_t k = 0; k < i; ++k)
                if (sub.columns[k].name.compare(sub.columns[i].name, Qt::CaseInsensitive) == 0)
                    throw messages::error(8156, QStringLiteral("The column '%1' was specified multiple times for '%2'.").arg(sub.columns[i].name, ref.alias));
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

// The tables of a FROM clause into scope, one SQL text per comma-separated item.
QStringList Generator::fromClause(const std::vector<FromItem> &from, Scope &scope)
{
    QStringList fromParts;
    for (const FromItem &item : from) {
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
                part += QStringLiteral(" ON ") + condition(*join.on, &scope);
        }
        fromParts << part;
    }
    return fromParts;
}

SelectResult Generator::select(const Select &s, const Scope *parent, bool topLevel)
{
    const bool exactOutputs = std::exchange(m_exactOutputs, false);
    if (s.unionNext)
        return unionSelect(s, parent, exactOutputs);
    SelectResult result;
    Scope scope;
    scope.parent = parent;
    const QStringList fromParts = fromClause(s.from, scope);

    QStringList items;
    QStringList itemSql; // as computed, for ORDER BY of a DISTINCT query
    bool aggregate = false;
    auto addOutput = [&](const QString &name, const Typed &t) {
        QString sql = exactOutputs ? exactSql(t) : t.sql;
        if (t.type.isString() && !t.column)
            sql = collated(t);
        itemSql << t.sql;
        items << QStringLiteral("%1 AS \"c%2\"").arg(sql, QString::number(items.size()));
        result.columns.push_back(ResultColumn{name, t.type});
    };
    const size_t referencesBefore = m_outerReferences.size();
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
        aggregate = aggregate || hasAggregate(*item.expr);
        const Typed t = value(*item.expr, &scope);
        QString name = item.alias;
        if (name.isEmpty() && item.expr->kind == ExprKind::Column)
            name = item.expr->parts.last();
        addOutput(name, t);
    }

    const size_t referencesOfItems = m_outerReferences.size();
    QString sql = QStringLiteral("SELECT ");
    if (s.distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    if (!fromParts.isEmpty())
        sql += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
    if (s.where)
        sql += QStringLiteral(" WHERE ") + condition(*s.where, &scope);
    if (!s.groupBy.empty()) {
        QStringList groups;
        for (const ExprPtr &g : s.groupBy) {
            if (g->kind == ExprKind::Literal || g->kind == ExprKind::Parameter)
                throw messages::error(164, QStringLiteral("Each GROUP BY expression must contain at least one column that is not an outer reference."));
            const Typed t = value(*g, &scope);
            checkSortable(t);
            if (hasAggregate(*g) || g->kind == ExprKind::Subquery)
                throw messages::aggregateInGroupBy();
            groups << (t.type.isString() && !t.column ? collated(t) : t.sql);
        }
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    }
    const size_t referencesOfHaving = m_outerReferences.size();
    if (s.having)
        sql += QStringLiteral(" HAVING ") + condition(*s.having, &scope, true);
    // An aggregate in ORDER BY makes a grouped query too.
    const bool orderedByAggregate = std::any_of(s.orderBy.begin(), s.orderBy.end(), [](const OrderItem &o) { return hasAggregate(*o.expr); });
    if (!s.groupBy.empty() || aggregate || s.having || orderedByAggregate) {
        checkGrouping(s, &scope, result.columns);
        // Columns a subquery of the select list or HAVING takes from this query are grouped too.
        for (size_t i = referencesBefore; i < m_outerReferences.size(); ++i) {
            const OuterReference &r = m_outerReferences[i];
            const bool inHaving = i >= referencesOfHaving;
            if (r.scope != &scope || (!inHaving && i >= referencesOfItems))
                continue;
            const Source &source = scope.sources[size_t(r.source)];
            Expr ref;
            ref.kind = ExprKind::Column;
            ref.parts = QStringList{source.alias.isEmpty() ? source.table : source.alias, source.columns[size_t(r.column)].name};
            const QString name = ungroupedColumn(ref, &scope, s.groupBy);
            if (!name.isEmpty())
                throw messages::notGrouped(name, inHaving ? QStringLiteral("HAVING clause") : QStringLiteral("select list"));
        }
    }
    // This query's own references are settled; those to enclosing queries stay for them.
    m_outerReferences.erase(std::remove_if(m_outerReferences.begin() + std::ptrdiff_t(referencesBefore), m_outerReferences.end(),
                                           [&](const OuterReference &r) { return r.scope == &scope; }),
                            m_outerReferences.end());
    result.oneRow = (aggregate && s.groupBy.empty())
        || (s.top && !s.topPercent && s.top->kind == ExprKind::Literal && s.top->text == QLatin1String("1"));
    if (!s.orderBy.empty())
        sql += orderBy(s, result.columns, &scope, s.distinct ? &itemSql : nullptr);
    if (s.top)
        sql += limit(s);
    Q_UNUSED(topLevel);
    result.sql = sql;
    return result;
}

QString Generator::limit(const Select &s)
{
    if (s.topPercent)
        unsupported(QStringLiteral("TOP ... PERCENT"), s.top->position);
    const Typed n = asInt(value(*s.top, nullptr));
    // A negative count is 1014 (SQLite's LIMIT would read it as no limit).
    static const QString negative = QStringLiteral("A TOP N or FETCH rows count value may not be negative.");
    if (n.constant && n.constant->kind == Value::Integer && n.constant->integer < 0)
        throw messages::error(1014, negative);
    if (n.constant)
        return QStringLiteral(" LIMIT ") + n.sql;
    return QStringLiteral(" LIMIT (CASE WHEN %1 < 0 THEN tsql_error(1014, %2) ELSE %1 END)").arg(n.sql, quoteString(negative));
}

// distinctItems: the select list of a DISTINCT query, which ORDER BY expressions must be in (145).
QString Generator::orderBy(const Select &s, const std::vector<ResultColumn> &columns, const Scope *scope,
                           const QStringList *distinctItems)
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
        } else if (e.kind == ExprKind::Literal || e.kind == ExprKind::Parameter) {
            throw messages::error(408, QStringLiteral("A constant expression was encountered in the ORDER BY list, position %1.")
                                           .arg(&item - s.orderBy.data() + 1));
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
            const Typed t = value(e, scope);
            checkSortable(t);
            term = t.type.isString() && !t.column ? collated(t) : t.sql;
            if (distinctItems) {
                const int at = int(distinctItems->indexOf(t.sql));
                if (at < 0)
                    throw messages::orderByNotInDistinct();
                term = QString::number(at + 1);
            }
        }
        terms << term + (item.descending ? QStringLiteral(" DESC") : QString());
    }
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

SelectResult Generator::unionSelect(const Select &first, const Scope *parent, bool exactOutputs)
{
    std::vector<SelectResult> parts;
    std::vector<bool> all;
    for (const Select *s = &first; s; s = s->unionNext.get()) {
        m_exactOutputs = exactOutputs;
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
        // Each part's values take the combined type (a text under a number is converted, 245 if it is none).
        QStringList outputs;
        bool converted = false;
        for (size_t c = 0; c < result.columns.size(); ++c) {
            Typed value{QStringLiteral("\"c%1\"").arg(c), parts[i].columns[c].type};
            if (exactOutputs && isDecimalOrMoney(value.type))
                value.exact = value.sql; // the part gave it exactly
            const Typed as = convert(value, result.columns[c].type);
            const QString output = exactOutputs ? exactSql(as) : as.sql;
            converted = converted || output != value.sql;
            outputs << QStringLiteral("%1 AS \"c%2\"").arg(output, QString::number(c));
        }
        sql += QStringLiteral("SELECT %1 FROM (%2)").arg(converted ? outputs.join(QStringLiteral(", ")) : QStringLiteral("*"), parts[i].sql);
    }
    if (!first.orderBy.empty())
        sql += orderBy(first, result.columns, nullptr);
    result.sql = sql;
    return result;
}

SelectResult Generator::selectNoUnion(const Select &s, const Scope *parent)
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

} // namespace sql::embedded::generation
