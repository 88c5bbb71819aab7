// The files of a database as a user meets them: the write-ahead log and its index go with the last
// connection; a database file the user may not write refuses writes with SQL Server's 3906 naming
// the database and works again once it may be written; a damaged file is SQL Server's 5172 (or
// 824) naming the file. Never SQLite's own text.
#include "fixture.h"
#include "sql/embedded/server.h"
#include "sql/session.h"
#include "sql/sqlerror.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobodyId = 65534;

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
        return QStringLiteral("Msg %1: %2").arg(e.number()).arg(e.message());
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

// The files of the folder that this user may not write, but except.
QString unwritableFiles(const QString &server, const QString &except)
{
    QStringList names;
    for (const QString &name : QDir(server).entryList(QDir::Files | QDir::Hidden)) {
        if (name != except && ::access(QFile::encodeName(QDir(server).filePath(name)).constData(), W_OK) != 0)
            names.append(name);
    }
    return names.join(QLatin1Char(','));
}

struct ChildRun {
    QString skipped; // no user without root to run as
    QString report;  // what the body returned
};

// Runs body in a child process as a user without root: the user running the test, or nobody when
// that is root (who may write any file, so a read-only file would be no test there). The folder
// body gets belongs to that user.
ChildRun runWithoutRoot(const QString &folder, const std::function<QString(const QString &folder)> &body)
{
    ChildRun run;
    const bool root = ::geteuid() == 0;
    if (root && ::chown(QFile::encodeName(folder).constData(), nobodyId, nobodyId) != 0) {
        run.skipped = QStringLiteral("cannot give the folder to nobody: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return run;
    }
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        run.skipped = QStringLiteral("no pipe");
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray report;
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0))
            report = "skipped: cannot become nobody: " + QByteArray(std::strerror(errno));
        else if (::geteuid() == 0)
            report = "skipped: still root";
        else
            report = body(folder).toUtf8();
        qsizetype done = 0;
        while (done < report.size()) {
            const ssize_t n = ::write(channel[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0); // no destructor or exit handler of the test runs twice
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.report = QStringLiteral("the child process ended abnormally (status %1)").arg(status);
    else if (report.startsWith("skipped: "))
        run.skipped = QString::fromUtf8(report.mid(9));
    else
        run.report = QString::fromUtf8(report);
    return run;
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
    QTemporaryDir dir;
    const ChildRun run = runWithoutRoot(dir.path(), [&](const QString &folder) {
        const QString server = serverIn(folder);
        makeServer(server);
        const QByteArray path = QFile::encodeName(QDir(server).filePath(file));
        if (::chmod(path.constData(), 0444) != 0 || ::access(path.constData(), W_OK) == 0)
            return QStringLiteral("the file could still be written");
        QStringList report;
        {
            auto session = fixture::ownerSession(server, QStringLiteral("Pluvet"));
            report << QStringLiteral("write: ") + outcome([&] { session->execute(write, {}); })
                   << QStringLiteral("read: ") + fixture::runQuery(*session, QStringLiteral("SELECT count(*) FROM Notas"));
        }
        report << QStringLiteral("left unwritable: ") + unwritableFiles(server, file);
        ::chmod(path.constData(), 0644);
        {
            auto session = fixture::ownerSession(server, QStringLiteral("Pluvet"));
            report << QStringLiteral("write again: ") + outcome([&] { session->execute(write, {}); });
        }
        report << QStringLiteral("journal files: ") + journalFiles(server)
               << QStringLiteral("read again: ") + fixture::runQuery(*fixture::ownerSession(server, QStringLiteral("Pluvet")), QStringLiteral("SELECT count(*) FROM Notas"));
        return report.join(QLatin1Char('\n'));
    });
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the test needs a user without root: ") + run.skipped));
    const QString rows = file == QLatin1String("Pluvet.sqlite") ? QStringLiteral("2") : QStringLiteral("1");
    QCOMPARE(run.report, QStringList({QStringLiteral("write: ") + refusal, QStringLiteral("read: 1"), QStringLiteral("left unwritable: "),
                                      QStringLiteral("write again: ok"), QStringLiteral("journal files: "), QStringLiteral("read again: ") + rows})
                             .join(QLatin1Char('\n')));
}

void TestEmbeddedFiles::logLeftReadOnlyByAnEarlierRun()
{
    // What an engine that gave them the read-only file's mode left beside a file writable again.
    QTemporaryDir dir;
    const ChildRun run = runWithoutRoot(dir.path(), [](const QString &folder) {
        const QString server = serverIn(folder);
        makeServer(server);
        for (const char *suffix : {"-wal", "-shm"}) {
            const QByteArray path = QFile::encodeName(QDir(server).filePath(QStringLiteral("Pluvet.sqlite") + QLatin1String(suffix)));
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0444);
            if (fd < 0 || ::close(fd) != 0 || ::access(path.constData(), W_OK) == 0)
                return QStringLiteral("no read-only %1 file could be made").arg(QLatin1String(suffix));
        }
        QString written;
        {
            auto session = fixture::ownerSession(server, QStringLiteral("Pluvet"));
            written = outcome([&] { session->execute(QStringLiteral("INSERT INTO Notas VALUES (2, 'dois')"), {}); });
        }
        return QStringLiteral("write: %1\njournal files: %2").arg(written, journalFiles(server));
    });
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the test needs a user without root: ") + run.skipped));
    QCOMPARE(run.report, QStringLiteral("write: ok\njournal files: "));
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
            rows.append(QStringLiteral("(%1, '%2')").arg(i + 10).arg(QString(150, QLatin1Char('n'))));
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
