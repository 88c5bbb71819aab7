#pragma once
// A database connection in place of ADO's TADOConnection: the Data Source chooses the engine,
// "(embedded)" the installation's embedded server, a DSN an ODBC data source, anything else a
// SQL Server through unixODBC and FreeTDS.
#include "recordset.h"
#include <QString>
#include <QVariantMap>
#include <memory>

namespace sql {

class Session;

// Named parameters, without the colon: {{"marca", "ACME"}}. A statement refers to them as :marca.
using Params = QVariantMap;

class Connection {
public:
    Connection();
    explicit Connection(const QString &connectionString);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectionString(const QString &text); // closes the connection first
    QString connectionString() const;

    // 0 means no limit. The connect limit defaults to the string's "Connect Timeout" or 15 s.
    void setConnectTimeout(int seconds);
    void setCommandTimeout(int seconds);

    // Throws SqlError with the server's or driver's message.
    void open();
    void close();
    bool isOpen() const;

    // Runs a statement or a batch; returns the rows affected by the last statement (-1 unknown).
    int execute(const QString &statement, const Params &params = {});
    // Runs a query and returns its whole result (the first result set of the batch).
    RecordSet query(const QString &statement, const Params &params = {});
    // Runs a query and reads its rows one by one.
    std::unique_ptr<RowStream> stream(const QString &statement, const Params &params = {});

private:
    QString m_connectionString;
    int m_connectTimeout = -1;
    int m_commandTimeout = 0;
    std::unique_ptr<Session> m_session;
};

} // namespace sql
