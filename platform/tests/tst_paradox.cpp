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

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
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
