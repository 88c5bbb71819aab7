#include "platform/sqlserverbrowser.h"

namespace platform {

QList<SqlServerSource> browseSqlServers(const BrowseOptions &) { return {}; }
QList<SqlServerSource> parseServerResponse(const QByteArray &) { return {}; }

} // namespace platform
