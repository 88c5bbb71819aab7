// SQL Server's rules where SQLite's differ: conversions, string +, dates, LIKE and the
// collation, varchar limits, identity, name errors, and the constructs the engine refuses.
#include "fixture.h"
#include <QtTest>
#include <QScopeGuard>
#include <ctime>
#include <functional>

using namespace fixture;

class TestEmbeddedSemantics : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void expressions_data();
    void expressions();
    void parameters_data();
    void parameters();
    void streamedRows();
    void streamedTextBytes();
    void typedValues();
    void defaults();
    void collation_data();
    void collation();
    void collationOrder();
    void collationPairs_data();
    void collationPairs();
    void dateTimesIgnoreDaylightSaving();
    void boundLikePatterns_data();
    void boundLikePatterns();
    void longLikePatterns_data();
    void longLikePatterns();
    void nulCharacters_data();
    void nulCharacters();
    void changes_data();
    void changes();
    void errors_data();
    void errors();
    void unsupported_data();
    void unsupported();
    void longChains_data();
    void longChains();

private:
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<sql::Session> m_session;
};

void TestEmbeddedSemantics::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    m_session = m_server->owner();
    m_session->execute(QStringLiteral(
        "create table Nomes (nome varchar(20), cod int);"
        "insert into Nomes values ('José', 1), ('jose', 2), ('JOSE ', 3), ('Ana', 4), ('Ábaco', 5), ('abacate', 6), ('Zé', 7), ('50%', 8);"
        "insert into Marcas (CodMar, Descri, CodForn) values ('001', 'PASSO LEVE', 1);"
        "insert into Fornecedor (CodForn, Cgc, Razsoc, NomFan) values (1, '1', 'R', 'N');"
        "create table Valores (id int identity, c varchar(3), n int, d datetime, m money, ch char(4), dia date);"
        "create table Pares (id int, t nvarchar(40));"), {});
}

void TestEmbeddedSemantics::expressions_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const char *statement, const QString &expected) {
        QTest::newRow(name) << QString::fromUtf8(statement) << expected;
    };
    row("int plus text is addition", "select 1 + '1'", QStringLiteral("2"));
    row("text plus text is concatenation", "select '1' + '1'", QStringLiteral("11"));
    row("text plus null is null", "select 'abc' + NULL", QStringLiteral("NULL"));
    row("text that is no number", "select 1 + 'x'", QStringLiteral("Msg 245: Conversion failed when converting the varchar value 'x' to data type int."));
    row("label plus number", "select 'Total: ' + 5", QStringLiteral("Msg 245: Conversion failed when converting the varchar value 'Total: ' to data type int."));
    row("label plus converted number", "select 'Total: ' + CONVERT(VARCHAR, 5)", QStringLiteral("Total: 5"));
    row("int column compared with text", "select count(*) from Nomes where cod = '2'", QStringLiteral("1"));
    row("text column compared with int", "select count(*) from Nomes where nome = 5", QStringLiteral("Msg 245: Conversion failed when converting the varchar value 'José' to data type int."));
    row("integer division", "select 7 / 2, 7 % 2, -7 / 2", QStringLiteral("3|1|-3"));
    row("decimal division", "select 7.0 / 2", QStringLiteral("3.5"));
    row("division by zero", "select 1 / 0", QStringLiteral("Msg 8134: Divide by zero error encountered."));
    row("money from digits with zeros", "select CONVERT(money, '000123')", QStringLiteral("123"));
    row("money shown with two places", "select CONVERT(VARCHAR, CONVERT(money, 1.5))", QStringLiteral("1.50"));
    row("money from no number", "select CONVERT(money, '12A')", QStringLiteral("Msg 235: Cannot convert a char value to money. The char value has incorrect syntax."));
    row("int too long for its text", "select CONVERT(VARCHAR(3), 12345)", QStringLiteral("*"));
    row("text cut by its length", "select CONVERT(VARCHAR(3), 'abcdef')", QStringLiteral("abc"));
    row("date style 0", "select CONVERT(VARCHAR, CAST('20190823 13:39' AS datetime))", QStringLiteral("Aug 23 2019  1:39PM"));
    row("date style 112", "select CONVERT(VARCHAR(40), CAST('2019-08-23T09:05:00' AS datetime), 112)", QStringLiteral("20190823"));
    row("date style 12", "select CONVERT(VARCHAR(6), CAST('20190823' AS datetime), 12)", QStringLiteral("190823"));
    row("date style 112 cut", "select CONVERT(VARCHAR(4), CAST('20190823' AS datetime), 112)", QStringLiteral("2019"));
    row("date style 103", "select CONVERT(VARCHAR(10), CAST('20190823' AS datetime), 103)", QStringLiteral("23/08/2019"));
    row("hour and minute of a text", "select DATEPART(hour, '20190823 13:39'), DATEPART(mi, '20190823 13:39')", QStringLiteral("13|39"));
    row("two-digit hour", "select RIGHT('00' + CONVERT(VARCHAR, DATEPART(HOUR, CAST('20190823 07:05' AS datetime))), 2)", QStringLiteral("07"));
    row("month first", "select CAST('12/25/2019' AS datetime)", QStringLiteral("2019-12-25 00:00:00.000"));
    row("two-digit year before the cutoff", "select CAST('12/25/49' AS datetime)", QStringLiteral("2049-12-25 00:00:00.000"));
    row("two-digit year after the cutoff", "select CAST('12/25/50' AS datetime)", QStringLiteral("1950-12-25 00:00:00.000"));
    row("date and time apart by a tab", "select CAST('20190823\t07:05' AS datetime)", QStringLiteral("2019-08-23 07:05:00.000"));
    row("date with a blank and no time", "select CAST('2019 08 23' AS datetime)", QStringLiteral("Msg 241: Conversion failed when converting date and/or time from character string."));
    row("no such day", "select CAST('02/30/2019' AS datetime)", QStringLiteral("Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."));
    row("no date at all", "select CAST('hello' AS datetime)", QStringLiteral("Msg 241: Conversion failed when converting date and/or time from character string."));
    row("time alone", "select CAST('13:39' AS datetime)", QStringLiteral("1900-01-01 13:39:00.000"));
    row("last millisecond rounds to next day", "select CAST('20191231 23:59:59.999' AS datetime)", QStringLiteral("2020-01-01 00:00:00.000"));
    row("ticks of 1/300 s", "select CAST('20190101 10:00:00.002' AS datetime)", QStringLiteral("2019-01-01 10:00:00.003"));
    row("day-first order", "set dateformat dmy; select CAST('25/12/2019' AS datetime); set dateformat mdy", QStringLiteral("2019-12-25 00:00:00.000"));
    row("month name", "select CAST('Aug 23 2019  1:39PM' AS datetime)", QStringLiteral("2019-08-23 13:39:00.000"));
    row("len without trailing blanks", "select LEN('abc  '), LEN(''), LEN(NULL)", QStringLiteral("3|0|NULL"));
    row("right", "select RIGHT('00' + '7', 2), RIGHT('abc', 10)", QStringLiteral("07|abc"));
    row("substring before the start", "select SUBSTRING('abc', 0, 2)", QStringLiteral("a"));
    row("substring past the end", "select SUBSTRING('abc', 3, 5) + '|' + SUBSTRING('abc', 5, 1) + '|'", QStringLiteral("c||"));
    row("substring negative length", "select SUBSTRING('abc', 1, -1)", QStringLiteral("Msg 536: Invalid length parameter passed to the substring function."));
    row("upper of accented letters", "select UPPER('ação'), LOWER('ÇÃO')", QStringLiteral("AÇÃO|ção"));
    row("trims", "select LTRIM('  a ') + '|', RTRIM('  a ') + '|'", QStringLiteral("a ||  a|"));
    row("isnull", "select ISNULL(NULL, 'x'), ISNULL('y', 'x')", QStringLiteral("x|y"));
    row("case takes the highest type", "select CASE WHEN 1=1 THEN 1 ELSE 'x' END", QStringLiteral("1"));
    row("case converts the branch taken", "select CASE WHEN 1=0 THEN 1 ELSE 'x' END", QStringLiteral("Msg 245: Conversion failed when converting the varchar value 'x' to data type int."));
    row("simple case", "select CASE 2 WHEN 1 THEN 'a' WHEN 2 THEN 'b' END", QStringLiteral("b"));
    row("count kinds", "select count(*), count(cod), count(distinct nome) from Nomes", QStringLiteral("8|8|7"));
    row("max of text in collation order", "select max(nome), min(nome) from Nomes", QStringLiteral("Zé|50%"));
    row("sum and average of int", "select sum(cod), avg(cod) from Nomes", QStringLiteral("36|4"));
    row("aggregates of no rows", "select count(*), max(nome), sum(cod) from Nomes where cod > 100", QStringLiteral("0|NULL|NULL"));
    row("in a list", "select count(*) from Nomes where cod in (1, 3, '5')", QStringLiteral("3"));
    row("exists", "select count(*) from Nomes n where exists (select 1 from Nomes o where o.cod = n.cod + 1)", QStringLiteral("7"));
    row("scalar subquery", "select (select max(cod) from Nomes) + 1", QStringLiteral("9"));
    row("group by with having", "select len(nome), count(*) from Nomes group by len(nome) having count(*) > 1 order by 1", QStringLiteral("3|2;4|3"));
    row("top", "select top 2 cod from Nomes order by cod desc", QStringLiteral("8;7"));
    row("union", "select 1 union select 2 union all select 2 order by 1", QStringLiteral("1;2;2"));
    row("derived table", "select x.c from (select cod * 2 as c from Nomes) x where x.c > 14", QStringLiteral("16"));
    row("add days", "select DATEADD(day, 1, '20261231'), DATEADD(month, 1, '20260131')", QStringLiteral("2027-01-01 00:00:00.000|2026-02-28 00:00:00.000"));
    row("days between", "select DATEDIFF(day, '20260101', '20260301'), DATEDIFF(year, '20261231', '20270101')", QStringLiteral("59|1"));
    row("date minus days", "select CAST('20260301' AS datetime) - 1", QStringLiteral("2026-02-28 00:00:00.000"));
    row("comma join", "select count(*) from Nomes a, Nomes b where a.cod = b.cod", QStringLiteral("8"));
    row("correlated scalar subquery", "select n.cod, (select count(*) from Nomes o where o.cod < n.cod) from Nomes n where n.cod in (1, 8) order by n.cod", QStringLiteral("1|0;8|7"));
    row("three-part name", "select count(*) from Pluvet.dbo.Marcas", QStringLiteral("1"));
    row("name without schema", "select count(*) from Pluvet..Marcas", QStringLiteral("1"));
    row("schema-qualified name", "select count(*) from dbo.Marcas", QStringLiteral("1"));
    row("column names", "select Descri, CodMar as codigo from Marcas", QStringLiteral("PASSO LEVE|001"));
    row("object id", "select case when OBJECT_ID('dbo.Marcas') is null then 0 else 1 end, OBJECT_ID('Nada')", QStringLiteral("1|NULL"));
}

void TestEmbeddedSemantics::expressions()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(runQuery(*m_session, statement), expected);
}

void TestEmbeddedSemantics::parameters_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QStringLiteral("select count(*) from Nomes where nome = :p") << QVariant(QStringLiteral("JOSE")) << QStringLiteral("2");
    QTest::newRow("text with a quote") << QStringLiteral("select :p + '|'") << QVariant(QStringLiteral("d'Ávila")) << QStringLiteral("d'Ávila|");
    QTest::newRow("number against an int column") << QStringLiteral("select nome from Nomes where cod = :p") << QVariant(4) << QStringLiteral("Ana");
    QTest::newRow("text against an int column") << QStringLiteral("select nome from Nomes where cod = :p") << QVariant(QStringLiteral("4")) << QStringLiteral("Ana");
    QTest::newRow("null") << QStringLiteral("select count(*) from Nomes where nome like :p") << QVariant() << QStringLiteral("0");
    QTest::newRow("date under day-first order") << QStringLiteral("set dateformat dmy; select CONVERT(VARCHAR(10), CAST(:p AS datetime), 112); set dateformat mdy")
                                                << QVariant(QDateTime(QDate(2026, 12, 1), QTime(9, 30))) << QStringLiteral("20261201");
    QTest::newRow("missing") << QStringLiteral("select :outro") << QVariant(1) << QStringLiteral("Msg 0: No value given for the parameter ':outro'.");
}

void TestEmbeddedSemantics::parameters()
{
    QFETCH(QString, statement);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(runQuery(*m_session, statement, {{QStringLiteral("p"), value}}), expected);
}

void TestEmbeddedSemantics::streamedRows()
{
    auto rows = m_session->stream(QStringLiteral("select cod, nome, CAST('20261201' AS datetime) as d from Nomes where cod <= 2 order by cod"), {});
    QCOMPARE(rows->fields().size(), 3);
    QCOMPARE(rows->fields().at(1).name, QStringLiteral("nome"));
    QCOMPARE(rows->fields().at(1).type, sql::FieldType::Text);
    QCOMPARE(rows->fields().at(1).size, 20);
    QVERIFY(rows->next());
    QCOMPARE(rows->value(0), QVariant(qint64(1)));
    QCOMPARE(rows->value(1), QVariant(QStringLiteral("José")));
    QCOMPARE(rows->value(2), QVariant(QDateTime(QDate(2026, 12, 1), QTime(0, 0))));
    QVERIFY(rows->next());
    QCOMPARE(rows->value(1), QVariant(QStringLiteral("jose")));
    QVERIFY(!rows->next());
}

// The bytes a stream lends for a text are those of the text value() gives; a value that is not
// a text (NULL, a number, a date) lends none.
void TestEmbeddedSemantics::streamedTextBytes()
{
    auto rows = m_session->stream(QStringLiteral(
        "select nome, cast(nome as char(6)), cast(null as varchar(3)), cod, cast(cod as varchar(5)), cast('20261201' as datetime),"
        " N'Ω€' from Nomes where cod = 1"), {});
    QVERIFY(rows->next());
    const QList<QByteArray> expected{QByteArray("Jos\xC3\xA9"), QByteArray("Jos\xC3\xA9  "), QByteArray(), QByteArray(),
                                     QByteArray("1"), QByteArray(), QByteArray("\xCE\xA9\xE2\x82\xAC")};
    for (int c = 0; c < expected.size(); ++c) {
        const std::optional<QByteArrayView> text = rows->utf8Text(c);
        QCOMPARE(text.has_value(), !expected.at(c).isNull());
        if (text) {
            QCOMPARE(text->toByteArray(), expected.at(c));
            QCOMPARE(rows->value(c), QVariant(QString::fromUtf8(*text)));
        }
    }
    QVERIFY(!rows->utf8Text(expected.size()).has_value());
    QVERIFY(!rows->next());
}

void TestEmbeddedSemantics::typedValues()
{
    m_session->execute(QStringLiteral(
        "create table Tipos (a tinyint, b smallint, c bigint, d bit, e decimal(10,2), f money, g float, h real, i char(3), j nchar(2),"
        " k nvarchar(max), l text, m smalldatetime, n date, o numeric(5,1));"
        "insert into Tipos values (255, -3, 9000000000, 1, 12.345, '1,234.5', 0.5, 2, 'ab', N'é', N'longo', 'texto', '20261201 10:00:40', '20261201', 1234.56)"), {});
    const sql::RecordSet r = m_session->query(QStringLiteral("select * from Tipos"), {});
    const QList<QVariant> expected{qint64(255), qint64(-3), qint64(9000000000), true, 12.35, 1234.5, 0.5, 2.0,
                                   QStringLiteral("ab "), QStringLiteral("é "), QStringLiteral("longo"), QStringLiteral("texto"),
                                   QDateTime(QDate(2026, 12, 1), QTime(10, 1)), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), 1234.6};
    QCOMPARE(r.fieldCount(), expected.size());
    for (int c = 0; c < expected.size(); ++c) {
        QCOMPARE(r.value(0, c).typeId(), expected.at(c).typeId());
        QCOMPARE(r.value(0, c), expected.at(c));
    }
    QCOMPARE(r.fields().at(0).type, sql::FieldType::Integer);
    QCOMPARE(r.fields().at(3).type, sql::FieldType::Boolean);
    QCOMPARE(r.fields().at(5).type, sql::FieldType::Decimal);
    QCOMPARE(r.fields().at(8).type, sql::FieldType::Text);
    QCOMPARE(r.fields().at(13).type, sql::FieldType::DateTime);
    QCOMPARE(runExecute(*m_session, QStringLiteral("insert into Tipos (a) values (256)")),
             QStringLiteral("Msg 220: Arithmetic overflow error for data type tinyint, value = 256."));
    QCOMPARE(runExecute(*m_session, QStringLiteral("insert into Tipos (o) values (12345.6)")),
             QStringLiteral("Msg 8115: Arithmetic overflow error converting numeric to data type numeric."));
}

void TestEmbeddedSemantics::defaults()
{
    m_session->execute(QStringLiteral("create table Padroes (a int, b varchar(5) default 'x', c datetime default getdate(), d int not null default 0, e int null)"), {});
    QCOMPARE(runExecute(*m_session, QStringLiteral("insert into Padroes (a) values (1)")), QStringLiteral("1"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select a, b, case when c is null then 'sem data' else 'com data' end, d, e from Padroes")),
             QStringLiteral("1|x|com data|0|NULL"));
    QCOMPARE(runExecute(*m_session, QStringLiteral("insert into Padroes default values")), QStringLiteral("1"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select count(*) from Padroes where d = 0 and b = 'X'")), QStringLiteral("2"));
    m_session->execute(QStringLiteral("create table Semente (id int identity(100,1) primary key, v int)"), {});
    QCOMPARE(runExecute(*m_session, QStringLiteral("insert into Semente (v) values (1), (2)")), QStringLiteral("2"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select id, v from Semente order by id")), QStringLiteral("100|1;101|2"));
}

void TestEmbeddedSemantics::collation_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("codes");
    auto row = [](const char *name, const char *condition, const char *codes) {
        QTest::newRow(name) << QString::fromUtf8(condition) << QString::fromUtf8(codes);
    };
    row("equal without regard to case", "nome = 'jose'", "2;3");
    row("equal with regard to accents", "nome = 'josé'", "1");
    row("trailing blanks ignored by =", "nome = 'jose   '", "2;3");
    row("greater in collation order", "nome > 'z'", "7");
    row("like a prefix", "nome like 'jo%'", "1;2;3");
    row("like one character", "nome like 'jos_'", "1;2;3");
    row("like an accented character", "nome like 'jos[é]'", "1");
    row("like a range", "nome like '[a-b]%'", "4;5;6");
    row("like outside a set", "nome like '[^aájz5]%'", "");
    row("like with a trailing blank in the pattern", "nome like 'jose '", "3");
    row("like a percent sign", "nome like '%[%]%'", "8");
    row("like with an escape", "nome like '%!%' escape '!'", "8");
    row("not like", "nome not like '%a%'", "1;2;3;7;8");
    row("like matches every text", "nome like '%%'", "1;2;3;4;5;6;7;8");
    row("in without regard to case", "nome in ('ANA', 'ZÉ')", "4;7");
    row("between texts", "nome between 'a' and 'b'", "4;5;6");
}

void TestEmbeddedSemantics::collation()
{
    QFETCH(QString, condition);
    QFETCH(QString, codes);
    QCOMPARE(runQuery(*m_session, QStringLiteral("select cod from Nomes where %1 order by cod").arg(condition)), codes);
}

// Long texts that share their first bytes, differ in case or accents only, or only in trailing blanks.
void TestEmbeddedSemantics::collationOrder()
{
    m_session->execute(QString::fromUtf8(
        "create table Ordem (id int, t varchar(30));"
        "insert into Ordem values (1, 'PRODUTO ABCDEFGH1'), (2, 'produto abcdefgh2'), (3, 'PRODUTO ABCDEFGHé'),"
        " (4, 'produto abcdefghe'), (5, 'produto abcdefgh '), (6, 'PRODUTO ABCDEFGH'), (7, 'Produto AbcdefgH10'),"
        " (8, 'PRODUTO ABCDEFGHÉ'), (9, 'produto abcdefgha')"), {});
    QCOMPARE(runQuery(*m_session, QStringLiteral("select id from Ordem order by t, id")), QStringLiteral("5;6;1;7;2;9;4;3;8"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select count(*) from (select distinct t from Ordem) d")), QStringLiteral("7"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select count(*) from Ordem a join Ordem b on a.t = b.t")), QStringLiteral("13"));
}

// Two texts as a case-insensitive, accent-sensitive collation orders them: by their letters
// without case first, accents deciding only between texts with the same letters, trailing blanks
// ignored. The differences fall before, at and after the first eight bytes, on a blank, and on
// non-ASCII letters, where the comparison takes different roads.
void TestEmbeddedSemantics::collationPairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    auto row = [](const char *name, const char *a, const char *b, int order) {
        QTest::newRow(name) << QString::fromUtf8(a) << QString::fromUtf8(b) << order;
    };
    row("same text", "7891234567890", "7891234567890", 0);
    row("digits differ in the first eight bytes", "7891234567890", "7891244567890", -1);
    row("digits differ after the first eight bytes", "7891234567891", "7891234567890", 1);
    row("case differs only", "Produto Azul", "PRODUTO AZUL", 0);
    row("case differs in the first word, letters after it", "abcdefghij", "ABCDEFGHIK", -1);
    row("case differs, then letters in the same byte's word", "aBcD", "AbCe", -1);
    row("upper-case letter against a lower-case one", "B", "a", 1);
    row("underscore before letters of either case", "a_", "aA", -1);
    row("digit before letters", "a1", "aa", -1);
    row("trailing blanks ignored", "abc", "ABC    ", 0);
    row("empty text equals blanks", "", "   ", 0);
    row("prefix sorts first", "abcdefgh", "ABCDEFGHI", -1);
    row("blank inside against a letter", "ab c", "abc", -1);
    row("trailing blanks against a longer text", "ab  ", "abc", -1);
    row("blank then a letter against a shorter text", "ab  x", "AB", 1);
    row("blanks on both sides of a shorter text", "ab   ", "ab x ", -1);
    row("accented letters differ only in case", "résumé", "RÉSUMÉ", 0);
    row("unaccented before accented", "resume", "résumé", -1);
    row("letters decide before accents", "résumé", "resumf", -1);
    row("accent within the first eight bytes", "abcdefgé", "ABCDEFGE", 1);
    row("letters after an equal accented letter", "aéb", "AÉC", -1);
    row("cedilla after the plain letter", "abc", "abç", -1);
    row("accented rest after an equal prefix", "abé", "AB", 1);
    row("accented letter against a later letter", "é", "f", -1);
}

void TestEmbeddedSemantics::collationPairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    m_session->execute(QStringLiteral("delete from Pares; insert into Pares values (1, N'%1'), (2, N'%2')").arg(a, b), {});
    const QString compared = QStringLiteral("case when x.t = y.t then 0 when x.t < y.t then -1 else 1 end");
    QCOMPARE(runQuery(*m_session, QStringLiteral("select %1 from Pares x join Pares y on x.id = 1 and y.id = 2").arg(compared)),
             QString::number(order));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select %1 from Pares x join Pares y on x.id = 2 and y.id = 1").arg(compared)),
             QString::number(-order));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select count(distinct t) from Pares")), order == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select id from Pares order by t, id")), order > 0 ? QStringLiteral("2;1") : QStringLiteral("1;2"));
}

// datetime has no time zone: the day clocks go forward holds every hour, and arithmetic counts
// wall-clock hours, whatever the zone of the machine.
void TestEmbeddedSemantics::dateTimesIgnoreDaylightSaving()
{
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/New_York"); // clocks went from 02:00 to 03:00 on 8 March 2026
    tzset();
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", savedZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    m_session->execute(QStringLiteral("create table Horas (id int, h datetime);"
                                      "insert into Horas values (1, '2026-03-08 10:00'), (2, '20260308 02:30'), (3, '2026-03-08 01:30:00.007')"),
                       {});
    QCOMPARE(runQuery(*m_session, QStringLiteral("select CONVERT(VARCHAR(19), h, 120) from Horas order by id")),
             QStringLiteral("2026-03-08 10:00:00;2026-03-08 02:30:00;2026-03-08 01:30:00"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select CONVERT(VARCHAR(19), DATEADD(hour, 1, h), 120) from Horas where id = 3")),
             QStringLiteral("2026-03-08 02:30:00"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select DATEDIFF(second, a.h, b.h) from Horas a, Horas b where a.id = 3 and b.id = 1")),
             QStringLiteral("30600"));
    const sql::RecordSet rows = m_session->query(QStringLiteral("select h from Horas where id = 1"), {});
    QCOMPARE(rows.value(0, 0).toDateTime(), QDateTime(QDate(2026, 3, 8), QTime(10, 0)));
}

// A pattern sent as a parameter is matched when the statement runs, plain ASCII texts on a
// shorter road than the rest: both must give SQL Server's answers.
void TestEmbeddedSemantics::boundLikePatterns_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    auto row = [](const char *name, const char *value, const char *pattern, bool matches) {
        QTest::newRow(name) << QString::fromUtf8(value) << QString::fromUtf8(pattern) << matches;
    };
    row("percent alone", "abc", "%", true);
    row("percent on an empty text", "", "%", true);
    row("empty pattern on an empty text", "", "", true);
    row("empty pattern on a text", "a", "", false);
    row("prefix without regard to case", "LINHA 12", "linha 1%", true);
    row("prefix that differs", "LINHA 21", "LINHA 1%", false);
    row("underscore is one character", "abc", "a_c", true);
    row("underscore needs a character", "ac", "a_c", false);
    row("percent backtracks", "aabab", "%ab", true);
    row("percent backtracks twice", "xaxbxc", "%a%b%c", true);
    row("percent then underscore at the end", "abc", "%_", true);
    row("percent then underscore on an empty text", "", "%_", false);
    row("trailing blanks of the value ignored", "ab   ", "ab", true);
    row("trailing blanks of the value kept for a blank pattern", "ab ", "ab_", true);
    row("trailing blank of the pattern counts", "ab", "ab ", false);
    row("star is no wildcard", "abc", "*%", false);
    row("star matched", "*abc", "*%", true);
    row("accented value against a plain letter", "José", "jose", false);
    row("accented value against a percent", "José", "jo%", true);
    row("accented letter without regard to case", "JOSÉ", "josé", true);
    row("accented pattern underscore", "Zé", "z_", true);
    row("set in the pattern", "b1", "[a-c]_", true);
}

void TestEmbeddedSemantics::boundLikePatterns()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    const sql::Params params{{QStringLiteral("v"), value}, {QStringLiteral("p"), pattern}};
    QCOMPARE(runQuery(*m_session, QStringLiteral("select case when :v like :p then 1 else 0 end"), params),
             matches ? QStringLiteral("1") : QStringLiteral("0"));
    m_session->execute(QStringLiteral("create table #Padrao (t varchar(20)); insert into #Padrao values (:v)"), params);
    QCOMPARE(runQuery(*m_session, QStringLiteral("select count(*) from #Padrao where t like :p; drop table #Padrao"), params),
             matches ? QStringLiteral("1") : QStringLiteral("0"));
}

// Patterns with several % against long texts, as typed into a search filter: tried place by
// place, such a match takes longer than any user waits (hours for these); matched in one pass
// over the text it takes no time at all.
void TestEmbeddedSemantics::longLikePatterns_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    const QString as = QString(3000, QLatin1Char('a'));
    QTest::newRow("sets between percents") << as << QStringLiteral("%[a]%[a]%[a]%[a]%[a]%b") << false;
    QTest::newRow("sets between percents that match") << as + QLatin1Char('b') << QStringLiteral("%[a]%[a]%[a]%[a]%[a]%b") << true;
    QTest::newRow("negated sets between percents") << as << QStringLiteral("%[^b]%[^b]%[^b]%[^b]%[^b]%b") << false;
    QTest::newRow("ranges and underscores between percents") << as << QStringLiteral("%[a-c]%_%[a-c]%_%[a-c]%[b]") << false;
    QTest::newRow("accented letters between percents") << QString(3000, QChar(0xE3)) << QString::fromUtf8("%ã%ã%ã%ã%ã%b") << false;
    QTest::newRow("plain letters between percents") << as << QStringLiteral("%a%a%a%a%a%a%a%b") << false;
}

void TestEmbeddedSemantics::longLikePatterns()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    const sql::Params params{{QStringLiteral("v"), value}, {QStringLiteral("p"), pattern}};
    QCOMPARE(runQuery(*m_session, QStringLiteral("select case when :v like :p then 1 else 0 end"), params),
             matches ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select case when CAST(:v AS varchar(max)) like :p then 1 else 0 end"), params),
             matches ? QStringLiteral("1") : QStringLiteral("0"));
}

// A NUL inside a literal is a character like any other to SQL Server; SQLite stops reading a
// statement at its first NUL, so the literal must reach it some other way, whole.
void TestEmbeddedSemantics::nulCharacters_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    const QChar nul(0);
    auto row = [nul](const char *name, const char *statement, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(statement).replace(QLatin1Char('~'), nul)
                            << QString::fromUtf8(expected).replace(QLatin1Char('~'), nul);
    };
    row("in a literal", "select 'a~b', LEN('a~b')", "a~b|3");
    row("in a Unicode literal", "select N'~a~', LEN(N'~a~')", "~a~|3");
    row("with quotes around it", "select 'it''s~'''", "it's~'");
    row("stored and compared", "create table #Nul (t varchar(5)); insert into #Nul values ('a~b');"
                               " select count(*), max(LEN(t)) from #Nul where t = 'a~b'; drop table #Nul", "1|3");
    row("in a name", "create table [a~b] (c int)", "Msg 0: A name holding a NUL character is not supported by the embedded engine.");
    const QByteArray many = "select LEN('" + QByteArray("a~").repeated(600) + "')";
    row("six hundred of them", many.constData(), "1200");
}

void TestEmbeddedSemantics::nulCharacters()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(runQuery(*m_session, statement), expected);
}

void TestEmbeddedSemantics::changes_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("after");
    auto row = [](const char *name, const char *statement, const char *outcome, const char *after) {
        QTest::newRow(name) << QString::fromUtf8(statement) << QString::fromUtf8(outcome) << QString::fromUtf8(after);
    };
    row("text within its length", "insert into Valores (c) values ('abc')", "1", "1|abc");
    row("text too long", "insert into Valores (c) values ('abcd')", "Msg 8152: String or binary data would be truncated.", "1|abc");
    row("text too long by blanks only", "insert into Valores (c) values ('xyz    ')", "1", "1|abc;2|xyz");
    row("update too long", "update Valores set c = 'wxyz' where id = 1", "Msg 8152: String or binary data would be truncated.", "1|abc;2|xyz");
    row("identity given", "insert into Valores (id, c) values (9, 'x')",
        "Msg 544: Cannot insert explicit value for identity column in table 'Valores' when IDENTITY_INSERT is set to OFF.", "1|abc;2|xyz");
    row("int from text", "insert into Valores (c, n) values ('n', '12')", "1", "1|abc;2|xyz;3|n");
    row("int from no number", "insert into Valores (c, n) values ('n', '1x')",
        "Msg 245: Conversion failed when converting the varchar value '1x' to data type int.", "1|abc;2|xyz;3|n");
    row("date out of range", "insert into Valores (c, d) values ('d', '13/01/2026')",
        "Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.", "1|abc;2|xyz;3|n");
    row("money from no number", "insert into Valores (c, m) values ('m', 'abc')",
        "Msg 235: Cannot convert a char value to money. The char value has incorrect syntax.", "1|abc;2|xyz;3|n");
    row("several rows, one bad", "insert into Valores (c) values ('p'), ('toolong')", "Msg 8152: String or binary data would be truncated.", "1|abc;2|xyz;3|n");
    row("select into table", "insert into Valores (c) select 'q' + 'r'", "1", "1|abc;2|xyz;3|n;4|qr");
    row("delete", "delete from Valores where c like 'q%'", "1", "1|abc;2|xyz;3|n");
    row("identity not reused", "insert into Valores (c) values ('s')", "1", "1|abc;2|xyz;3|n;5|s");
    row("missing column", "insert into Valores (nada) values (1)", "Msg 207: Invalid column name 'nada'.", "1|abc;2|xyz;3|n;5|s");
    row("too many values", "insert into Valores (c) values (1, 2)",
        "Msg 110: There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.",
        "1|abc;2|xyz;3|n;5|s");
}

void TestEmbeddedSemantics::changes()
{
    QFETCH(QString, statement);
    QFETCH(QString, outcome);
    QFETCH(QString, after);
    QCOMPARE(runExecute(*m_session, statement), outcome);
    QCOMPARE(runQuery(*m_session, QStringLiteral("select id, c from Valores order by id")), after);
}

void TestEmbeddedSemantics::errors_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    auto row = [](const char *name, const char *statement, const char *message) {
        QTest::newRow(name) << QString::fromUtf8(statement) << QString::fromUtf8(message);
    };
    row("unknown column", "select nada from Marcas", "Msg 207: Invalid column name 'nada'.");
    row("unknown table", "select * from Nada", "Msg 208: Invalid object name 'Nada'.");
    row("unknown qualified table", "select * from dbo.Nada", "Msg 208: Invalid object name 'dbo.Nada'.");
    row("unknown schema", "select * from outro.Marcas", "Msg 208: Invalid object name 'outro.Marcas'.");
    row("ambiguous column", "select CodForn from Marcas m join Fornecedor f on m.CodForn = f.CodForn", "Msg 209: Ambiguous column name 'CodForn'.");
    row("unbound qualifier", "select x.CodMar from Marcas m", "Msg 4104: The multi-part identifier \"x.CodMar\" could not be bound.");
    row("unknown function", "select nada(1)", "Msg 195: 'nada' is not a recognized built-in function name.");
    row("syntax", "select * from Marcas where", "Msg 102: Incorrect syntax near 'where'.");
    row("open quote", "select 'abc", "Msg 105: Unclosed quotation mark after the character string 'abc'.");
    row("unknown database", "use Nada", "Msg 911: Database 'Nada' does not exist. Make sure that the name is entered correctly.");
    row("unknown procedure", "exec sp_nada", "Msg 2812: Could not find stored procedure 'sp_nada'.");
    row("drop of a missing table", "drop table Nada", "Msg 3701: Cannot drop the table 'Nada', because it does not exist or you do not have permission.");
    row("null into a column that refuses it", "insert into tbComputador (usuario) values ('x')",
        "Msg 515: Cannot insert the value NULL into column 'computador', table 'Pluvet.dbo.tbComputador'; column does not allow nulls. INSERT fails.");
    row("null by an update", "insert into tbpais values (1, 'A'); update tbpais set idpais = NULL",
        "Msg 515: Cannot insert the value NULL into column 'idpais', table 'Pluvet.dbo.tbpais'; column does not allow nulls. UPDATE fails.");
    row("null into an int key", "insert into tbpais (pais) values ('B')",
        "Msg 515: Cannot insert the value NULL into column 'idpais', table 'Pluvet.dbo.tbpais'; column does not allow nulls. INSERT fails.");
    row("duplicate key", "insert into Marcas (CodMar) values ('001')",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_Marcas'. Cannot insert duplicate key in object 'dbo.Marcas'.");
    row("duplicate key without regard to case", "insert into Marcas (CodMar) values ('m1'), ('M1')",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_Marcas'. Cannot insert duplicate key in object 'dbo.Marcas'.");
    row("malformed login keeps its password to itself", "CREATE LOGIN x WITH PASSWORD 'segredo'", "Msg 102: Incorrect syntax in CREATE LOGIN.");
    row("unclosed login password", "CREATE LOGIN x WITH PASSWORD = 'segredo", "Msg 102: Incorrect syntax in CREATE LOGIN.");
    row("no result set", "select 1 where 1 = 0; delete from Nomes where 1 = 0", "");
}

void TestEmbeddedSemantics::errors()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    QCOMPARE(runQuery(*m_session, statement), message);
}

void TestEmbeddedSemantics::unsupported_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("construct");
    auto row = [](const char *name, const char *statement, const char *construct) {
        QTest::newRow(name) << QString::fromUtf8(statement) << QString::fromUtf8(construct);
    };
    row("full join", "select * from Marcas a full join Marcas b on 1 = 1", "FULL JOIN");
    row("top percent", "select top 10 percent * from Marcas", "TOP ... PERCENT");
    row("unknown built-in function", "select newid()", "The function NEWID");
    row("transaction", "begin tran", "BEGIN");
    row("variables", "declare @x int", "DECLARE");
    row("select into", "select * into Copia from Marcas", "SELECT ... INTO");
    row("update of a derived table", "update x set Descri = 'x' from (select * from Marcas) x", "Updating a derived table");
    row("foreign key", "create table T (a int references Marcas(CodMar))", "REFERENCES constraint");
    row("window function", "select count(*) over () from Marcas", "OVER");
    row("global temporary table", "create table ##g (a int)", "A global temporary table (##)");
    row("user-defined function", "select dbo.calcula(1)", "A user-defined function (dbo.calcula)");
}

void TestEmbeddedSemantics::unsupported()
{
    QFETCH(QString, statement);
    QFETCH(QString, construct);
    const QString message = runExecute(*m_session, statement);
    QVERIFY2(message.startsWith(QStringLiteral("Msg 0: ") + construct) && message.contains(QStringLiteral("is not supported by the embedded engine")),
             qPrintable(message));
}

// Long flat lists as everyday statements write them: SQL Server runs them all, and SQLite's
// parser takes only about fifty levels of nesting, so a chain must reach it flat.
void TestEmbeddedSemantics::longChains_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // item(1) to item(count), joined by separator
    auto chain = [](int count, const QString &separator, const std::function<QString(int)> &item) {
        QStringList items;
        for (int i = 1; i <= count; ++i)
            items << item(i);
        return items.join(separator);
    };
    auto number = [](int i) { return QString::number(i); };
    const QString tooDeep = QStringLiteral("Msg 0: A statement nested this deeply is not supported by the embedded engine.");
    QTest::newRow("90 ors") << QStringLiteral("select count(*) from Nomes where ") + chain(90, QStringLiteral(" or "), [](int i) { return QStringLiteral("cod = %1").arg(i); })
                            << QStringLiteral("8");
    QTest::newRow("200 ands") << QStringLiteral("select count(*) from Nomes where ") + chain(200, QStringLiteral(" and "), [](int i) { return QStringLiteral("cod <> %1").arg(i + 7); })
                              << QStringLiteral("7");
    QTest::newRow("ors of ands") << QStringLiteral("select count(*) from Nomes where ") + chain(60, QStringLiteral(" or "), [](int i) { return QStringLiteral("cod = %1 and nome is not null and cod > 0").arg(i); })
                                 << QStringLiteral("8");
    QTest::newRow("ors past the engine's depth") << QStringLiteral("select count(*) from Nomes where ") + chain(300, QStringLiteral(" or "), [](int i) { return QStringLiteral("cod = %1").arg(i); })
                                                 << tooDeep;
    QTest::newRow("in a list of 1000 values") << QStringLiteral("select count(*) from Nomes where cod in (") + chain(1000, QStringLiteral(", "), number) + QStringLiteral(")")
                                              << QStringLiteral("8");
    QTest::newRow("case of 200 whens") << QStringLiteral("select case cod ") + chain(200, QStringLiteral(" "), [](int i) { return QStringLiteral("when %1 then 'w%1'").arg(i); })
            + QStringLiteral(" end from Nomes where cod = 7") << QStringLiteral("w7");
    QTest::newRow("searched case of 200 whens") << QStringLiteral("select case ") + chain(200, QStringLiteral(" "), [](int i) { return QStringLiteral("when cod = %1 then %1 * 2").arg(i); })
            + QStringLiteral(" else 0 end from Nomes where cod = 8") << QStringLiteral("16");
    QTest::newRow("100 texts added") << QStringLiteral("select ") + chain(100, QStringLiteral(" + "), [](int i) { return QStringLiteral("'%1'").arg(i % 10); })
                                     << QString(QStringLiteral("1234567890")).repeated(10);
    QTest::newRow("100 columns added") << QStringLiteral("select ") + chain(100, QStringLiteral(" + "), [](int) { return QStringLiteral("nome"); }) + QStringLiteral(" from Nomes where cod = 4")
                                       << QStringLiteral("Ana").repeated(100);
    QTest::newRow("100 parameters added") << QStringLiteral("select LEN(") + chain(100, QStringLiteral(" + "), [](int i) { return QStringLiteral(":p%1").arg(i % 3); }) + QStringLiteral(")")
                                          << QStringLiteral("100");
    QTest::newRow("texts added past 8000 characters") << QStringLiteral("select LEN(") + chain(100, QStringLiteral(" + "), [](int) { return QStringLiteral("CAST(REPLICATE('x', 100) AS varchar(100))"); })
            + QStringLiteral(")") << QStringLiteral("8000");
    QTest::newRow("texts added past 4000 unicode characters") << QStringLiteral("select LEN(") + chain(90, QStringLiteral(" + "), [](int) { return QStringLiteral("CAST(REPLICATE('x', 100) AS varchar(100))"); })
            + QStringLiteral(" + N'y')") << QStringLiteral("4000");
    QTest::newRow("texts cut, then added to a max text") << QStringLiteral("select LEN(") + chain(90, QStringLiteral(" + "), [](int) { return QStringLiteral("CAST(REPLICATE('x', 100) AS varchar(100))"); })
            + QStringLiteral(" + CAST('yz' AS varchar(max)))") << QStringLiteral("8002");
    QTest::newRow("texts holding %1 cut") << QStringLiteral("select count(*) from Nomes where CAST('a' AS varchar(7999)) + 'b%1' = 'ab%' + '1'") << QStringLiteral("8");
    QTest::newRow("whole numbers added past SQLite's depth") << QStringLiteral("select ") + chain(40, QStringLiteral(" + "), number) << tooDeep;
    QTest::newRow("coalesce of 200 arguments") << QStringLiteral("select coalesce(") + chain(199, QStringLiteral(", "), [](int) { return QStringLiteral("NULL"); }) + QStringLiteral(", nome) from Nomes where cod = 4")
                                               << QStringLiteral("Ana");
    QTest::newRow("union all of 200 selects") << QStringLiteral("select count(*), sum(n) from (") + chain(200, QStringLiteral(" union all "), [](int i) { return QStringLiteral("select %1 as n").arg(i); })
            + QStringLiteral(") x") << QStringLiteral("200|20100");
    QTest::newRow("union all of 501 selects") << QStringLiteral("select count(*) from (") + chain(501, QStringLiteral(" union all "), [](int i) { return QStringLiteral("select %1 as n").arg(i); })
            + QStringLiteral(") x") << QStringLiteral("Msg 0: A UNION of more than 500 queries is not supported by the embedded engine.");
}

void TestEmbeddedSemantics::longChains()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    const sql::Params params{{QStringLiteral("p0"), QStringLiteral("a")}, {QStringLiteral("p1"), QStringLiteral("b")}, {QStringLiteral("p2"), QStringLiteral("c")}};
    QCOMPARE(runQuery(*m_session, statement, params), expected);
}

QTEST_GUILESS_MAIN(TestEmbeddedSemantics)
#include "tst_embedded_semantics.moc"
