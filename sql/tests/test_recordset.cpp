#include "sql/recordset.h"
#include "sql/sqlerror.h"
#include "platform/regional.h"
#include <QDateTime>
#include <QTest>

using sql::RecordSet;

class TestRecordSet : public QObject {
    Q_OBJECT

private:
    static RecordSet products()
    {
        QList<sql::Field> fields{{QStringLiteral("Codigo"), sql::FieldType::Integer, 0},
                                 {QStringLiteral("Descri"), sql::FieldType::Text, 40},
                                 {QStringLiteral("Preco"), sql::FieldType::Decimal, 0}};
        QList<QVariantList> rows{
            {qint64(1), QStringLiteral("Caneta Azul"), 2.5},
            {qint64(2), QStringLiteral("CANETA VERDE"), 3.0},
            {qint64(3), QStringLiteral("Lápis"), QVariant()},
        };
        return RecordSet(fields, rows);
    }

private slots:
    void initTestCase()
    {
        platform::RegionalSettings regional;
        regional.shortDatePattern = QStringLiteral("dd/MM/yyyy");
        regional.decimalSeparator = QLatin1Char(',');
        platform::RegionalSettings::setCurrent(regional);
    }

    void fieldsByNameWithoutCase()
    {
        RecordSet records = products();
        QCOMPARE(records.fieldIndex(QStringLiteral("descri")), 1);
        QCOMPARE(records.fieldIndex(QStringLiteral("DESCRI")), 1);
        QCOMPARE(records.fieldIndex(QStringLiteral("nada")), -1);
        QCOMPARE(records.field(QStringLiteral("CODIGO")).toLongLong(), 1);
        try {
            records.field(QStringLiteral("nada"));
            QFAIL("an unknown field must raise");
        } catch (const sql::SqlError &error) {
            QCOMPARE(error.message(), QStringLiteral("Field 'nada' not found"));
        }
    }

    void cursorWalksRowsAndStopsAtEof()
    {
        RecordSet records = products();
        QVERIFY(!records.eof());
        QStringList seen;
        for (records.first(); !records.eof(); records.next())
            seen << records.text(QStringLiteral("Codigo"));
        QCOMPARE(seen, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QVERIFY_THROWS_EXCEPTION(sql::SqlError, records.field(QStringLiteral("Codigo")));
        QVERIFY(RecordSet().eof());
        QVERIFY(RecordSet().bof());
    }

    void locate_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("expected"); // -1: not found, position kept

        const QStringList descri{QStringLiteral("Descri")};
        QTest::newRow("exact") << descri << QVariantList{QStringLiteral("CANETA VERDE")} << false << false << 1;
        QTest::newRow("case differs, case kept") << descri << QVariantList{QStringLiteral("caneta verde")} << false << false << -1;
        QTest::newRow("case differs, without case") << descri << QVariantList{QStringLiteral("caneta verde")} << true << false << 1;
        QTest::newRow("prefix without partial") << descri << QVariantList{QStringLiteral("Caneta")} << false << false << -1;
        QTest::newRow("prefix, partial") << descri << QVariantList{QStringLiteral("Caneta")} << false << true << 0;
        QTest::newRow("prefix, partial, without case") << descri << QVariantList{QStringLiteral("caneta v")} << true << true << 1;
        QTest::newRow("accented text") << descri << QVariantList{QStringLiteral("lápis")} << true << false << 2;
        QTest::newRow("number by text") << QStringList{QStringLiteral("codigo")} << QVariantList{QStringLiteral("3")} << false << false << 2;
        QTest::newRow("number by number") << QStringList{QStringLiteral("codigo")} << QVariantList{2} << false << false << 1;
        QTest::newRow("null matches null") << QStringList{QStringLiteral("Preco")} << QVariantList{QVariant()} << false << false << 2;
        QTest::newRow("two fields, partial on the last")
            << QStringList{QStringLiteral("Codigo"), QStringLiteral("Descri")}
            << QVariantList{qint64(2), QStringLiteral("caneta")} << true << true << 1;
        QTest::newRow("two fields, partial not on the first")
            << QStringList{QStringLiteral("Descri"), QStringLiteral("Codigo")}
            << QVariantList{QStringLiteral("caneta"), qint64(2)} << true << true << -1;
    }

    void locate()
    {
        QFETCH(QStringList, names);
        QFETCH(QVariantList, values);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, partial);
        QFETCH(int, expected);
        RecordSet records = products();
        records.setPosition(1);
        const bool found = records.locate(names, values, caseInsensitive, partial);
        QCOMPARE(found, expected >= 0);
        QCOMPARE(records.position(), expected >= 0 ? expected : 1);
    }

    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant() << QString();
        QTest::newRow("text") << QVariant(QStringLiteral(" a b ")) << QStringLiteral(" a b ");
        QTest::newRow("whole") << QVariant(qint64(-1234567890123)) << QStringLiteral("-1234567890123");
        QTest::newRow("decimal") << QVariant(12.5) << QStringLiteral("12,5");
        QTest::newRow("whole decimal") << QVariant(3.0) << QStringLiteral("3");
        QTest::newRow("money") << QVariant(1234.5678) << QStringLiteral("1234,5678");
        QTest::newRow("large decimal, no exponent") << QVariant(1e16) << QStringLiteral("10000000000000000");
        QTest::newRow("tiny decimal, no exponent") << QVariant(0.00001) << QStringLiteral("0,00001");
        QTest::newRow("binary fraction kept short") << QVariant(0.1 + 0.2) << QStringLiteral("0,3");
        QTest::newRow("date at midnight") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0)))
                                          << QStringLiteral("29/02/2024");
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)))
                                       << QStringLiteral("29/02/2024 13:05:09");
        QTest::newRow("true") << QVariant(true) << QStringLiteral("True");
    }

    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(RecordSet::valueText(value), expected);
    }
};

QTEST_GUILESS_MAIN(TestRecordSet)
#include "test_recordset.moc"
