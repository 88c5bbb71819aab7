// The one file writer: which file it replaces (the end of a chain of links, under any legal name,
// with or without files that have no name), who may replace it, and what a writer killed half way
// leaves behind.
#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/tests/fixtures.h"
#include "platform/tests/limitedspace.h"
#include "platform/tests/withoutroot.h"
#include "platform/tests/writers.h"

using namespace platform;
using namespace platform::testing;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kNewContent = "[Conexao]\r\nServer=SERVIDOR-NOVO\r\n";

QString nameOfLength(int bytes)
{
    return QString(bytes - 4, u'n') + u".ini"_s;
}

// chain[0] is the name written; each entry links to the next by a path relative to its own
// folder; the last is the file, present when exists.
void makeChain(const QString &folder, const QStringList &chain, bool exists)
{
    const QDir dir(folder);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const QString path = dir.filePath(chain.at(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (i + 1 == chain.size()) {
            if (exists)
                writeFixture(path, "[Conexao]\r\nServer=ANTIGO\r\n");
        } else {
            const QString next = QDir(QFileInfo(path).absolutePath()).relativeFilePath(dir.filePath(chain.at(i + 1)));
            if (::symlink(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) != 0)
                throw FileError(u"cannot make the link "_s + path);
        }
    }
}

// In the child: /proc hidden under an empty file system, so that no file without a name can be
// given one; the writer falls back to a hidden file.
QString hideProc(const QString &)
{
    if (const QString failure = detail::enterPrivateMounts(); !failure.isEmpty())
        return u"no mounts of its own for the child ("_s + failure + u')';
    if (::mount("tmpfs", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") != 0)
        return detail::systemFailure("hiding /proc");
    return QString();
}

QString nothingToDo(const QString &)
{
    return QString();
}

// Whether folder's file system makes files without a name that /proc can name later.
bool makesUnnamedFiles(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool named = ::access(("/proc/self/fd/" + QByteArray::number(fd)).constData(), F_OK) == 0;
    ::close(fd);
    return named;
}

QString permissionDenied()
{
    return QString::fromLocal8Bit(std::strerror(EACCES));
}

} // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT

private slots:
    void replacesTheFileAtTheEnd_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("withoutProc");

        for (const bool withoutProc : {false, true}) {
            const char *how = withoutProc ? ", no /proc" : "";
            QTest::addRow("file%s", how) << QStringList{u"config.ini"_s} << true << withoutProc;
            QTest::addRow("new file%s", how) << QStringList{u"config.ini"_s} << false << withoutProc;
            QTest::addRow("name of 250 bytes%s", how) << QStringList{nameOfLength(250)} << true << withoutProc;
            QTest::addRow("new file, name of 255 bytes%s", how) << QStringList{nameOfLength(255)} << false << withoutProc;
            QTest::addRow("link to a link to a file%s", how)
                << QStringList{u"first.ini"_s, u"second.ini"_s, u"real.ini"_s} << true << withoutProc;
        }
        QTest::newRow("link to a file") << QStringList{u"link.ini"_s, u"real.ini"_s} << true << false;
        QTest::newRow("link to a link to a missing file") << QStringList{u"first.ini"_s, u"second.ini"_s, u"real.ini"_s} << false
                                                          << false;
        QTest::newRow("links relative to their own folders")
            << QStringList{u"link.ini"_s, u"a/second.ini"_s, u"b/real.ini"_s} << true << false;
        QTest::newRow("link to a file of 255 bytes") << QStringList{u"link.ini"_s, nameOfLength(255)} << true << false;
    }

    void replacesTheFileAtTheEnd()
    {
        QFETCH(QStringList, chain);
        QFETCH(bool, exists);
        QFETCH(bool, withoutProc);

        const LimitedRun run = detail::runInChild(
            withoutProc ? hideProc : nothingToDo, [&](const QString &folder) { makeChain(folder, chain, exists); }, nothingToDo,
            [&](const QString &folder) { writeFileAtomically(QDir(folder).filePath(chain.first()), kNewContent); });
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // The links stay as they were, the file at the end has the new content, nothing else is left.
        QMap<QString, QByteArray> expected = run.before;
        expected.insert(chain.constLast(), kNewContent);
        QCOMPARE(run.after, expected);
    }

    void protectedFileKept_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("refused");

        const QList<std::pair<const char *, Writer>> writers = {
            {"text file", Writer::TextFile},
            {"ini key", Writer::IniKey},
            {"installation settings", Writer::InstallationSettings},
            {"odbc.ini", Writer::OdbcIni},
        };
        for (const auto &[name, writer] : writers) {
            QTest::addRow("%s, write-protected", name) << writer << 0444u << true;
            QTest::addRow("%s, writable", name) << writer << 0644u << false;
        }
    }

    void protectedFileKept()
    {
        QFETCH(Writer, writer);
        QFETCH(uint, mode);
        QFETCH(bool, refused);

        const QString name = targetName(writer);
        const LimitedRun run = runWithoutRoot(
            [&](const QString &folder) {
                prepare(writer, folder);
                if (::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), mode) != 0)
                    throw FileError(u"cannot protect the file"_s);
            },
            [&](const QString &folder) { write(writer, folder); });
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
        QCOMPARE(run.modesBefore.value(name), mode);
        if (!refused) {
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            QVERIFY(run.after.value(name) != run.before.value(name));
            return;
        }
        // As for a full disk: the file named, the system's reason, and every byte and mode kept.
        QVERIFY2(run.error.startsWith(u"Cannot write the file /"_s), qPrintable(run.error));
        QVERIFY2(run.error.endsWith(u"/work/"_s + name + u": "_s + permissionDenied()), qPrintable(run.error));
        QCOMPARE(run.after, run.before);
        QCOMPARE(run.modesAfter, run.modesBefore);
    }

    void protectedFileBehindLinksKept()
    {
        const QStringList chain{u"first.ini"_s, u"second.ini"_s, u"real.ini"_s};
        const LimitedRun run = runWithoutRoot(
            [&](const QString &folder) {
                makeChain(folder, chain, true);
                ::chmod(QFile::encodeName(QDir(folder).filePath(chain.constLast())).constData(), 0444);
            },
            [&](const QString &folder) { writeFileAtomically(QDir(folder).filePath(chain.first()), kNewContent); });
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
        QVERIFY2(run.error.endsWith(u"/work/first.ini: "_s + permissionDenied()), qPrintable(run.error));
        QCOMPARE(run.after, run.before);
        QCOMPARE(run.modesAfter, run.modesBefore);
    }

    void rootWritesAProtectedFile_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<uint>("modeAfter");
        QTest::newRow("text file") << Writer::TextFile << 0444u;
        QTest::newRow("ini key") << Writer::IniKey << 0444u;
        // The installation settings are always written private to their owner and group.
        QTest::newRow("installation settings") << Writer::InstallationSettings << 0640u;
        QTest::newRow("odbc.ini") << Writer::OdbcIni << 0444u;
    }

    void rootWritesAProtectedFile()
    {
        QFETCH(Writer, writer);
        QFETCH(uint, modeAfter);

        const QString name = targetName(writer);
        const LimitedRun run = detail::runInChild(
            [](const QString &) {
                return ::geteuid() == 0 ? QString() : u"not running as root, and only root writes a write-protected file"_s;
            },
            [&](const QString &folder) {
                prepare(writer, folder);
                ::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0444);
            },
            nothingToDo, [&](const QString &folder) { write(writer, folder); });
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QVERIFY(run.after.value(name) != run.before.value(name));
        QCOMPARE(run.modesAfter.value(name), modeAfter);
    }

    void killedWriterLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("replacing a file") << u"RELEST_0001.txt"_s << true;
        QTest::newRow("new file") << u"RELEST_0001.txt"_s << false;
        QTest::newRow("replacing a file of 250 bytes") << nameOfLength(250) << true;
    }

    void killedWriterLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no file without a name here; a killed writer's hidden file stays");
        const QString target = dir.filePath(name);
        if (exists)
            writeFixture(target, "the export of yesterday\r\n");
        const QMap<QString, QByteArray> before = detail::filesIn(dir.path());

        int channel[2];
        QCOMPARE(::pipe2(channel, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(channel[0]);
            // Tells the test once 8 MB are in, then goes on writing and never commits.
            try {
                AtomicFile file(target);
                const QByteArray chunk(1024 * 1024, 'x');
                for (int i = 0; i < 64; ++i) {
                    file.write(chunk);
                    if (i == 7 && ::write(channel[1], "w", 1) != 1)
                        ::_exit(1);
                }
                ::pause();
            } catch (...) {
                (void)::write(channel[1], "f", 1);
            }
            ::_exit(1);
        }
        ::close(channel[1]);
        char told = 0;
        ssize_t n;
        do
            n = ::read(channel[0], &told, 1);
        while (n < 0 && errno == EINTR);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(channel[0]);
        QCOMPARE(told, 'w');
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const QMap<QString, QByteArray> after = detail::filesIn(dir.path());
        QCOMPARE(after.keys(), before.keys()); // no partial file, hidden or not
        QVERIFY(after == before);
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "tst_atomicfile.moc"
