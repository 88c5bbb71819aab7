#pragma once
// SQLite access and the engine's own bookkeeping tables.
//
// Each database (one SQLite file) holds, beside the user's tables:
//   __tsql_tables   one row per table: id (the object id), name, creation date
//   __tsql_columns  the T-SQL declaration of every column (type, length, identity, default)
//   __tsql_users    database users and the login each belongs to
//   __tsql_roles    database role memberships
//   __tsql_constraints  the PRIMARY KEY and UNIQUE constraints given a name (CONSTRAINT name):
//                   id, table, name, xtype (PK or UQ), columns; missing from a database made
//                   before it was kept, which reads as holding none
// The master database's file (master.sqlite) also holds the server catalog:
//   __tsql_databases  name, id, file (relative to the server folder when inside it), date
//   __tsql_logins     name, kind (S sql, U windows), salt, hash, iterations, default database
//   __tsql_srvroles   server role memberships
// Names starting with "__" are the engine's: never shown to, nor created by, a statement.
#include "sqltypes.h"
#include "statementcache.h"
#include "sql/sqlerror.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql::embedded {

// The schema of a database that a kept statement reads changed after it was prepared (see
// statementcache.h); nothing ran.
class SchemaChanged : public SqlError {
public:
    using SqlError::SqlError;
};

// A duplicate key (2627 or 2601) as SQLite reported it: the table, named alone, and the key's
// columns. The constraint is the one of the first table of that name in SQLite's order of search;
// a statement that knows the database it wrote names that database's instead.
class KeyViolation : public SqlError {
public:
    KeyViolation(const SqlError &error, const QString &table, const QStringList &columns)
        : SqlError(error), m_table(table), m_columns(columns) {}
    const QString &table() const { return m_table; }
    const QStringList &columns() const { return m_columns; }

private:
    QString m_table;
    QStringList m_columns;
};

// A prepared SQLite statement that finalizes itself.
class Query {
public:
    Query(sqlite3 *db, const QString &sql);
    // Runs a kept statement; release() hands it back.
    Query(sqlite3 *db, PreparedStatement kept);
    // Runs sql with the statement kept in cache, and gives it back there at the end; a null
    // cache prepares sql for this query alone.
    Query(sqlite3 *db, StatementCache *cache, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void bind(int index, const QVariant &value); // 1-based
    bool step();                                 // true while a row is there; throws SqlError (SchemaChanged)
    void reset();
    PreparedStatement release();                 // reset, without bindings, to be kept
    int columnCount() const;
    Value value(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    StatementCache *m_cache = nullptr;
    QString m_sql; // its key there
};

// Runs SQL without results; throws SqlError with SQLite's text.
void execSql(sqlite3 *db, const QString &sql);
// Turns the last SQLite error of db into SqlError, mapping the engine's own function errors and
// SQLite's constraint texts to SQL Server's numbers and messages, and a failed write (a full disk)
// to the operating system's error with the files it concerns.
[[noreturn]] void throwSqliteError(sqlite3 *db, int code);
// ATTACH DATABASE path AS schema; a failure to write (a WAL database's index file on a full disk)
// names the file.
void attachDatabase(sqlite3 *db, const QString &path, const QString &schema);
// The system error behind SQLite's last failure on db when it failed to write its files (ENOSPC
// for a full disk), else 0.
int writeFailureOf(sqlite3 *db);

QString quoteIdentifier(const QString &name); // "name" with inner quotes doubled
QString quoteString(const QString &text);     // 'text' with inner quotes doubled

struct ColumnInfo {
    QString name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    QString defaultSql;
};

struct TableInfo {
    QString schema; // the SQLite schema it lives in ("temp" for #tables)
    QString name;   // as created
    qint64 id = 0;
    std::vector<ColumnInfo> columns;
    // SQLite numbers a row of an empty table 1 at least, whatever the sequence says: an INSERT
    // gives a table whose next identity value is below 1 its values itself.
    bool identityBelowOne = false;
    QString fromSql; // what a FROM clause names: "schema"."name", or a subquery for catalog views
    int columnIndex(const QString &column) const; // without regard to case; -1 when missing
    const ColumnInfo *identityColumn() const;
};

namespace catalog {

// Creates the bookkeeping tables in a schema when missing.
void ensureDatabaseTables(sqlite3 *db, const QString &schema);
void ensureServerTables(sqlite3 *db, const QString &schema);

// kept, when given, keeps the look-ups' statements.
std::optional<TableInfo> findTable(sqlite3 *db, const QString &schema, const QString &name, StatementCache *kept = nullptr);
void addTable(sqlite3 *db, const QString &schema, TableInfo &table);
void removeTable(sqlite3 *db, const QString &schema, qint64 id);
int schemaVersion(sqlite3 *db, const QString &schema, StatementCache *kept = nullptr);

// A PRIMARY KEY or UNIQUE constraint given a name. Its id comes from the tables' sequence, so no
// table has it too.
struct KeyConstraint {
    qint64 id = 0;
    QString name;
    QString xtype; // "PK" or "UQ", as sysobjects says
    qint64 tableId = 0;
    QStringList columns; // as the table declares them
};
void addKeyConstraint(sqlite3 *db, const QString &schema, KeyConstraint &constraint);
bool holdsKeyConstraints(sqlite3 *db, const QString &schema);
std::optional<KeyConstraint> findKeyConstraint(sqlite3 *db, const QString &schema, const QString &name);
// The constraint of the table named table whose key is columns, when it was given a name.
std::optional<KeyConstraint> keyConstraintOf(sqlite3 *db, const QString &schema, const QString &table, const QStringList &columns);

} // namespace catalog
} // namespace sql::embedded
