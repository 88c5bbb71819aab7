#pragma once
// Dorvik's settings: the keys SERVER and DATABASE of section CONEXAO of config.ini beside the
// program, and the connection string built from them.
#include <QString>
#include <optional>

namespace dorvik {

// The connection's limits: 15 s to connect and 30 s for each statement, so a server that stops
// answering ends a lookup or a label run with a time-out instead of freezing the window.
constexpr int kConnectTimeoutSeconds = 15;
constexpr int kCommandTimeoutSeconds = 30;

struct ConexaoSettings {
    QString server;
    QString database;
};

// Reads the two keys (empty when missing) from config.ini in folder, the file name matched
// without regard to case. std::nullopt when there is no such file.
std::optional<ConexaoSettings> readConexaoSettings(const QString &folder);

// The connection string as user vidora with the given password; server and database go in as
// they stand, quoted only where a ';', a quote or an outer blank would otherwise change the string.
QString connectionString(const ConexaoSettings &settings, const QString &password);

} // namespace dorvik
