#pragma once
// A SQL Server stand-in that speaks just enough TDS 7.4 on 127.0.0.1 for FreeTDS to log in and
// run batches, so the ODBC engine's real path (FreeTDS through unixODBC) can be checked without
// a server. It answers from a script and records what the client sent.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tds {

// Token stream pieces for scripted answers.
QByteArray error(int number, const QString &message, int severity = 16);
QByteArray done(quint16 status, qint64 rowCount = 0); // status: 0x01 more, 0x02 error, 0x10 count
struct Column {
    QString name;
    bool text = false; // nvarchar(100), else int
};
QByteArray columns(const QList<Column> &columns);
QByteArray row(const QList<Column> &columns, const QVariantList &values);
// An answer that never comes, until the client cancels (the cancel is then acknowledged).
QByteArray hang();

struct Login {
    QString user, password, database, host, app;
    quint32 tdsVersion = 0;
};

// A call of sp_executesql as the server received it.
struct Rpc {
    QString statement;
    QString declarations; // "@P1 INT,@P2 NVARCHAR(5)"
    QVariantList values;  // qint64, double, bool, QString, QDateTime; invalid for null
};

class FakeServer {
public:
    // Answers a batch (its SQL text) with a token stream; the default is one DONE.
    using BatchScript = std::function<QByteArray(const QString &sql)>;

    FakeServer();
    ~FakeServer();

    quint16 port() const { return m_port; }
    void rejectLogins(int number, const QString &message) { m_rejectNumber = number; m_rejectMessage = message; }
    void setBatchScript(BatchScript script) { m_script = std::move(script); }
    // Accepts connections but never answers, as a server that hangs.
    void setSilent(bool silent) { m_silent = silent; }

    Login lastLogin() const;
    QStringList batches() const;
    QList<Rpc> calls() const;

private:
    void run();
    void serve(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::atomic<bool> m_silent{false};
    int m_rejectNumber = 0;
    QString m_rejectMessage;
    BatchScript m_script;
    mutable std::mutex m_mutex;
    Login m_login;
    QStringList m_batches;
    QList<Rpc> m_calls;
};

} // namespace tds
