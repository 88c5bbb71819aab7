#include "platform/odbcsources.h"
#include "platform/errors.h"

namespace platform {

QString OdbcDataSources::sqlServerDriverName() { return QStringLiteral("FreeTDS"); }
bool OdbcDataSources::exists(const QString &) { return false; }
std::optional<QString> OdbcDataSources::value(const QString &, const QString &) { return std::nullopt; }
void OdbcDataSources::setValue(const QString &, const QString &, const QString &) { throw Error(QStringLiteral("ODBC data sources are not available yet")); }
QStringList OdbcDataSources::listed() { return {}; }

} // namespace platform
