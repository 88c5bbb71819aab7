// The generator: INSERT, UPDATE and DELETE.
#include "generatorstate.h"
#include "messages.h"
#include "parser.h"

namespace sql::embedded::generation {

// --- INSERT, UPDATE, DELETE ----------------------------------------------------------------
Typed Generator::columnDefault(const ColumnInfo &c)
{
    if (c.defaultSql.isEmpty())
        return Typed{QStringLiteral("NULL"), SqlType(BaseType::Null), false, Value::null()};
    const ExprPtr e = parseExpression(c.defaultSql);
    return expr(*e, nullptr);
}

Typed Generator::stored(const Typed &value, const ColumnInfo &c)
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
    return Typed{QStringLiteral("tsql_store(%1, %2, %3)").arg(exactSql(value), typeArguments(value.type), typeArguments(c.type)), c.type};
}

Translation Generator::insert(const InsertStatement &s)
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
            if (std::find(targets.begin(), targets.end(), i) != targets.end())
                throw messages::columnTwice(table.columns[size_t(i)].name);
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
    // SQLite would number the first row of an empty table 1 at least: the identity of a table whose
    // numbers are below 1 is given here, the sequence's last value plus the row's place.
    const ColumnInfo *identity = table.identityColumn();
    const bool numbered = identity && table.identityBelowOne;
    const QString sequence = QStringLiteral("(SELECT seq FROM %1.sqlite_sequence WHERE name = %2)").arg(quoteIdentifier(table.schema), quoteString(table.name));
    auto identityValue = [&](const QString &place) { return sequence + QStringLiteral(" + ") + place; };
    if (numbered)
        names << quoteIdentifier(identity->name);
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
    t.targetSchema = table.schema;
    t.identityInsert = table.identityColumn() != nullptr;
    QString sql = QStringLiteral("INSERT INTO %1").arg(table.fromSql);
    if (!names.isEmpty())
        sql += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
    if (s.defaultValues) {
        const QStringList values = numbered ? QStringList{identityValue(QStringLiteral("1"))} + defaultValues : defaultValues;
        sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES") : QStringLiteral(" VALUES (%1)").arg(values.join(QStringLiteral(", ")));
    } else if (!s.rows.empty()) {
        // The rows of a VALUES list are typed as the UNION ALL of them: a column takes the highest
        // type of its values, and each value is converted to it before it is stored.
        std::vector<std::vector<Typed>> typedRows;
        std::vector<SqlType> common;
        for (const auto &row : s.rows) {
            if (row.size() != targets.size()) {
                if (s.columns.isEmpty())
                    throw messages::error(213, QStringLiteral("Column name or number of supplied values does not match table definition."));
                if (row.size() > targets.size())
                    throw messages::error(110, QStringLiteral("There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement."));
                throw messages::error(109, QStringLiteral("There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement."));
            }
            std::vector<Typed> values;
            for (size_t k = 0; k < row.size(); ++k) {
                values.push_back(value(*row[k], nullptr));
                if (common.size() <= k)
                    common.push_back(values.back().type);
                else
                    common[k] = higherType(common[k], values.back().type);
            }
            typedRows.push_back(std::move(values));
        }
        QStringList rows;
        for (size_t r = 0; r < typedRows.size(); ++r) {
            QStringList values;
            if (numbered)
                values << identityValue(QString::number(r + 1));
            for (size_t k = 0; k < typedRows[r].size(); ++k) {
                const Typed &v = typedRows[r][k];
                values << stored(typedRows.size() > 1 ? convert(v, common[k]) : v, table.columns[size_t(targets[k])]).sql;
            }
            values << defaultValues;
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        sql += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    } else {
        m_exactOutputs = true;
        SelectResult sub = select(*s.select, nullptr, false);
        if (sub.columns.size() != targets.size() && s.columns.isEmpty())
            throw messages::error(213, QStringLiteral("Column name or number of supplied values does not match table definition."));
        if (sub.columns.size() != targets.size())
            throw messages::error(121, QStringLiteral("The select list for the INSERT statement contains %1 items than the insert list. The number of SELECT values must match the number of INSERT columns.")
                                           .arg(sub.columns.size() > targets.size() ? QStringLiteral("more") : QStringLiteral("fewer")));
        QStringList values;
        if (numbered)
            values << identityValue(QStringLiteral("row_number() OVER ()"));
        for (size_t k = 0; k < targets.size(); ++k)
            values << stored(Typed{QStringLiteral("\"c%1\"").arg(k), sub.columns[k].type}, table.columns[size_t(targets[k])]).sql;
        values << defaultValues;
        sql += QStringLiteral(" SELECT %1 FROM (%2) WHERE true").arg(values.join(QStringLiteral(", ")), sub.sql);
    }
    t.sql = sql;
    return t;
}

// The table an INSERT, UPDATE or DELETE changes: a table, never a catalog view.
TableInfo Generator::writableTable(const ObjectName &name)
{
    TableInfo table = m_resolver.table(name);
    if (table.fromSql.startsWith(QLatin1Char('(')))
        unsupported(QStringLiteral("Changing a catalog view"), name.position);
    m_schemas.insert(table.schema);
    return table;
}

Source Generator::tableSource(const TableInfo &table, const ObjectName &name)
{
    Source source;
    source.sqlAlias = QStringLiteral("t%1").arg(++m_aliases);
    source.table = name.name;
    source.realTable = true;
    for (const ColumnInfo &c : table.columns)
        source.columns.push_back(SourceColumn{c.name, quoteIdentifier(c.name), c.type});
    return source;
}

Translation Generator::update(const UpdateStatement &s)
{
    Scope scope;
    TableInfo table;
    int target = 0;         // the source whose rows change
    QStringList fromParts;  // of UPDATE ... FROM
    bool targetInFrom = false;
    if (s.from.empty()) {
        table = writableTable(s.table);
        scope.sources.push_back(tableSource(table, s.table));
    } else {
        fromParts = fromClause(s.from, scope);
        if (const TableRef *ref = updatedSource(s, scope, &target)) {
            if (ref->subquery)
                unsupported(QStringLiteral("Updating a derived table"), ref->position);
            table = writableTable(ref->object);
            targetInFrom = true;
        } else {
            // A table the FROM clause does not name joins it, as SQL Server does.
            table = writableTable(s.table);
            target = int(scope.sources.size());
            scope.sources.push_back(tableSource(table, s.table));
        }
    }
    QStringList sets;
    std::vector<QString> newValues(table.columns.size()); // by column: the SET's value, or empty
    bool readsTables = s.where && hasSubquery(*s.where);
    for (const Assignment &a : s.assignments) {
        const int i = table.columnIndex(a.column);
        if (i < 0)
            throw messages::invalidColumnName(a.column);
        const ColumnInfo &c = table.columns[size_t(i)];
        for (const Assignment &other : s.assignments) {
            if (&other == &a)
                break;
            if (other.column.compare(a.column, Qt::CaseInsensitive) == 0)
                throw messages::columnTwice(c.name);
        }
        if (c.identity)
            throw messages::error(8102, QStringLiteral("Cannot update identity column '%1'.").arg(c.name));
        if (hasAggregate(*a.value))
            throw messages::error(157, QStringLiteral("An aggregate may not appear in the set list of an UPDATE statement."));
        newValues[size_t(i)] = stored(value(*a.value, &scope), c).sql;
        sets << QStringLiteral("%1 = %2").arg(quoteIdentifier(c.name), newValues[size_t(i)]);
        readsTables = readsTables || hasSubquery(*a.value);
    }
    const QString alias = quoteIdentifier(scope.sources[size_t(target)].sqlAlias);
    const QString rowid = rowidName(table);
    const QString where = s.where ? condition(*s.where, &scope) : QString();
    Translation t;
    t.statementName = QStringLiteral("UPDATE");
    t.targetTable = table.name;
    t.targetSchema = table.schema;
    // SQL Server reads every row as it was before the statement. SQLite evaluates the SET list
    // and WHERE of each row as it reaches it, so a subquery over the same table would see
    // rows already changed; with a FROM clause it evaluates them all first, for every row,
    // and then writes. Without a subquery a row reads only itself, before it is written.
    QString rows; // the changed rows with their new values: FROM ... WHERE ... of a SELECT
    if (s.from.empty()) {
        t.sql = QStringLiteral("UPDATE %1 AS %2 SET %3%4%5")
                    .arg(table.fromSql, alias, sets.join(QStringLiteral(", ")),
                         readsTables ? QStringLiteral(" FROM (SELECT 1) AS \"__tsql_snapshot\"") : QString(),
                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        rows = QStringLiteral("%1 AS %2").arg(table.fromSql, alias);
    } else if (targetInFrom) {
        // SQLite's target is another name for the source FROM names, joined on the rowid.
        // SQLite reads a FROM of several tables as a subquery, which hides the rowid: the
        // source gives it as a column of its own.
        if (rowid.isEmpty())
            unsupported(QStringLiteral("UPDATE ... FROM of a table with columns rowid, _rowid_ and oid"), s.position);
        const QString source = QStringLiteral("%1 AS %2").arg(table.fromSql, alias);
        const QString withRowid = QStringLiteral("(SELECT %1 AS \"__tsql_rowid\", * FROM %2) AS %3").arg(rowid, table.fromSql, alias);
        for (QString &part : fromParts)
            part.replace(source, withRowid);
        const QString updated = QStringLiteral("\"__tsql_updated\"");
        const QString join = QStringLiteral("%1.%2 = %3.\"__tsql_rowid\"").arg(updated, rowid, alias);
        t.sql = QStringLiteral("UPDATE %1 AS %2 SET %3 FROM %4 WHERE %5")
                    .arg(table.fromSql, updated, sets.join(QStringLiteral(", ")), fromParts.join(QStringLiteral(", ")),
                         where.isEmpty() ? join : QStringLiteral("%1 AND (%2)").arg(join, where));
        rows = fromParts.join(QStringLiteral(", "));
    } else {
        t.sql = QStringLiteral("UPDATE %1 AS %2 SET %3 FROM %4%5")
                    .arg(table.fromSql, alias, sets.join(QStringLiteral(", ")), fromParts.join(QStringLiteral(", ")),
                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        rows = QStringLiteral("%1 AS %2, %3").arg(table.fromSql, alias, fromParts.join(QStringLiteral(", ")));
    }
    if (!where.isEmpty())
        rows += QStringLiteral(" WHERE ") + where;
    if (rowid.isEmpty())
        t.rowMove.refusal = QStringLiteral("Changing a unique key of a table with columns named rowid, _rowid_ and oid");
    else
        t.rowMove = rowMove(table, rowid, alias + (targetInFrom ? QStringLiteral(".\"__tsql_rowid\"") : QLatin1Char('.') + rowid), alias, newValues, rows);
    return t;
}

// The source of UPDATE ... FROM that the UPDATE names: by its alias, the table written
// without one, or the only reference to the table; null when FROM does not name it.
const TableRef *Generator::updatedSource(const UpdateStatement &s, const Scope &scope, int *index)
{
    std::vector<const TableRef *> refs; // in the order of the scope's sources
    for (const FromItem &item : s.from) {
        refs.push_back(&item.table);
        for (const Join &join : item.joins)
            refs.push_back(&join.table);
    }
    QStringList qualifier{s.table.name};
    if (!s.table.schema.isEmpty() || !s.table.database.isEmpty())
        qualifier.prepend(s.table.schema);
    std::vector<int> named;   // by its alias or without one
    std::vector<int> aliased; // the table under an alias
    for (size_t i = 0; i < scope.sources.size(); ++i) {
        const Source &source = scope.sources[i];
        if (source.matches(qualifier)) {
            named.push_back(int(i));
        } else if (!source.alias.isEmpty() && source.realTable && source.table.compare(s.table.name, Qt::CaseInsensitive) == 0) {
            Source bare = source;
            bare.alias.clear();
            if (bare.matches(qualifier))
                aliased.push_back(int(i));
        }
    }
    const std::vector<int> &found = named.empty() ? aliased : named;
    if (found.empty())
        return nullptr;
    if (found.size() > 1)
        throw messages::error(8154, QStringLiteral("The table '%1' is ambiguous.").arg(s.table.name));
    *index = found.front();
    return refs[size_t(found.front())];
}

// The name of a table's rowid in SQLite (an identity column is the rowid itself); empty when
// the table's columns take every name of it.
QString Generator::rowidName(const TableInfo &table)
{
    if (const ColumnInfo *identity = table.identityColumn())
        return quoteIdentifier(identity->name);
    for (const char *name : {"rowid", "_rowid_", "oid"})
        if (table.columnIndex(QLatin1String(name)) < 0)
            return QLatin1String(name);
    return {};
}

// The rows of an UPDATE moved out of the table and back in with their new values, under the
// same rowids. rows: the FROM and WHERE that give the rows to change, alias naming the table
// there and rowidValue its rowid.
RowMove Generator::rowMove(const TableInfo &table, const QString &rowid, const QString &rowidValue, const QString &alias,
                           const std::vector<QString> &newValues, const QString &rows)
{
    QStringList workColumns{QStringLiteral("rid INTEGER PRIMARY KEY")};
    QStringList workNames{QStringLiteral("rid")};
    QStringList values{rowidValue};
    QStringList columns{rowid};
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnInfo &c = table.columns[i];
        if (c.identity)
            continue;
        const QString name = QStringLiteral("c%1").arg(workNames.size());
        workColumns << name;
        workNames << name;
        values << (newValues[i].isEmpty() ? alias + QLatin1Char('.') + quoteIdentifier(c.name) : newValues[i]);
        columns << quoteIdentifier(c.name);
    }
    // One work table per column count serves every table of that width, made once per connection.
    const QString work = QStringLiteral("temp.\"__tsql_moved_%1\"").arg(workNames.size() - 1);
    RowMove m;
    m.workTable = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"__tsql_moved_%1\" (%2)").arg(QString::number(workNames.size() - 1), workColumns.join(QStringLiteral(", ")));
    // A row FROM joins more than once changes once, as SQLite's UPDATE ... FROM does: the first.
    m.fill = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM %4")
                 .arg(work, workNames.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), rows);
    m.remove = QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT rid FROM %3)").arg(table.fromSql, rowid, work);
    m.restore = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4").arg(table.fromSql, columns.join(QStringLiteral(", ")), workNames.join(QStringLiteral(", ")), work);
    m.clear = QStringLiteral("DELETE FROM %1").arg(work);
    return m;
}

Translation Generator::remove(const DeleteStatement &s)
{
    const TableInfo table = writableTable(s.table);
    Scope scope;
    scope.sources.push_back(tableSource(table, s.table));
    Translation t;
    t.statementName = QStringLiteral("DELETE");
    t.targetTable = table.name;
    t.sql = QStringLiteral("DELETE FROM %1 AS %2").arg(table.fromSql, quoteIdentifier(scope.sources[0].sqlAlias));
    if (s.where)
        t.sql += QStringLiteral(" WHERE ") + condition(*s.where, &scope);
    return t;
}

} // namespace sql::embedded::generation
