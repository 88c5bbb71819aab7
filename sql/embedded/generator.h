#pragma once
// The typed tree into SQLite SQL, one function per node kind. Names are resolved against the
// databases' tables, every expression gets its SQL Server type, and where SQL Server and SQLite
// differ (string +, implicit conversion, collation, LIKE, functions) the SQL calls the engine's
// own functions. What cannot be expressed fails with "... is not supported by the embedded engine."
#include "ast.h"
#include "catalog.h"
#include <QStringList>
#include <optional>

namespace sql::embedded {

// What the generator asks of the session about names.
class NameResolver {
public:
    virtual ~NameResolver() = default;
    // The table or catalog view a name means; throws 208 "Invalid object name" when none.
    virtual TableInfo table(const ObjectName &name) = 0;
    virtual bool tableExists(const ObjectName &name) = 0;
    // OBJECT_ID: the id of the table or named PRIMARY KEY or UNIQUE constraint a name means, of
    // the kind type gives ("U", "PK", "UQ") unless it is empty; none when there is no such object.
    virtual std::optional<qint64> objectId(const ObjectName &name, const QString &type) = 0;
    virtual QString currentDatabase() const = 0;
    virtual QString loginName() const = 0;
    virtual DateFormat dateFormat() const = 0;
};

struct ResultColumn {
    QString name;
    SqlType type;
};

// An UPDATE applied by moving its rows out and back in: SQLite judges a unique key row by row,
// SQL Server once every row of the statement has changed (set id = id + 1, two codes swapped).
struct RowMove {
    QString workTable; // CREATE TEMP TABLE IF NOT EXISTS: the changed rows, rowid first
    QString fill;      // the changed rows with their new values, read before anything changes
    QString remove;    // the old rows out of the table
    QString restore;   // the new rows back in, under their old rowids: keys checked here
    QString clear;     // the work table emptied
    QString refusal;   // when the rows cannot be moved: what is not supported
};

struct Translation {
    QString sql;
    QStringList parameters;            // the names bound to ?1, ?2, ... (lower case)
    std::vector<ResultColumn> columns; // of a query
    bool returnsRows = false;
    QStringList schemas;               // SQLite schemas whose tables it reads or writes
    QString statementName;             // INSERT, UPDATE, DELETE, SELECT: for messages
    QString targetTable;               // of an INSERT or UPDATE
    QString targetSchema;              // the SQLite schema of targetTable
    bool identityInsert = false;       // an INSERT into a table with an identity column
    RowMove rowMove;                   // of an UPDATE; run when a unique key refuses sql (empty: never)
};

// SELECT, INSERT, UPDATE, DELETE.
Translation translate(const Statement &statement, NameResolver &resolver);

// The SQLite CREATE TABLE for a table whose columns are given (types resolved), followed by the
// CREATE UNIQUE INDEX of a primary key declared beside an identity column.
QString createTableSql(const QString &schema, const QString &name, const std::vector<ColumnInfo> &columns,
                       const QStringList &primaryKey, const std::vector<QStringList> &uniques);

// SQLite lets a unique key hold any number of NULLs; SQL Server takes NULL as one more value:
// two rows whose key is equal, NULLs in the same places, are duplicates. The SQLite CREATE UNIQUE
// INDEX named indexName, beside the key's own unique index, over the rows with a NULL in the key
// only: empty when no column of the key takes NULL.
QString nullKeyIndexSql(const QString &schema, const QString &table, const std::vector<ColumnInfo> &columns,
                        const QStringList &key, const QString &indexName);

// The SQLite storage declaration of a column type ("TEXT COLLATE TSQL", "INTEGER", ...).
QString storageDeclaration(const SqlType &type);

} // namespace sql::embedded
