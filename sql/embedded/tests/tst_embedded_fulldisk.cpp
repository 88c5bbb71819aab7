// The engine's files on a disk that runs out: a failed write is the operating system's error with
// the file and the system's reason, never a success or SQLite's bare text, and it leaves the
// server as it was (rows, backups, the clock) with no half-made file.
#include "fixture.h"
#include "platform/tests/limitedspace.h"
#include "sql/embedded/server.h"
#include "sql/sqlerror.h"

#include <QDir>
#include <QTest>

using namespace platform::testing;

namespace {

enum class EngineWrite { Insert, ClockOffset, Backup, Restore, CreateDatabase };

QString serverIn(const QString &folder)
{
    return folder + QStringLiteral("/server");
}

std::unique_ptr<sql::Session> owner(const QString &folder, const QString &database)
{
    return fixture::ownerSession(serverIn(folder), database);
}

QString backupFile(const QString &folder)
{
    return folder + QStringLiteral("/Pluvet.bak");
}

// Sessions opened before the disk fills up: a WAL database cannot even be opened on a full disk
// (its index file is made and sized as it opens), so the writes are tried on open sessions.
struct Sessions {
    std::unique_ptr<sql::Session> master, pluvet;
};

void prepare(const QString &folder, Sessions &sessions)
{
    sql::embedded::Server::create(serverIn(folder));
    sessions.master = owner(folder, QStringLiteral("master"));
    sessions.master->execute(QStringLiteral("CREATE DATABASE Pluvet"), {});
    sessions.pluvet = owner(folder, QStringLiteral("Pluvet"));
    sessions.pluvet->execute(QStringLiteral("CREATE TABLE Notas (id int, texto varchar(200))"), {});
    sessions.pluvet->execute(QStringLiteral("INSERT INTO Notas VALUES (1, 'um'), (2, 'dois'), (3, 'tres')"), {});
    sessions.pluvet->execute(QStringLiteral("BACKUP DATABASE [Pluvet] TO DISK = '%1'").arg(backupFile(folder)), {});
    sql::embedded::Server::setClockOffset(serverIn(folder), 3600);
}

// Many rows in one statement: far more than a page of the database.
QString manyRows()
{
    QStringList values;
    for (int i = 0; i < 400; ++i)
        values.append(QStringLiteral("(%1, '%2')").arg(i + 10).arg(QString(190, QLatin1Char('x'))));
    return QStringLiteral("INSERT INTO Notas VALUES ") + values.join(QLatin1Char(','));
}

void write(EngineWrite what, const QString &folder, Sessions &sessions)
{
    switch (what) {
    case EngineWrite::Insert:
        try {
            sessions.pluvet->execute(manyRows(), {});
        } catch (const sql::SqlError &error) {
            // The statement is undone: the table holds what it held.
            throw sql::SqlError(error.message() + QStringLiteral(" [rows: %1]").arg(fixture::runQuery(*sessions.pluvet, QStringLiteral("SELECT count(*) FROM Notas"))));
        }
        break;
    case EngineWrite::ClockOffset:
        sql::embedded::Server::setClockOffset(serverIn(folder), -86400);
        break;
    case EngineWrite::Backup:
        sessions.master->execute(QStringLiteral("BACKUP DATABASE [Pluvet] TO DISK = '%1'").arg(backupFile(folder)), {});
        break;
    case EngineWrite::Restore:
        sessions.master->execute(QStringLiteral("RESTORE DATABASE [Copia] FROM DISK = '%1' WITH RECOVERY, MOVE 'Pluvet' TO '%2/Copia.mdf', "
                                     "MOVE 'Pluvet_log' TO '%2/Copia_log.ldf'")
                          .arg(backupFile(folder), serverIn(folder)),
                      {});
        break;
    case EngineWrite::CreateDatabase:
        sessions.master->execute(QStringLiteral("CREATE DATABASE Novo"), {});
        break;
    }
}

QStringList filesNamed(const QMap<QString, QByteArray> &files, const QString &part)
{
    QStringList names;
    for (const QString &name : files.keys())
        if (name.contains(part))
            names.append(name);
    return names;
}

} // namespace

class TestEmbeddedFullDisk : public QObject {
    Q_OBJECT

private slots:
    void writes_data()
    {
        QTest::addColumn<EngineWrite>("what");
        QTest::addColumn<SpaceLimit>("limit");
        QTest::addColumn<QString>("file");     // the file the message names
        QTest::addColumn<QString>("expected"); // more of the message
        QTest::addColumn<QString>("kept");     // files (by part of their name) that stay as they were

        const QList<std::tuple<const char *, EngineWrite, QString, QString, QString>> writes = {
            {"insert", EngineWrite::Insert, QStringLiteral("/server/Pluvet.sqlite"), QStringLiteral("[rows: 3]"), QString()},
            {"clock offset", EngineWrite::ClockOffset, QStringLiteral("/server/clock-offset"), QString(), QStringLiteral("clock-offset")},
            {"backup over an earlier one", EngineWrite::Backup, QStringLiteral("/work/Pluvet.bak"), QStringLiteral("BACKUP DATABASE is terminating abnormally."), QStringLiteral("Pluvet.bak")},
            {"restore", EngineWrite::Restore, QStringLiteral("/server/Copia.mdf"), QStringLiteral("RESTORE DATABASE is terminating abnormally."), QStringLiteral("Copia")},
            {"create database", EngineWrite::CreateDatabase, QStringLiteral("/server/Novo.sqlite"), QString(), QStringLiteral("Novo")},
        };
        for (const auto &[name, what, file, expected, kept] : writes) {
            QTest::addRow("%s, disk full", name) << what << SpaceLimit::SmallFileSystem << file << expected << kept;
            QTest::addRow("%s, size limit", name) << what << SpaceLimit::FileSizeLimit << file << expected << kept;
        }
    }

    void writes()
    {
        QFETCH(EngineWrite, what);
        QFETCH(SpaceLimit, limit);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QFETCH(QString, kept);

        Sessions sessions; // lives in the child, from prepare to write
        const LimitedRun run = runWithLimitedSpace(
            limit, 0, [&](const QString &folder) { prepare(folder, sessions); },
            [&](const QString &folder) { write(what, folder, sessions); }, 32 * 1024 * 1024);
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
        QVERIFY2(run.error.contains(file), qPrintable(run.error));
        // On the small file system the reason is the full disk's. Past a size limit SQLite reports a
        // write that took only part of its bytes as a full disk, and may not keep the errno of one
        // that took none (then the generic I/O error).
        QStringList reasons{limitReason(SpaceLimit::SmallFileSystem)};
        if (limit == SpaceLimit::FileSizeLimit)
            reasons << limitReason(limit) << QString::fromLocal8Bit(std::strerror(EIO));
        QVERIFY2(std::any_of(reasons.begin(), reasons.end(), [&](const QString &r) { return run.error.contains(r); }), qPrintable(run.error));
        QVERIFY2(run.error.contains(expected), qPrintable(run.error));
        if (!kept.isEmpty()) {
            QCOMPARE(filesNamed(run.after, kept), filesNamed(run.before, kept));
            for (const QString &name : filesNamed(run.before, kept))
                QVERIFY2(run.after.value(name) == run.before.value(name), qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(TestEmbeddedFullDisk)
#include "tst_embedded_fulldisk.moc"
