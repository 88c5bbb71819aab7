#pragma once
// What an engine offers a Connection. One session is one open connection to a server.
#include "connection.h"
#include "connectionstring.h"

namespace sql {

class Session {
public:
    virtual ~Session();
    virtual int execute(const QString &statement, const Params &params) = 0;
    virtual RecordSet query(const QString &statement, const Params &params) = 0;
    virtual std::unique_ptr<RowStream> stream(const QString &statement, const Params &params) = 0;
    virtual void setCommandTimeout(int seconds) = 0;
};

namespace odbc {
// A SQL Server through FreeTDS, or an ODBC data source (settings.dsn).
std::unique_ptr<Session> open(const ConnectionSettings &settings, int connectTimeoutSeconds);
}

namespace embedded {
// The embedded server in serverFolder, logged in as the settings say.
std::unique_ptr<Session> open(const QString &serverFolder, const ConnectionSettings &settings);
}

} // namespace sql
