// The ODBC engine through unixODBC: statements, parameters and typed results against the SQLite
// ODBC driver; SQL Server's driver (FreeTDS) only as far as a refused connection on 127.0.0.1.
#include "sql/connection.h"
#include "sql/odbc/odbcsession.h"
#include "sql/sqlerror.h"
#include "platform/installation.h"
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TestOdbc : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_password;

    static void writeFile(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static QString generatedPassword()
    {
        QString password;
        for (int i = 0; i < 16; ++i)
            password += QChar(u'a' + QRandomGenerator::global()->bounded(26));
        // The characters that could end a value or start an attribute.
        return password + QStringLiteral(";}={'\"");
    }

    std::unique_ptr<sql::Connection> openStore()
    {
        auto connection = std::make_unique<sql::Connection>(QStringLiteral("DSN=Loja;User ID=caixa;Password=") + m_password);
        connection->open();
        return connection;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_password = QStringLiteral("\"") + generatedPassword().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\"");
        const QString odbcLibs = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/");
        if (!QFile::exists(odbcLibs + QStringLiteral("libsqlite3odbc.so")))
            QSKIP("The SQLite ODBC driver is not installed");
        writeFile(m_dir.filePath(QStringLiteral("odbcinst.ini")),
                  (QStringLiteral("[SQLite3]\nDriver=%1libsqlite3odbc.so\n\n[FreeTDS]\nDriver=%1libtdsodbc.so\n").arg(odbcLibs)).toUtf8());
        writeFile(m_dir.filePath(QStringLiteral("odbc.ini")),
                  (QStringLiteral("[Loja]\nDriver=SQLite3\nDatabase=%1\n\n"
                                  "[Treino]\nDriver=%2\nServer=(embedded)\nDatabase=Pluvet\n")
                       .arg(m_dir.filePath(QStringLiteral("loja.db")), m_dir.filePath(QStringLiteral("no-driver.so"))))
                      .toUtf8());
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(QStringLiteral("odbc.ini"))));

        auto store = openStore();
        store->execute(QStringLiteral("create table produto (codigo integer, descri varchar(20000), preco double, "
                                      "cadastro datetime, ativo bit, estoque bigint)"));
    }

    void init()
    {
        openStore()->execute(QStringLiteral("delete from produto"));
    }

    void refusedConnectionRaisesTheDriversMessage()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        // A password that would move the connection to port 1 of 127.0.0.2 if it could add
        // attributes; the driver's trace tells where it really went.
        const QString secret = generatedPassword() + QStringLiteral("}x;Port=1;Server=127.0.0.2;");
        const QString trace = m_dir.filePath(QStringLiteral("freetds.trace"));
        qputenv("TDSDUMP", QFile::encodeName(trace));
        sql::Connection connection(QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,%1;Initial Catalog=tempdb;"
                                                  "User ID=vidora;Password='%2'")
                                       .arg(port)
                                       .arg(QString(secret).replace(QLatin1Char('\''), QStringLiteral("''"))));
        connection.setConnectTimeout(2);
        try {
            connection.open();
            QFAIL("a closed port must refuse the connection");
        } catch (const sql::SqlError &error) {
            QVERIFY2(!error.message().isEmpty(), "the driver's message");
            QVERIFY2(!error.message().startsWith(QLatin1Char('[')), qPrintable(error.message()));
            QVERIFY(!error.message().contains(secret));
        }
        qunsetenv("TDSDUMP");
        QVERIFY(!connection.isOpen());
        QFile dump(trace);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray log = dump.readAll();
        QVERIFY2(log.contains("Connecting to 127.0.0.1 port " + QByteArray::number(port)), log.right(2000).constData());
        QVERIFY(!log.contains("127.0.0.2"));
    }

    void unknownDataSourceRaisesTheDriverManagersMessage()
    {
        sql::Connection connection(QStringLiteral("DSN=Nenhuma;User ID=u;Password=p"));
        try {
            connection.open();
            QFAIL("an unknown data source must fail");
        } catch (const sql::SqlError &error) {
            QCOMPARE(error.message(), QStringLiteral("Data source name not found and no default driver specified"));
        }
    }

    void dataSourceOnTheEmbeddedServerSkipsOdbc()
    {
        // The data source's driver does not exist: reaching ODBC would fail with "Can't open lib".
        const QString root = m_dir.filePath(QStringLiteral("installation"));
        QVERIFY(QDir().mkpath(root));
        platform::Installation::write(root, generatedPassword(), m_dir.filePath(QStringLiteral("no-server")), QString());
        platform::Installation::setCurrentRoot(root);
        sql::Connection connection(QStringLiteral("DSN=Treino;User ID=vidora;Password=x"));
        try {
            connection.open();
        } catch (const platform::Error &error) {
            QVERIFY2(!error.message().contains(QStringLiteral("no-driver.so")), qPrintable(error.message()));
        }
    }

    void typedValuesRoundTrip_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QVariantList>("expected"); // codigo, descri, preco, cadastro, ativo, estoque

        const QDateTime moment(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
        QTest::newRow("every type")
            << QVariantMap{{QStringLiteral("codigo"), 7}, {QStringLiteral("descri"), QStringLiteral("Lápis nº 2")},
                           {QStringLiteral("preco"), 12.75}, {QStringLiteral("cadastro"), moment},
                           {QStringLiteral("ativo"), true}, {QStringLiteral("estoque"), qint64(9000000000LL)}}
            << QVariantList{qint64(7), QStringLiteral("Lápis nº 2"), 12.75, moment, true, qint64(9000000000LL)};
        QTest::newRow("nulls")
            << QVariantMap{{QStringLiteral("codigo"), 8}, {QStringLiteral("descri"), QVariant()},
                           {QStringLiteral("preco"), QVariant()}, {QStringLiteral("cadastro"), QVariant()},
                           {QStringLiteral("ativo"), QVariant()}, {QStringLiteral("estoque"), QVariant()}}
            << QVariantList{qint64(8), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
        QString longText;
        while (longText.size() < 10000)
            longText += QStringLiteral("O'Brien \"x\" ; -- :p ");
        longText.truncate(10000);
        QTest::newRow("long text with quotes")
            << QVariantMap{{QStringLiteral("codigo"), 9}, {QStringLiteral("descri"), longText},
                           {QStringLiteral("preco"), 0.0}, {QStringLiteral("cadastro"), QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
                           {QStringLiteral("ativo"), false}, {QStringLiteral("estoque"), -1}}
            << QVariantList{qint64(9), longText, 0.0, QDateTime(QDate(1999, 12, 31), QTime(0, 0)), false, qint64(-1)};
        QTest::newRow("empty text is not null")
            << QVariantMap{{QStringLiteral("codigo"), 10}, {QStringLiteral("descri"), QString(QLatin1String(""))},
                           {QStringLiteral("preco"), -3.5}, {QStringLiteral("cadastro"), QVariant()},
                           {QStringLiteral("ativo"), QVariant()}, {QStringLiteral("estoque"), 0}}
            << QVariantList{qint64(10), QString(QLatin1String("")), -3.5, QVariant(), QVariant(), qint64(0)};
    }

    void typedValuesRoundTrip()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QVariantList, expected);
        auto store = openStore();
        QCOMPARE(store->execute(QStringLiteral("insert into produto (codigo, descri, preco, cadastro, ativo, estoque) "
                                               "values (:codigo, :descri, :preco, :cadastro, :ativo, :estoque)"),
                                params),
                 1);
        const sql::RecordSet records = store->query(
            QStringLiteral("select codigo, descri, preco, cadastro, ativo, estoque from produto where codigo = :codigo"),
            {{QStringLiteral("codigo"), params.value(QStringLiteral("codigo"))}});
        QCOMPARE(records.rowCount(), 1);
        QCOMPARE(records.fields().at(0).type, sql::FieldType::Integer);
        QCOMPARE(records.fields().at(1).type, sql::FieldType::Text);
        QCOMPARE(records.fields().at(2).type, sql::FieldType::Decimal);
        QCOMPARE(records.fields().at(3).type, sql::FieldType::DateTime);
        QCOMPARE(records.fields().at(4).type, sql::FieldType::Boolean);
        QCOMPARE(records.fields().at(5).type, sql::FieldType::Integer);
        for (int column = 0; column < expected.size(); ++column) {
            const QVariant have = records.value(0, column);
            const QVariant want = expected.at(column);
            QVERIFY2(have.isValid() == want.isValid(), qPrintable(records.fields().at(column).name));
            if (want.isValid()) {
                QCOMPARE(have.typeId(), want.typeId());
                QCOMPARE(have, want);
            }
        }
    }

    void parameterNamesInLiteralsAreText()
    {
        auto store = openStore();
        store->execute(QStringLiteral("insert into produto (codigo, descri) values (:codigo, 'hora 10:30 -- :nada')"),
                       {{QStringLiteral("codigo"), 1}});
        QCOMPARE(store->query(QStringLiteral("select descri from produto")).value(0, 0).toString(),
                 QStringLiteral("hora 10:30 -- :nada"));
    }

    void missingParameterIsAnError()
    {
        auto store = openStore();
        QVERIFY_THROWS_EXCEPTION(sql::SqlError, store->query(QStringLiteral("select * from produto where codigo = :codigo")));
    }

    void executeCountsRowsAndStreamReadsThemInOrder()
    {
        auto store = openStore();
        for (int codigo : {3, 1, 2})
            store->execute(QStringLiteral("insert into produto (codigo, descri) values (:c, :d)"),
                           {{QStringLiteral("c"), codigo}, {QStringLiteral("d"), QStringLiteral("p%1").arg(codigo)}});
        QCOMPARE(store->execute(QStringLiteral("update produto set ativo = 1 where codigo >= :min"), {{QStringLiteral("min"), 2}}), 2);
        QCOMPARE(store->execute(QStringLiteral("update produto set ativo = 1 where codigo > 100")), 0);

        auto rows = store->stream(QStringLiteral("select codigo, descri from produto order by codigo"));
        QCOMPARE(rows->fields().size(), 2);
        QCOMPARE(rows->fields().at(1).name, QStringLiteral("descri"));
        QStringList seen;
        while (rows->next())
            seen << rows->value(0).toString() + QLatin1Char('=') + rows->value(1).toString();
        QCOMPARE(seen, QStringList({QStringLiteral("1=p1"), QStringLiteral("2=p2"), QStringLiteral("3=p3")}));
        QVERIFY(!rows->next());
    }

    void streamOutlivingItsConnectionStaysUsable()
    {
        auto store = openStore();
        store->execute(QStringLiteral("insert into produto (codigo) values (1)"));
        auto rows = store->stream(QStringLiteral("select codigo from produto"));
        store.reset();
        QVERIFY(rows->next());
        QCOMPARE(rows->value(0).toLongLong(), 1);
        QVERIFY(!rows->next());
    }

    void errorsCarryTheDriversMessage()
    {
        auto store = openStore();
        try {
            store->query(QStringLiteral("select * from tabela_que_nao_existe"));
            QFAIL("a missing table must fail");
        } catch (const sql::SqlError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("tabela_que_nao_existe")), qPrintable(error.message()));
            QVERIFY2(!error.message().startsWith(QLatin1Char('[')), qPrintable(error.message()));
        }
        try {
            store->query(QStringLiteral("update produto set ativo = 0"));
            QFAIL("a query without rows must fail");
        } catch (const sql::SqlError &error) {
            QCOMPARE(error.message(), QStringLiteral("CommandText does not return a result set"));
        }
    }

    void closedConnectionRefusesStatements()
    {
        sql::Connection connection(QStringLiteral("DSN=Loja"));
        QVERIFY_THROWS_EXCEPTION(sql::SqlError, connection.query(QStringLiteral("select 1")));
        connection.open();
        QCOMPARE(connection.query(QStringLiteral("select 1 as um")).value(0, 0), QVariant(qint64(1)));
        connection.close();
        QVERIFY_THROWS_EXCEPTION(sql::SqlError, connection.execute(QStringLiteral("select 1")));
    }

    void vendorPrefixes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("FreeTDS") << QStringLiteral("[FreeTDS][SQL Server]Invalid object name 'x'.")
                                 << QStringLiteral("Invalid object name 'x'.");
        QTest::newRow("driver manager") << QStringLiteral("[unixODBC][Driver Manager]Data source name not found")
                                        << QStringLiteral("Data source name not found");
        QTest::newRow("bracket inside the message") << QStringLiteral("[FreeTDS][SQL Server]Invalid column name '[a]'.")
                                                    << QStringLiteral("Invalid column name '[a]'.");
    }

    void vendorPrefixes()
    {
        QFETCH(QString, text);
        QTEST(sql::odbc::withoutVendorPrefixes(text), "expected");
    }
};

QTEST_GUILESS_MAIN(TestOdbc)
#include "test_odbc.moc"
