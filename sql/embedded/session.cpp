#include "session.h"
#include "catalog.h"
#include "messages.h"
#include "parser.h"
#include "server.h"
#include "serverfiles.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <limits>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sql::embedded {

namespace {

constexpr int passwordIterations = 100000;

// Everything between construction and commit() is undone unless commit() is reached.
class Savepoint {
public:
    explicit Savepoint(sqlite3 *db) : m_db(db) { execSql(m_db, QStringLiteral("SAVEPOINT tsql_statement")); }
    ~Savepoint()
    {
        if (!m_done) {
            sqlite3_exec(m_db, "ROLLBACK TO tsql_statement; RELEASE tsql_statement", nullptr, nullptr, nullptr);
        }
    }
    void commit()
    {
        execSql(m_db, QStringLiteral("RELEASE tsql_statement"));
        m_done = true;
    }

private:
    sqlite3 *m_db;
    bool m_done = false;
};

const QStringList &fixedServerRoles()
{
    static const QStringList roles{QStringLiteral("sysadmin"), QStringLiteral("securityadmin"), QStringLiteral("serveradmin"),
                                   QStringLiteral("setupadmin"), QStringLiteral("processadmin"), QStringLiteral("diskadmin"),
                                   QStringLiteral("dbcreator"), QStringLiteral("bulkadmin")};
    return roles;
}

const QStringList &fixedDatabaseRoles()
{
    static const QStringList roles{QStringLiteral("db_owner"), QStringLiteral("db_accessadmin"), QStringLiteral("db_securityadmin"),
                                   QStringLiteral("db_ddladmin"), QStringLiteral("db_backupoperator"), QStringLiteral("db_datareader"),
                                   QStringLiteral("db_datawriter"), QStringLiteral("db_denydatareader"), QStringLiteral("db_denydatawriter")};
    return roles;
}

bool containsWord(const QStringList &list, const QString &word)
{
    return list.contains(word, Qt::CaseInsensitive);
}

QByteArray hashPassword(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QString osUserName(uid_t uid)
{
    const passwd *pw = getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// With XACT_ABORT OFF an error ends its batch, but for those that end only their own statement:
// constraint violations ("Batches"), a text cut by an INSERT or UPDATE (SET ANSI_WARNINGS), and
// arithmetic errors, overflow and divide by zero (SET ARITHABORT: the query ends, the batch does
// not). Conversion errors and the rest end the batch.
bool endsOnlyItsStatement(int number)
{
    switch (number) {
    case 515:  // NULL into a NOT NULL column
    case 2601: // duplicate key of a unique index
    case 2627: // duplicate key of a PRIMARY KEY or UNIQUE constraint
    case 8152: // string or binary data would be truncated
    case 8115: // arithmetic overflow converting to a type
    case 220:  // arithmetic overflow for tinyint and smallint
    case 232:  // arithmetic overflow of a float into a whole number
    case 8134: // divide by zero
    case 517:  // DATEADD past the type's range: an overflow
    case 535:  // DATEDIFF past int: an overflow
        return true;
    default:
        return false;
    }
}

int progressHandler(void *data)
{
    const qint64 deadline = *static_cast<qint64 *>(data);
    return deadline > 0 && QDateTime::currentMSecsSinceEpoch() > deadline ? 1 : 0;
}

RecordSet makeRecordSet(const std::vector<ResultColumn> &columns, QList<QVariantList> rows)
{
    QList<Field> fields;
    for (const ResultColumn &c : columns)
        fields.append(Field{c.name, c.type.fieldType(), c.type.isString() ? std::max(0, c.type.length) : 0});
    return RecordSet(fields, rows);
}

class EmbeddedRowStream : public RowStream {
public:
    EmbeddedRowStream(std::unique_ptr<Query> query, const std::vector<ResultColumn> &columns) : m_query(std::move(query))
    {
        for (const ResultColumn &c : columns) {
            m_fields.append(Field{c.name, c.type.fieldType(), c.type.isString() ? std::max(0, c.type.length) : 0});
            m_types.push_back(c.type);
        }
    }
    const QList<Field> &fields() const override { return m_fields; }
    bool next() override
    {
        if (m_done)
            return false;
        if (!m_query->step()) {
            m_done = true;
            return false;
        }
        return true;
    }
    QVariant value(int column) const override
    {
        if (column < 0 || column >= int(m_types.size()))
            return QVariant();
        return resultValue(m_query->value(column), m_types[size_t(column)]);
    }
    // A text that resultValue gives as the QString of its bytes: any but a date's.
    std::optional<QByteArrayView> utf8Text(int column) const override
    {
        if (column < 0 || column >= int(m_types.size()) || m_types[size_t(column)].isDateTime())
            return std::nullopt;
        sqlite3_stmt *statement = m_query->handle();
        if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
            return std::nullopt;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        if (!text)
            return std::nullopt;
        return QByteArrayView(text, sqlite3_column_bytes(statement, column));
    }

private:
    std::unique_ptr<Query> m_query;
    QList<Field> m_fields;
    std::vector<SqlType> m_types;
    bool m_done = false;
};

// A key or index that names a column its table does not have.
SqlError missingKeyColumn(const QString &column)
{
    return messages::error(1911, QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(column));
}

} // namespace

struct EmbeddedSession::Cached {
    Translation translation;
    QList<Field> fields; // of a query
    std::vector<std::pair<QString, int>> versions; // of the schemas consulted, when translated
    // The SQL reads every schema the translation consulted, so its kept statement learns of any
    // change that matters (a constant OBJECT_ID does not read the table's schema).
    bool keptTellsChanges = false;
    PreparedStatement kept; // between runs; taken out while one runs
    // What the translation was made for: the cache's key.
    QString source;
    QString database;
    DateFormat dateFormat = DateFormat::mdy;

    bool current(sqlite3 *db, StatementCache *kept) const
    {
        for (const auto &v : versions)
            if (catalog::schemaVersion(db, v.first, kept) != v.second)
                return false;
        return true;
    }
};

EmbeddedSession::EmbeddedSession(const QString &serverFolder, const ConnectionSettings &settings)
    : m_folder(QDir(serverFolder).absolutePath()), m_clock(m_folder)
{
    if (!Server::exists(m_folder))
        throw SqlError(QStringLiteral("SQL Server does not exist or access denied."), 17);
    m_db = files::open(QStringLiteral(":memory:"), false, true);
    m_state.clock = [this] { return m_clock.now(); };
    registerFunctions(m_db, &m_state);
    // Rows inserted before a statement fails still used up their identity values.
    sqlite3_update_hook(m_db, [](void *last, int operation, const char *, const char *, sqlite3_int64 rowid) {
        if (operation == SQLITE_INSERT)
            *static_cast<std::optional<qint64> *>(last) = rowid;
    }, &m_lastRowInserted);
    sqlite3_progress_handler(m_db, 1000, progressHandler, &m_deadline);
    try {
        attachDatabase(m_db, Server::catalogFile(m_folder), QStringLiteral("master"));
        execSql(m_db, QStringLiteral("PRAGMA master.synchronous=NORMAL"));
        m_attached.insert(QStringLiteral("master"), QStringLiteral("master"));
        if (const auto format = dateFormatFromName(files::readDefaultDateFormat(m_db)))
            m_state.dateFormat = *format;
        login(settings);
    } catch (...) {
        m_translations.clear();
        m_kept.clear();
        sqlite3_close(m_db);
        throw;
    }
}

EmbeddedSession::~EmbeddedSession()
{
    // The kept statements go first: SQLite does not close a connection with statements left.
    m_translations.clear();
    m_kept.clear();
    // Closing the connection drops its #temp tables.
    sqlite3_close(m_db);
}

// --- login ----------------------------------------------------------------------------------

void EmbeddedSession::login(const ConnectionSettings &settings)
{
    if (settings.integratedSecurity) {
        // Integrated security: the operating-system user that owns the server folder.
        struct stat info {};
        const uid_t me = geteuid();
        m_login = osUserName(me);
        if (::stat(QFile::encodeName(m_folder).constData(), &info) != 0 || info.st_uid != me)
            throw messages::loginFailed(m_login);
        m_sysadmin = true;
    } else {
        m_login = settings.userId;
        Query q(m_db, QStringLiteral("SELECT name, salt, hash, iterations, default_database FROM master.__tsql_logins WHERE name = ?1 AND kind = 'S'"));
        q.bind(1, settings.userId);
        if (settings.userId.isEmpty() || !q.step()) {
            // The same work as for a known login, so the time taken does not tell which logins exist.
            hashPassword(settings.password, QByteArray(16, '\0'), passwordIterations);
            throw messages::loginFailed(settings.userId);
        }
        const QByteArray salt(static_cast<const char *>(sqlite3_column_blob(q.handle(), 1)), sqlite3_column_bytes(q.handle(), 1));
        const QByteArray hash(static_cast<const char *>(sqlite3_column_blob(q.handle(), 2)), sqlite3_column_bytes(q.handle(), 2));
        if (!constantTimeEqual(hashPassword(settings.password, salt, int(q.integer(3))), hash))
            throw messages::loginFailed(settings.userId);
        m_login = q.text(0);
        m_sysadmin = hasServerRole(QStringLiteral("sysadmin"));
    }
    QString database = settings.initialCatalog.trimmed();
    if (database.isEmpty()) {
        Query q(m_db, QStringLiteral("SELECT default_database FROM master.__tsql_logins WHERE name = ?1"));
        q.bind(1, m_login);
        database = q.step() && !q.text(0).isEmpty() ? q.text(0) : QStringLiteral("master");
    }
    useDatabase(database, true);
}

bool EmbeddedSession::hasServerRole(const QString &role) const
{
    if (m_sysadmin)
        return true;
    Query q(m_db, QStringLiteral("SELECT 1 FROM master.__tsql_srvroles WHERE login = ?1 AND role = ?2"));
    q.bind(1, m_login);
    q.bind(2, role);
    return q.step();
}

void EmbeddedSession::requireServerRole(const QStringList &roles, const QString &message, int number)
{
    for (const QString &r : roles)
        if (hasServerRole(r))
            return;
    throw messages::error(number, message);
}

bool EmbeddedSession::canAccess(const QString &database)
{
    if (m_sysadmin || files::isSystemDatabase(database))
        return true;
    const QString schema = attach(database);
    Query q(m_db, QStringLiteral("SELECT 1 FROM %1.__tsql_users WHERE login = ?1").arg(quoteIdentifier(schema)));
    q.bind(1, m_login);
    return q.step();
}

bool EmbeddedSession::isDbOwner()
{
    if (m_sysadmin)
        return true;
    const QString schema = attach(m_database);
    Query q(m_db, QStringLiteral("SELECT 1 FROM %1.__tsql_users u JOIN %1.__tsql_roles r ON r.member = u.name"
                                 " WHERE u.login = ?1 AND r.role IN ('db_owner', 'db_ddladmin')")
                      .arg(quoteIdentifier(schema)));
    q.bind(1, m_login);
    return q.step();
}

QString EmbeddedSession::attach(const QString &database)
{
    const QString key = database.toLower();
    const auto it = m_attached.constFind(key);
    if (it != m_attached.constEnd())
        return it.value();
    Query q(m_db, QStringLiteral("SELECT name, file FROM master.__tsql_databases WHERE name = ?1"));
    q.bind(1, database);
    if (!q.step())
        throw messages::databaseMissing(database);
    const QString name = q.text(0);
    const QString path = files::absolutePath(m_folder, q.text(1));
    if (!QFileInfo(path).isFile())
        throw messages::cannotOpenPhysicalFile(path, 2, QStringLiteral("2(The system cannot find the file specified.)"));
    const QString schema = QStringLiteral("db_%1").arg(++m_schemasMade);
    attachDatabase(m_db, path, schema);
    // In WAL mode NORMAL keeps the file sound after any crash; only a power cut may lose the last commits.
    execSql(m_db, QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(quoteIdentifier(schema)));
    // No mmap_size: memory-mapped reads measured no faster for the export or the search here, and
    // the mapped pages count as the program's resident memory.
    m_attached.insert(key, schema);
    Q_UNUSED(name);
    return schema;
}

void EmbeddedSession::useDatabase(const QString &name, bool atLogin)
{
    Query q(m_db, QStringLiteral("SELECT name FROM master.__tsql_databases WHERE name = ?1"));
    q.bind(1, name);
    if (!q.step()) {
        if (atLogin)
            throw messages::cannotOpenDatabase(name);
        throw messages::databaseMissing(name);
    }
    const QString proper = q.text(0);
    bool allowed = false;
    try {
        allowed = canAccess(proper);
    } catch (const SqlError &e) {
        // A database file that cannot be opened or read says so, naming the file.
        const bool fileFault = e.number() == 5120 || e.number() == 5172 || e.number() == 824;
        if (atLogin && !fileFault)
            throw messages::cannotOpenDatabase(name);
        throw;
    }
    if (!allowed) {
        if (atLogin)
            throw messages::cannotOpenDatabase(name);
        throw messages::error(916, QStringLiteral("The server principal \"%1\" is not able to access the database \"%2\" under the current security context.")
                                       .arg(m_login, proper));
    }
    attach(proper);
    m_database = proper;
}

// --- names ----------------------------------------------------------------------------------

QString EmbeddedSession::tableSchema(const ObjectName &name, bool forCreate)
{
    if (!name.schema.isEmpty() && name.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        throw messages::invalidObjectName(name.written());
    if (name.name.startsWith(QLatin1Char('#'))) {
        if (name.name.startsWith(QLatin1String("##")))
            throw messages::notSupported(QStringLiteral("A global temporary table (##)"));
        if (!m_tempReady) {
            catalog::ensureDatabaseTables(m_db, QStringLiteral("temp"));
            m_tempReady = true;
        }
        m_consulted.insert(QStringLiteral("temp"));
        return QStringLiteral("temp");
    }
    const QString database = name.database.isEmpty() ? m_database : name.database;
    Q_UNUSED(forCreate);
    // A database that does not exist holds no such object, for every login (a sysadmin's access
    // is granted before the database is looked up).
    QString schema;
    try {
        if (!canAccess(database))
            throw messages::error(916, QStringLiteral("The server principal \"%1\" is not able to access the database \"%2\" under the current security context.")
                                           .arg(m_login, database));
        schema = attach(database);
    } catch (const SqlError &e) {
        if (e.number() == 911)
            throw messages::invalidObjectName(name.written());
        throw;
    }
    m_consulted.insert(schema);
    return schema;
}

std::optional<qint64> EmbeddedSession::objectId(const ObjectName &name, const QString &type)
{
    const QString kind = type.trimmed().toUpper();
    if (kind.isEmpty() || kind == QLatin1String("U")) {
        if (tableExists(name))
            return table(name).id;
        if (!kind.isEmpty())
            return std::nullopt;
    }
    if (name.name.startsWith(QLatin1Char('#')))
        return std::nullopt;
    QString schema;
    try {
        schema = tableSchema(name, false);
    } catch (const SqlError &e) {
        if (e.number() == 208) // a schema other than dbo holds no such object
            return std::nullopt;
        throw;
    }
    const std::optional<catalog::KeyConstraint> constraint = catalog::findKeyConstraint(m_db, schema, name.name);
    if (!constraint || (!kind.isEmpty() && kind != constraint->xtype))
        return std::nullopt;
    return constraint->id;
}

bool EmbeddedSession::tableExists(const ObjectName &name)
{
    try {
        table(name);
        return true;
    } catch (const SqlError &e) {
        if (e.number() == 208)
            return false;
        throw;
    }
}

TableInfo EmbeddedSession::table(const ObjectName &name)
{
    if (name.name.startsWith(QLatin1String("__")))
        throw messages::invalidObjectName(name.written());
    const QString lower = name.name.toLower();
    const bool catalogSchema = name.schema.isEmpty() || name.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0
        || name.schema.compare(QLatin1String("sys"), Qt::CaseInsensitive) == 0;
    if (catalogSchema && (lower == QLatin1String("sysdatabases") || lower == QLatin1String("syslogins") || lower == QLatin1String("sysobjects")
                          || lower == QLatin1String("sysusers"))) {
        TableInfo t;
        t.name = name.name;
        auto add = [&t](const char *column, SqlType type) { t.columns.push_back(ColumnInfo{QString::fromLatin1(column), type, true, false, {}}); };
        if (lower == QLatin1String("sysdatabases")) {
            t.schema = QStringLiteral("master");
            add("name", SqlType(BaseType::NVarChar, 128));
            add("dbid", SqlType(BaseType::SmallInt));
            add("crdate", SqlType(BaseType::DateTime));
            add("cmptlevel", SqlType(BaseType::TinyInt));
            add("filename", SqlType(BaseType::NVarChar, 260));
            t.fromSql = QStringLiteral("(SELECT name AS \"name\", dbid AS \"dbid\", crdate AS \"crdate\", 150 AS \"cmptlevel\", file AS \"filename\" FROM master.__tsql_databases)");
        } else if (lower == QLatin1String("syslogins")) {
            t.schema = QStringLiteral("master");
            add("name", SqlType(BaseType::NVarChar, 128));
            add("loginname", SqlType(BaseType::NVarChar, 128));
            add("dbname", SqlType(BaseType::NVarChar, 128));
            add("createdate", SqlType(BaseType::DateTime));
            add("password", SqlType(BaseType::NVarChar, 128));
            add("isntname", SqlType(BaseType::Int));
            QString roleColumns;
            for (const QString &role : fixedServerRoles()) {
                add(role.toLatin1().constData(), SqlType(BaseType::Int));
                roleColumns += QStringLiteral(", EXISTS (SELECT 1 FROM master.__tsql_srvroles r WHERE r.login = l.name AND r.role = '%1') AS \"%1\"").arg(role);
            }
            t.fromSql = QStringLiteral("(SELECT name AS \"name\", name AS \"loginname\", ifnull(default_database, 'master') AS \"dbname\", crdate AS \"createdate\","
                                       " NULL AS \"password\", kind = 'U' AS \"isntname\"%1 FROM master.__tsql_logins l)")
                            .arg(roleColumns);
        } else {
            const QString schema = tableSchema(ObjectName{name.database, QString(), QStringLiteral("x"), name.position}, false);
            t.schema = schema;
            if (lower == QLatin1String("sysobjects")) {
                add("name", SqlType(BaseType::NVarChar, 128));
                add("id", SqlType(BaseType::Int));
                add("xtype", SqlType(BaseType::Char, 2));
                add("type", SqlType(BaseType::Char, 2));
                add("uid", SqlType(BaseType::SmallInt));
                add("parent_obj", SqlType(BaseType::Int));
                add("crdate", SqlType(BaseType::DateTime));
                // Tables and the PRIMARY KEY and UNIQUE constraints given a name.
                QString constraints;
                if (catalog::holdsKeyConstraints(m_db, schema))
                    constraints = QStringLiteral(" UNION ALL SELECT name, id, xtype, 'K ', 1, table_id, crdate FROM %1.__tsql_constraints").arg(quoteIdentifier(schema));
                t.fromSql = QStringLiteral("(SELECT name AS \"name\", id AS \"id\", 'U ' AS \"xtype\", 'U ' AS \"type\", 1 AS \"uid\", 0 AS \"parent_obj\","
                                           " crdate AS \"crdate\" FROM %1.__tsql_tables")
                                .arg(quoteIdentifier(schema))
                    + constraints + QLatin1Char(')');
            } else {
                add("name", SqlType(BaseType::NVarChar, 128));
                t.fromSql = QStringLiteral("(SELECT name AS \"name\" FROM %1.__tsql_users)").arg(quoteIdentifier(schema));
            }
        }
        return t;
    }
    const QString schema = tableSchema(name, false);
    // Tables are made and dropped with their catalog rows in one transaction, which changes the
    // schema version: a table read under the same version is the same.
    const int version = catalog::schemaVersion(m_db, schema, &m_kept);
    const QString key = schema + QChar(0x1f) + name.name;
    if (const auto *known = m_tables.find(key); known && known->first == version)
        return known->second;
    std::optional<TableInfo> t = catalog::findTable(m_db, schema, name.name, &m_kept);
    if (!t)
        throw messages::invalidObjectName(name.written());
    m_tables.insert(key, {version, *t});
    return *t;
}

// --- statements -----------------------------------------------------------------------------

std::shared_ptr<const std::vector<StatementPtr>> EmbeddedSession::parsed(const QString &text)
{
    if (const auto *cached = m_batches.find(text))
        return *cached;
    auto batch = std::make_shared<const std::vector<StatementPtr>>(parseBatch(text));
    m_batches.insert(text, batch);
    return batch;
}

std::shared_ptr<EmbeddedSession::Cached> EmbeddedSession::translated(const Statement &statement, bool trustKept)
{
    auto holds = [&](const Cached &c) { return (trustKept && c.kept && c.keptTellsChanges) || c.current(m_db, &m_kept); };
    // The statement run last time from the same parsed batch: no key to make and look up.
    const auto recent = m_recent.constFind(&statement);
    if (recent != m_recent.constEnd()) {
        const std::shared_ptr<Cached> cached = recent->lock();
        if (cached && cached->source == statement.sourceText && cached->database == m_database && cached->dateFormat == m_state.dateFormat
            && holds(*cached))
            return cached;
    }
    const QString key = m_database + QChar(0x1f) + QString::number(int(m_state.dateFormat)) + QChar(0x1f) + statement.sourceText;
    if (const auto *found = m_translations.find(key)) {
        std::shared_ptr<Cached> cached = *found;
        if (holds(*cached)) {
            remember(statement, cached);
            return cached;
        }
    }
    auto cached = std::make_shared<Cached>();
    cached->source = statement.sourceText;
    cached->database = m_database;
    cached->dateFormat = m_state.dateFormat;
    m_consulted.clear();
    cached->translation = translate(statement, *this);
    const Translation &t = cached->translation;
    QSet<QString> schemas = m_consulted;
    for (const QString &schema : t.schemas)
        schemas.insert(schema);
    cached->keptTellsChanges = true;
    for (const QString &schema : std::as_const(schemas)) {
        cached->versions.emplace_back(schema, catalog::schemaVersion(m_db, schema, &m_kept));
        // Tables as "schema"."name"; the catalog views read master.__tsql_... unquoted.
        if (!t.sql.contains(quoteIdentifier(schema) + QLatin1Char('.')) && !t.sql.contains(schema + QLatin1String(".__tsql_")))
            cached->keptTellsChanges = false;
    }
    for (const ResultColumn &c : t.columns)
        cached->fields.append(Field{c.name, c.type.fieldType(), c.type.isString() ? std::max(0, c.type.length) : 0});
    m_translations.insert(key, cached);
    remember(statement, cached);
    return cached;
}

void EmbeddedSession::remember(const Statement &statement, const std::shared_ptr<Cached> &cached)
{
    // Entries of statements gone with their batch are never found again (an address used again
    // is checked against the text): dropping them all now and then bounds the table.
    if (m_recent.size() >= 1024)
        m_recent.clear();
    m_recent.insert(&statement, cached);
}

QString EmbeddedSession::translation(const QString &statement)
{
    const auto batch = parsed(statement);
    QStringList parts;
    for (const StatementPtr &s : *batch)
        parts << translated(*s, false)->translation.sql;
    return parts.join(QStringLiteral(";\n"));
}

void EmbeddedSession::beginStatement()
{
    m_state.now = QDateTime(); // read when the statement first asks for it
    m_deadline = m_commandTimeout > 0 ? QDateTime::currentMSecsSinceEpoch() + qint64(m_commandTimeout) * 1000 : 0;
}

void EmbeddedSession::bindParameters(Query &query, const Translation &t, const Params &params)
{
    for (int i = 0; i < t.parameters.size(); ++i) {
        const QString &name = t.parameters.at(i);
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
        }
        if (it == params.constEnd())
            throw SqlError(QStringLiteral("No value given for the parameter ':%1'.").arg(name));
        query.bind(i + 1, it.value());
    }
}

EmbeddedSession::Result EmbeddedSession::runTranslated(const Statement &statement, const Params &params)
{
    for (int attempt = 1;; ++attempt) {
        const std::shared_ptr<Cached> cached = translated(statement, true);
        Query query(m_db, cached->kept ? std::move(cached->kept) : prepareKept(m_db, cached->translation.sql));
        try {
            bindParameters(query, cached->translation, params);
            Result result = runPrepared(query, *cached);
            cached->kept = query.release();
            return result;
        } catch (const SchemaChanged &) {
            // Nothing ran. Without its statement the translation is checked against the schema
            // versions next time, and made again if they changed; another process changing the
            // schema over and over gets SQLite's message in the end.
            if (attempt == 3)
                throw;
        } catch (const SqlError &e) {
            cached->kept = query.release();
            // SQLite refused a key row by row and undid the statement; SQL Server judges the keys
            // once every row has changed.
            const RowMove &move = cached->translation.rowMove;
            if ((e.number() == 2627 || e.number() == 2601) && !move.fill.isEmpty())
                return moveRows(cached->translation, params);
            if ((e.number() == 2627 || e.number() == 2601) && !move.refusal.isEmpty())
                throw messages::notSupported(move.refusal); // SQL Server might not refuse it
            throw;
        } catch (...) {
            cached->kept = query.release();
            throw;
        }
    }
}

EmbeddedSession::Result EmbeddedSession::runPrepared(Query &query, const Cached &cached)
{
    const Translation &t = cached.translation;
    Result result;
    m_lastRowInserted.reset();
    try {
        if (t.returnsRows) {
            QList<QVariantList> rows;
            const int n = int(t.columns.size());
            while (query.step()) {
                QVariantList row;
                row.reserve(n);
                for (int c = 0; c < n; ++c)
                    row.append(resultValue(query.value(c), t.columns[size_t(c)].type));
                rows.append(row);
            }
            result.hasRows = true;
            result.rows = RecordSet(cached.fields, rows);
        } else {
            while (query.step()) {
            }
            result.affected = sqlite3_changes(m_db);
            if (t.identityInsert && result.affected > 0) {
                m_state.lastIdentity = sqlite3_last_insert_rowid(m_db); // SCOPE_IDENTITY()
                m_state.statementIdentity = m_state.lastIdentity;
            } else if (t.statementName == QLatin1String("INSERT")) {
                m_state.statementIdentity.reset(); // @@IDENTITY: the insert gave no identity value
            }
        }
    } catch (const SqlError &e) {
        if (t.identityInsert && (e.number() == 515 || e.number() == 2627 || e.number() == 2601))
            consumeIdentity(t.targetSchema, t.targetTable); // the refused row used up its identity value
        throwStatementError(t, e);
        throw;
    }
    return result;
}

void EmbeddedSession::throwStatementError(const Translation &t, const SqlError &e)
{
    // SQLite names the table alone; the statement knows which database's table it wrote.
    if (const auto *key = dynamic_cast<const KeyViolation *>(&e);
        key && !t.targetSchema.isEmpty() && key->table().compare(t.targetTable, Qt::CaseInsensitive) == 0)
        throw KeyViolation(uniqueViolation(m_db, t.targetSchema, key->table(), key->columns()), key->table(), key->columns());
    if (e.number() == 823 && t.identityInsert) {
        // SQLite gives no rowid past the largest one, and says the disk is full: the identity has
        // gone past its type (the CHECK of the table stops a smaller type before).
        Query sequence(m_db, QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ?1").arg(quoteIdentifier(t.targetSchema)));
        sequence.bind(1, t.targetTable);
        const std::optional<TableInfo> table = catalog::findTable(m_db, t.targetSchema, t.targetTable);
        if (sequence.step() && sequence.integer(0) == std::numeric_limits<qint64>::max() && table && table->identityColumn())
            throw messages::arithmeticOverflow(QStringLiteral("IDENTITY"), table->identityColumn()->type.name());
    }
    if (e.number() == 515) { // SQLite names the table alone; SQL Server names database, schema and statement
        const QString column = e.message().section(QLatin1Char('\''), 1, 1);
        const QString database = t.targetTable.startsWith(QLatin1Char('#')) ? QStringLiteral("tempdb") : m_database;
        throw messages::nullNotAllowed(column, database + QStringLiteral(".dbo.") + t.targetTable, t.statementName);
    }
}

EmbeddedSession::Result EmbeddedSession::moveRows(const Translation &t, const Params &params)
{
    const RowMove &m = t.rowMove;
    execSql(m_db, m.workTable);
    Result result;
    Savepoint savepoint(m_db);
    try {
        {
            Query fill(m_db, m.fill);
            bindParameters(fill, t, params);
            while (fill.step()) {
            }
        }
        execSql(m_db, m.remove);
        execSql(m_db, m.restore);
        result.affected = sqlite3_changes(m_db);
        execSql(m_db, m.clear);
    } catch (const SqlError &e) {
        throwStatementError(t, e);
        throw;
    }
    savepoint.commit();
    return result;
}

void EmbeddedSession::consumeIdentity(const QString &schema, const QString &table)
{
    // SQLite gives the numbers back when the statement fails; SQL Server keeps them used: those
    // of the rows inserted before the failure and the failing row's own.
    const QString sequence = quoteIdentifier(schema) + QStringLiteral(".sqlite_sequence");
    Query update(m_db, QStringLiteral("UPDATE %1 SET seq = max(seq, ifnull(?2, seq)) + 1 WHERE name = ?1").arg(sequence));
    update.bind(1, table);
    update.bind(2, m_lastRowInserted ? QVariant(*m_lastRowInserted) : QVariant());
    update.step();
    if (sqlite3_changes(m_db) == 0) { // a table numbered from 1 that has no row yet
        Query insert(m_db, QStringLiteral("INSERT INTO %1 (name, seq) VALUES (?1, ?2)").arg(sequence));
        insert.bind(1, table);
        insert.bind(2, m_lastRowInserted.value_or(0) + 1);
        insert.step();
    }
}

EmbeddedSession::Result EmbeddedSession::run(const Statement &statement, const Params &params)
{
    beginStatement();
    switch (statement.kind) {
    case StatementKind::Select:
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
        return runTranslated(statement, params);
    case StatementKind::CreateTable:
        createTable(static_cast<const CreateTableStatement &>(statement));
        break;
    case StatementKind::DropTable:
        dropTable(static_cast<const DropTableStatement &>(statement));
        break;
    case StatementKind::CreateIndex:
        createIndex(static_cast<const CreateIndexStatement &>(statement));
        break;
    case StatementKind::Use:
        useDatabase(static_cast<const NameStatement &>(statement).name, false);
        break;
    case StatementKind::CreateLogin:
        createLogin(static_cast<const CreateLoginStatement &>(statement));
        break;
    case StatementKind::CreateUser:
        createUser(static_cast<const CreateUserStatement &>(statement));
        break;
    case StatementKind::Exec:
        return exec(static_cast<const ExecStatement &>(statement));
    case StatementKind::RestoreFileList:
        return restoreFileList(static_cast<const RestoreStatement &>(statement));
    case StatementKind::RestoreDatabase:
        restoreDatabase(static_cast<const RestoreStatement &>(statement));
        break;
    case StatementKind::BackupDatabase:
        backupDatabase(static_cast<const BackupStatement &>(statement));
        break;
    case StatementKind::Set:
        set(static_cast<const SetStatement &>(statement));
        break;
    case StatementKind::CreateDatabase:
        createDatabase(static_cast<const NameStatement &>(statement).name);
        break;
    case StatementKind::DropDatabase:
        dropDatabase(static_cast<const NameStatement &>(statement).name);
        break;
    case StatementKind::Empty:
        break;
    }
    return Result{};
}

EmbeddedSession::Result EmbeddedSession::runBatch(const QString &text, const Params &params, bool wantRows)
{
    const auto batch = parsed(text); // a syntax error runs none of the batch
    Result last;
    Result first;
    bool haveRows = false;
    std::optional<SqlError> failed;
    for (const StatementPtr &statement : *batch) {
        try {
            Result r = run(*statement, params);
            if (r.hasRows && !haveRows) {
                first = r;
                haveRows = true;
            }
            if (r.affected >= 0 || !r.hasRows)
                last.affected = r.affected;
        } catch (const SqlError &e) {
            if (!failed)
                failed = e;
            if (m_xactAbort || !endsOnlyItsStatement(e.number()))
                break;
        }
    }
    // The client learns of the first error once the batch has run, as a driver reading the
    // batch's results in order meets it first.
    if (failed)
        throw *failed;
    if (wantRows) {
        if (!haveRows)
            throw SqlError(QStringLiteral("The statement did not return a result set."));
        return first;
    }
    return last;
}

int EmbeddedSession::execute(const QString &statement, const Params &params)
{
    return runBatch(statement, params, false).affected;
}

RecordSet EmbeddedSession::query(const QString &statement, const Params &params)
{
    return runBatch(statement, params, true).rows;
}

std::unique_ptr<RowStream> EmbeddedSession::stream(const QString &statement, const Params &params)
{
    const auto batch = parsed(statement);
    if (batch->size() != 1 || batch->front()->kind != StatementKind::Select) {
        // Anything but one query runs as a whole, and its rows are handed out from memory.
        RecordSet rows = query(statement, params);
        struct Held : RowStream {
            RecordSet set;
            int row = -1;
            const QList<Field> &fields() const override { return set.fields(); }
            bool next() override { return ++row < set.rowCount(); }
            QVariant value(int column) const override { return set.value(row, column); }
        };
        auto held = std::make_unique<Held>();
        held->set = rows;
        return held;
    }
    beginStatement();
    const std::shared_ptr<Cached> cached = translated(*batch->front(), false);
    const Translation &t = cached->translation;
    auto q = std::make_unique<Query>(m_db, t.sql);
    bindParameters(*q, t, params);
    return std::make_unique<EmbeddedRowStream>(std::move(q), t.columns);
}

void EmbeddedSession::setCommandTimeout(int seconds)
{
    m_commandTimeout = seconds;
}

// --- DDL ------------------------------------------------------------------------------------


void EmbeddedSession::createTable(const CreateTableStatement &s)
{
    const QString name = s.table.name;
    if (name.startsWith(QLatin1String("__")))
        throw messages::notSupported(QStringLiteral("A table name beginning with \"__\""));
    if (name.size() > (name.startsWith(QLatin1Char('#')) ? 116 : 128))
        throw messages::error(103, QStringLiteral("The identifier that starts with '%1' is too long. Maximum length is 128.").arg(name.left(128)));
    const QString schema = tableSchema(s.table, true);
    if (schema != QLatin1String("temp") && !isDbOwner())
        throw messages::error(262, QStringLiteral("CREATE TABLE permission denied in database '%1'.").arg(m_database));
    if (catalog::findTable(m_db, schema, name) || catalog::findKeyConstraint(m_db, schema, name))
        throw messages::objectExists(name);
    std::vector<ColumnInfo> columns;
    QStringList primaryKey = s.primaryKey;
    QString primaryKeyName = s.primaryKeyName;
    qint64 seed = 1;
    for (const ColumnDef &d : s.columns) {
        for (const ColumnInfo &other : columns)
            if (other.name.compare(d.name, Qt::CaseInsensitive) == 0)
                throw messages::error(2705, QStringLiteral("Column names in each table must be unique. Column name '%1' in table '%2' specified more than once.").arg(d.name, name));
        if (d.identity) {
            if (d.type.base == BaseType::Decimal && d.type.scale == 0)
                throw messages::notSupportedAt(QStringLiteral("A decimal IDENTITY column"), d.position.line, d.position.column);
            if (!d.type.isInteger() || d.type.base == BaseType::Bit)
                throw messages::error(2749, QStringLiteral("Identity column '%1' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0, and constrained to be nonnullable.").arg(d.name));
            if (std::any_of(columns.begin(), columns.end(), [](const ColumnInfo &c) { return c.identity; }))
                throw messages::error(2744, QStringLiteral("Multiple identity columns specified for table '%1'. Only one identity column per table is allowed.").arg(name));
            if (d.identityStep != 1)
                throw messages::notSupported(QStringLiteral("An IDENTITY increment other than 1"));
            if (!d.identitySeed || *d.identitySeed < integerMinimum(d.type.base) || *d.identitySeed > integerMaximum(d.type.base))
                throw messages::notSupportedAt(QStringLiteral("An IDENTITY seed outside the range of its column's type"),
                                               d.identitySeedPosition.line, d.identitySeedPosition.column);
            // The sequence holds the value before the seed, which bigint's smallest value has not.
            if (*d.identitySeed == std::numeric_limits<qint64>::min())
                throw messages::notSupportedAt(QStringLiteral("An IDENTITY seed of bigint's smallest value"),
                                               d.identitySeedPosition.line, d.identitySeedPosition.column);
            seed = *d.identitySeed;
        }
        if (d.primaryKey) {
            if (!primaryKey.isEmpty())
                throw messages::error(8110, QStringLiteral("Cannot add multiple PRIMARY KEY constraints to table '%1'.").arg(name));
            primaryKey << d.name;
            primaryKeyName = d.primaryKeyName;
        }
        if (!d.defaultSql.isEmpty())
            parseExpression(d.defaultSql); // a default that does not parse fails here, not at the first insert
        columns.push_back(ColumnInfo{d.name, d.type, d.nullable, d.identity, d.defaultSql});
    }
    QStringList declaredKey; // the columns as declared, as SQLite's messages name them
    for (const QString &key : primaryKey) {
        auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo &c) { return c.name.compare(key, Qt::CaseInsensitive) == 0; });
        if (it == columns.end())
            throw missingKeyColumn(key);
        it->nullable = false;
        declaredKey << it->name;
    }
    std::vector<UniqueDef> uniques = s.uniques;
    for (const ColumnDef &d : s.columns)
        if (d.unique)
            uniques.push_back(UniqueDef{d.uniqueName, QStringList{d.name}});
    std::vector<QStringList> uniqueColumns;
    for (UniqueDef &u : uniques) {
        QStringList key;
        for (const QString &c : u.columns) {
            auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo &info) { return info.name.compare(c, Qt::CaseInsensitive) == 0; });
            if (it == columns.end())
                throw missingKeyColumn(c);
            key << it->name;
        }
        u.columns = key;
        uniqueColumns.push_back(key);
    }
    // A constraint's name is an object's name: new to the database, tables' names included.
    std::vector<catalog::KeyConstraint> named;
    if (!primaryKeyName.isEmpty())
        named.push_back(catalog::KeyConstraint{0, primaryKeyName, QStringLiteral("PK"), 0, declaredKey});
    for (const UniqueDef &u : uniques)
        if (!u.name.isEmpty())
            named.push_back(catalog::KeyConstraint{0, u.name, QStringLiteral("UQ"), 0, u.columns});
    for (size_t i = 0; i < named.size(); ++i) {
        const QString &constraint = named[i].name;
        const bool again = constraint.compare(name, Qt::CaseInsensitive) == 0
            || std::any_of(named.begin(), named.begin() + qsizetype(i), [&](const catalog::KeyConstraint &k) { return k.name.compare(constraint, Qt::CaseInsensitive) == 0; });
        if (again || catalog::findTable(m_db, schema, constraint) || catalog::findKeyConstraint(m_db, schema, constraint))
            throw messages::objectExists(constraint);
    }
    Savepoint savepoint(m_db);
    execSql(m_db, createTableSql(schema, name, columns, primaryKey, uniqueColumns));
    for (const UniqueDef &u : uniques) {
        const QString constraint = u.name.isEmpty() ? uniqueConstraintName(name, u.columns) : u.name;
        const QString nulls = nullKeyIndexSql(schema, name, columns, u.columns, nullKeyIndexName(QLatin1Char('u'), name, constraint));
        if (!nulls.isEmpty())
            execSql(m_db, nulls);
    }
    TableInfo info;
    info.name = name;
    info.schema = schema;
    info.columns = columns;
    catalog::addTable(m_db, schema, info);
    for (catalog::KeyConstraint &k : named) {
        k.tableId = info.id;
        catalog::addKeyConstraint(m_db, schema, k);
    }
    if (seed != 1)
        execSql(m_db, QStringLiteral("INSERT INTO %1.sqlite_sequence(name, seq) VALUES (%2, %3)")
                          .arg(quoteIdentifier(schema), quoteString(name), QString::number(seed - 1)));
    savepoint.commit();
}

void EmbeddedSession::dropTable(const DropTableStatement &s)
{
    for (const ObjectName &n : s.tables) {
        const QString schema = tableSchema(n, false);
        const std::optional<TableInfo> t = n.name.startsWith(QLatin1String("__")) ? std::nullopt : catalog::findTable(m_db, schema, n.name);
        if (!t) {
            if (s.ifExists)
                continue;
            throw messages::error(3701, QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have permission.").arg(n.written()));
        }
        if (schema != QLatin1String("temp") && !isDbOwner())
            throw messages::error(3701, QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have permission.").arg(n.written()));
        Savepoint savepoint(m_db);
        execSql(m_db, QStringLiteral("DROP TABLE %1").arg(t->fromSql));
        catalog::removeTable(m_db, schema, t->id);
        savepoint.commit();
    }
}

void EmbeddedSession::createIndex(const CreateIndexStatement &s)
{
    const TableInfo t = table(s.table);
    if (t.fromSql.startsWith(QLatin1Char('(')))
        throw messages::notSupported(QStringLiteral("An index on a catalog view"));
    if (t.schema != QLatin1String("temp") && !isDbOwner())
        throw messages::error(262, QStringLiteral("CREATE INDEX permission denied in database '%1'.").arg(m_database));
    QStringList columns;
    QStringList key;
    for (int i = 0; i < s.columns.size(); ++i) {
        const int c = t.columnIndex(s.columns.at(i));
        if (c < 0)
            throw missingKeyColumn(s.columns.at(i));
        columns << quoteIdentifier(t.columns[size_t(c)].name) + (s.descending[size_t(i)] ? QStringLiteral(" DESC") : QString());
        key << t.columns[size_t(c)].name;
    }
    const QString indexName = t.name + QLatin1Char('$') + s.name;
    Query exists(m_db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?1").arg(quoteIdentifier(t.schema)));
    exists.bind(1, indexName);
    if (exists.step())
        throw messages::error(1913, QStringLiteral("The operation failed because an index or statistics with name '%1' already exists on table '%2'.").arg(s.name, t.name));
    Savepoint savepoint(m_db);
    try {
        execSql(m_db, QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                          .arg(s.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(t.schema), quoteIdentifier(indexName),
                               quoteIdentifier(t.name), columns.join(QStringLiteral(", "))));
        if (s.unique) {
            const QString nulls = nullKeyIndexSql(t.schema, t.name, t.columns, key, nullKeyIndexName(QLatin1Char('c'), t.name, s.name));
            if (!nulls.isEmpty())
                execSql(m_db, nulls);
        }
    } catch (const SqlError &e) {
        // Rows already equal in the key: SQLite reports it as an insert would; the index is what failed.
        if (e.number() == 2627 || e.number() == 2601)
            throw messages::duplicateKeyForIndex(t.name, s.name);
        throw;
    }
    savepoint.commit();
}

// --- security -------------------------------------------------------------------------------

void EmbeddedSession::createLogin(const CreateLoginStatement &s)
{
    requireServerRole({QStringLiteral("securityadmin")}, QStringLiteral("User does not have permission to perform this action."), 15247);
    if (s.windows)
        throw messages::notSupported(QStringLiteral("CREATE LOGIN ... FROM WINDOWS (integrated security is the server folder's owner)"));
    Query exists(m_db, QStringLiteral("SELECT 1 FROM master.__tsql_logins WHERE name = ?1"));
    exists.bind(1, s.name);
    if (exists.step())
        throw messages::error(15025, QStringLiteral("The server principal '%1' already exists.").arg(s.name));
    QString defaultDatabase = s.defaultDatabase.isEmpty() ? QStringLiteral("master") : s.defaultDatabase;
    if (!s.defaultDatabase.isEmpty()) {
        Query db(m_db, QStringLiteral("SELECT name FROM master.__tsql_databases WHERE name = ?1"));
        db.bind(1, s.defaultDatabase);
        if (!db.step())
            throw messages::databaseMissing(s.defaultDatabase);
        defaultDatabase = db.text(0);
    }
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
    Query insert(m_db, QStringLiteral("INSERT INTO master.__tsql_logins(name, kind, salt, hash, iterations, default_database, crdate)"
                                      " VALUES (?1, 'S', ?2, ?3, ?4, ?5, ?6)"));
    insert.bind(1, s.name);
    insert.bind(2, salt);
    insert.bind(3, hashPassword(s.password, salt, passwordIterations));
    insert.bind(4, passwordIterations);
    insert.bind(5, defaultDatabase);
    insert.bind(6, storageDateTime(QDateTime::currentDateTime()));
    insert.step();
}

void EmbeddedSession::createUser(const CreateUserStatement &s)
{
    if (!isDbOwner())
        throw messages::error(15247, QStringLiteral("User does not have permission to perform this action."));
    if (s.withoutLogin)
        throw messages::notSupported(QStringLiteral("CREATE USER ... WITHOUT LOGIN"));
    const QString schema = attach(m_database);
    Query user(m_db, QStringLiteral("SELECT 1 FROM %1.__tsql_users WHERE name = ?1").arg(quoteIdentifier(schema)));
    user.bind(1, s.name);
    if (user.step() || containsWord(fixedDatabaseRoles(), s.name))
        throw messages::error(15023, QStringLiteral("User, group, or role '%1' already exists in the current database.").arg(s.name));
    Query login(m_db, QStringLiteral("SELECT name FROM master.__tsql_logins WHERE name = ?1"));
    login.bind(1, s.login);
    if (!login.step())
        throw messages::error(15007, QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(s.login));
    Query mapped(m_db, QStringLiteral("SELECT 1 FROM %1.__tsql_users WHERE login = ?1").arg(quoteIdentifier(schema)));
    mapped.bind(1, login.text(0));
    if (mapped.step())
        throw messages::error(15063, QStringLiteral("The login already has an account under a different user name."));
    Query insert(m_db, QStringLiteral("INSERT INTO %1.__tsql_users(name, login) VALUES (?1, ?2)").arg(quoteIdentifier(schema)));
    insert.bind(1, s.name);
    insert.bind(2, login.text(0));
    insert.step();
}

EmbeddedSession::Result EmbeddedSession::exec(const ExecStatement &s)
{
    // Arguments by position or by name, as the procedures declare them.
    auto argument = [&](int position, const char *name) -> QString {
        for (const ExecArgument &a : s.arguments)
            if (a.name == QLatin1String(name))
                return a.value->text;
        int index = 0;
        for (const ExecArgument &a : s.arguments) {
            if (!a.name.isEmpty())
                continue;
            if (index++ == position) {
                if (a.value->kind != ExprKind::Literal)
                    throw messages::notSupported(QStringLiteral("A procedure argument that is not a constant"));
                return a.value->text;
            }
        }
        throw messages::error(201, QStringLiteral("Procedure or function '%1' expects parameter '@%2', which was not supplied.").arg(s.procedure, QLatin1String(name)));
    };
    Result result;
    if (s.procedure == QLatin1String("sp_addrolemember")) {
        const QString role = argument(0, "rolename");
        const QString member = argument(1, "membername");
        if (!isDbOwner())
            throw messages::error(15247, QStringLiteral("User does not have permission to perform this action."));
        if (!containsWord(fixedDatabaseRoles(), role))
            throw messages::error(15014, QStringLiteral("The role '%1' does not exist in the current database.").arg(role));
        const QString schema = attach(m_database);
        Query user(m_db, QStringLiteral("SELECT name FROM %1.__tsql_users WHERE name = ?1").arg(quoteIdentifier(schema)));
        user.bind(1, member);
        if (!user.step())
            throw messages::error(15410, QStringLiteral("User or role '%1' does not exist in this database.").arg(member));
        Query insert(m_db, QStringLiteral("INSERT OR IGNORE INTO %1.__tsql_roles(role, member) VALUES (?1, ?2)").arg(quoteIdentifier(schema)));
        insert.bind(1, role.toLower());
        insert.bind(2, user.text(0));
        insert.step();
        return result;
    }
    if (s.procedure == QLatin1String("sp_addsrvrolemember")) {
        const QString login = argument(0, "loginame");
        const QString role = argument(1, "rolename");
        if (!containsWord(fixedServerRoles(), role))
            throw messages::error(15412, QStringLiteral("'%1' is not a known fixed role.").arg(role));
        // Only a member of a role may add others to it; sysadmin may add to any.
        requireServerRole({role.toLower()}, QStringLiteral("User does not have permission to perform this action."), 15247);
        Query exists(m_db, QStringLiteral("SELECT name FROM master.__tsql_logins WHERE name = ?1"));
        exists.bind(1, login);
        if (!exists.step())
            throw messages::error(15007, QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(login));
        Query insert(m_db, QStringLiteral("INSERT OR IGNORE INTO master.__tsql_srvroles(login, role) VALUES (?1, ?2)"));
        insert.bind(1, exists.text(0));
        insert.bind(2, role.toLower());
        insert.step();
        return result;
    }
    throw messages::error(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(s.written));
}

// --- databases, backups ---------------------------------------------------------------------

EmbeddedSession::Result EmbeddedSession::restoreFileList(const RestoreStatement &s)
{
    requireServerRole({QStringLiteral("dbcreator")}, QStringLiteral("User does not have permission to RESTORE database."), 3110);
    const files::BackupSet set = files::readBackup(s.disk, QStringLiteral("RESTORE FILELIST"));
    std::vector<ResultColumn> columns;
    auto col = [&](const char *name, SqlType type) { columns.push_back(ResultColumn{QString::fromLatin1(name), type}); };
    col("LogicalName", SqlType(BaseType::NVarChar, 128));
    col("PhysicalName", SqlType(BaseType::NVarChar, 260));
    col("Type", SqlType(BaseType::Char, 1));
    col("FileGroupName", SqlType(BaseType::NVarChar, 128));
    col("Size", SqlType(BaseType::Decimal, 0, 20, 0));
    col("MaxSize", SqlType(BaseType::Decimal, 0, 20, 0));
    col("FileID", SqlType(BaseType::BigInt));
    col("CreateLSN", SqlType(BaseType::Decimal, 0, 25, 0));
    col("DropLSN", SqlType(BaseType::Decimal, 0, 25, 0));
    col("UniqueID", SqlType(BaseType::NVarChar, 36));
    col("ReadOnlyLSN", SqlType(BaseType::Decimal, 0, 25, 0));
    col("ReadWriteLSN", SqlType(BaseType::Decimal, 0, 25, 0));
    col("BackupSizeInBytes", SqlType(BaseType::BigInt));
    col("SourceBlockSize", SqlType(BaseType::Int));
    col("FileGroupID", SqlType(BaseType::Int));
    col("LogGroupGUID", SqlType(BaseType::NVarChar, 36));
    col("DifferentialBaseLSN", SqlType(BaseType::Decimal, 0, 25, 0));
    col("DifferentialBaseGUID", SqlType(BaseType::NVarChar, 36));
    col("IsReadOnly", SqlType(BaseType::Bit));
    col("IsPresent", SqlType(BaseType::Bit));
    col("TDEThumbprint", SqlType(BaseType::NVarChar, 40));
    col("SnapshotURL", SqlType(BaseType::NVarChar, 360));
    QList<QVariantList> rows;
    for (const files::BackupFile &f : set.files) {
        const bool data = f.type == QLatin1String("D");
        rows.append(QVariantList{f.logicalName, f.physicalName, f.type, data ? QVariant(QStringLiteral("PRIMARY")) : QVariant(),
                                 double(data ? set.size : 0), 35184372080640.0, qint64(f.fileId), 0.0, 0.0, QVariant(), 0.0, 0.0,
                                 qint64(data ? set.size : 0), 512, data ? 1 : 0, QVariant(), 0.0, QVariant(), false, true, QVariant(), QVariant()});
    }
    Result r;
    r.hasRows = true;
    r.rows = makeRecordSet(columns, rows);
    return r;
}

void EmbeddedSession::restoreDatabase(const RestoreStatement &s)
{
    const QString terminating = QStringLiteral("\nRESTORE DATABASE is terminating abnormally.");
    requireServerRole({QStringLiteral("dbcreator")}, QStringLiteral("User does not have permission to RESTORE database '%1'.").arg(s.database), 3110);
    if (s.replace)
        throw messages::notSupported(QStringLiteral("RESTORE ... WITH REPLACE"));
    if (s.file != 1)
        throw messages::notSupported(QStringLiteral("RESTORE ... WITH FILE other than 1"));
    if (s.database.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || s.database.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0
        || s.database.startsWith(QLatin1String("db_"), Qt::CaseInsensitive) || files::isSystemDatabase(s.database))
        throw messages::error(3147, QStringLiteral("Backup and restore operations are not allowed on database %1.").arg(s.database) + terminating);
    const files::BackupSet set = files::readBackup(s.disk, QStringLiteral("RESTORE DATABASE"));
    {
        Query exists(m_db, QStringLiteral("SELECT name FROM master.__tsql_databases WHERE name = ?1"));
        exists.bind(1, s.database);
        if (exists.step()) {
            if (set.database.compare(s.database, Qt::CaseInsensitive) != 0)
                throw messages::error(3154, QStringLiteral("The backup set holds a backup of a database other than the existing '%1' database.").arg(exists.text(0)) + terminating);
            throw messages::error(3159, QStringLiteral("The tail of the log for the database \"%1\" has not been backed up. Use BACKUP LOG WITH NORECOVERY to backup the log if it contains work you do not want to lose. Use the WITH REPLACE or WITH STOPAT clause of the RESTORE statement to just overwrite the contents of the log.").arg(exists.text(0)) + terminating);
        }
    }
    for (const MoveClause &m : s.moves) {
        if (std::none_of(set.files.begin(), set.files.end(), [&](const files::BackupFile &f) { return f.logicalName.compare(m.logical, Qt::CaseInsensitive) == 0; }))
            throw messages::error(3234, QStringLiteral("Logical file '%1' is not part of database '%2'. Use RESTORE FILELISTONLY to list the logical file names.").arg(m.logical, s.database) + terminating);
    }
    QString dataPath;
    for (const files::BackupFile &f : set.files) {
        QString target = f.physicalName;
        for (const MoveClause &m : s.moves)
            if (m.logical.compare(f.logicalName, Qt::CaseInsensitive) == 0)
                target = m.path;
        target = files::absolutePath(m_folder, target);
        const QFileInfo info(target);
        if (!info.absoluteDir().exists() || info.isDir())
            throw messages::error(5133, QStringLiteral("Directory lookup for the file \"%1\" failed with the operating system error 2(The system cannot find the file specified.).").arg(target)
                                            + QStringLiteral("\nFile '%1' cannot be restored to '%2'. Use WITH MOVE to identify a valid location for the file.").arg(f.logicalName, target)
                                            + QStringLiteral("\nProblems were identified while planning for the RESTORE statement. Previous messages provide details.")
                                            + terminating);
        if (f.type == QLatin1String("D") && dataPath.isEmpty()) {
            dataPath = info.absoluteFilePath();
            // Without WITH REPLACE an existing file is never overwritten.
            if (info.exists())
                throw messages::error(3142, QStringLiteral("File \"%1\" cannot be restored over the existing \"%2\". Reissue the RESTORE statement using WITH REPLACE to overwrite pre-existing files, or WITH MOVE to identify an alternate location.").arg(f.logicalName, dataPath)
                                                + QStringLiteral("\nProblems were identified while planning for the RESTORE statement. Previous messages provide details.")
                                                + terminating);
        }
    }
    Query used(m_db, QStringLiteral("SELECT name, file FROM master.__tsql_databases"));
    while (used.step()) {
        if (QFileInfo(files::absolutePath(m_folder, used.text(1))).absoluteFilePath() == dataPath)
            throw messages::error(1834, QStringLiteral("The file '%1' cannot be overwritten.  It is being used by database '%2'.").arg(dataPath, used.text(0))
                                            + terminating);
    }
    if (dataPath.isEmpty())
        throw messages::error(3241, QStringLiteral("The media family on device '%1' is incorrectly formed. SQL Server cannot process this media family.").arg(s.disk) + terminating);
    files::restoreBackup(s.disk, dataPath);
    registerDatabase(s.database, dataPath);
}

void EmbeddedSession::registerDatabase(const QString &name, const QString &path)
{
    try {
        Query insert(m_db, QStringLiteral("INSERT INTO master.__tsql_databases(name, dbid, file, crdate)"
                                          " VALUES (?1, (SELECT ifnull(max(dbid), 4) + 1 FROM master.__tsql_databases), ?2, ?3)"));
        insert.bind(1, name);
        insert.bind(2, files::storedPath(m_folder, path));
        insert.bind(3, storageDateTime(QDateTime::currentDateTime()));
        insert.step();
    } catch (...) {
        // A file the catalog does not name is removed: nothing is left half-made.
        QFile::remove(path);
        throw;
    }
}

void EmbeddedSession::backupDatabase(const BackupStatement &s)
{
    Query q(m_db, QStringLiteral("SELECT name, file FROM master.__tsql_databases WHERE name = ?1"));
    q.bind(1, s.database);
    if (!q.step())
        throw messages::databaseMissing(s.database);
    const QString name = q.text(0);
    const QString previous = m_database;
    if (!m_sysadmin) {
        useDatabase(name, false);
        const bool owner = isDbOwner();
        m_database = previous;
        if (!owner)
            throw messages::error(262, QStringLiteral("BACKUP DATABASE permission denied in database '%1'.").arg(name));
    }
    if (name.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0)
        throw messages::error(3147, QStringLiteral("Backup and restore operations are not allowed on database tempdb."));
    files::writeBackup(m_db, attach(name), name, files::absolutePath(m_folder, q.text(1)), s.disk);
}

void EmbeddedSession::createDatabase(const QString &name)
{
    requireServerRole({QStringLiteral("dbcreator")}, QStringLiteral("CREATE DATABASE permission denied in database 'master'."), 262);
    if (name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
        throw messages::notSupported(QStringLiteral("A database named %1").arg(name));
    Query exists(m_db, QStringLiteral("SELECT 1 FROM master.__tsql_databases WHERE name = ?1"));
    exists.bind(1, name);
    if (exists.step())
        throw messages::error(1801, QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name));
    const QString path = files::newDatabaseFile(m_folder, name);
    files::createDatabaseFile(path, name);
    registerDatabase(name, path);
}

void EmbeddedSession::dropDatabase(const QString &name)
{
    requireServerRole({QStringLiteral("sysadmin")}, QStringLiteral("Cannot drop the database '%1', because it does not exist or you do not have permission.").arg(name), 3701);
    Query q(m_db, QStringLiteral("SELECT name, file FROM master.__tsql_databases WHERE name = ?1"));
    q.bind(1, name);
    if (!q.step())
        throw messages::error(3701, QStringLiteral("Cannot drop the database '%1', because it does not exist or you do not have permission.").arg(name));
    const QString proper = q.text(0);
    const QString path = files::absolutePath(m_folder, q.text(1));
    if (files::isSystemDatabase(proper))
        throw messages::error(3708, QStringLiteral("Cannot drop the database '%1' because it is a system database.").arg(proper));
    if (proper.compare(m_database, Qt::CaseInsensitive) == 0)
        throw messages::error(3702, QStringLiteral("Cannot drop database \"%1\" because it is currently in use.").arg(proper));
    const auto it = m_attached.find(proper.toLower());
    if (it != m_attached.end()) {
        m_translations.clear(); // with the statements that read it
        m_kept.clear();
        m_tables.clear();
        execSql(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(it.value())));
        m_attached.erase(it);
    }
    Query del(m_db, QStringLiteral("DELETE FROM master.__tsql_databases WHERE name = ?1"));
    del.bind(1, proper);
    del.step();
    files::removeDatabaseFiles(path);
}

void EmbeddedSession::set(const SetStatement &s)
{
    if (s.option == QLatin1String("dateformat")) {
        const auto format = dateFormatFromName(s.value);
        if (!format)
            throw messages::error(2741, QStringLiteral("SET DATEFORMAT date order '%1' is invalid.").arg(s.value));
        m_state.dateFormat = *format;
        return;
    }
    // Options whose ON state is how the engine always behaves.
    for (const char *option : {"nocount", "ansi_warnings", "ansi_nulls", "ansi_padding", "quoted_identifier", "concat_null_yields_null",
                               "arithabort", "xact_abort", "ansi_null_dflt_on", "implicit_transactions", "numeric_roundabort"}) {
        if (s.option == QLatin1String(option)) {
            const bool offIsNormal = s.option == QLatin1String("implicit_transactions") || s.option == QLatin1String("numeric_roundabort")
                || s.option == QLatin1String("xact_abort") || s.option == QLatin1String("nocount");
            if (s.value == QLatin1String("on") || s.value == QLatin1String("off")) {
                if (s.option == QLatin1String("xact_abort"))
                    m_xactAbort = s.value == QLatin1String("on");
                if (s.option == QLatin1String("nocount") || s.option == QLatin1String("xact_abort") || s.option == QLatin1String("arithabort")
                    || (offIsNormal ? s.value == QLatin1String("off") : s.value == QLatin1String("on")))
                    return;
            }
            throw messages::notSupported(QStringLiteral("SET %1 %2").arg(s.option.toUpper(), s.value.toUpper()));
        }
    }
    throw messages::notSupported(QStringLiteral("SET %1").arg(s.option.toUpper()));
}

// --- the engine's entry ---------------------------------------------------------------------

} // namespace sql::embedded

namespace sql::embedded {
std::unique_ptr<Session> open(const QString &serverFolder, const ConnectionSettings &settings)
{
    return std::make_unique<EmbeddedSession>(serverFolder, settings);
}
} // namespace sql::embedded
