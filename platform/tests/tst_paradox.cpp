#include "platform/errors.h"
#include "platform/paradox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/tests/fixtures.h"

using namespace platform;
using namespace Qt::StringLiterals;

class ParadoxTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_servers;
    QByteArray m_serversBytes;

    static QList<QPair<QString, int>> serverColumns()
    {
        return {{u"NOME"_s, 40}, {u"Server"_s, 30}, {u"Database"_s, 30}, {u"idfilial"_s, 10}, {u"odbc"_s, 20}};
    }

    QString writeBytes(const QString &name, const QByteArray &bytes) { return testing::writeFixture(m_dir.filePath(name), bytes); }

    static QByteArray resource(const QString &name)
    {
        QFile file(u":/paradox/"_s + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing test table %s", qPrintable(name));
        return file.readAll();
    }

    // One record: the value stored in a field of the type between two empty alpha fields, where a
    // value read past its own bytes would show.
    static QByteArray valueTable(int type, int size, const QByteArray &stored)
    {
        return testing::paradoxTableBytes({{0x01, 4, 4}, {type, size, int(stored.size())}, {0x01, 4, 4}}, {QByteArray(4, '\0') + stored});
    }

    // One record: text stored in an alpha field of the size given, in the code page given.
    static QByteArray textTable(int codePage, int size, const QByteArray &stored)
    {
        return testing::paradoxTableBytes({{0x01, 4, 4}, {0x01, size, size}, {0x01, 4, 4}},
                                          {QByteArray(4, '\0') + stored.leftJustified(size, '\0')}, codePage);
    }

    static QByteArray bcd(const char *head, const char *digits)
    {
        return QByteArray::fromHex(head) + QByteArray::fromHex(digits);
    }

    // The demo installation's server list, whole again: the fixtures each changed one byte of it.
    static QByteArray demoServers()
    {
        QByteArray bytes = resource(u"servers-block-loop.db"_s);
        bytes[0x26] = char(0xFF);
        return bytes;
    }

private slots:
    void initTestCase()
    {
        m_servers = m_dir.filePath(u"Servers.db"_s);
        writeParadoxTable(m_servers, serverColumns(),
                          {{u"Matriz"_s, u"  SRV-MATRIZ  "_s, u"Pluvet"_s, u"01"_s, u"VIDORA"_s},
                           {u"filial São Paulo"_s, u"SRV\\SP"_s, u"PluvetSP"_s, u"02"_s, QString()},
                           {u"Centro"_s, u"srv3"_s, u"Pluvet3"_s, u"03"_s, u"ODBC3"_s}});
        QFile file(m_servers);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_serversBytes = file.readAll();
    }

    void writtenThenRead()
    {
        const ParadoxTable table = ParadoxTable::read(m_servers);
        QCOMPARE(table.columns(), (QStringList{u"NOME"_s, u"Server"_s, u"Database"_s, u"idfilial"_s, u"odbc"_s}));
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.value(0, u"server"_s), u"  SRV-MATRIZ  "_s); // blanks kept as stored
        QCOMPARE(table.value(1, u"NOME"_s), u"filial São Paulo"_s);
        QCOMPARE(table.value(1, u"ODBC"_s), QString());
        QCOMPARE(table.columnIndex(u"IDFILIAL"_s), 3);
        QCOMPARE(table.columnIndex(u"missing"_s), -1);
    }

    void sortedWithoutCase()
    {
        ParadoxTable table = ParadoxTable::read(m_servers);
        table.sortBy(u"nome"_s);
        QCOMPARE(table.value(0, u"NOME"_s), u"Centro"_s);
        QCOMPARE(table.value(1, u"NOME"_s), u"filial São Paulo"_s);
        QCOMPARE(table.value(2, u"NOME"_s), u"Matriz"_s);
    }

    void emptyTable()
    {
        const QString path = m_dir.filePath(u"Empty.db"_s);
        writeParadoxTable(path, serverColumns(), {});
        const ParadoxTable table = ParadoxTable::read(path);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.columns().size(), 5);
    }

    void manyRowsSpanBlocks()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 500; ++i)
            rows.append({QString::number(i), u"s"_s});
        const QString path = m_dir.filePath(u"Many.db"_s);
        writeParadoxTable(path, {{u"n"_s, 10}, {u"x"_s, 60}}, rows);
        const ParadoxTable table = ParadoxTable::read(path);
        QCOMPARE(table.rowCount(), 500);
        QCOMPARE(table.value(499, u"n"_s), u"499"_s);
    }

    void demoTable()
    {
        const ParadoxTable table = ParadoxTable::read(writeBytes(u"Servers.db"_s, demoServers()));
        QCOMPARE(table.columns(), (QStringList{u"NOME"_s, u"Server"_s, u"Database"_s, u"idfilial"_s, u"odbc"_s}));
        QCOMPARE(table.rowCount(), 2);
    }

    // What each field type takes in a record (the Paradox table format): alpha and bytes 1 to 255,
    // fixed sizes for numbers, dates and times, 17 bytes for BCD whatever its 0 to 32 decimals,
    // 10 to 250 bytes for the pointers into the memo file.
    void fieldSizes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("valid");

        QTest::newRow("alpha of 1") << 0x01 << 1 << 1 << true;
        QTest::newRow("alpha of 255") << 0x01 << 255 << 255 << true;
        QTest::newRow("alpha of 0") << 0x01 << 0 << 0 << false;
        QTest::newRow("date of 4") << 0x02 << 4 << 4 << true;
        QTest::newRow("date of 8") << 0x02 << 8 << 8 << false;
        QTest::newRow("short of 2") << 0x03 << 2 << 2 << true;
        QTest::newRow("short of 4") << 0x03 << 4 << 4 << false;
        QTest::newRow("long of 4") << 0x04 << 4 << 4 << true;
        QTest::newRow("long of 2") << 0x04 << 2 << 2 << false;
        QTest::newRow("currency of 8") << 0x05 << 8 << 8 << true;
        QTest::newRow("number of 8") << 0x06 << 8 << 8 << true;
        QTest::newRow("number of 40") << 0x06 << 40 << 40 << false;
        QTest::newRow("number of 4") << 0x06 << 4 << 4 << false;
        QTest::newRow("logical of 1") << 0x09 << 1 << 1 << true;
        QTest::newRow("logical of 2") << 0x09 << 2 << 2 << false;
        QTest::newRow("memo of 11") << 0x0C << 11 << 11 << true;
        QTest::newRow("memo of 9") << 0x0C << 9 << 9 << false;
        QTest::newRow("graphic of 10") << 0x10 << 10 << 10 << true;
        QTest::newRow("time of 4") << 0x14 << 4 << 4 << true;
        QTest::newRow("timestamp of 8") << 0x15 << 8 << 8 << true;
        QTest::newRow("timestamp of 16") << 0x15 << 16 << 16 << false;
        QTest::newRow("autoincrement of 4") << 0x16 << 4 << 4 << true;
        QTest::newRow("BCD of 2 decimals") << 0x17 << 2 << 17 << true;
        QTest::newRow("BCD of 32 decimals") << 0x17 << 32 << 17 << true;
        QTest::newRow("BCD of 33 decimals") << 0x17 << 33 << 17 << false;
        QTest::newRow("BCD counted by its decimals") << 0x17 << 2 << 2 << false;
        QTest::newRow("bytes of 16") << 0x18 << 16 << 16 << true;
        QTest::newRow("unknown type 7") << 0x07 << 8 << 8 << false;
        QTest::newRow("unknown type 0x11") << 0x11 << 4 << 4 << false;
        QTest::newRow("type 0") << 0x00 << 4 << 4 << false;
    }
    void fieldSizes()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(int, bytes);
        QFETCH(bool, valid);
        // The field sits between two alpha fields, so a wrong size would shift the one after it.
        const QString path = writeBytes(u"Fields.db"_s, testing::paradoxTableBytes({{0x01, 10, 10}, {type, size, bytes}, {0x01, 10, 10}}, {QByteArray()}));
        if (valid) {
            const ParadoxTable table = ParadoxTable::read(path);
            QCOMPARE(table.columns(), (QStringList{u"f1"_s, u"f2"_s, u"f3"_s}));
            QCOMPARE(table.rowCount(), 1);
            QCOMPARE(table.row(0), (QStringList{QString(), QString(), QString()})); // empty values
        } else {
            QVERIFY_THROWS_EXCEPTION(Error, ParadoxTable::read(path));
        }
    }

    // Stored values: numbers big-endian with the sign bit flipped, dates as days from 1 January 1
    // (that day is 1), all zero bytes for an empty value.
    void values_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");

        QTest::newRow("long 5") << 0x04 << 4 << QByteArray::fromHex("80000005") << u"5"_s;
        QTest::newRow("long -5") << 0x04 << 4 << QByteArray::fromHex("7ffffffb") << u"-5"_s;
        QTest::newRow("long empty") << 0x04 << 4 << QByteArray::fromHex("00000000") << QString();
        QTest::newRow("autoincrement 1") << 0x16 << 4 << QByteArray::fromHex("80000001") << u"1"_s;
        QTest::newRow("short -2") << 0x03 << 2 << QByteArray::fromHex("7ffe") << u"-2"_s;
        QTest::newRow("date 2026-06-01") << 0x02 << 4 << QByteArray::fromHex("800b49b8") << u"2026-06-01"_s;
        QTest::newRow("date empty") << 0x02 << 4 << QByteArray::fromHex("00000000") << QString();
        QTest::newRow("date 0001-01-01") << 0x02 << 4 << QByteArray::fromHex("80000001") << u"0001-01-01"_s;
        QTest::newRow("date 9999-12-31") << 0x02 << 4 << QByteArray::fromHex("8037b9db") << u"9999-12-31"_s;
        QTest::newRow("time 13:30:05") << 0x14 << 4 << QByteArray::fromHex("82e5a748") << u"13:30:05"_s;
        QTest::newRow("time midnight") << 0x14 << 4 << QByteArray::fromHex("80000000") << u"00:00:00"_s;
        QTest::newRow("time a millisecond before midnight") << 0x14 << 4 << QByteArray::fromHex("85265bff") << u"23:59:59"_s;
        QTest::newRow("number 1.5") << 0x06 << 8 << QByteArray::fromHex("bff8000000000000") << u"1.5"_s;
        QTest::newRow("logical true") << 0x09 << 1 << QByteArray::fromHex("81") << u"True"_s;
        QTest::newRow("timestamp 2026-06-01 13:30:05") << 0x15 << 8 << QByteArray::fromHex("c2cd10cd59e3a400")
                                                       << u"2026-06-01 13:30:05"_s;
        QTest::newRow("timestamp first moment of year 1") << 0x15 << 8 << QByteArray::fromHex("c194997000000000")
                                                          << u"0001-01-01 00:00:00"_s;
        // BCD: 17 bytes whatever the decimals, the first holding sign and decimals.
        QTest::newRow("BCD 12.34") << 0x17 << 2 << bcd("c2", "00000000000000000000000000001234") << u"12.34"_s;
        QTest::newRow("BCD -12.34") << 0x17 << 2 << bcd("42", "ffffffffffffffffffffffffffffedcb") << u"-12.34"_s;
        QTest::newRow("BCD 0.50") << 0x17 << 2 << bcd("c2", "00000000000000000000000000000050") << u"0.50"_s;
        QTest::newRow("BCD 7 without decimals") << 0x17 << 0 << bcd("c0", "00000000000000000000000000000007") << u"7"_s;
        QTest::newRow("BCD empty") << 0x17 << 2 << QByteArray(17, '\0') << QString();
    }
    void values()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        const QString path = writeBytes(u"Values.db"_s, valueTable(type, size, stored));
        const ParadoxTable table = ParadoxTable::read(path);
        QCOMPARE(table.row(0), (QStringList{QString(), text, QString()}));
    }

    // Values no table holds read as an error naming the table, the record and the field.
    void badValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("stored");

        QTest::newRow("date of day 0, before year 1") << 0x02 << 4 << QByteArray::fromHex("80000000");
        QTest::newRow("date of a negative day") << 0x02 << 4 << QByteArray::fromHex("7fffffff");
        QTest::newRow("date in year 10000") << 0x02 << 4 << QByteArray::fromHex("8037b9dc");
        QTest::newRow("date of the largest day count") << 0x02 << 4 << QByteArray::fromHex("ffffffff");
        QTest::newRow("time of -1 ms") << 0x14 << 4 << QByteArray::fromHex("7fffffff");
        QTest::newRow("time of the smallest count") << 0x14 << 4 << QByteArray::fromHex("00000001");
        QTest::newRow("time of 24 hours") << 0x14 << 4 << QByteArray::fromHex("85265c00");
        QTest::newRow("time of the largest count") << 0x14 << 4 << QByteArray::fromHex("ffffffff");
        QTest::newRow("timestamp 1e300") << 0x15 << 8 << QByteArray::fromHex("fe37e43c8800759c");
        QTest::newRow("timestamp not a number") << 0x15 << 8 << QByteArray::fromHex("fff8000000000000");
        QTest::newRow("timestamp before year 1") << 0x15 << 8 << QByteArray::fromHex("3febffffffffffff");
        QTest::newRow("BCD first byte 0x80 in a field of 2 decimals") << 0x17 << 2 << bcd("80", "00000000000000000000000000001234");
        QTest::newRow("BCD half byte that is no digit") << 0x17 << 2 << bcd("c2", "0000000000000000000000000000a234");
    }
    void badValues()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QByteArray, stored);
        const QString path = writeBytes(u"BadValue.db"_s, valueTable(type, size, stored));
        try {
            ParadoxTable::read(path);
            QFAIL("a value no table holds was read");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(path) && error.message().contains(u"record 1"_s)
                         && error.message().contains(u"field 2 "_s),
                     qPrintable(error.message()));
        }
    }

    // Text in the table's code page, whatever the length of its UTF-8 form.
    void codePages_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");

        QTest::newRow("850 box drawing filling a field of 3") << 850 << 3 << QByteArray("\xC4\xC4\x41") << u"──A"_s;
        QTest::newRow("850 accents filling a field of 200") << 850 << 200 << QByteArray("A\x87\xC6o ").repeated(40)
                                                            << u"Ação "_s.repeated(40);
        QTest::newRow("850 box drawing filling a field of 255") << 850 << 255 << QByteArray(255, '\xC4') << QString(255, QChar(0x2500));
        QTest::newRow("437 accents and currency") << 437 << 10 << QByteArray("caf\x82 \x9B\x9C") << u"café ¢£"_s;
        QTest::newRow("1252 unchanged") << 1252 << 3 << QByteArray("\xC4\xC4\x41") << u"ÄÄA"_s;
        QTest::newRow("1252 byte without a character kept") << 1252 << 2 << QByteArray("A\x81") << u"A"_s;
        QTest::newRow("no code page read as 1252") << 0 << 3 << QByteArray("\xC4\xC4\x41") << u"ÄÄA"_s;
        QTest::newRow("1250 byte without a character") << 1250 << 3 << QByteArray("A\x81\x8A") << u"A�Š"_s;
        QTest::newRow("932 two-byte characters") << 932 << 4 << QByteArray("\x93\xFA\x96\x7B") << u"日本"_s;
        QTest::newRow("932 two-byte character cut off") << 932 << 2 << QByteArray("A\x93") << u"A�"_s;
        QTest::newRow("850 empty") << 850 << 10 << QByteArray() << QString();
    }
    void codePages()
    {
        QFETCH(int, codePage);
        QFETCH(int, size);
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        const ParadoxTable table = ParadoxTable::read(writeBytes(u"Text.db"_s, textTable(codePage, size, stored)));
        QCOMPARE(table.row(0), (QStringList{QString(), text, QString()}));
    }

    void fieldNamesInCodePage()
    {
        QByteArray bytes = testing::paradoxTableBytes({{0x01, 4, 4}}, {}, 850);
        bytes.replace(bytes.indexOf(QByteArray("f1\0", 3)), 2, "\x87\xC6");
        QCOMPARE(ParadoxTable::read(writeBytes(u"Names.db"_s, bytes)).columns(), QStringList{u"çã"_s});
    }

    // A code page outside the list is refused, naming it, rather than read as another.
    void unknownCodePages_data()
    {
        QTest::addColumn<int>("codePage");

        QTest::newRow("EBCDIC 37") << 37;
        QTest::newRow("Arabic DOS 864, whose percent sign is no ASCII one") << 864;
        QTest::newRow("UTF-8's 65001") << 65001;
        QTest::newRow("none at all 4321") << 4321;
    }
    void unknownCodePages()
    {
        QFETCH(int, codePage);
        const QString path = writeBytes(u"CodePage.db"_s, textTable(codePage, 3, "abc"));
        try {
            ParadoxTable::read(path);
            QFAIL("a table in an unknown code page was read");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(path) && error.message().contains(QString::number(codePage)),
                     qPrintable(error.message()));
        }
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // The demo's table changed in one place, as a disk or a copy damages a file.
        const QByteArray demo = demoServers();
        auto changed = [&demo](std::initializer_list<std::pair<int, int>> bytes) {
            QByteArray copy = demo;
            for (const auto &[at, value] : bytes)
                copy[at] = char(value);
            return copy;
        };
        const int demoHeader = 0x800;
        QTest::newRow("number field of 40 bytes") << resource(u"servers-number-len40.db"_s);
        QTest::newRow("encryption word changed") << resource(u"servers-block-loop.db"_s);
        QTest::newRow("truncated in the header") << demo.left(0x200);
        QTest::newRow("truncated by one byte") << demo.left(demo.size() - 1);
        QTest::newRow("record size larger than the fields") << changed({{0x00, 0xC9}});
        QTest::newRow("block count past the end") << changed({{0x0C, 2}});
        QTest::newRow("first block past the count") << changed({{0x0E, 2}});
        QTest::newRow("first block of a table without blocks") << changed({{0x0C, 0}, {0x06, 0}});
        QTest::newRow("block chained to itself") << changed({{demoHeader, 1}});
        QTest::newRow("unknown field type") << changed({{0x78, 0x07}});
        QTest::newRow("field of size 0") << changed({{0x79, 0}});
        QTest::newRow("more fields than the header holds") << changed({{0x21, 0xFF}});
        QTest::newRow("no fields") << changed({{0x21, 0}});
        QTest::newRow("table name without its end") << [&demo] {
            QByteArray copy = demo;
            copy.replace(0x9A, 261, QByteArray(261, 'S'));
            return copy;
        }();
        QTest::newRow("header smaller than its field names") << changed({{0x02, 0x80}, {0x03, 0x01}});
        QTest::newRow("format version unknown") << changed({{0x39, 0x0D}});
        QTest::newRow("second encryption word set") << changed({{0x5C, 0x01}});
        QByteArray wrongType = m_serversBytes;
        wrongType[4] = char(7);
        QByteArray wrongBlockSize = m_serversBytes;
        wrongBlockSize[5] = char(5);
        QByteArray hugeRecordCount = m_serversBytes;
        hugeRecordCount[6] = char(0xFF);
        hugeRecordCount[7] = char(0xFF);
        QByteArray wrongRecordSize = m_serversBytes;
        wrongRecordSize[0] = char(wrongRecordSize[0] + 1);
        QByteArray brokenChain = m_serversBytes;
        const int headerSize = quint8(m_serversBytes[2]) | quint8(m_serversBytes[3]) << 8;
        brokenChain[headerSize] = char(9); // next block far beyond the file
        QByteArray brokenBlock = m_serversBytes;
        brokenBlock[headerSize + 4] = char(0x7F);
        brokenBlock[headerSize + 5] = char(0x7F);

        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text file") << QByteArray("NOME;Server\r\nMatriz;SRV\r\n");
        QTest::newRow("header only half there") << m_serversBytes.left(40);
        QTest::newRow("truncated in the data block") << m_serversBytes.left(m_serversBytes.size() - 100);
        QTest::newRow("not a data table") << wrongType;
        QTest::newRow("invalid block size") << wrongBlockSize;
        QTest::newRow("record count beyond the data") << hugeRecordCount;
        QTest::newRow("record size unlike the fields") << wrongRecordSize;
        QTest::newRow("block chain leaves the file") << brokenChain;
        QTest::newRow("block claims too many records") << brokenBlock;
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = writeBytes(u"Bad.db"_s, bytes);
        try {
            ParadoxTable::read(path);
            QFAIL("a damaged table was read");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
    }

    void missingFile()
    {
        QVERIFY_THROWS_EXCEPTION(Error, ParadoxTable::read(m_dir.filePath(u"none.db"_s)));
    }

    void localFolder()
    {
        openLocalFolderDatabase(m_dir.path());
        QVERIFY_THROWS_EXCEPTION(Error, openLocalFolderDatabase(m_dir.filePath(u"TEMP"_s)));
        QVERIFY_THROWS_EXCEPTION(Error, openLocalFolderDatabase(m_servers));
    }
};

QTEST_GUILESS_MAIN(ParadoxTest)
#include "tst_paradox.moc"
