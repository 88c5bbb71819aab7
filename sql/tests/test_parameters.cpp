#include "sql/parameters.h"
#include <QTest>

class TestParameters : public QObject {
    Q_OBJECT

private slots:
    void toPositional_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("two parameters")
            << QStringLiteral("select * from Marcas where CodMar = :cod and Descri like :descri")
            << QStringLiteral("select * from Marcas where CodMar = ? and Descri like ?")
            << QStringList{QStringLiteral("cod"), QStringLiteral("descri")};
        QTest::newRow("repeated name binds twice")
            << QStringLiteral("select :a, :a") << QStringLiteral("select ?, ?")
            << QStringList{QStringLiteral("a"), QStringLiteral("a")};
        QTest::newRow("colon inside a string literal")
            << QStringLiteral("select ':x', 'it''s :y', :a") << QStringLiteral("select ':x', 'it''s :y', ?")
            << QStringList{QStringLiteral("a")};
        QTest::newRow("bracketed name")
            << QStringLiteral("select [a:b], [x]]:y] from t where c = :c")
            << QStringLiteral("select [a:b], [x]]:y] from t where c = ?") << QStringList{QStringLiteral("c")};
        QTest::newRow("quoted name") << QStringLiteral("select \"a:b\" from t") << QStringLiteral("select \"a:b\" from t")
                                     << QStringList();
        QTest::newRow("line comment")
            << QStringLiteral("select 1 -- :c is not a parameter\nwhere x = :d")
            << QStringLiteral("select 1 -- :c is not a parameter\nwhere x = ?") << QStringList{QStringLiteral("d")};
        QTest::newRow("block comment")
            << QStringLiteral("select /* :c */ :d") << QStringLiteral("select /* :c */ ?") << QStringList{QStringLiteral("d")};
        QTest::newRow("nested block comment")
            << QStringLiteral("select /* a /* b */ :c */ :d") << QStringLiteral("select /* a /* b */ :c */ ?")
            << QStringList{QStringLiteral("d")};
        QTest::newRow("unterminated block comment") << QStringLiteral("select :a /* :b") << QStringLiteral("select ? /* :b")
                                                    << QStringList{QStringLiteral("a")};
        QTest::newRow("double colon") << QStringLiteral("grant select on schema::dbo to x")
                                      << QStringLiteral("grant select on schema::dbo to x") << QStringList();
        QTest::newRow("name followed by punctuation")
            << QStringLiteral("insert into t values(:a,:b_2);") << QStringLiteral("insert into t values(?,?);")
            << QStringList{QStringLiteral("a"), QStringLiteral("b_2")};
        QTest::newRow("colon before a digit or blank")
            << QStringLiteral("select '10' + :1, : x") << QStringLiteral("select '10' + :1, : x") << QStringList();
        QTest::newRow("unterminated literal") << QStringLiteral("select 'abc :x") << QStringLiteral("select 'abc :x")
                                              << QStringList();
        QTest::newRow("accented name") << QStringLiteral("select :preço") << QStringLiteral("select ?")
                                       << QStringList{QStringLiteral("preço")};
    }

    void toPositional()
    {
        QFETCH(QString, statement);
        const sql::PositionalStatement result = sql::toPositional(statement);
        QTEST(result.text, "text");
        QTEST(result.names, "names");
    }
};

QTEST_GUILESS_MAIN(TestParameters)
#include "test_parameters.moc"
