#pragma once
// Dorvik's settings: the keys SERVER and DATABASE of section CONEXAO of config.ini beside the
// program, and the connection string built from them.
#include <QString>
#include <optional>

namespace dorvik {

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
