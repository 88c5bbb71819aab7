#pragma once
#include "platform/errors.h"

namespace sql {

// A database error. The message is the server's or the driver's own text ("Invalid object name
// 'x'.", "Login failed for user 'vidora'."), shown to the user as it stands; it never holds a
// password. number is SQL Server's message number where known (208, 18456, 4060...), else 0.
class SqlError : public platform::Error {
public:
    explicit SqlError(const QString &message, int number = 0) : platform::Error(message), m_number(number) {}
    int number() const { return m_number; }

    // A query run on a statement that returns no rows at all.
    static SqlError noResultSet() { return SqlError(QStringLiteral("CommandText does not return a result set")); }
    // A field asked for by a name that the result does not hold.
    static SqlError fieldNotFound(const QString &name) { return SqlError(QStringLiteral("Field '%1' not found").arg(name)); }

private:
    int m_number;
};

} // namespace sql
