#pragma once
// ADO-style connection strings ("Provider=SQLOLEDB.1;Password=...;Persist Security Info=True;...").
#include <QMap>
#include <QString>

namespace sql {

struct ConnectionSettings {
    QString provider;
    QString dataSource;       // "(embedded)", "(local)", "HOST", "HOST\INSTANCE", "HOST,1433"
    QString initialCatalog;
    QString userId;
    QString password;
    bool integratedSecurity = false; // "Integrated Security=SSPI"
    QString workstationId;
    QString dsn;              // "DSN=VIDORA": an ODBC data source (the BDE's ODBC alias)
    int connectTimeoutSeconds = 15;
    QMap<QString, QString> attributes; // every attribute as given, keys in lower case

    bool isEmbedded() const; // dataSource is "(embedded)"
};

// Parses "key=value;key=value" as OLE DB does: keys without case, blanks around keys and values
// dropped, values may be quoted with ' or ". Unknown keys are kept in attributes.
ConnectionSettings parseConnectionString(const QString &text);

// The FreeTDS ODBC connection string for a SQL Server connection (Driver, Server (with the
// instance, "HOST\INSTANCE"), Port, Database, UID, PWD or Trusted_Connection, TDS_Version, ClientCharset, WSID).
// Every value is braced, so a password cannot add attributes; throws SqlError for a value that
// holds "};", which no braced ODBC value can carry.
QString toFreeTdsConnectionString(const ConnectionSettings &settings);

// "{value}" for an ODBC connection string; throws SqlError naming the key (never the value) when
// the value holds "};".
QString bracedOdbcValue(const QString &key, const QString &value);

// A value for an ADO-style connection string, quoted as OLE DB reads quotes when it holds ";", a
// quote or outer blanks (double quotes around it, a double quote inside doubled), so that no value
// can end its attribute early and add others; any other value comes back unchanged.
QString quotedConnectionValue(const QString &value);

// The connection string with the password replaced by "****", for messages and logs.
QString redacted(const QString &connectionString);

} // namespace sql
