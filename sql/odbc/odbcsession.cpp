#include "sql/session.h"
#include "sql/sqlerror.h"

namespace sql::odbc {

std::unique_ptr<Session> open(const ConnectionSettings &, int)
{
    throw SqlError(QStringLiteral("The ODBC engine is being built"));
}

} // namespace sql::odbc
