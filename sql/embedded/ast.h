#pragma once
// The typed tree of the T-SQL subset: what the parser builds and the generator reads.
#include "sqltypes.h"
#include "tokenizer.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace sql::embedded {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Literal,   // text holds the value; literal says which kind
    Column,    // parts: [db, schema, table, column] as written (1 to 4 parts)
    Parameter, // :name
    Variable,  // @name (only as EXEC arguments)
    Unary,     // op: "-", "+", "~", "NOT"
    Binary,    // op: + - * / % = <> < > <= >= AND OR
    Function,  // name, args; star for COUNT(*); distinct for COUNT(DISTINCT x)
    Cast,      // CAST(x AS t) and CONVERT(t, x[, style]): args[0] value, args[1] style
    Case,      // args: [operand?] when/then pairs, else; hasOperand/hasElse
    IsNull,    // x IS [NOT] NULL
    Like,      // args: value, pattern[, escape]
    Between,   // args: value, low, high
    InList,    // args: value, items...
    InSelect,  // args: value; subquery
    Exists,    // subquery
    Subquery   // scalar subquery
};

enum class LiteralKind { String, NString, Integer, Decimal, Float, Money, Null };

struct Expr {
    ExprKind kind = ExprKind::Literal;
    Position position;
    QString text;             // literal value, operator, function name, parameter name
    LiteralKind literal = LiteralKind::Null;
    QStringList parts;        // column name parts
    std::vector<ExprPtr> args;
    std::shared_ptr<Select> subquery;
    SqlType castType;         // CAST/CONVERT target
    bool lengthGiven = false; // CONVERT(varchar, x) versus CONVERT(varchar(10), x)
    bool negated = false;     // NOT LIKE, NOT IN, NOT BETWEEN, IS NOT NULL
    bool distinct = false;
    bool star = false;
    bool hasOperand = false;
    bool hasElse = false;
};

struct ObjectName {
    QString database; // empty: the current one
    QString schema;   // empty or dbo
    QString name;
    Position position;
    QString written() const; // as written, for messages
};

struct TableRef {
    ObjectName object;
    std::shared_ptr<Select> subquery; // a derived table
    QString alias;
    Position position;
};

enum class JoinKind { Inner, Left, Right, Full, Cross };

struct Join {
    JoinKind kind = JoinKind::Inner;
    TableRef table;
    ExprPtr on;
};

struct FromItem {
    TableRef table;
    std::vector<Join> joins;
};

struct SelectItem {
    ExprPtr expr;      // null for *
    QString alias;
    bool star = false;
    QString starQualifier; // t.* : "t"
    Position position;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    bool distinct = false;
    ExprPtr top;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
    // UNION [ALL] chain
    std::shared_ptr<Select> unionNext;
    bool unionAll = false;
};

struct ColumnDef {
    QString name;
    SqlType type;
    bool nullable = true;
    bool notNullGiven = false;
    bool identity = false;
    // IDENTITY(seed, increment) as written: empty for a number past bigint's range.
    std::optional<qint64> identitySeed = 1;
    std::optional<qint64> identityStep = 1;
    Position identitySeedPosition;
    bool primaryKey = false;
    QString primaryKeyName; // CONSTRAINT name PRIMARY KEY; empty when none is given
    bool unique = false;
    QString uniqueName;     // CONSTRAINT name UNIQUE
    QString defaultSql; // the DEFAULT expression's T-SQL text
    Position position;
};

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    DropTable,
    CreateIndex,
    Use,
    CreateLogin,
    CreateUser,
    Exec,
    RestoreFileList,
    RestoreDatabase,
    BackupDatabase,
    Set,
    CreateDatabase,
    DropDatabase,
    Empty
};

struct Statement {
    StatementKind kind = StatementKind::Empty;
    Position position;
    QString sourceText;
    virtual ~Statement() = default;
};
using StatementPtr = std::unique_ptr<Statement>;

struct SelectStatement : Statement {
    std::shared_ptr<Select> select;
};

struct InsertStatement : Statement {
    ObjectName table;
    QStringList columns;
    std::vector<std::vector<ExprPtr>> rows; // VALUES
    std::shared_ptr<Select> select;         // INSERT ... SELECT
    bool defaultValues = false;
};

struct Assignment {
    QString column;
    ExprPtr value;
    Position position;
};

struct UpdateStatement : Statement {
    ObjectName table; // the table, or the alias of one in from
    std::vector<Assignment> assignments;
    std::vector<FromItem> from;
    ExprPtr where;
};

struct DeleteStatement : Statement {
    ObjectName table;
    ExprPtr where;
};

struct UniqueDef { // a table-level UNIQUE (a, b)
    QString name;        // CONSTRAINT name; empty when none is given
    QStringList columns;
};

struct CreateTableStatement : Statement {
    ObjectName table;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;  // table-level PRIMARY KEY (a, b)
    QString primaryKeyName;
    std::vector<UniqueDef> uniques;
};

struct DropTableStatement : Statement {
    std::vector<ObjectName> tables;
    bool ifExists = false;
};

struct CreateIndexStatement : Statement {
    QString name;
    ObjectName table;
    QStringList columns;
    std::vector<bool> descending;
    bool unique = false;
};

struct NameStatement : Statement { // USE db, CREATE DATABASE, DROP DATABASE
    QString name;
};

struct CreateLoginStatement : Statement {
    QString name;
    QString password;
    QString defaultDatabase;
    bool windows = false;
};

struct CreateUserStatement : Statement {
    QString name;
    QString login;
    bool withoutLogin = false;
};

struct ExecArgument {
    QString name; // @name or empty
    ExprPtr value;
};

struct ExecStatement : Statement {
    QString procedure; // last part of the name, lower case
    QString written;
    std::vector<ExecArgument> arguments;
};

struct MoveClause {
    QString logical;
    QString path;
};

struct RestoreStatement : Statement {
    QString database; // RESTORE DATABASE only
    QString disk;
    std::vector<MoveClause> moves;
    bool replace = false;
    int file = 1;
};

struct BackupStatement : Statement {
    QString database;
    QString disk;
    bool init = false;
};

struct SetStatement : Statement {
    QString option; // lower case
    QString value;  // lower case: on/off/mdy...
};

} // namespace sql::embedded
