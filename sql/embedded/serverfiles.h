#pragma once
// What the session and the Server calls share about the server's files: database files,
// backups and the clock. Internal to the engine.
#include "catalog.h"
#include <QString>
#include <vector>

namespace sql::embedded::files {

// Opens an SQLite file with the engine's functions and collation; throws SqlError.
sqlite3 *open(const QString &path, bool readOnly, bool create);

QString absolutePath(const QString &folder, const QString &stored); // stored paths are relative to the folder when inside it
QString storedPath(const QString &folder, const QString &absolute);
QString newDatabaseFile(const QString &folder, const QString &database); // a free file name in the folder

// Creates an empty database file: bookkeeping tables, WAL, logical file names.
void createDatabaseFile(const QString &path, const QString &database);

struct BackupFile {
    QString logicalName;
    QString physicalName;
    QString type; // D or L
    int fileId = 1;
};

struct BackupSet {
    QString database;
    std::vector<BackupFile> files;
    qint64 size = 0;
};

// Reads a backup's description: 3201 when the file cannot be opened, 3241 when it is no backup.
BackupSet readBackup(const QString &file, const QString &statement);
// Writes the database attached to db as schema to file (replacing it).
void writeBackup(sqlite3 *db, const QString &schema, const QString &database, const QString &dataPath, const QString &file);
// Copies the data of a backup to path (replacing it) and leaves it ready to attach.
void restoreBackup(const QString &backupFile, const QString &path);

qint64 readClockOffset(const QString &folder);
QString readDefaultDateFormat(sqlite3 *db); // from the attached master
bool isSystemDatabase(const QString &name);

} // namespace sql::embedded::files
