#pragma once
// System ODBC data sources, through unixODBC's installer API (odbc.ini is the registry of the
// Linux ODBC stack; ODBCSYSINI says where it is).
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

class OdbcDataSources {
public:
    // The driver name that the "SQL Server" driver of Windows becomes here: FreeTDS, as
    // registered in odbcinst.ini.
    static QString sqlServerDriverName(); // "FreeTDS"

    // "The key exists": the data source has a section in the system odbc.ini.
    static bool exists(const QString &name);
    // A value of the data source, or nullopt when the section or key is missing.
    static std::optional<QString> value(const QString &name, const QString &key);
    // Writes one value (creating the section when missing). Throws platform::Error with the
    // installer's message when the write is refused; what was there before stays.
    static void setValue(const QString &name, const QString &key, const QString &value);
    // The names listed in the section "ODBC Data Sources".
    static QStringList listed();
};

} // namespace platform
