#include "server.h"
#include "datestyles.h"
#include "functions.h"
#include "messages.h"
#include "serverfiles.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <sys/stat.h>

namespace sql::embedded {

namespace files {

namespace {
// Functions and collation live as long as the connection; a static state serves file tools.
FunctionState fileToolState;

QString osError(const QString &path)
{
    Q_UNUSED(path);
    return QStringLiteral("2(The system cannot find the file specified.)");
}
} // namespace

sqlite3 *open(const QString &path, bool readOnly, bool create)
{
    sqlite3 *db = nullptr;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw SqlError(QStringLiteral("Cannot open the file '%1': %2").arg(path, text));
    }
    sqlite3_busy_timeout(db, 10000);
    registerFunctions(db, &fileToolState);
    registerDateStyleFunctions(db);
    return db;
}

QString absolutePath(const QString &folder, const QString &stored)
{
    return QFileInfo(stored).isAbsolute() ? stored : QDir(folder).absoluteFilePath(stored);
}

QString storedPath(const QString &folder, const QString &absolute)
{
    const QString relative = QDir(folder).relativeFilePath(absolute);
    return relative.startsWith(QLatin1String("..")) ? QFileInfo(absolute).absoluteFilePath() : relative;
}

QString newDatabaseFile(const QString &folder, const QString &database)
{
    // Only plain characters reach a file name: a database name never chooses a path.
    QString base;
    for (QChar c : database)
        base += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('-') ? c : QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("database");
    QString name = base + QStringLiteral(".sqlite");
    for (int i = 2; QFileInfo::exists(QDir(folder).absoluteFilePath(name)); ++i)
        name = QStringLiteral("%1_%2.sqlite").arg(base, QString::number(i));
    return QDir(folder).absoluteFilePath(name);
}

void removeJournalFiles(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void removeDatabaseFiles(const QString &path)
{
    QFile::remove(path);
    removeJournalFiles(path);
}

void createDatabaseFile(const QString &path, const QString &database)
{
    sqlite3 *db = open(path, false, true);
    try {
        execSql(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        catalog::ensureDatabaseTables(db, QStringLiteral("main"));
        execSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS __tsql_files(logical_name TEXT, type TEXT, file_id INTEGER);"
                                   "INSERT INTO __tsql_files VALUES (%1, 'D', 1), (%2, 'L', 2);")
                        .arg(quoteString(database), quoteString(database + QStringLiteral("_log"))));
    } catch (...) {
        sqlite3_close(db);
        // A file that did not come out whole (a full disk) is no database: nothing is left of it.
        removeDatabaseFiles(path);
        throw;
    }
    sqlite3_close(db);
}

BackupSet readBackup(const QString &file, const QString &statement)
{
    const QString terminating = QStringLiteral("\n%1 is terminating abnormally.").arg(statement);
    if (!QFileInfo(file).isFile())
        throw messages::error(3201, QStringLiteral("Cannot open backup device '%1'. Operating system error %2.").arg(file, osError(file)) + terminating);
    BackupSet set;
    sqlite3 *db = nullptr;
    try {
        db = open(file, true, false);
        Query info(db, QStringLiteral("SELECT database_name FROM __tsql_backup_set"));
        if (!info.step())
            throw SqlError(QString());
        set.database = info.text(0);
        Query list(db, QStringLiteral("SELECT logical_name, physical_name, type, file_id FROM __tsql_backup ORDER BY file_id"));
        while (list.step())
            set.files.push_back(BackupFile{list.text(0), list.text(1), list.text(2), int(list.integer(3))});
        Query check(db, QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw SqlError(QString());
    } catch (const SqlError &) {
        sqlite3_close(db);
        throw messages::error(3241, QStringLiteral("The media family on device '%1' is incorrectly formed. SQL Server cannot process this media family.").arg(file)
                                        + terminating);
    }
    sqlite3_close(db);
    if (set.files.empty())
        throw messages::error(3241, QStringLiteral("The media family on device '%1' is incorrectly formed. SQL Server cannot process this media family.").arg(file)
                                        + terminating);
    set.size = QFileInfo(file).size();
    return set;
}

namespace {

void copyDatabase(sqlite3 *from, const QString &fromSchema, sqlite3 *to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, fromSchema.toUtf8().constData());
    if (!backup)
        throwSqliteError(to, sqlite3_errcode(to));
    int rc;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throwSqliteError(to, rc);
}

// Closes a file that SQLite wrote beside its final name and renames it there. SQLite writes its
// last pages (and a WAL file its checkpoint) at the close, so only a close that succeeded lets the
// file replace the old one; on a failure the old file stays and the new one is removed.
void closeWritten(sqlite3 *db, const QString &temporary, const QString &path, const QString &statement)
{
    int error = 0;
    if (sqlite3_close(db) != SQLITE_OK) {
        error = writeFailureOf(db);
        sqlite3_close_v2(db);
        error = error ? error : EIO;
    } else if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        error = errno;
    }
    if (error) {
        removeDatabaseFiles(temporary);
        throw messages::deviceWriteFailed(path, error, statement);
    }
}

} // namespace

void writeBackup(sqlite3 *db, const QString &schema, const QString &database, const QString &dataPath, const QString &file)
{
    const QString temporary = file + QStringLiteral(".writing");
    QFile::remove(temporary);
    sqlite3 *out = open(temporary, false, true);
    try {
        copyDatabase(db, schema, out);
        execSql(out, QStringLiteral("PRAGMA journal_mode=DELETE"));
        execSql(out, QStringLiteral("CREATE TABLE IF NOT EXISTS __tsql_files(logical_name TEXT, type TEXT, file_id INTEGER)"));
        Query count(out, QStringLiteral("SELECT count(*) FROM __tsql_files"));
        if (count.step() && count.integer(0) == 0)
            execSql(out, QStringLiteral("INSERT INTO __tsql_files VALUES (%1, 'D', 1), (%2, 'L', 2)")
                             .arg(quoteString(database), quoteString(database + QStringLiteral("_log"))));
        const QFileInfo data(dataPath);
        const QString logPath = data.absoluteDir().absoluteFilePath(data.completeBaseName() + QStringLiteral("_log.ldf"));
        execSql(out, QStringLiteral("DROP TABLE IF EXISTS __tsql_backup; DROP TABLE IF EXISTS __tsql_backup_set;"
                                    "CREATE TABLE __tsql_backup(logical_name TEXT, physical_name TEXT, type TEXT, file_id INTEGER);"
                                    "INSERT INTO __tsql_backup SELECT logical_name, CASE type WHEN 'D' THEN %1 ELSE %2 END, type, file_id FROM __tsql_files;"
                                    "CREATE TABLE __tsql_backup_set(database_name TEXT, backup_date TEXT);"
                                    "INSERT INTO __tsql_backup_set VALUES (%3, %4);")
                             .arg(quoteString(data.absoluteFilePath()), quoteString(logPath), quoteString(database),
                                  quoteString(storageDateTime(QDateTime::currentDateTime()))));
    } catch (const SqlError &) {
        const int error = writeFailureOf(out);
        sqlite3_close(out);
        QFile::remove(temporary);
        if (error)
            throw messages::deviceWriteFailed(file, error, QStringLiteral("BACKUP DATABASE"));
        throw;
    }
    closeWritten(out, temporary, file, QStringLiteral("BACKUP DATABASE"));
}

void restoreBackup(const QString &backupFile, const QString &path)
{
    const QString temporary = path + QStringLiteral(".restoring");
    QFile::remove(temporary);
    sqlite3 *in = open(backupFile, true, false);
    sqlite3 *out = nullptr;
    try {
        out = open(temporary, false, true);
        copyDatabase(in, QStringLiteral("main"), out);
        execSql(out, QStringLiteral("DROP TABLE IF EXISTS __tsql_backup; DROP TABLE IF EXISTS __tsql_backup_set;"));
        catalog::ensureDatabaseTables(out, QStringLiteral("main"));
        execSql(out, QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const SqlError &) {
        const int error = out ? writeFailureOf(out) : 0;
        sqlite3_close(in);
        sqlite3_close(out);
        removeDatabaseFiles(temporary);
        if (error)
            throw messages::deviceWriteFailed(path, error, QStringLiteral("RESTORE DATABASE"));
        throw;
    }
    sqlite3_close(in);
    // Whatever a database of that name left beside it must not be read with the new file.
    removeJournalFiles(path);
    closeWritten(out, temporary, path, QStringLiteral("RESTORE DATABASE"));
}

qint64 readClockOffset(const QString &folder)
{
    QFile f(QDir(folder).absoluteFilePath(QStringLiteral("clock-offset")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).trimmed().toLongLong();
}

ServerClock::ServerClock(const QString &folder)
    : m_folder(folder), m_path(QFile::encodeName(QDir(folder).absoluteFilePath(QStringLiteral("clock-offset")))),
      m_zone(QTimeZone::systemTimeZone())
{
}

QDateTime ServerClock::now()
{
    struct stat info {};
    Identity identity;
    if (::stat(m_path.constData(), &info) == 0)
        identity = Identity{true, quint64(info.st_ino), quint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
    if (!m_read || !(identity == m_identity)) {
        m_offset = identity.exists ? readClockOffset(m_folder) : 0;
        m_identity = identity;
        m_read = true;
    }
    const QDateTime utc = QDateTime::currentDateTimeUtc().addSecs(m_offset);
    const QDateTime local = m_zone.isValid() ? utc.toTimeZone(m_zone) : utc.toLocalTime();
    return civilDateTime(local.date(), local.time());
}

QString readDefaultDateFormat(sqlite3 *db)
{
    try {
        Query q(db, QStringLiteral("SELECT value FROM master.__tsql_config WHERE name = 'dateformat'"));
        if (q.step())
            return q.text(0);
    } catch (const SqlError &) {
    }
    return QStringLiteral("mdy");
}

bool isSystemDatabase(const QString &name)
{
    for (const char *n : {"master", "tempdb", "model", "msdb"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace files

QString Server::catalogFile(const QString &folder)
{
    return QDir(folder).absoluteFilePath(QStringLiteral("master.sqlite"));
}

bool Server::exists(const QString &folder)
{
    return QFileInfo(catalogFile(folder)).isFile();
}

void Server::create(const QString &folder)
{
    if (exists(folder))
        throw SqlError(QStringLiteral("The folder '%1' already holds an embedded server.").arg(folder));
    if (!QDir().mkpath(folder))
        throw SqlError(QStringLiteral("Cannot create the folder '%1'.").arg(folder));
    // The catalog holds the logins' password hashes and the databases the store's data: the staff
    // (owner and group) use them, other users of the machine do not.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    const QString catalogPath = catalogFile(folder);
    const QString temporary = catalogPath + QStringLiteral(".creating");
    QFile::remove(temporary);
    sqlite3 *db = files::open(temporary, false, true);
    try {
        execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        catalog::ensureDatabaseTables(db, QStringLiteral("main"));
        catalog::ensureServerTables(db, QStringLiteral("main"));
        execSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS __tsql_config(name TEXT PRIMARY KEY, value TEXT);"
                                   "CREATE TABLE IF NOT EXISTS __tsql_files(logical_name TEXT, type TEXT, file_id INTEGER);"
                                   "INSERT INTO __tsql_files VALUES ('master', 'D', 1), ('mastlog', 'L', 2);"));
        const QString now = quoteString(storageDateTime(QDateTime::currentDateTime()));
        execSql(db, QStringLiteral("INSERT INTO __tsql_databases VALUES ('master', 1, 'master.sqlite', %1)").arg(now));
        int id = 2;
        for (const char *name : {"tempdb", "model", "msdb"}) {
            const QString n = QString::fromLatin1(name);
            const QString path = QDir(folder).absoluteFilePath(n + QStringLiteral(".sqlite"));
            QFile::remove(path);
            files::createDatabaseFile(path, n);
            execSql(db, QStringLiteral("INSERT INTO __tsql_databases VALUES (%1, %2, %3, %4)")
                            .arg(quoteString(n), QString::number(id++), quoteString(n + QStringLiteral(".sqlite")), now));
        }
        execSql(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(temporary);
        throw;
    }
    sqlite3_close(db);
    // The catalog appears last, so a half-made folder is never taken for a server.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(catalogPath).constData()) != 0) {
        const QString message = platform::fileWriteMessage(catalogPath, errno);
        QFile::remove(temporary);
        throw SqlError(message);
    }
}

namespace {

struct CatalogConnection {
    sqlite3 *db = nullptr;
    explicit CatalogConnection(const QString &folder)
    {
        if (!Server::exists(folder))
            throw SqlError(QStringLiteral("SQL Server does not exist or access denied."), 17);
        db = files::open(QStringLiteral(":memory:"), false, true);
        attachDatabase(db, Server::catalogFile(folder), QStringLiteral("master"));
    }
    ~CatalogConnection() { sqlite3_close(db); }
};

QString databaseFile(sqlite3 *db, const QString &folder, const QString &database)
{
    Query q(db, QStringLiteral("SELECT file FROM master.__tsql_databases WHERE name = ?1"));
    q.bind(1, database);
    if (!q.step())
        throw messages::databaseMissing(database);
    return files::absolutePath(folder, q.text(0));
}

} // namespace

void Server::backupDatabase(const QString &folder, const QString &database, const QString &file)
{
    CatalogConnection c(folder);
    const QString path = databaseFile(c.db, folder, database);
    if (database.compare(QLatin1String("master"), Qt::CaseInsensitive) != 0)
        attachDatabase(c.db, path, QStringLiteral("source"));
    files::writeBackup(c.db, database.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0 ? QStringLiteral("master") : QStringLiteral("source"),
                       database, path, file);
}

void Server::setLogicalFileNames(const QString &folder, const QString &database, const QString &dataName, const QString &logName)
{
    CatalogConnection c(folder);
    const QString path = databaseFile(c.db, folder, database);
    attachDatabase(c.db, path, QStringLiteral("target"));
    execSql(c.db, QStringLiteral("CREATE TABLE IF NOT EXISTS target.__tsql_files(logical_name TEXT, type TEXT, file_id INTEGER);"
                                 "DELETE FROM target.__tsql_files;"
                                 "INSERT INTO target.__tsql_files VALUES (%1, 'D', 1), (%2, 'L', 2);")
                      .arg(quoteString(dataName), quoteString(logName)));
}

void Server::setClockOffset(const QString &folder, qint64 seconds)
{
    try {
        platform::writeFileAtomically(QDir(folder).absoluteFilePath(QStringLiteral("clock-offset")),
                                      QByteArray::number(seconds) + '\n');
    } catch (const platform::FileError &error) {
        throw SqlError(error.message());
    }
}

qint64 Server::clockOffset(const QString &folder)
{
    return files::readClockOffset(folder);
}

void Server::setDefaultDateFormat(const QString &folder, const QString &format)
{
    if (!dateFormatFromName(format))
        throw SqlError(QStringLiteral("'%1' is not a valid date format.").arg(format));
    CatalogConnection c(folder);
    execSql(c.db, QStringLiteral("CREATE TABLE IF NOT EXISTS master.__tsql_config(name TEXT PRIMARY KEY, value TEXT);"
                                 "INSERT OR REPLACE INTO master.__tsql_config VALUES ('dateformat', %1)")
                      .arg(quoteString(format.toLower())));
}

} // namespace sql::embedded
