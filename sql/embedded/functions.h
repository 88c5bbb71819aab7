#pragma once
// SQL Server's functions, comparisons and conversions as SQLite functions and one collation,
// registered on every connection the engine opens.
//
// Errors leave a function as SQLite errors whose text is "\x01<number>\x01<message>", so that
// the session can give SQL Server's number back (see decodeFunctionError).
#include "sqltypes.h"
#include "sql/sqlerror.h"
#include <QStringList>
#include <QDateTime>
#include <QString>
#include <optional>
#include <functional>

struct sqlite3;

namespace sql::embedded {

// What the functions read of their session.
struct FunctionState {
    DateFormat dateFormat = DateFormat::mdy;
    QDateTime now; // GETDATE() of the running statement: one value per statement, as SQL Server gives it
    // Gives now when a statement first asks for it (now invalid), so that a statement without
    // GETDATE() never reads the clock.
    std::function<QDateTime()> clock;
    std::optional<qint64> lastIdentity; // SCOPE_IDENTITY(): the identity of the connection's last insert, if any
    // @@IDENTITY: the same, but none again after an INSERT that inserted no identity value.
    std::optional<qint64> statementIdentity;
};

// The collation every text column and comparison uses: SQL_Latin1_General_CP1_CI_AS in
// miniature: letters compare without regard to case but with regard to accents, accented
// letters sort beside their base letter, and trailing blanks do not count.
inline constexpr const char *collationName = "TSQL";

void registerFunctions(sqlite3 *db, FunctionState *state);

// Compares two texts as the collation does (<0, 0, >0).
int compareText(const QString &a, const QString &b);
// T-SQL LIKE: % _ [set] [^set] [a-f], case-insensitive, accent-sensitive; escape may be null.
// The value's trailing blanks do not count, unless blanksCount (Unicode data).
bool likeMatch(const QString &value, const QString &pattern, QChar escape = QChar(), bool blanksCount = false);

// SQL Server's 2627 or 2601 for SQLite's "UNIQUE constraint failed: table.a, table.b": a
// PRIMARY KEY or UNIQUE constraint names its kind, a unique index its name. The table is the one
// of the SQLite schema given, or when none is, the first of that name in SQLite's order of search.
SqlError uniqueViolation(sqlite3 *db, const QString &schema, const QString &table, const QStringList &columns);

// The name SQL Server's message gives a UNIQUE constraint (SQL Server makes one up with a hash).
QString uniqueConstraintName(const QString &table, const QStringList &columns);

// The SQLite unique index that holds a PRIMARY KEY declared beside an identity column (the
// identity is SQLite's own primary key).
QString primaryKeyIndexName(const QString &table);

// The SQLite index that holds a unique key's rows with a NULL (see nullKeyIndexSql): its name
// carries what SQL Server's message needs, origin 'u' for a UNIQUE constraint named name, 'c' for
// the unique index name of CREATE INDEX.
QString nullKeyIndexName(QChar origin, const QString &table, const QString &name);
// SQL Server's 2627 or 2601 for SQLite's "UNIQUE constraint failed: index '<indexName>'" when the
// index is such an index; nothing otherwise.
std::optional<SqlError> nullKeyViolation(const QString &indexName);

// The CHECK that holds an identity column (SQLite's rowid) to its type's range: its name carries
// the type for SQL Server's 8115.
QString identityRangeName(const SqlType &type);
// SQL Server's 8115 for SQLite's "CHECK constraint failed: <name>" when the CHECK is such a one.
std::optional<SqlError> identityRangeViolation(const QString &name);

// The full name of a date part written in full or abbreviated, as DATEADD lists them (w is
// weekday, mcs microsecond); empty for a word that names none. Each function then takes the
// parts its own page lists.
QString datePartName(const QString &written);

// An SQLite error text produced by a function: true and the number and message when it is one.
bool decodeFunctionError(const QString &text, int *number, QString *message);

} // namespace sql::embedded
