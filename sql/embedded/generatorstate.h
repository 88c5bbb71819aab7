#pragma once
// The generator's shared translation state, for its own files only (generator.h is the
// interface). The typed expression, the sources and scopes of a query, and Generator: one
// statement's translation, its member functions kept by what they translate:
//   generator.cpp        the statement: translate() and run()
//   genexpressions.cpp   conversions, expressions, functions, conditions and values
//   genqueries.cpp       SELECT: sources, grouping, TOP, ORDER BY, UNION
//   gendatachanges.cpp   INSERT, UPDATE, DELETE
//   gentables.cpp        table definitions: createTableSql, nullKeyIndexSql, storageDeclaration
#include "generator.h"
#include <QSet>
#include <optional>
#include <utility>

namespace sql::embedded::generation {

struct Typed {
    QString sql;
    SqlType type;
    bool column = false; // a table column: it carries its own collation
    std::optional<Value> constant;
    bool aggregate = false;
    // For a decimal or money expression whose value may have more digits than a double holds:
    // SQL giving it exactly (as the engine's exact blob when it has more than 15 digits), for
    // the functions that read it (tsql_xdecop, tsql_xcast, tsql_store, tsql_sum, ...); sql gives
    // it as it may be stored or returned, refused past 15 digits. Empty when sql is exact.
    QString exact;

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
    bool oneRow = false; // an aggregate without GROUP BY, or TOP 1: never more than one row
};

// Small helpers shared by the passes (in genexpressions.cpp).
bool isAggregateName(const QString &f);
QString literalSql(const Value &v);
QString exactSql(const Typed &t);
bool isDecimalOrMoney(const SqlType &t);
Typed constantTyped(const Value &v, const SqlType &type, const SqlError &refusal);
QString typeArguments(const SqlType &t);
[[noreturn]] void unsupported(const QString &what, const Position &at);
bool sameStorage(const SqlType &from, const SqlType &to);

class Generator {
public:
    explicit Generator(NameResolver &resolver) : m_resolver(resolver) {}

    Translation run(const Statement &statement);

private:
    // genexpressions.cpp
    // --- conversions -------------------------------------------------------------------------
    Typed convert(const Typed &e, const SqlType &to, int style = -1);
    Typed asString(const Typed &e);
    Typed asInt(const Typed &e);
    Typed asDateTime(const Typed &e);
    static QString collated(const Typed &e);
    bool align(Typed &a, Typed &b);
    Typed comparison(Typed a, const QString &op, Typed b);

    // --- expressions -------------------------------------------------------------------------
    Typed expr(const Expr &e, const Scope *scope);
    Typed literal(const Expr &e);
    static SqlError moreDigitsThanADouble(const Position &at);
    static Typed decimalLiteral(const Expr &e, const SqlType &type, int scale);
    Typed parameter(const Expr &e);
    Typed variable(const Expr &e);
    Typed column(const Expr &e, const Scope *scope);
    Typed unary(const Expr &e, const Scope *scope);
    Typed binary(const Expr &e, const Scope *scope);
    Typed operation(const Expr &e, Typed a, Typed b);
    static QString constantDigits(const Typed &t);
    Typed arithmetic(const QString &op, Typed a, Typed b, const SqlType &higher, bool aggregate);
    static QString decimalOperation(const QString &op, const QString &a, const QString &b, const SqlType &type, bool exact);
    Typed cast(const Expr &e, const Scope *scope);
    Typed caseExpr(const Expr &e, const Scope *scope);
    Typed isNull(const Expr &e, const Scope *scope);
    Typed like(const Expr &e, const Scope *scope);
    Typed between(const Expr &e, const Scope *scope);
    static bool isLargeText(const SqlType &t);
    static void checkSortable(const Typed &t);
    Typed inList(const Expr &e, const Scope *scope);
    Typed inSelect(const Expr &e, const Scope *scope);
    Typed exists(const Expr &e, const Scope *scope);
    static void checkSubqueryOrder(const Select &s);
    Typed subquery(const Expr &e, const Scope *scope);

    // --- functions ---------------------------------------------------------------------------
    static void checkDatePart(const Expr &e, const SqlType &type);
    void expectArguments(const Expr &e, size_t low, size_t high);
    Typed function(const Expr &e, const Scope *scope);

    // --- conditions and values ---------------------------------------------------------------
    static bool isPredicate(const Expr &e);
    static void checkValue(const Expr &e);
    static void checkCondition(const Expr &e);
    Typed value(const Expr &e, const Scope *scope);
    QString condition(const Expr &e, const Scope *scope, bool aggregateAllowed = false);

    // genqueries.cpp
    // --- grouping ----------------------------------------------------------------------------
    static bool hasSubquery(const Expr &e);
    static bool hasAggregate(const Expr &e);
    static bool ownColumn(const Expr &e, const Scope *scope, int *sourceIndex, int *columnIndex);
    static bool sameExpr(const Expr &a, const Expr &b, const Scope *scope);
    static QString ungroupedColumn(const Expr &e, const Scope *scope, const std::vector<ExprPtr> &groups);
    void checkGrouping(const Select &s, const Scope *scope, const std::vector<ResultColumn> &columns);

    // --- SELECT ------------------------------------------------------------------------------
    QString addSource(const TableRef &ref, Scope &scope);
    QStringList fromClause(const std::vector<FromItem> &from, Scope &scope);
    SelectResult select(const Select &s, const Scope *parent, bool topLevel);
    QString limit(const Select &s);
    QString orderBy(const Select &s, const std::vector<ResultColumn> &columns, const Scope *scope,
                    const QStringList *distinctItems = nullptr);
    SelectResult unionSelect(const Select &first, const Scope *parent, bool exactOutputs);
    SelectResult selectNoUnion(const Select &s, const Scope *parent);

    // gendatachanges.cpp
    // --- INSERT, UPDATE, DELETE ----------------------------------------------------------------
    Typed columnDefault(const ColumnInfo &c);
    Typed stored(const Typed &value, const ColumnInfo &c);
    Translation insert(const InsertStatement &s);
    TableInfo writableTable(const ObjectName &name);
    Source tableSource(const TableInfo &table, const ObjectName &name);
    Translation update(const UpdateStatement &s);
    const TableRef *updatedSource(const UpdateStatement &s, const Scope &scope, int *index);
    static QString rowidName(const TableInfo &table);
    static RowMove rowMove(const TableInfo &table, const QString &rowid, const QString &rowidValue, const QString &alias,
                           const std::vector<QString> &newValues, const QString &rows);
    Translation remove(const DeleteStatement &s);

    struct OuterReference {
        const Scope *scope;
        int source;
        int column;
    };
    std::vector<OuterReference> m_outerReferences; // columns of an enclosing query a subquery uses

    NameResolver &m_resolver;
    QStringList m_parameters;
    QSet<QString> m_schemas;
    int m_aliases = 0;
    // The next select() is the source of an INSERT: its values go exactly to tsql_store, which
    // rounds them to their columns (only that query's own list, not its subqueries').
    bool m_exactOutputs = false;
};

} // namespace sql::embedded::generation
