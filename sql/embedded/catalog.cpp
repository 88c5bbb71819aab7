#include "catalog.h"
#include "functions.h"
#include "messages.h"
#include "serverfiles.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <cerrno>
#include <utility>
#include <sqlite3.h>
#include <sys/stat.h>

namespace sql::embedded {

namespace {

// legacy: SQLite's first interface, whose statements report a schema change (statementcache.h).
PreparedStatement prepare(sqlite3 *db, const QString &sql, bool legacy)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int rc = legacy ? sqlite3_prepare(db, utf8.constData(), int(utf8.size()), &statement, nullptr)
                          : sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
    return PreparedStatement(statement);
}

} // namespace

Query::Query(sqlite3 *db, const QString &sql) : m_db(db), m_stmt(prepare(db, sql, false).release()) {}

Query::Query(sqlite3 *db, PreparedStatement kept) : m_db(db), m_stmt(kept.release()) {}

Query::Query(sqlite3 *db, StatementCache *cache, const QString &sql)
    : m_db(db), m_stmt((cache ? cache->take(db, sql) : prepare(db, sql, false)).release()), m_cache(cache), m_sql(sql)
{
}

Query::~Query()
{
    if (m_cache && m_stmt)
        m_cache->give(m_sql, release());
    else
        sqlite3_finalize(m_stmt);
}

PreparedStatement Query::release()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return PreparedStatement(std::exchange(m_stmt, nullptr));
}

void StatementFinalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

PreparedStatement StatementCache::take(sqlite3 *db, const QString &sql)
{
    if (std::optional<PreparedStatement> kept = m_statements.take(sql))
        return std::move(*kept);
    return prepare(db, sql, false);
}

void StatementCache::give(const QString &sql, PreparedStatement statement)
{
    m_statements.insert(sql, std::move(statement));
}

PreparedStatement prepareKept(sqlite3 *db, const QString &sql)
{
    return prepare(db, sql, true);
}

void Query::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Bool:
        sqlite3_bind_int64(m_stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    // Dates go as ISO 8601 text, which SQL Server reads the same under every DATEFORMAT.
    case QMetaType::QDateTime:
        bind(index, value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        break;
    case QMetaType::QDate:
        bind(index, value.toDate().toString(QStringLiteral("yyyy-MM-ddT00:00:00")));
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

bool Query::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // A statement of the legacy interface tells the particular error only on reset.
    const int code = sqlite3_reset(m_stmt);
    const int error = code != SQLITE_OK ? code : rc;
    if ((error & 0xff) == SQLITE_SCHEMA)
        throw SchemaChanged(QString::fromUtf8(sqlite3_errmsg(m_db)));
    throwSqliteError(m_db, error);
}

void Query::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Query::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

Value Query::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Value::fromInteger(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return Value::fromReal(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return Value::null();
    default:
        return Value::fromText(text(column));
    }
}

QString Query::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 Query::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Query::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void execSql(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
}

int writeFailureOf(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    // SQLite says SQLITE_FULL for a write that took only part of its bytes and keeps no errno then.
    if ((code & 0xff) == SQLITE_FULL)
        return ENOSPC;
    switch (code) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMSIZE: {
        const int error = sqlite3_system_errno(db);
        return error ? error : EIO; // SQLite does not always keep the errno of a failed write
    }
    case SQLITE_IOERR_SHMOPEN: // a WAL database's index file is made and sized as it is opened
    case SQLITE_IOERR_SHMMAP: {
        const int error = sqlite3_system_errno(db);
        return error == ENOSPC || error == EDQUOT || error == EFBIG ? error : 0;
    }
    default:
        return 0;
    }
}

namespace {

struct AttachedFile {
    QString schema;
    QString path;
};

// The files a connection has open as databases: those it attached, and its main database when
// that is a file.
std::vector<AttachedFile> attachedFiles(sqlite3 *db)
{
    std::vector<AttachedFile> files;
    for (int i = 0; const char *name = sqlite3_db_name(db, i); ++i) {
        const char *file = sqlite3_db_filename(db, name);
        if (file && *file)
            files.push_back(AttachedFile{QString::fromUtf8(name), QString::fromUtf8(file)});
    }
    return files;
}

// Files as a message names them: each quoted, "or" between them; a connection with no file has
// only its temporary database.
QString fileList(const QStringList &paths)
{
    if (paths.isEmpty())
        return QStringLiteral("'(temporary)'");
    QStringList quoted;
    for (const QString &path : paths)
        quoted.append(QLatin1Char('\'') + path + QLatin1Char('\''));
    return quoted.join(QLatin1String(" or "));
}

// The files a connection may have been writing when a write failed: each attached database that
// is not read-only (a session has master and the databases it uses attached).
QString writableFiles(sqlite3 *db)
{
    QStringList paths;
    for (const AttachedFile &file : attachedFiles(db))
        if (sqlite3_db_readonly(db, file.schema.toUtf8().constData()) == 0)
            paths.append(file.path);
    return fileList(paths);
}

struct FileStart {
    qint64 size = -1; // -1: the file cannot be read
    QByteArray header;
};

// The size and the first 100 bytes of a database file, read through SQLite's own file layer: a
// descriptor of the file opened and closed beside SQLite's would release the locks that this
// process's connections hold on it.
FileStart readFileStart(const QString &path)
{
    FileStart start;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_file *file = nullptr;
        sqlite3_int64 size = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods
            && file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
            QByteArray header(100, '\0');
            const int rc = file->pMethods->xRead(file, header.data(), int(header.size()), 0);
            if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) {
                start.size = size;
                start.header = header.left(int(std::min<sqlite3_int64>(size, header.size())));
            }
        }
    }
    sqlite3_close(db);
    return start;
}

// The part of a database file's header that shows the file damaged, by the names SQL Server gives
// the parts of its own: "FILE SIZE" when the file is shorter than a header or than the pages its
// header counts, "PageAudit" when the header is not SQLite's; empty when the header is sound.
QString damagedHeaderPart(const QString &path)
{
    const FileStart start = readFileStart(path);
    if (start.size < 0)
        return QString();
    if (start.size < 100)
        return QStringLiteral("FILE SIZE");
    const auto *bytes = reinterpret_cast<const uchar *>(start.header.constData());
    if (!start.header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("PageAudit");
    const quint32 sizeField = qFromBigEndian<quint16>(bytes + 16);
    const quint32 pageSize = sizeField == 1 ? 65536 : sizeField;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("PageAudit");
    // The page count of the header holds when the change counter matches the one it was written with.
    const bool countHolds = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    const quint64 pages = countHolds ? qFromBigEndian<quint32>(bytes + 28) : 0;
    if (start.size % pageSize != 0 || quint64(start.size) < pages * pageSize)
        return QStringLiteral("FILE SIZE");
    return QString();
}

// A file SQLite refused as a database: 5172 when its header shows it, else a damaged page (824).
SqlError damagedFile(const QString &path)
{
    const QString part = damagedHeaderPart(path);
    return part.isEmpty() ? messages::damagedPage(fileList({path})) : messages::invalidFileHeader(path, part);
}

// The file of db that SQLite found damaged while running a statement: the one whose header shows
// it, else all of them (any may hold the damaged page).
SqlError damagedFileOf(sqlite3 *db)
{
    QStringList paths;
    for (const AttachedFile &file : attachedFiles(db)) {
        const QString part = damagedHeaderPart(file.path);
        if (!part.isEmpty())
            return messages::invalidFileHeader(file.path, part);
        paths.append(file.path);
    }
    return messages::damagedPage(fileList(paths));
}

// The name the catalog gives the database in file path; the file's own name when the connection
// has no catalog attached or the catalog does not list the file.
QString databaseNameOf(sqlite3 *db, const AttachedFile &file)
{
    if (file.schema == QLatin1String("master"))
        return file.schema;
    const char *catalog = sqlite3_db_filename(db, "master");
    const QString canonical = QFileInfo(file.path).canonicalFilePath();
    QString name = QFileInfo(file.path).completeBaseName();
    sqlite3_stmt *statement = nullptr;
    // Prepared and stepped here, not through Query: a failure while naming a failure ends quietly.
    if (catalog && *catalog && !canonical.isEmpty()
        && sqlite3_prepare_v2(db, "SELECT name, file FROM master.__tsql_databases", -1, &statement, nullptr) == SQLITE_OK) {
        const QString folder = QFileInfo(QString::fromUtf8(catalog)).absolutePath();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto text = [statement](int column) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
            };
            if (QFileInfo(files::absolutePath(folder, text(1))).canonicalFilePath() == canonical) {
                name = text(0);
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    return name;
}

// The database a refused write went to: one that the connection could open for reading only (a
// user database before master), or, when every file opened for writing, one whose write-ahead log
// or index this user may not write.
QString readOnlyDatabase(sqlite3 *db)
{
    std::vector<AttachedFile> candidates;
    const std::vector<AttachedFile> files = attachedFiles(db);
    for (const AttachedFile &file : files) {
        if (sqlite3_db_readonly(db, file.schema.toUtf8().constData()) == 1)
            candidates.push_back(file);
    }
    if (candidates.empty())
        candidates = files;
    if (candidates.empty())
        return QStringLiteral("tempdb");
    for (const AttachedFile &file : candidates) {
        if (file.schema != QLatin1String("master"))
            return databaseNameOf(db, file);
    }
    return databaseNameOf(db, candidates.front());
}

// SQLite gives a database's write-ahead log and index the mode of the database file when it makes
// them, so those made while the file was read-only (0444) stay unwritable once the file may be
// written again, and every later connection would find the database read-only. Their owner may
// always write them: the database file's own mode says who may change the data. The mode is
// changed by name: a descriptor of these files closed here would release SQLite's locks on them.
void letOwnerWriteJournalFiles(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray name = QFile::encodeName(path + QLatin1String(suffix));
        struct stat info {};
        if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
            ::chmod(name.constData(), (info.st_mode & 07777) | S_IWUSR); // not the owner: left as it is
    }
}

} // namespace

void attachDatabase(sqlite3 *db, const QString &path, const QString &schema)
{
    struct stat info {};
    // SQLite would take an empty file for a new database; the engine never leaves one as a database.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        throw messages::invalidFileHeader(path, QStringLiteral("FILE SIZE"));
    letOwnerWriteJournalFiles(path); // left unwritable by an earlier run on a read-only file
    const QByteArray sql = QStringLiteral("ATTACH DATABASE %1 AS %2").arg(quoteString(path), quoteIdentifier(schema)).toUtf8();
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // A file this user may not write is read, and SQLite has just made its log and index.
        if (sqlite3_db_readonly(db, schema.toUtf8().constData()) == 1)
            letOwnerWriteJournalFiles(path);
        return;
    }
    // The file is not attached yet, so the connection cannot name it.
    if (const int error = writeFailureOf(db))
        throw messages::writeFailed(fileList({path}), error);
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw damagedFile(path);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY: { // a read-only file whose log and index cannot be made beside it
        const int error = sqlite3_system_errno(db) ? sqlite3_system_errno(db) : EACCES;
        throw messages::cannotOpenPhysicalFile(path, error, messages::systemError(error));
    }
    default:
        throwSqliteError(db, rc);
    }
}

void throwSqliteError(sqlite3 *db, int code)
{
    if (const int error = writeFailureOf(db))
        throw messages::writeFailed(writableFiles(db), error);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    int number = 0;
    QString message;
    if (decodeFunctionError(text, &number, &message))
        throw SqlError(message, number);
    const int primary = code & 0xff;
    if (primary == SQLITE_READONLY)
        throw messages::databaseReadOnly(readOnlyDatabase(db));
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw damagedFileOf(db);
    if (primary == SQLITE_CONSTRAINT) {
        static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: (?:[^.]+\\.)?(.+)\\.(.+)$"));
        static const QRegularExpression unique(QStringLiteral("(?:UNIQUE|PRIMARY KEY) constraint failed: ([^.,]+)\\."));
        static const QRegularExpression keyIndex(QStringLiteral("^UNIQUE constraint failed: index '(.*)'$"));
        static const QRegularExpression check(QStringLiteral("^CHECK constraint failed: (.*)$"));
        auto m = notNull.match(text);
        if (m.hasMatch())
            throw messages::nullNotAllowed(m.captured(2), m.captured(1), QStringLiteral("INSERT"));
        m = keyIndex.match(text);
        if (m.hasMatch()) {
            if (const std::optional<SqlError> e = nullKeyViolation(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))))
                throw *e;
        }
        m = check.match(text);
        if (m.hasMatch()) {
            if (const std::optional<SqlError> e = identityRangeViolation(m.captured(1)))
                throw *e;
        }
        m = unique.match(text);
        if (m.hasMatch()) {
            QStringList columns; // "t.a, t.b"
            for (const QString &c : text.section(QStringLiteral("failed: "), 1).split(QStringLiteral(", ")))
                columns << c.section(QLatin1Char('.'), 1);
            throw KeyViolation(uniqueViolation(db, QString(), m.captured(1), columns), m.captured(1), columns);
        }
    }
    // The depth SQLite's parser and expression trees take.
    if (text == QLatin1String("parser stack overflow") || text.startsWith(QLatin1String("Expression tree is too large")))
        throw messages::nestedTooDeeply();
    if (primary == SQLITE_TOOBIG) // a concatenation of (max) texts past what SQLite holds
        throw messages::textTooLong(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1));
    if (text == QLatin1String("too many terms in compound SELECT"))
        throw messages::tooManyUnionQueries(sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, -1));
    if (text == QLatin1String("integer overflow")) // SUM past the bigint range
        throw messages::arithmeticOverflow(QStringLiteral("bigint"));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw SqlError(QStringLiteral("Lock request time out period exceeded."), 1222);
    if (primary == SQLITE_INTERRUPT)
        throw SqlError(QStringLiteral("Query timeout expired"), 0);
    throw SqlError(text, 0);
}

QString quoteIdentifier(const QString &name)
{
    // SQLite reads a statement's text only up to its first NUL, so a name holding one could not be
    // written whole; it is refused rather than cut.
    if (name.contains(QChar(0)))
        throw messages::error(0, QStringLiteral("A name holding a NUL character is not supported by the embedded engine."));
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString quoteString(const QString &text)
{
    // SQLite reads a statement's text only up to its first NUL: a value holding one is written as
    // the hexadecimal of its bytes made text, so the literal keeps every character (however many
    // NULs it holds, with no chain of concatenations as deep as their number).
    if (text.contains(QChar(0)))
        return QLatin1String("(CAST(X'") + QString::fromLatin1(text.toUtf8().toHex()) + QLatin1String("' AS TEXT))");
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

int TableInfo::columnIndex(const QString &column) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const ColumnInfo *TableInfo::identityColumn() const
{
    for (const ColumnInfo &c : columns)
        if (c.identity)
            return &c;
    return nullptr;
}

namespace catalog {

namespace {

QString keyConstraintsTableSql(const QString &schema)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1.__tsql_constraints(id INTEGER PRIMARY KEY, table_id INTEGER NOT NULL,"
                          " name TEXT NOT NULL UNIQUE COLLATE NOCASE, xtype TEXT NOT NULL, columns TEXT NOT NULL, crdate TEXT);")
        .arg(quoteIdentifier(schema));
}

// A key's columns in one text: the unit separator holds no name apart, as no name holds it.
const QChar columnSeparator(0x1f);

KeyConstraint keyConstraintAt(const Query &q)
{
    return KeyConstraint{q.integer(0), q.text(1), q.text(2), q.integer(3), q.text(4).split(columnSeparator)};
}

} // namespace

void ensureDatabaseTables(sqlite3 *db, const QString &schema)
{
    const QString s = quoteIdentifier(schema);
    execSql(db, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1.__tsql_tables(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE COLLATE NOCASE, crdate TEXT);"
        "CREATE TABLE IF NOT EXISTS %1.__tsql_columns(table_id INTEGER NOT NULL, ord INTEGER NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL,"
        " length INTEGER, precision INTEGER, scale INTEGER, nullable INTEGER, is_identity INTEGER, default_sql TEXT, PRIMARY KEY(table_id, ord));"
        "CREATE TABLE IF NOT EXISTS %1.__tsql_users(name TEXT PRIMARY KEY COLLATE NOCASE, login TEXT COLLATE NOCASE);"
        "CREATE TABLE IF NOT EXISTS %1.__tsql_roles(role TEXT COLLATE NOCASE, member TEXT COLLATE NOCASE, PRIMARY KEY(role, member));")
                    .arg(s)
                + keyConstraintsTableSql(schema));
}

void ensureServerTables(sqlite3 *db, const QString &schema)
{
    const QString s = quoteIdentifier(schema);
    execSql(db, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1.__tsql_databases(name TEXT PRIMARY KEY COLLATE NOCASE, dbid INTEGER UNIQUE, file TEXT NOT NULL, crdate TEXT);"
        "CREATE TABLE IF NOT EXISTS %1.__tsql_logins(name TEXT PRIMARY KEY COLLATE NOCASE, kind TEXT NOT NULL, salt BLOB, hash BLOB,"
        " iterations INTEGER, default_database TEXT, crdate TEXT);"
        "CREATE TABLE IF NOT EXISTS %1.__tsql_srvroles(login TEXT COLLATE NOCASE, role TEXT COLLATE NOCASE, PRIMARY KEY(login, role));")
                    .arg(s));
}

std::optional<TableInfo> findTable(sqlite3 *db, const QString &schema, const QString &name, StatementCache *kept)
{
    Query tables(db, kept, QStringLiteral("SELECT id, name FROM %1.__tsql_tables WHERE name = ?1").arg(quoteIdentifier(schema)));
    tables.bind(1, name);
    if (!tables.step())
        return std::nullopt;
    TableInfo info;
    info.schema = schema;
    info.id = tables.integer(0);
    info.name = tables.text(1);
    info.fromSql = quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(info.name);
    Query columns(db, kept,
                  QStringLiteral("SELECT name, type, length, precision, scale, nullable, is_identity, default_sql FROM %1.__tsql_columns"
                                 " WHERE table_id = ?1 ORDER BY ord")
                      .arg(quoteIdentifier(schema)));
    columns.bind(1, info.id);
    while (columns.step()) {
        ColumnInfo c;
        c.name = columns.text(0);
        c.type = SqlType(BaseType(columns.integer(1)), int(columns.integer(2)), int(columns.integer(3)), int(columns.integer(4)));
        c.nullable = columns.integer(5) != 0;
        c.identity = columns.integer(6) != 0;
        c.defaultSql = columns.text(7);
        info.columns.push_back(c);
    }
    if (info.identityColumn()) {
        Query sequence(db, kept, QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ?1").arg(quoteIdentifier(schema)));
        sequence.bind(1, info.name);
        info.identityBelowOne = sequence.step() && sequence.integer(0) < 0;
    }
    return info;
}

void addTable(sqlite3 *db, const QString &schema, TableInfo &table)
{
    const QString s = quoteIdentifier(schema);
    Query insert(db, QStringLiteral("INSERT INTO %1.__tsql_tables(name, crdate) VALUES (?1, ?2)").arg(s));
    insert.bind(1, table.name);
    insert.bind(2, storageDateTime(QDateTime::currentDateTime()));
    insert.step();
    table.id = sqlite3_last_insert_rowid(db);
    Query column(db, QStringLiteral("INSERT INTO %1.__tsql_columns VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)").arg(s));
    int ord = 0;
    for (const ColumnInfo &c : table.columns) {
        column.reset();
        column.bind(1, table.id);
        column.bind(2, ord++);
        column.bind(3, c.name);
        column.bind(4, int(c.type.base));
        column.bind(5, c.type.length);
        column.bind(6, c.type.precision);
        column.bind(7, c.type.scale);
        column.bind(8, c.nullable ? 1 : 0);
        column.bind(9, c.identity ? 1 : 0);
        column.bind(10, c.defaultSql.isEmpty() ? QVariant() : QVariant(c.defaultSql));
        column.step();
    }
}

void removeTable(sqlite3 *db, const QString &schema, qint64 id)
{
    const QString s = quoteIdentifier(schema);
    if (holdsKeyConstraints(db, schema)) {
        Query constraints(db, QStringLiteral("DELETE FROM %1.__tsql_constraints WHERE table_id = ?1").arg(s));
        constraints.bind(1, id);
        constraints.step();
    }
    Query a(db, QStringLiteral("DELETE FROM %1.__tsql_columns WHERE table_id = ?1").arg(s));
    a.bind(1, id);
    a.step();
    Query b(db, QStringLiteral("DELETE FROM %1.__tsql_tables WHERE id = ?1").arg(s));
    b.bind(1, id);
    b.step();
}

int schemaVersion(sqlite3 *db, const QString &schema, StatementCache *kept)
{
    Query q(db, kept, QStringLiteral("PRAGMA %1.schema_version").arg(quoteIdentifier(schema)));
    return q.step() ? int(q.integer(0)) : 0;
}

void addKeyConstraint(sqlite3 *db, const QString &schema, KeyConstraint &constraint)
{
    const QString s = quoteIdentifier(schema);
    execSql(db, keyConstraintsTableSql(schema)); // a database made before constraints were kept
    // The next number of the tables' sequence: an object id no table has.
    execSql(db, QStringLiteral("UPDATE %1.sqlite_sequence SET seq = seq + 1 WHERE name = '__tsql_tables'").arg(s));
    Query id(db, QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = '__tsql_tables'").arg(s));
    if (!id.step())
        throw SqlError(QStringLiteral("The catalog of the database holds no sequence of object ids."));
    constraint.id = id.integer(0);
    Query insert(db, QStringLiteral("INSERT INTO %1.__tsql_constraints(id, table_id, name, xtype, columns, crdate) VALUES (?1, ?2, ?3, ?4, ?5, ?6)").arg(s));
    insert.bind(1, constraint.id);
    insert.bind(2, constraint.tableId);
    insert.bind(3, constraint.name);
    insert.bind(4, constraint.xtype);
    insert.bind(5, constraint.columns.join(columnSeparator));
    insert.bind(6, storageDateTime(QDateTime::currentDateTime()));
    insert.step();
}

bool holdsKeyConstraints(sqlite3 *db, const QString &schema)
{
    Query q(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = '__tsql_constraints'").arg(quoteIdentifier(schema)));
    return q.step();
}

std::optional<KeyConstraint> findKeyConstraint(sqlite3 *db, const QString &schema, const QString &name)
{
    if (!holdsKeyConstraints(db, schema))
        return std::nullopt;
    Query q(db, QStringLiteral("SELECT id, name, xtype, table_id, columns FROM %1.__tsql_constraints WHERE name = ?1").arg(quoteIdentifier(schema)));
    q.bind(1, name);
    if (!q.step())
        return std::nullopt;
    return keyConstraintAt(q);
}

std::optional<KeyConstraint> keyConstraintOf(sqlite3 *db, const QString &schema, const QString &table, const QStringList &columns)
{
    if (!holdsKeyConstraints(db, schema))
        return std::nullopt;
    const QString s = quoteIdentifier(schema);
    Query q(db, QStringLiteral("SELECT c.id, c.name, c.xtype, c.table_id, c.columns FROM %1.__tsql_constraints c JOIN %1.__tsql_tables t ON t.id = c.table_id"
                               " WHERE t.name = ?1 AND c.columns = ?2 COLLATE NOCASE ORDER BY c.xtype")
                    .arg(s));
    q.bind(1, table);
    q.bind(2, columns.join(columnSeparator));
    if (!q.step())
        return std::nullopt;
    return keyConstraintAt(q);
}

} // namespace catalog
} // namespace sql::embedded
