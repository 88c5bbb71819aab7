#pragma once
// One connection to the embedded server: a login, a current database, its #temp tables, and the
// statements it runs. sql::embedded::open() makes one.
#include "generator.h"
#include "functions.h"
#include "lrucache.h"
#include "serverfiles.h"
#include "sql/session.h"
#include <QHash>
#include <QSet>
#include <memory>

namespace sql::embedded {

class EmbeddedSession : public Session, public NameResolver {
public:
    EmbeddedSession(const QString &serverFolder, const ConnectionSettings &settings);
    ~EmbeddedSession() override;

    int execute(const QString &statement, const Params &params) override;
    RecordSet query(const QString &statement, const Params &params) override;
    std::unique_ptr<RowStream> stream(const QString &statement, const Params &params) override;
    void setCommandTimeout(int seconds) override;

    // NameResolver
    TableInfo table(const ObjectName &name) override;
    bool tableExists(const ObjectName &name) override;
    std::optional<qint64> objectId(const ObjectName &name, const QString &type) override;
    QString currentDatabase() const override { return m_database; }
    QString loginName() const override { return m_login; }
    DateFormat dateFormat() const override { return m_state.dateFormat; }

    // The SQLite text a statement becomes (for tests and benchmarks); throws SqlError.
    QString translation(const QString &statement);

private:
    struct Cached;
    struct Result {
        bool hasRows = false;
        RecordSet rows;
        int affected = -1;
    };

    void login(const ConnectionSettings &settings);
    void useDatabase(const QString &name, bool atLogin);
    QString attach(const QString &database);
    bool canAccess(const QString &database);
    bool hasServerRole(const QString &role) const;
    bool isDbOwner();
    void requireServerRole(const QStringList &roles, const QString &message, int number);
    std::shared_ptr<const std::vector<StatementPtr>> parsed(const QString &text);
    // The translation of statement for the current database and date order, from the cache when
    // it still holds. A kept statement tells a schema change itself when it runs; without one (or
    // unless trustKept) the schema versions are compared.
    std::shared_ptr<Cached> translated(const Statement &statement, bool trustKept);
    void remember(const Statement &statement, const std::shared_ptr<Cached> &cached);
    void beginStatement();
    Result runBatch(const QString &text, const Params &params, bool wantRows);
    Result run(const Statement &statement, const Params &params);
    Result runTranslated(const Statement &statement, const Params &params);
    void consumeIdentity(const QString &schema, const QString &table);
    Result runPrepared(Query &query, const Cached &cached);
    // An UPDATE a unique key refused row by row, run again by moving its rows out and back in.
    Result moveRows(const Translation &t, const Params &params);
    // Throws SQLite's error e as SQL Server words it for the statement, when it words it otherwise.
    void throwStatementError(const Translation &t, const SqlError &e);
    void bindParameters(class Query &query, const Translation &t, const Params &params);

    void createTable(const struct CreateTableStatement &s);
    void dropTable(const struct DropTableStatement &s);
    void createIndex(const struct CreateIndexStatement &s);
    void createLogin(const struct CreateLoginStatement &s);
    void createUser(const struct CreateUserStatement &s);
    Result exec(const struct ExecStatement &s);
    Result restoreFileList(const struct RestoreStatement &s);
    void restoreDatabase(const struct RestoreStatement &s);
    void backupDatabase(const struct BackupStatement &s);
    void createDatabase(const QString &name);
    void registerDatabase(const QString &name, const QString &path);
    void dropDatabase(const QString &name);
    void set(const struct SetStatement &s);
    QString tableSchema(const ObjectName &name, bool forCreate);

    QString m_folder;
    sqlite3 *m_db = nullptr;
    FunctionState m_state;
    QString m_login;
    bool m_sysadmin = false;
    QString m_database;
    QHash<QString, QString> m_attached; // lower-case database name -> SQLite schema
    int m_schemasMade = 0;              // names schemas: a detached one's name is never given again
    QSet<QString> m_consulted;          // schemas whose tables a translation looked for
    files::ServerClock m_clock;
    bool m_tempReady = false;
    bool m_xactAbort = false; // SET XACT_ABORT ON: any error ends the batch
    int m_commandTimeout = 0;
    qint64 m_deadline = 0;
    std::optional<qint64> m_lastRowInserted; // by the running statement, kept even when the statement fails
    LruCache<std::shared_ptr<const std::vector<StatementPtr>>> m_batches{256, 4 * 1024 * 1024};
    // Translations and, beside each, its prepared statement: both dropped together.
    LruCache<std::shared_ptr<Cached>> m_translations{256, 4 * 1024 * 1024};
    QHash<const Statement *, std::weak_ptr<Cached>> m_recent; // a parsed statement's last translation
    StatementCache m_kept; // the engine's own look-ups
    LruCache<std::pair<int, TableInfo>> m_tables{128, 64 * 1024}; // schema and name -> schema version, table
};

} // namespace sql::embedded
