// The files of a database as a user meets them: the write-ahead log and its index go with the last
// connection; a database file the user may not write refuses writes with SQL Server's 3906 naming
// the database and works again once it may be written; a damaged file is SQL Server's 5172 (or
// 824) naming the file. Never SQLite's own text.
#include "fixture.h"
#include "platform/tests/withoutroot.h"
#include "sql/embedded/server.h"
#include "sql/session.h"
#include "sql/sqlerror.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using platform::testing::LimitedRun;
using platform::testing::runWithoutRoot;

namespace {

QString serverIn(const QString &folder)
{
    return folder + QStringLiteral("/server");
}

// "ok", or the failure as "Msg <n>: <message>".
QString outcome(const std::function<void()> &run)
{
    try {
        run();
        return QStringLiteral("ok");
    } catch (const sql::SqlError &e) {
        return QStringLiteral("Msg %1: %2").arg(QString::number(e.number()), e.message());
    }
}

// A server holding the database Pluvet with the table Notas of one row.
void makeServer(const QString &server)
{
    sql::embedded::Server::create(server);
    fixture::ownerSession(server, QStringLiteral("master"))->execute(QStringLiteral("CREATE DATABASE Pluvet"), {});
    auto pluvet = fixture::ownerSession(server, QStringLiteral("Pluvet"));
    pluvet->execute(QStringLiteral("CREATE TABLE Notas (id int, texto varchar(200))"), {});
    pluvet->execute(QStringLiteral("INSERT INTO Notas VALUES (1, 'um')"), {});
}

// The write-ahead logs, their indexes and rollback journals in the server's folder.
QString journalFiles(const QString &server)
{
    QStringList names = QDir(server).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
    names.sort();
    return names.join(QLatin1Char(','));
}

// Runs statement on Pluvet as the folder's owner; a refusal is thrown as "Msg <n>: <message>".
void runStatement(const QString &server, const QString &statement)
{
    const QString result = outcome([&] { fixture::ownerSession(server, QStringLiteral("Pluvet"))->execute(statement, {}); });
    if (result != QLatin1String("ok"))
        throw platform::Error(result);
}

void setMode(const QString &path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw platform::Error(QStringLiteral("chmod %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

// The write-ahead logs and indexes among a run's files, with their modes: "server/x-wal 644".
QString journalModes(const QMap<QString, uint> &modes)
{
    QStringList files;
    for (auto it = modes.begin(); it != modes.end(); ++it) {
        if (it.key().endsWith(QLatin1String("-wal")) || it.key().endsWith(QLatin1String("-shm")) || it.key().endsWith(QLatin1String("-journal")))
            files.append(QStringLiteral("%1 %2").arg(it.key(), QString::number(it.value(), 8)));
    }
    return files.join(QLatin1String(", "));
}

enum class Damage { GarbageHeader, CutToHalf, CutInsideHeader, Emptied, DamagedPage };

// Damages a database file whose connections have all closed (so its log is in it).
void damage(const QString &path, Damage how)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    switch (how) {
    case Damage::GarbageHeader:
        QVERIFY(file.write(QByteArray(100, 'x')) == 100);
        break;
    case Damage::CutToHalf:
        QVERIFY(file.resize(size / 2 / 4096 * 4096));
        break;
    case Damage::CutInsideHeader:
        QVERIFY(file.resize(50));
        break;
    case Damage::Emptied:
        QVERIFY(file.resize(0));
        break;
    case Damage::DamagedPage: // the last page: rows of Notas, the last written
        QVERIFY(file.seek(size - 4096));
        QVERIFY(file.write(QByteArray(4096, '\xa5')) == 4096);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestEmbeddedFiles : public QObject {
    Q_OBJECT

private slots:
    void logGoesWithTheLastConnection();
    void readOnlyDatabaseFile_data();
    void readOnlyDatabaseFile();
    void logLeftReadOnlyByAnEarlierRun();
    void damagedDatabaseFile_data();
    void damagedDatabaseFile();
};

void TestEmbeddedFiles::logGoesWithTheLastConnection()
{
    QTemporaryDir dir;
    const QString server = serverIn(dir.path());
    makeServer(server);
    QCOMPARE(journalFiles(server), QString());
    auto first = fixture::ownerSession(server, QStringLiteral("Pluvet"));
    auto second = fixture::ownerSession(server, QStringLiteral("Pluvet"));
    QCOMPARE(fixture::runExecute(*first, QStringLiteral("INSERT INTO Notas VALUES (2, 'dois')")), QStringLiteral("1"));
    QCOMPARE(fixture::runQuery(*second, QStringLiteral("SELECT count(*) FROM Notas")), QStringLiteral("2"));
    {
        auto rows = second->stream(QStringLiteral("SELECT id FROM Notas ORDER BY id"), {});
        QVERIFY(rows->next()); // a statement left in the middle of its rows
    }
    first.reset();
    // The other connection still uses them: what it commits next lands in the log.
    QCOMPARE(journalFiles(server), QStringLiteral("Pluvet.sqlite-shm,Pluvet.sqlite-wal,master.sqlite-shm,master.sqlite-wal"));
    QCOMPARE(fixture::runExecute(*second, QStringLiteral("INSERT INTO Notas VALUES (3, 'tres')")), QStringLiteral("1"));
    second.reset();
    QCOMPARE(journalFiles(server), QString());
    auto after = fixture::ownerSession(server, QStringLiteral("Pluvet"));
    QCOMPARE(fixture::runQuery(*after, QStringLiteral("SELECT id FROM Notas ORDER BY id")), QStringLiteral("1;2;3"));
}

void TestEmbeddedFiles::readOnlyDatabaseFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a user database") << "Pluvet.sqlite" << "INSERT INTO Notas VALUES (2, 'dois')"
                                     << "Msg 3906: Failed to update database \"Pluvet\" because the database is read-only.";
    QTest::newRow("master") << "master.sqlite" << "CREATE LOGIN leitor WITH PASSWORD = '%1'"
                            << "Msg 3906: Failed to update database \"master\" because the database is read-only.";
}

void TestEmbeddedFiles::readOnlyDatabaseFile()
{
    QFETCH(QString, file);
    QFETCH(QString, write);
    QFETCH(QString, refusal);
    if (write.contains(QLatin1String("%1")))
        write = write.arg(fixture::newPassword());
    // A user without root, who may not write a read-only file: it is read, a write is refused.
    const LimitedRun refused = runWithoutRoot(
        [&](const QString &folder) {
            makeServer(serverIn(folder));
            setMode(QDir(serverIn(folder)).filePath(file), 0444);
        },
        [&](const QString &folder) {
            const QString rows = fixture::runQuery(*fixture::ownerSession(serverIn(folder), QStringLiteral("Pluvet")), QStringLiteral("SELECT count(*) FROM Notas"));
            if (rows != QLatin1String("1"))
                throw platform::Error(QStringLiteral("read: ") + rows);
            runStatement(serverIn(folder), write);
        });
    if (!refused.skipped.isEmpty())
        QSKIP(qPrintable(refused.skipped));
    QVERIFY2(refused.broken.isEmpty(), qPrintable(refused.broken));
    QCOMPARE(refused.error, refusal);
    // Left beside the read-only file as SQLite leaves them, but writable by their owner.
    QCOMPARE(journalModes(refused.modesAfter), QStringLiteral("server/%1-shm 644, server/%1-wal 644").arg(file));

    // Once the file may be written again, the next connection writes, and the last removes them.
    const LimitedRun written = runWithoutRoot(
        [&](const QString &folder) {
            const QString path = QDir(serverIn(folder)).filePath(file);
            makeServer(serverIn(folder));
            setMode(path, 0444);
            fixture::runQuery(*fixture::ownerSession(serverIn(folder), QStringLiteral("Pluvet")), QStringLiteral("SELECT count(*) FROM Notas"));
            setMode(path, 0644);
        },
        [&](const QString &folder) { runStatement(serverIn(folder), write); });
    QVERIFY2(written.broken.isEmpty(), qPrintable(written.broken));
    QCOMPARE(journalModes(written.modesBefore), QStringLiteral("server/%1-shm 644, server/%1-wal 644").arg(file));
    QCOMPARE(written.error, QString());
    QCOMPARE(journalModes(written.modesAfter), QString());
}

void TestEmbeddedFiles::logLeftReadOnlyByAnEarlierRun()
{
    // What an engine that gave them the read-only file's mode left beside a file writable again.
    const LimitedRun run = runWithoutRoot(
        [](const QString &folder) {
            makeServer(serverIn(folder));
            for (const char *suffix : {"-wal", "-shm"}) {
                const QString path = QDir(serverIn(folder)).filePath(QStringLiteral("Pluvet.sqlite") + QLatin1String(suffix));
                QFile made(path);
                if (!made.open(QIODevice::WriteOnly))
                    throw platform::Error(QStringLiteral("cannot make ") + path);
                made.close();
                setMode(path, 0444);
            }
        },
        [](const QString &folder) { runStatement(serverIn(folder), QStringLiteral("INSERT INTO Notas VALUES (2, 'dois')")); });
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
    QCOMPARE(journalModes(run.modesBefore), QStringLiteral("server/Pluvet.sqlite-shm 444, server/Pluvet.sqlite-wal 444"));
    QCOMPARE(run.error, QString());
    QCOMPARE(journalModes(run.modesAfter), QString());
}

void TestEmbeddedFiles::damagedDatabaseFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Damage>("how");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("message"); // %1: the file's path, %2: master's
    const auto header = [](const char *property) {
        return QStringLiteral("Msg 5172: The header for file '%1' is not a valid database file header. The ") + QLatin1String(property)
            + QStringLiteral(" property is incorrect.");
    };
    QTest::newRow("garbage header") << "Pluvet.sqlite" << Damage::GarbageHeader << "owner" << header("PageAudit");
    QTest::newRow("cut to half") << "Pluvet.sqlite" << Damage::CutToHalf << "owner" << header("FILE SIZE");
    QTest::newRow("cut inside its header") << "Pluvet.sqlite" << Damage::CutInsideHeader << "owner"
                                           << header("FILE SIZE");
    QTest::newRow("emptied") << "Pluvet.sqlite" << Damage::Emptied << "owner" << header("FILE SIZE");
    QTest::newRow("garbage header, SQL login") << "Pluvet.sqlite" << Damage::GarbageHeader << "vidora"
                                               << header("PageAudit");
    QTest::newRow("master cut to half") << "master.sqlite" << Damage::CutToHalf << "owner" << header("FILE SIZE");
    QTest::newRow("a damaged page") << "Pluvet.sqlite" << Damage::DamagedPage << "owner"
                                    << QStringLiteral("Msg 824: SQL Server detected a logical consistency-based I/O error: damaged page. It occurred"
                                                      " during a read in file '%2' or '%1'. This is a severe error condition that threatens"
                                                      " database integrity and must be corrected immediately.");
}

void TestEmbeddedFiles::damagedDatabaseFile()
{
    QFETCH(QString, file);
    QFETCH(Damage, how);
    QFETCH(QString, login);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString server = serverIn(dir.path());
    makeServer(server);
    const QString password = fixture::newPassword();
    {
        auto session = fixture::ownerSession(server, QStringLiteral("Pluvet"));
        session->execute(QStringLiteral("CREATE LOGIN vidora WITH PASSWORD = '%1'; CREATE USER vidora FOR LOGIN vidora").arg(password), {});
        QStringList rows; // pages of rows, so that the last page of the file holds rows of Notas
        for (int i = 0; i < 200; ++i)
            rows.append(QStringLiteral("(%1, '%2')").arg(QString::number(i + 10), QString(150, QLatin1Char('n'))));
        session->execute(QStringLiteral("INSERT INTO Notas VALUES ") + rows.join(QLatin1Char(',')), {});
    }
    const QString path = QDir(server).filePath(file);
    damage(path, how);
    if (QTest::currentTestFailed())
        return;
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    const QByteArray bytes = damaged.readAll();
    damaged.close();
    const QString result = outcome([&] {
        auto session = login == QLatin1String("vidora") ? fixture::loginSession(server, login, password, QStringLiteral("Pluvet"))
                                                        : fixture::ownerSession(server, QStringLiteral("Pluvet"));
        session->query(QStringLiteral("SELECT count(*), max(texto) FROM Notas"), {});
    });
    QCOMPARE(result, QString(message).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), QDir(server).filePath(QStringLiteral("master.sqlite"))));
    // The file is left as it was, for whoever mends it.
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QCOMPARE(damaged.readAll(), bytes);
    QCOMPARE(journalFiles(server), QString());
}

QTEST_GUILESS_MAIN(TestEmbeddedFiles)
#include "tst_embedded_files.moc"
