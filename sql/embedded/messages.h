#pragma once
// SQL Server's own messages for the failures the programs meet, one place for each text.
#include "sql/sqlerror.h"
#include <QString>
#include <cstring>

namespace sql::embedded::messages {

inline SqlError error(int number, const QString &text) { return SqlError(text, number); }

inline SqlError invalidObjectName(const QString &name)
{
    return error(208, QStringLiteral("Invalid object name '%1'.").arg(name));
}
inline SqlError invalidColumnName(const QString &name)
{
    return error(207, QStringLiteral("Invalid column name '%1'.").arg(name));
}
inline SqlError ambiguousColumnName(const QString &name)
{
    return error(209, QStringLiteral("Ambiguous column name '%1'.").arg(name));
}
inline SqlError objectExists(const QString &name)
{
    return error(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
}
inline SqlError loginFailed(const QString &user)
{
    return error(18456, QStringLiteral("Login failed for user '%1'.").arg(user));
}
inline SqlError cannotOpenDatabase(const QString &database)
{
    return error(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(database));
}
inline SqlError databaseMissing(const QString &database)
{
    return error(911, QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(database));
}
inline SqlError truncated()
{
    return error(8152, QStringLiteral("String or binary data would be truncated."));
}
inline SqlError conversionToInt(const QString &typeName, const QString &value, const QString &target)
{
    return error(245, QStringLiteral("Conversion failed when converting the %1 value '%2' to data type %3.").arg(typeName, value, target));
}
inline SqlError dateConversion()
{
    return error(241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
}
inline SqlError dateOutOfRange(const QString &from, const QString &to)
{
    return error(242, QStringLiteral("The conversion of a %1 data type to a %2 data type resulted in an out-of-range value.").arg(from, to));
}
inline SqlError moneyConversion()
{
    return error(235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
}
inline SqlError numericConversion(const QString &from, const QString &to)
{
    return error(8114, QStringLiteral("Error converting data type %1 to %2.").arg(from, to));
}
inline SqlError operandClash(const QString &type, const QString &other)
{
    return error(206, QStringLiteral("Operand type clash: %1 is incompatible with %2").arg(type, other));
}
// operatorName as SQL Server words it: "equal to", "modulo".
inline SqlError incompatibleOperator(const QString &a, const QString &b, const QString &operatorName)
{
    return error(402, QStringLiteral("The data types %1 and %2 are incompatible in the %3 operator.").arg(a, b, operatorName));
}
inline SqlError arithmeticOverflow(const QString &from, const QString &type)
{
    return error(8115, QStringLiteral("Arithmetic overflow error converting %1 to data type %2.").arg(from, type));
}
inline SqlError arithmeticOverflow(const QString &type)
{
    return arithmeticOverflow(QStringLiteral("expression"), type);
}
inline SqlError duplicateKeyForIndex(const QString &table, const QString &index)
{
    return error(1505, QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 'dbo.%1' and the index name '%2'.")
                           .arg(table, index));
}

inline SqlError divideByZero()
{
    return error(8134, QStringLiteral("Divide by zero error encountered."));
}
inline SqlError identityInsert(const QString &table)
{
    return error(544, QStringLiteral("Cannot insert explicit value for identity column in table '%1' when IDENTITY_INSERT is set to OFF.").arg(table));
}
inline SqlError nullNotAllowed(const QString &column, const QString &table, const QString &statement)
{
    return error(515, QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls. %3 fails.")
                          .arg(column, table, statement));
}
inline SqlError duplicateKey(const QString &constraint, const QString &table)
{
    return error(2627, QStringLiteral("Violation of PRIMARY KEY constraint '%1'. Cannot insert duplicate key in object 'dbo.%2'.").arg(constraint, table));
}
inline SqlError duplicateUniqueKey(const QString &constraint, const QString &table)
{
    return error(2627, QStringLiteral("Violation of UNIQUE KEY constraint '%1'. Cannot insert duplicate key in object 'dbo.%2'.").arg(constraint, table));
}
inline SqlError duplicateIndexKey(const QString &index, const QString &table)
{
    return error(2601, QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index '%2'.").arg(table, index));
}
inline SqlError columnTwice(const QString &column)
{
    return error(264, QStringLiteral("The column name '%1' is specified more than once in the SET clause or column list of an INSERT. A column cannot be assigned more than one value in the same clause. Modify the clause to make sure that a column is updated only once. If this statement updates or inserts columns into a view, column aliasing can conceal the duplication in your code.").arg(column));
}
inline SqlError subqueryRows()
{
    return error(512, QStringLiteral("Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is used as an expression."));
}
inline SqlError notGrouped(const QString &column, const QString &clause)
{
    return error(clause == QLatin1String("select list") ? 8120 : clause == QLatin1String("HAVING clause") ? 8121 : 8127,
                 QStringLiteral("Column '%1' is invalid in the %2 because it is not contained in either an aggregate function or the GROUP BY clause.").arg(column, clause));
}
inline SqlError orderByNotInDistinct()
{
    return error(145, QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is specified."));
}
inline SqlError aggregateInWhere()
{
    return error(147, QStringLiteral("An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a select list, and the column being aggregated is an outer reference."));
}
inline SqlError aggregateInGroupBy()
{
    return error(144, QStringLiteral("Cannot use an aggregate or a subquery in an expression used for the group by list of a GROUP BY clause."));
}
inline SqlError datediffOverflow()
{
    return error(535, QStringLiteral("The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is too large. Try to use datediff with a less precise datepart."));
}
// SQLite's parser takes about fifty levels of nested operators, far fewer than SQL Server: past
// them the engine refuses the statement in its own words rather than give SQL Server's 191 where
// SQL Server would run it.
inline SqlError nestedTooDeeply()
{
    return error(0, QStringLiteral("A statement nested this deeply is not supported by the embedded engine."));
}

inline SqlError syntaxNear(const QString &text)
{
    return error(102, QStringLiteral("Incorrect syntax near '%1'.").arg(text));
}
inline SqlError invalidLength(const QString &function)
{
    return error(536, QStringLiteral("Invalid length parameter passed to the %1 function.").arg(function));
}
inline SqlError notSupported(const QString &construct)
{
    return error(0, QStringLiteral("%1 is not supported by the embedded engine.").arg(construct));
}
// A decimal that would be stored or returned with more digits than a double holds exactly.
inline SqlError decimalDigits()
{
    return notSupported(QStringLiteral("A decimal value of more than 15 significant digits"));
}
// The refusal of a construct written at a place of the statement.
inline SqlError notSupportedAt(const QString &construct, int line, int column)
{
    return error(0, QStringLiteral("%1 is not supported by the embedded engine (line %2, column %3).").arg(construct, QString::number(line), QString::number(column)));
}
// A text past SQLite's limit on a value's size: SQL Server's (max) texts hold up to 2 GB.
inline SqlError textTooLong(qint64 bytes)
{
    return notSupported(QStringLiteral("A text of more than %1 bytes").arg(bytes));
}
// SQLite's limit on the queries of one compound SELECT; SQL Server has none.
inline SqlError tooManyUnionQueries(int queries)
{
    return notSupported(QStringLiteral("A UNION of more than %1 queries").arg(queries));
}
inline SqlError statementTerminated(const QString &statement)
{
    return error(3013, QStringLiteral("%1 is terminating abnormally.").arg(statement));
}

// The operating system's error as SQL Server reports a failed write of its files (823), with the
// system's own reason, "28(No space left on device)".
inline QString systemError(int error)
{
    return QStringLiteral("%1(%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}
inline SqlError writeFailed(const QString &files, int error)
{
    return messages::error(823, QStringLiteral("The operating system returned error %1 to SQL Server during a write in file %2.")
                                    .arg(systemError(error), files));
}
// A database file that cannot be opened (5120); reason as the system words it, "13(Permission denied)".
inline SqlError cannotOpenPhysicalFile(const QString &file, int code, const QString &reason)
{
    return messages::error(5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error %2: \"%3\".")
                                     .arg(file, QString::number(code), reason));
}
// A write to a database whose file the user may not write (3906).
inline SqlError databaseReadOnly(const QString &database)
{
    return messages::error(3906, QStringLiteral("Failed to update database \"%1\" because the database is read-only.").arg(database));
}
// A database file that is no database or was cut short (5172): property names what is wrong, as
// SQL Server names the parts of its own file header ("FILE SIZE", "PageAudit").
inline SqlError invalidFileHeader(const QString &file, const QString &property)
{
    return messages::error(5172, QStringLiteral("The header for file '%1' is not a valid database file header. The %2 property is incorrect.")
                                     .arg(file, property));
}
// A damaged page found while reading a database whose file header is sound (824); files as for 823.
inline SqlError damagedPage(const QString &files)
{
    return messages::error(824, QStringLiteral("SQL Server detected a logical consistency-based I/O error: damaged page. It occurred during a read"
                                               " in file %1. This is a severe error condition that threatens database integrity and must be"
                                               " corrected immediately.")
                                    .arg(files));
}
// A backup or restore that could not write its file (3202).
inline SqlError deviceWriteFailed(const QString &file, int error, const QString &statement)
{
    return messages::error(3202, QStringLiteral("Write on \"%1\" failed: %2.\n%3 is terminating abnormally.")
                                     .arg(file, systemError(error), statement));
}

} // namespace sql::embedded::messages
