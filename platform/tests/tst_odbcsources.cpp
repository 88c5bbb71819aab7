#include "platform/errors.h"
#include "platform/odbcsources.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/tests/fixtures.h"

using namespace platform;
using namespace Qt::StringLiterals;

class OdbcSourcesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString odbcIni() const { return QDir(m_dir.path()).filePath(u"odbc.ini"_s); }

    QByteArray odbcIniBytes() const { return testing::readFixture(odbcIni()); }

    QStringList entriesInFolder() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString namesInFolder() const { return entriesInFolder().join(u' '); }

    // The machine's data sources before a writer was killed.
    static QByteArray original()
    {
        return "[ODBC Data Sources]\nVIDORA = SQL Server\nOther = SQL Server\n\n"
               "[VIDORA]\nDriver = FreeTDS\nServer = LOJA\nDatabase = Pluvet\n\n"
               "[Other]\nDriver = FreeTDS\nServer = far\n";
    }

    // Starts a case from the original data sources, with no leftover of an earlier case.
    void writeOriginal() const
    {
        const QDir folder(m_dir.path());
        for (const QString &name : folder.entryList({u"odbc.ini.kept-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System))
            QFile::remove(folder.filePath(name));
        testing::writeFixture(odbcIni(), original());
    }

    static void verifyOriginalSources()
    {
        QCOMPARE(OdbcDataSources::listed(), (QStringList{u"VIDORA"_s, u"Other"_s}));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Driver"_s), std::optional<QString>(u"FreeTDS"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Driver"_s), std::optional<QString>(u"FreeTDS"_s));
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Server"_s), std::optional<QString>(u"far"_s));
    }

    // Waits for a child and answers its exit code, or -1 when a signal ended it.
    static int exitCodeOf(pid_t child)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private slots:
    void initTestCase()
    {
        // The installer reads the folder once per process, so it is set before the first call.
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(u"user-odbc.ini"_s)));
    }

    void missingFileCreated()
    {
        QVERIFY(!QFile::exists(odbcIni()));
        QVERIFY(!OdbcDataSources::exists(u"Other"_s));
        OdbcDataSources::setValue(u"Other"_s, u"Driver"_s, u"FreeTDS"_s);
        OdbcDataSources::setValue(u"Other"_s, u"Server"_s, u"far"_s);
        QVERIFY(OdbcDataSources::exists(u"Other"_s));
    }

    void fileRemovedLaterIsCreatedInItsFolder()
    {
        // The installer has answered before; a file removed since is made again where it belongs,
        // never in the working folder.
        QTemporaryDir elsewhere;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QByteArray saved = odbcIniBytes();
        QVERIFY(QFile::remove(odbcIni()));
        OdbcDataSources::setValue(u"Third"_s, u"Server"_s, u"here"_s);
        QVERIFY(QDir::setCurrent(previous));
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(u"odbc.ini"_s)));
        QCOMPARE(OdbcDataSources::value(u"Third"_s, u"Server"_s), std::optional<QString>(u"here"_s));
        testing::writeFixture(odbcIni(), saved);
    }

    void newSourceWrittenAndRead()
    {
        QVERIFY(!OdbcDataSources::exists(u"VIDORA"_s));
        OdbcDataSources::setValue(u"VIDORA"_s, u"Database"_s, u"Pluvet"_s);
        OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, u"SRV\\LOJA"_s);
        OdbcDataSources::setValue(u"VIDORA"_s, u"Driver"_s, OdbcDataSources::sqlServerDriverName());
        OdbcDataSources::setValue(u"VIDORA"_s, u"Lastuser"_s, QString());
        OdbcDataSources::setValue(u"ODBC Data Sources"_s, u"VIDORA"_s, u"SQL Server"_s);

        QVERIFY(OdbcDataSources::exists(u"VIDORA"_s));
        QVERIFY(OdbcDataSources::exists(u"vidora"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
        QCOMPARE(OdbcDataSources::value(u"vidora"_s, u"SERVER"_s), std::optional<QString>(u"SRV\\LOJA"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Driver"_s), std::optional<QString>(u"FreeTDS"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Lastuser"_s), std::optional<QString>(QString()));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Missing"_s), std::nullopt);
        QCOMPARE(OdbcDataSources::value(u"NOPE"_s, u"Database"_s), std::nullopt);
        QCOMPARE(OdbcDataSources::listed(), QStringList{u"VIDORA"_s});
        QVERIFY(odbcIniBytes().contains("Pluvet"));
    }

    void otherSourcesKept()
    {
        OdbcDataSources::setValue(u"Other"_s, u"Server"_s, u"near"_s);
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Server"_s), std::optional<QString>(u"near"_s));
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Driver"_s), std::optional<QString>(u"FreeTDS"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
    }

    void changedValueReadBack()
    {
        OdbcDataSources::setValue(u"vidora"_s, u"Database"_s, u"Outro"_s);
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Outro"_s));
        QCOMPARE(odbcIniBytes().count("[VIDORA]"), 1);
    }

    void refusedWriteThrows()
    {
        const QByteArray before = odbcIniBytes();
        QVERIFY(QFile::rename(odbcIni(), odbcIni() + u".saved"_s));
        QVERIFY(QDir(m_dir.path()).mkdir(u"odbc.ini"_s)); // a folder where the file should be
        QVERIFY_THROWS_EXCEPTION(Error, OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, u"x"_s));
        QVERIFY(QDir(m_dir.path()).rmdir(u"odbc.ini"_s));
        QVERIFY(QFile::rename(odbcIni() + u".saved"_s, odbcIni()));
        QCOMPARE(odbcIniBytes(), before);
    }

    void killedWritersKeptOriginalPutBack_data()
    {
        // What odbc.ini held when the writer was killed (null: it was still the kept file itself),
        // and the content of a second leftover, kept by a later killed run.
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("laterKept");
        const QByteArray partial = original().left(original().indexOf("[VIDORA]") + 12);
        QTest::newRow("killed while the installer wrote") << partial << QByteArray();
        QTest::newRow("killed with the change written whole")
            << QByteArray(original()).replace("Server = LOJA", "Server = OUTRA") << QByteArray();
        QTest::newRow("killed before the copy") << QByteArray() << QByteArray();
        QTest::newRow("killed again after a run that left one") << partial.left(20) << partial;
    }

    void killedWritersKeptOriginalPutBack()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, laterKept);

        writeOriginal();
        const QString before = namesInFolder();
        const QString kept = odbcIni() + u".kept-abc"_s;
        QVERIFY(QFile::copy(odbcIni(), kept));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadWrite));
        QVERIFY(keptFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        keptFile.close();
        QVERIFY(QFile::remove(odbcIni()));
        if (current.isNull())
            QCOMPARE(::link(QFile::encodeName(kept).constData(), QFile::encodeName(odbcIni()).constData()), 0);
        else
            testing::writeFixture(odbcIni(), current);
        if (!laterKept.isNull())
            testing::writeFixture(odbcIni() + u".kept-xyz"_s, laterKept);

        OdbcDataSources::setValue(u"VIDORA"_s, u"Lastuser"_s, u"vidora"_s);

        QCOMPARE(namesInFolder(), before);
        verifyOriginalSources();
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Server"_s), std::optional<QString>(u"LOJA"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Lastuser"_s), std::optional<QString>(u"vidora"_s));
    }

    void readPutsKeptOriginalBack()
    {
        // A program that only reads (to connect) finds the data sources a killed writer cut off.
        writeOriginal();
        const QString before = namesInFolder();
        QVERIFY(QFile::rename(odbcIni(), odbcIni() + u".kept-abc"_s));
        testing::writeFixture(odbcIni(), original().left(20));

        QVERIFY(OdbcDataSources::exists(u"VIDORA"_s));
        QCOMPARE(namesInFolder(), before);
        QCOMPARE(odbcIniBytes(), original());
    }

    void writerKilledMidWriteLeavesNothing()
    {
        writeOriginal();
        const QStringList entries = entriesInFolder();
        const QString before = entries.join(u' ');

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            try {
                for (int i = 0;; ++i)
                    OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, i % 2 ? u"ONE"_s : u"TWO"_s);
            } catch (...) {
            }
            ::_exit(1);
        }
        // Stopped at a random moment until it is caught holding a kept original, then killed there.
        bool caught = false;
        bool ended = false;
        for (int attempt = 0; attempt < 100000 && !caught && !ended; ++attempt) {
            ::kill(child, SIGSTOP);
            int status = 0;
            ended = ::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status);
            // Holding the kept original and nothing else: the file writer's own name for its rename
            // is its own matter.
            QStringList extra = entriesInFolder();
            for (const QString &name : entries)
                extra.removeOne(name);
            caught = !ended && extra.size() == 1 && extra.first().startsWith(u"odbc.ini.kept-"_s);
            if (!caught && !ended) {
                ::kill(child, SIGCONT);
                ::usleep(200);
            }
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            QCOMPARE(exitCodeOf(child), -1);
        }
        QVERIFY2(!ended, "the writer failed");
        QVERIFY2(caught, "the writer was never caught in the middle of a write");

        OdbcDataSources::setValue(u"Other"_s, u"Database"_s, u"Pluvet"_s);

        QCOMPARE(namesInFolder(), before);
        verifyOriginalSources();
        QVERIFY((QStringList{u"LOJA"_s, u"ONE"_s, u"TWO"_s}).contains(OdbcDataSources::value(u"VIDORA"_s, u"Server"_s).value_or(QString())));
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
    }

    void concurrentWritersBothLand()
    {
        writeOriginal();
        const QString before = namesInFolder();
        constexpr int kKeys = 20;

        // Both start when the gate closes, and write keys of their own into the same source.
        int gate[2];
        QCOMPARE(::pipe2(gate, O_CLOEXEC), 0);
        QList<pid_t> children;
        for (const QString &prefix : {u"First"_s, u"Second"_s}) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(gate[1]);
                char byte;
                while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
                }
                try {
                    for (int i = 0; i < kKeys; ++i)
                        OdbcDataSources::setValue(u"VIDORA"_s, prefix + QString::number(i), prefix);
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            children.append(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t child : children)
            QCOMPARE(exitCodeOf(child), 0);

        QCOMPARE(namesInFolder(), before);
        verifyOriginalSources();
        for (const QString &prefix : {u"First"_s, u"Second"_s}) {
            for (int i = 0; i < kKeys; ++i)
                QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, prefix + QString::number(i)), std::optional<QString>(prefix));
        }
    }

    // Anyone who may read the folder can take its lock: a holder that never lets go delays a write,
    // and does not stop it.
    void lockHeldByAnotherDoesNotBlockForGood()
    {
        writeOriginal();
        int held[2];
        QCOMPARE(::pipe2(held, O_CLOEXEC), 0);
        const pid_t holder = ::fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            const int folder = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY);
            if (folder < 0 || ::flock(folder, LOCK_EX) != 0)
                ::_exit(1);
            ::write(held[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(held[1]);
        char byte = 0;
        QCOMPARE(::read(held[0], &byte, 1), ssize_t(1));
        ::close(held[0]);

        OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, u"HELD"_s);
        ::kill(holder, SIGKILL);
        exitCodeOf(holder);
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Server"_s), std::optional<QString>(u"HELD"_s));
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Server"_s), std::optional<QString>(u"far"_s));
    }
};

QTEST_GUILESS_MAIN(OdbcSourcesTest)
#include "tst_odbcsources.moc"
