#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/tests/fixtures.h"

using namespace platform;
using namespace Qt::StringLiterals;

class TextFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeBytes(const QString &name, const QByteArray &bytes) { return testing::writeFixture(m_dir.filePath(name), bytes); }


private slots:
    void codePageEveryByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(toCp1252(fromCp1252(all)), all);
    }

    void codePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("accents") << QStringLiteral("ação çÉü") << QByteArray("a\xe7\xe3o \xe7\xc9\xfc");
        QTest::newRow("euro and quotes") << QStringLiteral("€ “x” – …") << QByteArray("\x80 \x93x\x94 \x96 \x85");
        QTest::newRow("undefined bytes keep their value") << QString(QChar(0x81)) + QChar(0x9D) << QByteArray("\x81\x9d");
        QTest::newRow("outside the code page") << QStringLiteral("a\u4e2db") << QByteArray("a?b");
        QTest::newRow("outside the plane, one mark") << QString::fromUtf8("x\xf0\x9f\x98\x80y") << QByteArray("x?y");
    }
    void codePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp1252(text), bytes);
        if (!bytes.contains('?'))
            QCOMPARE(fromCp1252(bytes), text);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ctrlZ");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n") << false << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lf only") << QByteArray("a\nb") << false << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << false << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("mixed with blank lines") << QByteArray("a\r\n\nb\r\rc") << false << QStringList{u"a"_s, u""_s, u"b"_s, u""_s, u"c"_s};
        QTest::newRow("empty file") << QByteArray() << false << QStringList{};
        QTest::newRow("ctrl-z ends when asked") << QByteArray("a\r\nb\x1a" "c\r\n") << true << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("ctrl-z kept otherwise") << QByteArray("a\x1a") << false << QStringList{QStringLiteral("a\x1a")};
        QTest::newRow("windows-1252 text") << QByteArray("pre\xe7o\r\n") << false << QStringList{QStringLiteral("preço")};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ctrlZ);
        QFETCH(QStringList, lines);
        const QString path = writeBytes(QStringLiteral("lines.txt"), bytes);
        TextReadOptions options;
        options.ctrlZEndsFile = ctrlZ;
        QCOMPARE(readTextLines(path, options), lines);
    }

    void writeIsCp1252WithCrLf()
    {
        const QString path = m_dir.filePath(QStringLiteral("out.txt"));
        writeTextLines(path, {QStringLiteral("Preço €5"), QString(), QStringLiteral("fim")});
        QCOMPARE(testing::readFixture(path), QByteArray("Pre\xe7o \x80" "5\r\n\r\nfim\r\n"));
        QCOMPARE(readTextLines(path), (QStringList{u"Preço €5"_s, QString(), u"fim"_s}));
    }

    void missingFileThrows()
    {
        QVERIFY_THROWS_EXCEPTION(FileError, readTextLines(m_dir.filePath(QStringLiteral("none.txt"))));
    }

    void failedWriteLeavesNothingBehind()
    {
        const QString blocker = writeBytes(QStringLiteral("plain-file"), "x");
        QVERIFY_THROWS_EXCEPTION(FileError, writeTextLines(blocker + QStringLiteral("/sub.txt"), {QStringLiteral("a")}));
        QCOMPARE(testing::readFixture(blocker), QByteArray("x"));
    }

    void caseInsensitiveLookup_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << u"Config.ini"_s << u"Config.ini"_s;
        QTest::newRow("other case") << u"config.INI"_s << u"Config.ini"_s;
        QTest::newRow("folder and file") << u"temp/servers.DB"_s << u"TEMP/Servers.db"_s;
        QTest::newRow("backslashes") << u"Temp\\Servers.db"_s << u"TEMP/Servers.db"_s;
        QTest::newRow("missing stays as given") << u"TEMP/Other.db"_s << u"TEMP/Other.db"_s;
    }
    void caseInsensitiveLookup()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QDir(m_dir.path()).mkpath(QStringLiteral("case/TEMP"));
        const QString base = m_dir.filePath(QStringLiteral("case"));
        writeBytes(QStringLiteral("case/Config.ini"), "x");
        writeBytes(QStringLiteral("case/TEMP/Servers.db"), "x");
        QCOMPARE(findBeside(base, asked), base + QLatin1Char('/') + found);
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
