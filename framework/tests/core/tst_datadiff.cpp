/*
 * Table tests for DiferencaDatas, which writes the years, months and days from the earlier date to
 * the later one into its three out arguments; the rows cover equal dates, reversed dates, month
 * ends, a leap day and a year end.
 */
#include "framework/datadiff.h"
#include <QTest>

class DataDiffTest : public QObject {
    Q_OBJECT

private slots:
    void differences_data()
    {
        QTest::addColumn<QDate>("posterior");
        QTest::addColumn<QDate>("anterior");
        QTest::addColumn<int>("anos");
        QTest::addColumn<int>("meses");
        QTest::addColumn<int>("dias");

        QTest::newRow("equal dates") << QDate(2026, 5, 10) << QDate(2026, 5, 10) << 0 << 0 << 0;
        // A later date that falls before the earlier one gives all zeros, never negative counts.
        QTest::newRow("later before earlier") << QDate(2026, 5, 9) << QDate(2026, 5, 10) << 0 << 0 << 0;
        QTest::newRow("10 days") << QDate(2026, 5, 20) << QDate(2026, 5, 10) << 0 << 0 << 10;
        QTest::newRow("11 days") << QDate(2026, 5, 21) << QDate(2026, 5, 10) << 0 << 0 << 11;
        QTest::newRow("1 month 10 days") << QDate(2026, 6, 20) << QDate(2026, 5, 10) << 0 << 1 << 10;
        QTest::newRow("1 month 11 days") << QDate(2026, 6, 21) << QDate(2026, 5, 10) << 0 << 1 << 11;
        QTest::newRow("2 years same day") << QDate(2026, 5, 10) << QDate(2024, 5, 10) << 2 << 0 << 0;
        // 31 January to 1 March 2026 counts as 1 month and 1 day, although the dates are 29 days
        // apart.
        QTest::newRow("31 January to 1 March") << QDate(2026, 3, 1) << QDate(2026, 1, 31) << 0 << 1 << 1;
        QTest::newRow("15 January to 31 March") << QDate(2026, 3, 31) << QDate(2026, 1, 15) << 0 << 2 << 13;
        // From 29 February 2024 the next 28 February is 11 months and 28 days, not a whole year.
        QTest::newRow("29 February to 28 February") << QDate(2025, 2, 28) << QDate(2024, 2, 29) << 0 << 11 << 28;
        QTest::newRow("across a year end") << QDate(2027, 1, 5) << QDate(2026, 12, 20) << 0 << 0 << 16;
    }
    void differences()
    {
        QFETCH(QDate, posterior);
        QFETCH(QDate, anterior);
        QFETCH(int, anos);
        QFETCH(int, meses);
        QFETCH(int, dias);
        // The outputs start at -1, so a case that leaves one of them unwritten fails instead of
        // passing on a zero.
        int a = -1;
        int m = -1;
        int d = -1;
        DiferencaDatas(a, m, d, posterior, anterior);
        QCOMPARE(a, anos);
        QCOMPARE(m, meses);
        QCOMPARE(d, dias);
    }
};

QTEST_APPLESS_MAIN(DataDiffTest)
#include "tst_datadiff.moc"
