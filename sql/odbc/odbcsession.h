#pragma once
// The ODBC engine: a session over a unixODBC connection (FreeTDS for SQL Server, or whatever
// driver a data source names).
#include "sql/session.h"

namespace sql::odbc {

// Connects with SQLDriverConnect on an ODBC connection string as given (braced values). The
// login limit is in seconds, 0 for none. secret, when not empty, is scrubbed from any message.
// Throws SqlError with the driver's or server's message.
std::unique_ptr<Session> connect(const QString &odbcConnectionString, int loginTimeoutSeconds,
                                 const QString &secret = QString());

// The connection string for an ODBC data source: DSN, and the login unless integrated.
QString dataSourceConnectionString(const ConnectionSettings &settings);

// A diagnostic text without the "[vendor][driver]" prefixes the ODBC stack puts before the
// server's own message.
QString withoutVendorPrefixes(const QString &text);

} // namespace sql::odbc
