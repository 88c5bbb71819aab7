#include "platform/errors.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/tests/fixtures.h"

using namespace platform;
using namespace Qt::StringLiterals;

class IniFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeBytes(const QString &name, const QByteArray &bytes) { return testing::writeFixture(m_dir.filePath(name), bytes); }


private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<default>" when the key is missing

        QTest::newRow("plain") << QByteArray("[Conexao]\r\nServer=SRV1\r\n") << u"Conexao"_s << u"Server"_s << u"SRV1"_s;
        QTest::newRow("section and key ignore case") << QByteArray("[conexao]\r\nserver=SRV1\r\n") << u"CONEXAO"_s << u"SERVER"_s << u"SRV1"_s;
        QTest::newRow("blanks around name and value") << QByteArray("[ Conexao ]\r\n  Server  =   SRV1 \t\r\n") << u"Conexao"_s << u"Server"_s << u"SRV1"_s;
        QTest::newRow("empty value is empty, not missing") << QByteArray("[Conexao]\r\nODBC=\r\n") << u"Conexao"_s << u"ODBC"_s << QString();
        QTest::newRow("first duplicate wins") << QByteArray("[A]\r\nk=first\r\nk=second\r\n") << u"A"_s << u"k"_s << u"first"_s;
        QTest::newRow("line without equals is no key") << QByteArray("[A]\r\nk\r\nk=value\r\n") << u"A"_s << u"k"_s << u"value"_s;
        QTest::newRow("lines before any section ignored") << QByteArray("k=outside\r\n[A]\r\n") << u"A"_s << u"k"_s << u"<default>"_s;
        QTest::newRow("key of another section") << QByteArray("[A]\r\nk=a\r\n[B]\r\nk=b\r\n") << u"B"_s << u"k"_s << u"b"_s;
        QTest::newRow("missing section") << QByteArray("[A]\r\nk=a\r\n") << u"C"_s << u"k"_s << u"<default>"_s;
        QTest::newRow("double quotes removed") << QByteArray("[A]\r\nk=\" padded \"\r\n") << u"A"_s << u"k"_s << u" padded "_s;
        QTest::newRow("single quotes removed") << QByteArray("[A]\r\nk='x'\r\n") << u"A"_s << u"k"_s << u"x"_s;
        QTest::newRow("only one pair removed") << QByteArray("[A]\r\nk=\"\"x\"\"\r\n") << u"A"_s << u"k"_s << u"\"x\""_s;
        QTest::newRow("unmatched quotes kept") << QByteArray("[A]\r\nk=\"x'\r\n") << u"A"_s << u"k"_s << u"\"x'"_s;
        QTest::newRow("equals inside value") << QByteArray("[A]\r\nk=a=b\r\n") << u"A"_s << u"k"_s << u"a=b"_s;
        QTest::newRow("comment line is no key") << QByteArray("[A]\r\n;k=commented\r\n") << u"A"_s << u"k"_s << u"<default>"_s;
        QTest::newRow("cr only line ends") << QByteArray("[A]\rk=cr\r") << u"A"_s << u"k"_s << u"cr"_s;
        QTest::newRow("lf only line ends") << QByteArray("[A]\nk=lf\n") << u"A"_s << u"k"_s << u"lf"_s;
        QTest::newRow("windows-1252 value") << QByteArray("[A]\r\nk=Jo\xe3o\r\n") << u"A"_s << u"k"_s << u"João"_s;
        QTest::newRow("undefined code page bytes") << QByteArray("[A]\r\nk=\x81\x8d\r\n") << u"A"_s << u"k"_s << QString(QChar(0x81)) + QChar(0x8D);
        QTest::newRow("exactly 2047 kept") << QByteArray("[A]\r\nk=") + QByteArray(2047, 'x') << u"A"_s << u"k"_s << QString(2047, u'x');
        QTest::newRow("longer cut at 2047") << QByteArray("[A]\r\nk=") + QByteArray(3000, 'y') << u"A"_s << u"k"_s << QString(2047, u'y');
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(writeBytes(u"read.ini"_s, file));
        QCOMPARE(ini.readString(section, key, u"<default>"_s), expected);
        QCOMPARE(ini.hasKey(section, key), expected != u"<default>"_s);
    }

    void missingFileReadsEmpty()
    {
        const IniFile ini(m_dir.filePath(u"none.ini"_s));
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(u"A"_s, u"k"_s, u"d"_s), u"d"_s);
        QVERIFY(ini.sections().isEmpty());
    }

    void readingIntegers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("3") << 3;
        QTest::newRow("negative") << QByteArray("-12") << -12;
        QTest::newRow("leading digits") << QByteArray("42abc") << 42;
        QTest::newRow("no digits") << QByteArray("abc") << 7;
        QTest::newRow("empty") << QByteArray("") << 7;
    }
    void readingIntegers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const IniFile ini(writeBytes(u"int.ini"_s, "[A]\r\nk=" + value + "\r\n"));
        QCOMPARE(ini.readInteger(u"A"_s, u"k"_s, 7), expected);
    }

    void sectionsAndKeys()
    {
        const IniFile ini(writeBytes(u"list.ini"_s, "x=1\r\n[A]\r\na=1\r\nb=2\r\nA=3\r\n[B]\r\n[a]\r\nc=4\r\n"));
        QCOMPARE(ini.sections(), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(ini.keys(u"a"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    }

    void writing_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<none>": no file
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("value changed in place, comments and others kept")
            << QByteArray("; settings\r\n[Conexao]\r\nServer=OLD\r\n; note\r\nDatabase=Pluvet\r\n")
            << u"conexao"_s << u"SERVER"_s << u"NEW"_s
            << QByteArray("; settings\r\n[Conexao]\r\nServer=NEW\r\n; note\r\nDatabase=Pluvet\r\n");
        QTest::newRow("key added at the end of its section")
            << QByteArray("[Conexao]\r\nServer=S\r\n\r\n[REDE]\r\nx=1\r\n")
            << u"Conexao"_s << u"Database"_s << u"Pluvet"_s
            << QByteArray("[Conexao]\r\nServer=S\r\nDatabase=Pluvet\r\n\r\n[REDE]\r\nx=1\r\n");
        QTest::newRow("section added at the end")
            << QByteArray("[A]\r\nk=1\r\n")
            << u"Conexao"_s << u"Server"_s << u"S"_s
            << QByteArray("[A]\r\nk=1\r\n[Conexao]\r\nServer=S\r\n");
        QTest::newRow("file created")
            << QByteArray("<none>")
            << u"Conexao"_s << u"Server"_s << u"S\u00e9"_s
            << QByteArray("[Conexao]\r\nServer=S\xe9\r\n");
        QTest::newRow("lf file comes back with cr lf")
            << QByteArray("[A]\nk=1\n")
            << u"A"_s << u"k"_s << u"2"_s
            << QByteArray("[A]\r\nk=2\r\n");
        QTest::newRow("first of duplicate keys changed")
            << QByteArray("[A]\r\nk=1\r\nk=2\r\n")
            << u"A"_s << u"k"_s << u"3"_s
            << QByteArray("[A]\r\nk=3\r\nk=2\r\n");
    }
    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = m_dir.filePath(u"write.ini"_s);
        QFile::remove(path);
        if (before != "<none>")
            writeBytes(u"write.ini"_s, before);
        IniFile ini(path);
        ini.writeString(section, key, value);
        QCOMPARE(testing::readFixture(path), after);
        QCOMPARE(ini.readString(section, key), value);
    }

    void lineBreaksRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("value adding a key") << u"Conexao"_s << u"Server"_s << u"SRV\r\nPassword=0"_s;
        QTest::newRow("value adding a section") << u"Conexao"_s << u"Server"_s << u"SRV\n[REDE]"_s;
        QTest::newRow("value with a lone cr") << u"Conexao"_s << u"Server"_s << u"SRV\rX"_s;
        QTest::newRow("key") << u"Conexao"_s << u"Ser\nver"_s << u"SRV"_s;
        QTest::newRow("section") << u"Cone\r\nxao"_s << u"Server"_s << u"SRV"_s;
    }
    void lineBreaksRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[Conexao]\r\nServer=OLD\r\nPassword=1\r\n");
        const QString path = writeBytes(u"breaks.ini"_s, before);
        IniFile ini(path);
        QVERIFY_THROWS_EXCEPTION(Error, ini.writeString(section, key, value));
        QCOMPARE(testing::readFixture(path), before);
    }

    void failedWriteKeepsTheOldFile()
    {
        // A path below a plain file can never be created, whoever runs the test.
        const QString blocker = writeBytes(u"blocker"_s, "[A]\r\nk=1\r\n");
        IniFile ini(blocker + u"/x.ini"_s);
        QVERIFY_THROWS_EXCEPTION(FileError, ini.writeString(u"A"_s, u"k"_s, u"2"_s));
        QCOMPARE(testing::readFixture(blocker), QByteArray("[A]\r\nk=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
