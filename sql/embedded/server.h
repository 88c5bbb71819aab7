#pragma once
// The embedded server as files: a folder holding the catalog (master.sqlite: databases, logins,
// server roles) and one SQLite file per database. These calls work on the folder directly, for
// the tools that make a server and its backups; programs reach the server through
// sql::Connection with Data Source "(embedded)".
#include <QString>

namespace sql::embedded {

class Server {
public:
    // Makes a new server in folder (created when missing): the catalog and the databases master,
    // tempdb, model and msdb. There is no built-in SQL login: the OS user owning the folder logs in
    // with integrated security as a member of sysadmin and creates the rest with T-SQL.
    // Throws SqlError when the folder already holds a server or cannot be written.
    static void create(const QString &folder);
    static bool exists(const QString &folder);

    // Writes a backup of one database of the server to file, in the form that RESTORE
    // FILELISTONLY and RESTORE DATABASE read (also what BACKUP DATABASE ... TO DISK writes).
    // The backup names the database's logical files (by default <name> and <name>_log, see
    // setLogicalFileNames). Throws SqlError.
    static void backupDatabase(const QString &folder, const QString &database, const QString &file);

    // The logical names a database's data and log files carry in its backups.
    static void setLogicalFileNames(const QString &folder, const QString &database, const QString &dataName,
                                    const QString &logName);

    // The server clock: GETDATE() gives the local time shifted by these seconds. Kept in the file
    // <folder>/clock-offset, read by every session before each statement.
    static void setClockOffset(const QString &folder, qint64 seconds);
    static qint64 clockOffset(const QString &folder);

    // The date order sessions start with ("mdy" as us_english, "dmy" as Brazilian Portuguese...),
    // the server's default language in miniature. SET DATEFORMAT changes it for one session.
    static void setDefaultDateFormat(const QString &folder, const QString &format);

    static QString catalogFile(const QString &folder); // <folder>/master.sqlite
};

} // namespace sql::embedded
