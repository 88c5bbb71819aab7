#include "sql/recordsetmodel.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

class TestRecordSetModel : public QObject {
    Q_OBJECT

private slots:
    void contractHoldsThroughResets()
    {
        sql::RecordSetModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QList<sql::Field> fields{{QStringLiteral("codlin"), sql::FieldType::Integer, 0},
                                 {QStringLiteral("nomlin"), sql::FieldType::Text, 30}};
        model.setRecordSet(sql::RecordSet(fields, {{qint64(7), QStringLiteral("Linha A")},
                                                   {QVariant(), QStringLiteral("Linha B")}}));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("7"));
        QCOMPARE(model.data(model.index(1, 0)).toString(), QString());
        QVERIFY(!model.data(model.index(1, 0), Qt::EditRole).isValid());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("nomlin"));
        QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
        model.setHeader(1, QStringLiteral("Linha"));
        QCOMPARE(headers.count(), 1);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Linha"));
        model.setRecordSet(sql::RecordSet());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRecordSetModel)
#include "test_recordsetmodel.moc"
