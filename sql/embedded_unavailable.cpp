// Linked only into builds without the embedded engine, so that "(embedded)" fails with a clear
// message instead of a missing symbol.
#include "session.h"
#include "sqlerror.h"

namespace sql::embedded {

std::unique_ptr<Session> open(const QString &, const ConnectionSettings &)
{
    throw SqlError(QStringLiteral("The embedded engine is not available"));
}

} // namespace sql::embedded
