// The product search's statement parameters, connection string and count text, without a server.
#include "label_emitter/productsearch.h"
#include "platform/regional.h"
#include "regionalfixtures.h"

#include <QtTest>

using namespace marlott;

class TestMarlottSearchText : public QObject {
    Q_OBJECT
private slots:
    void searchParameters();
    void connectionString();
    void itemsFound_data();
    void itemsFound();
    void statementText();
};

void TestMarlottSearchText::searchParameters()
{
    const sql::Params params = productSearchParams({QString(), QStringLiteral("BOTA%"), QStringLiteral("O'X"), QString(),
                                                    QStringLiteral("4_")});
    QCOMPARE(params.value(QStringLiteral("marca")).toString(), QStringLiteral("%%"));
    QCOMPARE(params.value(QStringLiteral("linha")).toString(), QStringLiteral("BOTA%"));
    QCOMPARE(params.value(QStringLiteral("reffab")).toString(), QStringLiteral("O'X"));
    QCOMPARE(params.value(QStringLiteral("cor")).toString(), QStringLiteral("%%"));
    QCOMPARE(params.value(QStringLiteral("tam")).toString(), QStringLiteral("4_"));
    QCOMPARE(params.size(), 5);
}

void TestMarlottSearchText::connectionString()
{
    QCOMPARE(productConnectionString(QStringLiteral("(local)"), QStringLiteral("Pluvet"), QStringLiteral("s3cr3t")),
             QStringLiteral("Provider=SQLOLEDB.1;User ID=vidora;Password=s3cr3t;Persist Security Info=True;"
                            "Initial Catalog=Pluvet;Data Source=(local);Use Procedure for Prepare=1;Auto Translate=True;"
                            "Packet Size=4096;Workstation ID=MARLOTT;Use Encryption for Data=False;"
                            "Tag with column collation when possible=False"));
    // A value holding ";" cannot add an attribute.
    const QString text = productConnectionString(QStringLiteral("srv;Integrated Security=SSPI"), QStringLiteral("Pluvet"),
                                                 QStringLiteral("a;b\"c"));
    QVERIFY(text.contains(QStringLiteral("Password=\"a;b\"\"c\";")));
    QVERIFY(text.contains(QStringLiteral("Data Source=\"srv;Integrated Security=SSPI\";")));
}

void TestMarlottSearchText::itemsFound_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("brazilian");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing found") << 0 << true << QStringLiteral("Total de Itens Encontrados: 0");
    QTest::newRow("grouped, Brazilian") << 1234567 << true << QStringLiteral("Total de Itens Encontrados: 1.234.567");
    QTest::newRow("grouped, US") << 200000 << false << QStringLiteral("Total de Itens Encontrados: 200,000");
}

void TestMarlottSearchText::itemsFound()
{
    QFETCH(int, count);
    QFETCH(bool, brazilian);
    QFETCH(QString, text);
    platform::RegionalSettings::setCurrent(brazilian ? brazilianSettings() : unitedStatesSettings());
    QCOMPARE(itemsFoundText(count), text);
}

void TestMarlottSearchText::statementText()
{
    // Five parameters and no other place where outside text could enter.
    const QString &statement = productSearchStatement();
    for (const char *name : {":marca", ":linha", ":reffab", ":cor", ":tam"})
        QCOMPARE(statement.count(QString::fromLatin1(name)), 1);
    QCOMPARE(statement.count(QLatin1Char(':')), 5);
    QVERIFY(statement.startsWith(QStringLiteral("select distinct l.codlin,p.codprd, l.nomlin+' '+m.reffab")));
    QVERIFY(statement.contains(QStringLiteral("\nand l.nomlin like :linha  and l.nomlin not like '*%'\n")));
    QVERIFY(statement.endsWith(QStringLiteral("\norder by produto")));
    QCOMPARE(statement.count(QLatin1Char('\n')), 16);
}

QTEST_GUILESS_MAIN(TestMarlottSearchText)
#include "test_marlott_search_text.moc"
