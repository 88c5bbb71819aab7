#pragma once
// SQL Server discovery with the SQL Server Resolution Protocol (UDP 1434), in place of the OLE DB
// enumerator. It asks one address: the browse address of the installation settings, or
// 127.0.0.1 when none is configured. It never broadcasts on its own.
#include <QList>
#include <QString>

namespace platform {

struct SqlServerSource {
    QString name; // SOURCES_NAME: HOST for a default instance, HOST\INSTANCE otherwise
    int type = 1; // SOURCES_TYPE: 1, a data source
};

struct BrowseOptions {
    QString address;      // empty: 127.0.0.1
    quint16 port = 1434;
    int waitMilliseconds = 1000; // how long answers are collected
};

// The options that the installation settings give: their browse address, or 127.0.0.1 when they
// name none. Throws InstallationError as Installation::current() does.
BrowseOptions installationBrowseOptions();

// Sends CLNT_BCAST_EX (0x02) once and collects SVR_RESP answers until the wait ends, in the order
// received, duplicates kept. Malformed, truncated or oversized answers are skipped.
QList<SqlServerSource> browseSqlServers(const BrowseOptions &options);

// Parses one SVR_RESP datagram into sources; empty when malformed. Exposed for tests.
QList<SqlServerSource> parseServerResponse(const QByteArray &datagram);

} // namespace platform
