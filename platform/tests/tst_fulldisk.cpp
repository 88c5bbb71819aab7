// The platform's writers on a disk that runs out: each reports the file and the system's reason,
// and leaves what it replaces exactly as it was, with no partial new file.
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/printerport.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>

#include "platform/tests/fixtures.h"
#include "platform/tests/limitedspace.h"
#include "platform/tests/writers.h"

using namespace platform;
using namespace platform::testing;
using namespace Qt::StringLiterals;

class FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void writers_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<SpaceLimit>("limit");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("reason"); // empty: the write succeeds

        const QString full = limitReason(SpaceLimit::SmallFileSystem);
        const QString tooLarge = limitReason(SpaceLimit::FileSizeLimit);
        const QList<std::pair<const char *, Writer>> writers = {
            {"text file", Writer::TextFile},
            {"ini key", Writer::IniKey},
            {"installation settings", Writer::InstallationSettings},
            {"odbc.ini", Writer::OdbcIni},
            {"printer file", Writer::PrinterFile},
        };
        for (const auto &[name, writer] : writers) {
            const auto row = [&](const char *seam) -> QTestData & { return QTest::addRow("%s, %s", name, seam) << writer; };
            row("room to spare") << SpaceLimit::SmallFileSystem << qint64(256 * 1024) << QString();
            row("one page left") << SpaceLimit::SmallFileSystem << qint64(4096) << full;
            row("disk full") << SpaceLimit::SmallFileSystem << qint64(0) << full;
            // The installer's own write past the limit keeps no reason; the file system has room.
            row("size limit of a page") << SpaceLimit::FileSizeLimit << qint64(4096)
                                        << (writer == Writer::OdbcIni ? u"did not write it whole"_s : tooLarge);
            row("size limit of nothing") << SpaceLimit::FileSizeLimit << qint64(0) << tooLarge;
        }
    }

    void writers()
    {
        QFETCH(Writer, writer);
        QFETCH(SpaceLimit, limit);
        QFETCH(qint64, room);
        QFETCH(QString, reason);

        const LimitedRun run = runWithLimitedSpace(
            limit, room, [&](const QString &folder) { prepare(writer, folder); },
            [&](const QString &folder) { write(writer, folder); });
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
        if (reason.isEmpty()) {
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            QVERIFY(run.after != run.before);
            return;
        }
        QVERIFY2(run.error.contains(u"/work/"_s + targetName(writer)), qPrintable(run.error));
        QVERIFY2(run.error.contains(reason), qPrintable(run.error));
        QCOMPARE(run.after.keys(), run.before.keys()); // no partial file, no copy left beside
        QVERIFY(run.after == run.before);
    }

    void atomicFileWithoutCommitLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kept.txt"_s);
        writeFixture(path, "old");
        {
            AtomicFile file(path);
            file.write("new content that is never committed");
        }
        QCOMPARE(readFixture(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.txt"_s});
    }

    void replacedFileKeepsItsMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"config.ini"_s);
        writeFixture(path, "[A]\r\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        writeFileAtomically(path, "[B]\r\n");
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0604));
        QCOMPARE(readFixture(path), QByteArray("[B]\r\n"));
    }

    void linkedFileReplacedThroughTheLink()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(u"real.ini"_s);
        const QString link = dir.filePath(u"link.ini"_s);
        writeFixture(real, "old");
        QVERIFY(QFile::link(real, link));
        writeFileAtomically(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFixture(real), QByteArray("new"));
    }

    void printerPortDeviceReportsTheReason()
    {
        // /dev/full is a character device whose every write fails as a full disk's does.
        if (!QFileInfo(u"/dev/full"_s).exists())
            QSKIP("no /dev/full on this system");
        QTemporaryDir dir;
        const QString job = writeFixture(dir.filePath(u"Etiqueta.txt"_s), "N\r\nP0001\r\n");
        QString error;
        QVERIFY(!deliverPrintJob(job, u"/dev/full"_s, &error));
        QVERIFY2(error.contains(u"/dev/full"_s) && error.contains(limitReason(SpaceLimit::SmallFileSystem)), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "tst_fulldisk.moc"
