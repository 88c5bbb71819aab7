// The engine against SQL Server's documentation: everyday statements whose answer a page of the
// documentation gives, each row naming its page. A statement gives SQL Server's rows, SQL
// Server's error, or the engine's refusal; never another answer. Grouped by kind.
//
// Expected text: rows as fixture::rowsText writes them ("a|b;c|d", numbers as doubles print, so
// a decimal's scale shows only through CONVERT(varchar, ...)); "Msg <n>: <text>" for an error
// whose text is compared; "Msg <n>" alone where only the number is.
#include "fixture.h"
#include <QtTest>

using namespace fixture;

class TestEmbeddedConformance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void constants_data();
    void constants();
    void decimals_data();
    void decimals();
    void rounding_data();
    void rounding();
    void overflow_data();
    void overflow();
    void exactness_data();
    void exactness();
    void dates_data();
    void dates();
    void queryRules_data();
    void queryRules();
    void refusals_data();
    void refusals();
    void updateReads_data();
    void updateReads();
    void updateOutcomes_data();
    void updateOutcomes();
    void limits_data();
    void limits();
    void textFunctions_data();
    void textFunctions();
    void scopeIdentity();
    void failedInsertUsesIdentity();
    void uniqueKeys_data();
    void uniqueKeys();
    void percentInText_data();
    void percentInText();
    void batchErrors_data();
    void batchErrors();
    void dateParts_data();
    void dateParts();
    void moneyAndNesting_data();
    void moneyAndNesting();
    void identities_data();
    void identities();
    void valuesTyping_data();
    void valuesTyping();
    void constraintNames_data();
    void constraintNames();
    void keysAndNames_data();
    void keysAndNames();

private:
    void columns();
    void check();

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<sql::Session> m_session;
};

void TestEmbeddedConformance::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    m_session = m_server->owner();
    m_session->execute(QStringLiteral(
        "create table Conf (id int identity primary key, nome varchar(20), cod int, valor decimal(10,2), preco money,"
        " pequeno tinyint, letra char(5));"
        "insert into Conf (nome, cod, valor, preco, pequeno, letra) values ('ana', 5, 10.25, 2.5, 1, 'ab'),"
        " ('bia', 7, 20.50, 1234.5678, 2, 'c'), ('ana', 9, NULL, NULL, 3, NULL)"), {});
    m_session->execute(QStringLiteral(
        "create table Exato (id int primary key, preco decimal(10,2), qtd int, grande bigint, saldo decimal(15,2));"
        "insert into Exato values (1, 1000.00, 3, 10000000000000001, 9999999999999.99), (2, 12.34, 7, 1, 9999999999999.99),"
        " (3, 5.00, 2, 1, 9999999999999.99); create table Guardado (id int, media decimal(10,2))"), {});
}

void TestEmbeddedConformance::columns()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("page");
}

// The same rows, or the same error: its number, and its text when expected gives it.
static bool sameOutcome(const QString &actual, const QString &expected)
{
    const bool numberOnly = expected.startsWith(QLatin1String("Msg ")) && !expected.contains(QLatin1Char(':'));
    return numberOnly ? actual.startsWith(expected + QLatin1Char(':')) : actual == expected;
}

// Compares rows, or an error's number (and text when the row gives it).
void TestEmbeddedConformance::check()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QFETCH(QString, page);
    const QString actual = runQuery(*m_session, statement);
    QVERIFY2(sameOutcome(actual, expected), qPrintable(QStringLiteral("%1\n   got:      %2\n   expected: %3\n   (page: %4)").arg(statement, actual, expected, page)));
}

static void row(const char *name, const char *statement, const char *expected, const char *page)
{
    QTest::newRow(name) << QString::fromUtf8(statement) << QString::fromUtf8(expected) << QString::fromUtf8(page);
}

// --- types of constants, CAST and CONVERT results, implicit conversion ------------------------
void TestEmbeddedConformance::constants_data()
{
    columns();
    row("float divided by int is float", "select CAST(1 AS float)/3", "0.333333333333333", "Data type precedence");
    row("money divided by int is money", "select CAST(10 AS money)/3", "3.3333", "Data type precedence; money and smallmoney");
    row("decimal divided by int is decimal", "select CAST(5 AS decimal(5,2))/2", "2.5", "Data type precedence");
    row("decimal column divided by int", "select valor/2 from Conf where id = 1", "5.125", "Data type precedence");
    row("int divided by int is int", "select 7/2, -7/2", "3|-3", "/ (Divide)");
    row("int divided by a decimal constant", "select 7/2.0", "3.5", "/ (Divide)");
    row("char is padded to its length", "select '[' + CAST('abc' AS char(5)) + ']'", "[abc  ]", "char and varchar");
    row("char column keeps its blanks", "select '[' + letra + ']' from Conf where id = 2", "[c    ]", "char and varchar");
    row("ISO type names", "select CAST('ab' AS character(3)) + '|', CAST('ab' AS char varying(5)) + '|', CAST(1.5 AS dec(3,2)), CAST(N'ab' AS national character varying(4))",
        "ab ||ab||1.5|ab", "Data types (synonyms)");
    row("char padding through CONVERT", "select CONVERT(char(4), 'ab') + '|'", "ab  |", "CAST and CONVERT");
    row("text cut to a shorter varchar", "select CAST('abcdef' AS varchar(3))", "abc", "CAST and CONVERT");
    row("len ignores the padding", "select LEN(CAST('ab' AS char(5)))", "2", "LEN");
    row("replicate stops at 8000 characters", "select LEN(REPLICATE('ab', 5000)), LEN(REPLICATE(N'ab', 5000))", "8000|4000", "REPLICATE");
    row("replicate of a (max) text does not stop", "select LEN(REPLICATE(CAST('ab' AS varchar(max)), 5000))", "10000", "REPLICATE");
    row("concatenation stops at 8000 characters", "select LEN(CAST(REPLICATE('a', 5000) AS varchar(5000)) + CAST(REPLICATE('b', 5000) AS varchar(5000)))",
        "8000", "+ (String Concatenation); Precision, scale, and length");
    row("number meets decimal in a subquery", "select count(*) from Conf where cod in (select valor - 5.25 from Conf)", "1", "Data type precedence; IN");
    row("isnull takes the first argument's type", "select ISNULL(CAST(NULL AS varchar(2)), 'abcdef')", "ab", "ISNULL");
    row("isnull with a column of the first type", "select ISNULL(letra, 'x') + '|' from Conf where id = 3", "x    |", "ISNULL");
    row("isnull converts to an int first argument", "select ISNULL(CAST(NULL AS int), '12') + 1", "13", "ISNULL");
    row("coalesce takes the highest type", "select COALESCE(NULL, 1, 'x')", "1", "COALESCE");
    row("money constant", "select $12.50 / 4, CONVERT(varchar(20), $1234.5, 1)", "3.125|1,234.50", "Constants; money and smallmoney");
    row("a bit from a fraction is 1", "select CAST(0.5 AS bit), CAST(0 AS bit), CAST(-2 AS bit)", "1|0|1", "bit");
    row("2147483648 is decimal, not an overflowing int", "select 2147483648 + 1", "2147483649", "Constants");
    row("2147483647 is int", "select 2147483647 + 1", "Msg 8115: Arithmetic overflow error converting expression to data type int.", "Constants");
    row("a decimal constant keeps its scale", "select CONVERT(varchar(40), 0.10), CONVERT(varchar(40), 12.500)", "0.10|12.500", "Constants");
    row("float constant", "select 1e3 / 8", "125", "Constants");
    row("string of digits plus int adds", "select '12' + 1", "13", "Data type precedence");
    row("decimal to int truncates", "select CAST(10.6496 AS int), CAST(-10.6496 AS int)", "10|-10", "CAST and CONVERT");
    row("decimal to money rounds", "select CAST(10.3496847 AS money)", "10.3497", "CAST and CONVERT");
    row("money to int rounds", "select CAST(CAST(10.5 AS money) AS int)", "11", "CAST and CONVERT");
    row("float to int truncates", "select CAST(CAST(10.9 AS float) AS int)", "10", "CAST and CONVERT");
    row("decimal to a smaller scale rounds", "select CAST(1.5 AS decimal(2,0)), CAST(2.345 AS decimal(4,2))", "2|2.35", "CAST and CONVERT");
    row("text of digits with a point is no int", "select CAST('1.5' AS int)", "Msg 245: Conversion failed when converting the varchar value '1.5' to data type int.", "CAST and CONVERT");
    row("an empty text is 0 as int, float and money, no decimal", "select CAST('' AS int), CAST('' AS float), CAST('' AS money)", "0|0|0", "CAST and CONVERT");
    row("an empty text is no decimal", "select CAST('' AS decimal(5,2))", "Msg 8114: Error converting data type varchar to numeric.", "CAST and CONVERT");
    row("text to decimal", "select CAST('123.4' AS decimal(9,4))", "123.4", "CAST and CONVERT");
    row("text that is no number to decimal", "select CAST('12x' AS decimal(5,2))", "Msg 8114: Error converting data type varchar to numeric.", "CAST and CONVERT");
    row("decimal shown with its scale", "select CONVERT(varchar(40), CAST(2 AS decimal(6,3)))", "2.000", "CAST and CONVERT");
    row("money shown with two decimals by default", "select CONVERT(varchar(40), CAST(1234.5678 AS money))", "1234.57", "CAST and CONVERT");
    row("money style 2 shows four decimals", "select CONVERT(varchar(40), CAST(1234.5678 AS money), 2)", "1234.5678", "CAST and CONVERT");
    row("float style 0 shows six digits", "select CONVERT(varchar(30), CAST(123456789 AS float))", "1.23457e+008", "CAST and CONVERT (float and real styles)");
    row("float style 1 shows eight digits", "select CONVERT(varchar(30), CAST(1.5 AS float), 1)", "1.5000000e+000", "CAST and CONVERT (float and real styles)");
    row("float style 2 shows sixteen digits", "select CONVERT(varchar(30), CAST(1.5 AS float), 2)", "1.500000000000000e+000", "CAST and CONVERT (float and real styles)");
    row("case takes the highest branch type", "select CASE WHEN 1 = 1 THEN 1 ELSE 2.5 END", "1", "CASE");
    row("case keeps the larger scale of its branches", "select CASE WHEN 1 = 0 THEN 1.5 ELSE 2.25 END, CASE WHEN 1 = 1 THEN 1.5 ELSE 2.25 END",
        "2.25|1.5", "CASE; Precision, scale, and length");
    row("decimal column against a constant of more decimals", "select count(*) from Conf where valor < 10.255", "1", "Data type precedence; Precision, scale, and length");
    row("int column against a decimal constant", "select count(*) from Conf where cod = 5.0 or cod = 7.5", "1", "Data type precedence");
    row("money column against a decimal constant", "select nome from Conf where preco > 2.49 and preco < 2.51", "ana", "Data type precedence");
    row("union of decimals keeps both scales", "select CONVERT(varchar(40), x) from (select 1.5 as x union all select 22.25) u order by x",
        "1.50;22.25", "Precision, scale, and length");
    row("case result as decimal text", "select CONVERT(varchar(40), CASE WHEN 1 = 1 THEN 1 ELSE 2.5 END)", "1.0", "CASE; Data type precedence");
}

void TestEmbeddedConformance::constants()
{
    check();
}

// --- precision and scale of decimal arithmetic ------------------------------------------------
void TestEmbeddedConformance::decimals_data()
{
    columns();
    row("sum of two decimals is exact", "select 0.1 + 0.25", "0.35", "Precision, scale, and length");
    row("sum keeps the larger scale", "select CONVERT(varchar(40), 0.1 + 0.25)", "0.35", "Precision, scale, and length");
    row("one over three", "select CONVERT(varchar(40), 1.0/3)", "0.333333", "Precision, scale, and length");
    row("one over three as a value", "select 1.0/3", "0.333333", "Precision, scale, and length");
    row("five over two point zero", "select CONVERT(varchar(40), 5/2.0)", "2.500000", "Precision, scale, and length");
    row("one over three point zero", "select CONVERT(varchar(40), 1/3.0)", "0.333333", "Precision, scale, and length");
    row("a quotient is cut at its scale", "select CAST(155 AS decimal(10,2)) / 156, 155.0 / 156, 1.0 * 155 / 156", "0.993589|0.993589|0.993589",
        "Precision, scale, and length");
    row("two thirds", "select CONVERT(varchar(40), 2.0/3)", "0.666666", "Precision, scale, and length");
    row("a whole number constant keeps its digits", "select CONVERT(varchar(40), 15/10.0), CONVERT(varchar(40), 15*.1), CONVERT(varchar(40), 15*.10)",
        "1.500000|1.5|1.50", "Precision, scale, and length; Constants");
    row("a quotient of money and decimal held exactly", "select CONVERT(varchar(40), CAST(199.90 AS money) / CAST(2.5 AS decimal(10,3)))",
        "79.960000000000000", "Precision, scale, and length");
    row("a quotient that floating point misses", "select CONVERT(varchar(40), 0.3 / 0.1), CAST(0.3 AS money) / CAST(0.1 AS money)",
        "3.000000|3", "Precision, scale, and length; money and smallmoney");
    row("a quotient of more digits than a double holds, as text", "select CONVERT(varchar(50), CAST(1 AS decimal(20,2)) / CAST(3 AS decimal(20,2)))",
        "0.333333333333333333", "Precision, scale, and length");
    row("product adds the scales", "select CONVERT(varchar(40), 1.50 * 2.5)", "3.750", "Precision, scale, and length");
    row("difference", "select CONVERT(varchar(40), 10.5 - 0.25)", "10.25", "Precision, scale, and length");
    row("modulo of decimals", "select CONVERT(varchar(40), 7.5 % 2)", "1.5", "Precision, scale, and length; % (Modulus)");
    row("column times int", "select CONVERT(varchar(40), valor * 2) from Conf where id = 1", "20.50", "Precision, scale, and length");
    row("column divided by int", "select CONVERT(varchar(40), valor / 4) from Conf where id = 1", "2.562500", "Precision, scale, and length");
    row("int column divided by a decimal", "select CONVERT(varchar(40), cod / 2.0) from Conf where id = 1", "2.500000", "Precision, scale, and length");
    row("decimals compare exactly", "select CASE WHEN 0.1 + 0.2 = 0.3 THEN 'igual' ELSE 'diferente' END", "igual", "Precision, scale, and length");
    row("money arithmetic keeps four decimals", "select CAST(1 AS money)/3*3", "0.9999", "money and smallmoney");
    row("money times decimal is decimal", "select CONVERT(varchar(40), CAST(2 AS money) * 1.5)", "3.00000", "Data type precedence; Precision, scale, and length");
    row("product past 38 digits keeps six decimals",
        "select CONVERT(varchar(60), CAST(1 AS decimal(38,10)) * CAST(1 AS decimal(38,10)))", "1.000000", "Precision, scale, and length");
    row("sum of a decimal column keeps its scale", "select CONVERT(varchar(40), SUM(valor)) from Conf", "30.75", "SUM");
    row("average of a decimal column has six decimals", "select CONVERT(varchar(40), AVG(valor)) from Conf", "15.375000", "AVG");
    row("average of int is int", "select AVG(cod) from Conf", "7", "AVG");
    row("sum of tinyint is int", "select SUM(pequeno) from Conf", "6", "SUM");
    row("sum of money is money", "select SUM(preco) from Conf", "1237.0678", "SUM");
    row("no maximum of bits", "select MAX(CAST(1 AS bit))", "Msg 8117: Operand data type bit is invalid for max operator.", "MAX");
    row("float(24) is real", "select CONVERT(varchar(30), CAST(CAST(0.1 AS float(24)) AS float), 2)", "1.000000014901161e-001", "float and real");
    row("float division", "select CAST(5 AS float)/2", "2.5", "Data type precedence");
    row("float modulo is refused", "select CAST(1 AS float) % 2", "Msg 402: The data types float and int are incompatible in the modulo operator.", "% (Modulus)");
}

void TestEmbeddedConformance::decimals()
{
    check();
}

// --- ROUND, FLOOR, CEILING --------------------------------------------------------------------
void TestEmbeddedConformance::rounding_data()
{
    columns();
    row("negative length", "select CONVERT(varchar(40), ROUND(123.45, -1))", "120.00", "ROUND");
    row("negative length as a value", "select ROUND(123.45, -1)", "120", "ROUND");
    row("to tens", "select CONVERT(varchar(40), ROUND(748.58, -1))", "750.00", "ROUND");
    row("to hundreds", "select CONVERT(varchar(40), ROUND(748.58, -2))", "700.00", "ROUND");
    row("past every digit is zero", "select CONVERT(varchar(40), ROUND(748.58, -4))", "0.00", "ROUND");
    row("rounding past the precision overflows", "select ROUND(748.58, -3)", "Msg 8115", "ROUND");
    row("a wider type holds the rounding", "select CONVERT(varchar(40), ROUND(CAST(748.58 AS decimal(6,2)), -3))", "1000.00", "ROUND");
    row("last digit estimated", "select CONVERT(varchar(40), ROUND(123.9994, 3)), CONVERT(varchar(40), ROUND(123.9995, 3))", "123.9990|124.0000", "ROUND");
    row("approximate numbers", "select CONVERT(varchar(40), ROUND(123.4545, 2)), CONVERT(varchar(40), ROUND(123.45, -2))", "123.4500|100.00", "ROUND");
    row("rounding", "select CONVERT(varchar(40), ROUND(150.75, 0))", "151.00", "ROUND");
    row("truncating", "select CONVERT(varchar(40), ROUND(150.75, 0, 1))", "150.00", "ROUND");
    row("int to tens", "select ROUND(125, -1), ROUND(124, -1)", "130|120", "ROUND");
    row("money", "select ROUND(CAST(2.5678 AS money), 2)", "2.57", "ROUND");
    row("column", "select ROUND(valor, 1) from Conf where id = 1", "10.3", "ROUND");
    row("floor", "select FLOOR(123.45), FLOOR(-123.45), FLOOR(CAST(123.45 AS money))", "123|-124|123", "FLOOR");
    row("floor of a decimal has no decimals", "select CONVERT(varchar(40), FLOOR(123.45))", "123", "FLOOR");
    row("ceiling", "select CEILING(CAST(123.45 AS money)), CEILING(CAST(-123.45 AS money)), CEILING(CAST(0.0 AS money))", "124|-123|0", "CEILING");
}

void TestEmbeddedConformance::rounding()
{
    check();
}

// --- values that do not fit their type ----------------------------------------------------------
void TestEmbeddedConformance::overflow_data()
{
    columns();
    row("int addition", "select 2147483647 + 1", "Msg 8115: Arithmetic overflow error converting expression to data type int.", "Database engine errors 8000-8999; int, bigint, smallint, and tinyint");
    row("int multiplication", "select 65536 * 65536", "Msg 8115: Arithmetic overflow error converting expression to data type int.", "int, bigint, smallint, and tinyint");
    row("sum of ints past the int range", "select SUM(x) from (select 2147483647 as x union all select 1) t",
        "Msg 8115: Arithmetic overflow error converting expression to data type int.", "SUM");
    row("sum of ints within the range", "select SUM(x) from (select 2147483646 as x union all select 1) t", "2147483647", "SUM");
    row("sum of bigints past the bigint range", "select SUM(x) from (select CAST(9000000000 AS bigint) * 1000000000 as x union all select CAST(9000000000 AS bigint) * 1000000000) t",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "SUM; int, bigint, smallint, and tinyint");
    row("int into a small decimal", "select CAST(123456 AS decimal(5,2))", "Msg 8115: Arithmetic overflow error converting int to data type numeric.", "Database engine errors 8000-8999");
    row("decimal into a small decimal", "select CAST(12345.6 AS decimal(5,1))", "Msg 8115: Arithmetic overflow error converting numeric to data type numeric.", "Database engine errors 8000-8999");
    row("int into tinyint", "select CAST(300 AS tinyint)", "Msg 220: Arithmetic overflow error for data type tinyint, value = 300.", "Database engine errors 0-999");
    row("negative into tinyint", "select CAST(-1 AS tinyint)", "Msg 220: Arithmetic overflow error for data type tinyint, value = -1.", "Database engine errors 0-999");
    row("int into smallint", "select CAST(70000 AS smallint)", "Msg 220: Arithmetic overflow error for data type smallint, value = 70000.", "Database engine errors 0-999");
    row("stored into a tinyint column", "insert into Conf (pequeno) values (300)", "Msg 220: Arithmetic overflow error for data type tinyint, value = 300.", "Database engine errors 0-999");
    row("text past the int range", "select CAST('2147483648' AS int)", "Msg 248: The conversion of the varchar value '2147483648' overflowed an int column.", "Database engine errors 0-999");
    row("float past bigint", "select CAST(1e20 AS bigint)", "Msg 232: Arithmetic overflow error for type bigint, value = 100000000000000000000.000000.",
        "Database engine errors 0-999");
    row("float past tinyint", "select CAST(CAST(12345.12 AS real) AS tinyint)", "Msg 232: Arithmetic overflow error for type tinyint, value = 12345.120117.",
        "Database engine errors 0-999");
    row("decimal constant past int", "select CAST(2147483648 AS int)", "Msg 8115: Arithmetic overflow error converting expression to data type int.",
        "Database engine errors 8000-8999; int, bigint, smallint, and tinyint");
    row("past the money range", "select CAST(922337203685478 AS money)", "Msg 8115", "money and smallmoney");
    row("past the smallmoney range", "select CAST(214748.3648 AS smallmoney)", "Msg 8115", "money and smallmoney");
    row("negating the smallest int", "select -(-2147483647 - 1)", "Msg 8115: Arithmetic overflow error converting expression to data type int.", "- (Negative); int, bigint, smallint, and tinyint");
    row("precision past 38", "select CAST(1 AS decimal(39,2))",
        "Msg 2750: Column or parameter #1: Specified column precision 39 is greater than the maximum precision of 38.", "decimal and numeric");
    row("varchar past 8000", "select CAST('a' AS varchar(8001))",
        "Msg 131: The size (8001) given to the type 'varchar' exceeds the maximum allowed for any data type (8000).", "char and varchar");
    row("nvarchar past 4000", "select CAST(N'a' AS nvarchar(4001))", "Msg 131", "nchar and nvarchar");
    row("int too long for varchar shows a star", "select CONVERT(varchar(3), 12345), CONVERT(char(3), 12345)", "*|*  ", "CAST and CONVERT");
    row("int too long for nvarchar", "select CONVERT(nvarchar(3), 12345)", "Msg 8115", "CAST and CONVERT");
    row("decimal too long for its text", "select CONVERT(varchar(3), 1234.5)", "Msg 8115", "CAST and CONVERT");
    row("milliseconds past the int range", "select DATEDIFF(millisecond, '20000101', '20260101')",
        "Msg 535: The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is too large. Try to use datediff with a less precise datepart.",
        "DATEDIFF");
    row("milliseconds within the range", "select DATEDIFF(millisecond, '20260101', '20260101 00:00:01')", "1000", "DATEDIFF");
    row("a year past 9999", "select DATEADD(year, 1, '99991231')", "Msg 517", "DATEADD");
    row("float past its range", "select CAST(1e308 AS float) * 10", "Msg 8115: Arithmetic overflow error converting expression to data type float.", "float and real");
    row("division by zero", "select 1.0 / 0", "Msg 8134: Divide by zero error encountered.", "/ (Divide)");
}

void TestEmbeddedConformance::overflow()
{
    check();
}

// --- no silent rounding: values past the 15 digits a double holds are exact or refused ----------
void TestEmbeddedConformance::exactness_data()
{
    columns();
    const char *refused = "Msg 0: A decimal value of more than 15 significant digits is not supported by the embedded engine.";
    row("money constant of 16 to 19 digits on the way to a value that fits", "select CAST($123456789012.3456 AS decimal(14,2)), $922337203685477.5807 - $922337203685477",
        "123456789012.35|0.5807", "Constants; money and smallmoney; CAST and CONVERT");
    row("money constant of 16 to 19 digits as a value", "select $123456789012.3456",
        "Msg 0: A number of more than 15 significant digits is not supported by the embedded engine (line 1, column 8).", "Constants; money and smallmoney");
    row("money constant above money's maximum", "select $922337203685477.5808",
        "Msg 8115: Arithmetic overflow error converting expression to data type money.", "money and smallmoney; Database engine errors 8000-8999");
    row("text of 16 to 19 digits cast to money", "select CAST('123456789012.3456' AS money) - 123456789012, CONVERT(varchar(30), CAST('-922337203685477.5808' AS money), 2)",
        "0.3456|-922337203685477.5808", "CAST and CONVERT; money and smallmoney");
    row("text of 16 to 19 digits cast to money as a value", "select CAST('1234567890123.4567' AS money)", refused, "CAST and CONVERT; money and smallmoney");
    row("text above money's maximum", "select CAST('922337203685477.5808' AS money)",
        "Msg 8115: Arithmetic overflow error converting varchar to data type money.", "money and smallmoney; Database engine errors 8000-8999");
    row("decimal constant whose extra digits are small", "select CAST(1.00000000000000001 AS decimal(5,2)), CONVERT(varchar(30), 1.00000000000000001 - 1)",
        "1|0.00000000000000001", "Constants; Precision, scale, and length");
    row("decimal constant whose extra digits are all nines", "select CAST(0.99999999999999999 AS decimal(5,2)), CONVERT(varchar(30), 0.99999999999999999 - 1)",
        "1|-0.00000000000000001", "Constants; Precision, scale, and length");
    row("decimal constant of more digits than a double holds as a value", "select 0.99999999999999999",
        "Msg 0: A number of more than 15 significant digits is not supported by the embedded engine (line 1, column 8).", "Constants");
    row("sum past 15 digits on the way to a value that fits", "select CONVERT(varchar(40), SUM(saldo)), CAST(SUM(saldo) AS decimal(16,0)), AVG(saldo) from Exato",
        "29999999999999.97|30000000000000|9999999999999.99", "SUM; AVG");
    row("sum past 15 digits as a value", "select SUM(saldo) from Exato", refused, "SUM");
    row("bigint to decimal on the way to a value that fits", "select CONVERT(varchar(30), CAST(grande AS decimal(19,0)) - 1), CONVERT(varchar(30), grande + 0.5) from Exato where id = 1",
        "10000000000000000|10000000000000001.5", "CAST and CONVERT; Data type precedence");
    row("bigint to decimal as a value", "select CAST(grande AS decimal(19,0)) from Exato where id = 1", refused, "CAST and CONVERT");
    row("a bigint compares with a decimal exactly", "select count(*) from Exato where grande > 10000000000000000.5", "1", "Data type precedence; Comparison operators");
    row("quotient of 13 decimals cast to decimal(10,2)", "select CAST(preco/qtd AS decimal(10,2)) from Exato where id = 1", "333.33", "Precision, scale, and length; CAST and CONVERT");
    row("quotient of 13 decimals rounded", "select ROUND(preco/qtd, 2), CONVERT(varchar(30), ROUND(preco/qtd, 2)) from Exato where id = 1",
        "333.33|333.3300000000000", "Precision, scale, and length; ROUND");
    row("quotient through ISNULL and CASE cast to decimal(10,2)",
        "select CAST(ISNULL(preco/qtd, 0) AS decimal(10,2)), CAST(CASE WHEN qtd > 0 THEN preco/qtd END AS decimal(10,2)) from Exato where id = 1",
        "333.33|333.33", "ISNULL; CASE; Precision, scale, and length");
    row("quotient compared exactly", "select count(*) from Exato where preco/qtd > 333.333333333333", "1", "Precision, scale, and length; Comparison operators");
    row("quotient of 13 decimals stored into decimal(10,2)",
        "insert into Guardado select 1, preco/qtd from Exato where id = 1 union all select 2, 1000.00/3; select media from Guardado order by id",
        "333.33;333.33", "Precision, scale, and length; INSERT");
    row("sum of products", "select SUM(preco*qtd), CAST(SUM(preco/qtd) AS decimal(10,2)) from Exato", "3096.38|337.6", "SUM; Precision, scale, and length");
    row("bigint from text near its limits", "select CAST('9223372036854775806' AS bigint), CAST('-9223372036854775808' AS bigint)",
        "9223372036854775806|-9223372036854775808", "int, bigint, smallint, and tinyint; CAST and CONVERT");
    row("bigint from text past its limit", "select CAST('9223372036854775808' AS bigint)",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "int, bigint, smallint, and tinyint");
    row("decimal(38,0) minus decimal(38,38)", "select CAST(1 AS decimal(38,0)) - CAST(0.00000000000000000000000000000000000001 AS decimal(38,38))",
        "1", "Precision, scale, and length");
    row("product and quotient of 38 digits as text",
        "select CONVERT(varchar(50), CAST('9999999999999999999' AS decimal(19,0)) * CAST('9999999999999999999' AS decimal(19,0))),"
        " CONVERT(varchar(50), CAST('1234567890123456789012345678901' AS decimal(31,0)) / 7)",
        "99999999999999999980000000000000000001|176366841446208112716049382700.142857", "Precision, scale, and length");
    row("float far outside real's range", "select CAST(1e300 AS real), CAST(CAST(-1e300 AS float) AS real)", "Msg 8115", "float and real");
    row("float far outside datetime's range", "select CAST(1e300 AS datetime)",
        "Msg 8115: Arithmetic overflow error converting expression to data type datetime.", "datetime; CAST and CONVERT");
}

void TestEmbeddedConformance::exactness()
{
    check();
}

// --- dates: styles, formats and ranges ----------------------------------------------------------
void TestEmbeddedConformance::dates_data()
{
    columns();
    row("style 103 reads day first", "select CONVERT(datetime, '03/08/2019', 103)", "2019-08-03 00:00:00.000", "CAST and CONVERT");
    row("style 101 reads month first", "select CONVERT(datetime, '03/08/2019', 101)", "2019-03-08 00:00:00.000", "CAST and CONVERT");
    row("a style is read whatever DATEFORMAT says", "set dateformat dmy; select CONVERT(datetime, '03/08/2019 10:00:00 PM', 22); set dateformat mdy",
        "2019-03-08 22:00:00.000", "CAST and CONVERT; SET DATEFORMAT");
    row("style 104 with points", "select CONVERT(date, '25.12.2019', 104)", "2019-12-25 00:00:00.000", "CAST and CONVERT");
    row("style 102", "select CONVERT(datetime, '2019.12.25', 102)", "2019-12-25 00:00:00.000", "CAST and CONVERT");
    row("style 103 two-digit year is style 3", "select CONVERT(datetime, '03/08/19', 3)", "2019-08-03 00:00:00.000", "CAST and CONVERT");
    row("a day the style makes impossible", "select CONVERT(datetime, '31/02/2019', 103)",
        "Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.", "CAST and CONVERT");
    row("a month the style makes impossible", "select CONVERT(datetime, '08/13/2019', 103)",
        "Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.", "CAST and CONVERT");
    row("dateformat leaves a date's ISO form alone", "set dateformat dmy; select CAST('2019-08-03' AS date); set dateformat mdy",
        "2019-08-03 00:00:00.000", "SET DATEFORMAT; date");
    row("dateformat orders a datetime's year-first form", "set dateformat dmy; select CAST('2019-08-03' AS datetime); set dateformat mdy",
        "2019-03-08 00:00:00.000", "SET DATEFORMAT; datetime");
    row("datetime takes three digits of a second", "select CAST('2019-08-23 13:39:00.1234' AS datetime)",
        "Msg 241: Conversion failed when converting date and/or time from character string.", "datetime");
    row("date takes a longer time and drops it", "select CAST('2019-08-23 13:39:00.1234' AS date)", "2019-08-23 00:00:00.000", "date");
    row("dates before 1753 in the date functions", "select DATEPART(year, CAST('1000-01-01' AS date)), CONVERT(varchar(10), DATEADD(day, 1, CAST('1000-01-01' AS date)), 23)",
        "1000|1000-01-02", "date; DATEPART; DATEADD");
    row("a day past the last date", "select DATEADD(day, 1, CAST('9999-12-31' AS date))",
        "Msg 517: Adding a value to a 'date' column caused an overflow.", "DATEADD");
    row("first date", "select CAST('0001-01-01' AS date)", "0001-01-01 00:00:00.000", "date");
    row("last date", "select CAST('9999-12-31' AS date)", "9999-12-31 00:00:00.000", "date");
    row("datetime starts in 1753", "select CAST('1752-12-31' AS datetime)",
        "Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.", "datetime");
    row("an early date is no datetime", "select CAST(CAST('1000-01-01' AS date) AS datetime)",
        "Msg 242: The conversion of a date data type to a datetime data type resulted in an out-of-range value.", "datetime");
    row("last smalldatetime", "select CAST('2079-06-06 23:59' AS smalldatetime)", "2079-06-06 23:59:00.000", "smalldatetime");
    row("smalldatetime ends 2079-06-06", "select CAST('2079-06-07' AS smalldatetime)",
        "Msg 242: The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.", "smalldatetime");
    row("smalldatetime starts 1900", "select CAST('1899-12-31' AS smalldatetime)",
        "Msg 242: The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.", "smalldatetime");
    row("smalldatetime rounds down below 29.999 seconds", "select CAST('2000-05-08 12:35:29.998' AS smalldatetime)", "2000-05-08 12:35:00.000", "smalldatetime");
    row("smalldatetime rounds up from 29.999 seconds", "select CAST('2000-05-08 12:35:29.999' AS smalldatetime)", "2000-05-08 12:36:00.000", "smalldatetime");
    row("money style 1 separates thousands", "select CONVERT(varchar(30), CAST(1234567.891 AS money), 1)", "1,234,567.89", "CAST and CONVERT");
    row("money style 1 negative", "select CONVERT(varchar(30), CAST(-1234.5 AS money), 1)", "-1,234.50", "CAST and CONVERT");
    row("money style 0", "select CONVERT(varchar(30), CAST(1234567.891 AS money), 0)", "1234567.89", "CAST and CONVERT");
    row("no hours in a date", "select DATEPART(hour, CAST('20190803' AS date))",
        "Msg 9810: The datepart hour is not supported by date function datepart for data type date.", "DATEPART");
    row("no hours added to a date", "select DATEADD(hour, 1, CAST('20190803' AS date))",
        "Msg 9810: The datepart hour is not supported by date function dateadd for data type date.", "DATEADD");
    row("a day added to a date stays a date", "select CONVERT(varchar(20), DATEADD(day, 1, CAST('20190803' AS date)))", "2019-08-04", "DATEADD");
    row("a date takes no number of days", "select CAST('20190803' AS date) + 1", "Msg 206: Operand type clash: date is incompatible with int", "Data type conversion; date");
    row("a date compared with a number", "select count(*) from Conf where CAST('20190803' AS date) > 5",
        "Msg 206: Operand type clash: date is incompatible with int", "date; Data type conversion");
    row("a datetime compared with a number of days", "select count(*) from Conf where CAST('19000103' AS datetime) > 1", "3", "datetime; Data type conversion");
    row("a number minus a datetime", "select 1 - CAST('20190803' AS datetime)",
        "Msg 0: Subtracting a datetime from a number is not supported by the embedded engine (line 1, column 10).", "datetime");
    row("a datetime takes a fraction of a day", "select CAST('20190803' AS datetime) + 1.5", "2019-08-04 12:00:00.000", "datetime; Data type precedence");
    row("a smalldatetime keeps whole minutes", "select DATEADD(second, 40, CAST('20190803 10:00' AS smalldatetime))", "2019-08-03 10:01:00.000", "DATEADD; smalldatetime");
    row("style 106 both ways", "select CONVERT(varchar(20), CONVERT(datetime, '03 Aug 2019', 106), 106)", "03 Aug 2019", "CAST and CONVERT");
    row("style 107", "select CONVERT(varchar(20), CAST('20190803' AS datetime), 107)", "Aug 03, 2019", "CAST and CONVERT");
    row("style 113", "select CONVERT(varchar(30), CAST('20190803 14:05:06.010' AS datetime), 113)", "03 Aug 2019 14:05:06:010", "CAST and CONVERT");
    row("style 114", "select CONVERT(varchar(30), CAST('20190803 14:05:06.010' AS datetime), 114)", "14:05:06:010", "CAST and CONVERT");
    row("date style 103 out", "select CONVERT(varchar(10), CAST('20190803' AS date), 103)", "03/08/2019", "CAST and CONVERT");
    row("datetime rounded past its last day", "select CAST('99991231 23:59:59.999' AS datetime)",
        "Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.", "datetime");
    row("last datetime", "select CAST('99991231 23:59:59.997' AS datetime)", "9999-12-31 23:59:59.997", "datetime");
    row("smalldatetime rounded past its last minute", "select CAST('20790606 23:59:29.999' AS smalldatetime)",
        "Msg 242: The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.", "smalldatetime");
    row("smalldatetime rounded down to its last minute", "select CAST('20790606 23:59:29.998' AS smalldatetime)", "2079-06-06 23:59:00.000", "smalldatetime");
    row("a datetime rounded past the last smalldatetime", "select CAST(CAST('20790606 23:59:30' AS datetime) AS smalldatetime)",
        "Msg 242: The conversion of a datetime data type to a smalldatetime data type resulted in an out-of-range value.", "smalldatetime");
    row("milliseconds added up to past the last datetime", "select DATEADD(millisecond, 999, CAST('99991231 23:59:59' AS datetime))",
        "Msg 517: Adding a value to a 'datetime' column caused an overflow.", "DATEADD; datetime");
}

void TestEmbeddedConformance::dates()
{
    check();
}

// --- query rules ------------------------------------------------------------------------------
void TestEmbeddedConformance::queryRules_data()
{
    columns();
    row("column neither grouped nor aggregated", "select nome, count(*) from Conf",
        "Msg 8120: Column 'Conf.nome' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.",
        "Database engine errors 8000-8999; SELECT - GROUP BY");
    row("column outside the group", "select nome, cod from Conf group by nome",
        "Msg 8120: Column 'Conf.cod' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - GROUP BY");
    row("column named by its alias", "select c.nome from Conf c group by c.cod",
        "Msg 8120: Column 'c.nome' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - GROUP BY");
    row("every column of a star", "select * from Conf group by id", "Msg 8120", "SELECT - GROUP BY");
    row("grouped expression", "select len(nome), count(*) from Conf group by len(nome) order by 1", "3|3", "SELECT - GROUP BY");
    row("expression of a grouped column", "select nome + '!', count(*) from Conf group by nome order by 1", "ana!|2;bia!|1", "SELECT - GROUP BY");
    row("having a column outside the group", "select nome from Conf group by nome having cod > 1",
        "Msg 8121: Column 'Conf.cod' is invalid in the HAVING clause because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - HAVING");
    row("ordering by a column outside the group", "select nome from Conf group by nome order by cod",
        "Msg 8127: Column 'Conf.cod' is invalid in the ORDER BY clause because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - ORDER BY");
    row("ordering by an aggregate groups the query", "select nome from Conf order by count(*)",
        "Msg 8120: Column 'Conf.nome' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - GROUP BY");
    row("aggregate of the group in order", "select nome, max(cod) from Conf group by nome order by max(cod) desc", "ana|9;bia|7", "SELECT - ORDER BY");
    row("order by outside a distinct list", "select distinct nome from Conf order by cod",
        "Msg 145: ORDER BY items must appear in the select list if SELECT DISTINCT is specified.", "SELECT - ORDER BY");
    row("order by inside a distinct list", "select distinct nome from Conf order by nome desc", "bia;ana", "SELECT - ORDER BY");
    row("order by a distinct expression", "select distinct upper(nome) from Conf order by upper(nome)", "ANA;BIA", "SELECT - ORDER BY");
    row("subquery value of several rows", "select (select cod from Conf)",
        "Msg 512: Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is used as an expression.",
        "Subqueries; Database engine errors 0-999");
    row("subquery after =", "select count(*) from Conf where cod = (select cod from Conf where nome = 'ana')", "Msg 512", "Subqueries");
    row("subquery of one row", "select (select cod from Conf where id = 2)", "7", "Subqueries");
    row("subquery of no row", "select (select cod from Conf where id = 99)", "NULL", "Subqueries");
    row("correlated subquery of one row each", "select c.id, (select d.cod from Conf d where d.id = c.id) from Conf c order by c.id", "1|5;2|7;3|9", "Subqueries");
    row("subquery of the select list using an ungrouped column", "select nome, (select max(d.cod) from Conf d where d.cod = c.cod) from Conf c group by nome",
        "Msg 8120: Column 'c.cod' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - GROUP BY; Subqueries");
    row("subquery of the select list using a grouped column", "select nome, (select max(d.cod) from Conf d where d.nome = c.nome) from Conf c group by nome order by nome",
        "ana|9;bia|7", "SELECT - GROUP BY; Subqueries");
    row("union of a text under a number converts the text", "select nome from Conf union select 5",
        "Msg 245", "UNION; Data type precedence");
    row("trailing blanks of a varchar value do not count in LIKE", "select count(*) from Conf where nome + '  ' like 'ana'", "2", "LIKE");
    row("trailing blanks of Unicode data count in LIKE", "select count(*) from Conf where CAST(nome AS nvarchar(10)) + N'  ' like N'ana'", "0", "LIKE");
    row("trailing blanks of a pattern count", "select count(*) from Conf where nome like 'ana '", "0", "LIKE");
    row("a comparison is no value", "select 'ab' < 'b'", "Msg 102: Incorrect syntax near '<'.", "Expressions; Comparison operators");
    row("LIKE is no value", "select nome like 'a%' from Conf", "Msg 156", "Expressions; LIKE");
    row("a value is no condition", "select nome from Conf where cod", "Msg 4145", "WHERE; Database engine errors 4000-4999");
    row("a value is no condition in a CASE", "select CASE WHEN cod THEN 1 END from Conf", "Msg 4145", "CASE");
    row("a column set twice", "update Conf set cod = 1, cod = 2 where id = 99", "Msg 264", "UPDATE; Database engine errors 0-999");
    row("a column listed twice", "insert into Conf (cod, cod) values (1, 2)", "Msg 264", "INSERT; Database engine errors 0-999");
    row("values that do not match the table", "insert into Conf values ('x', 1)",
        "Msg 213: Column name or number of supplied values does not match table definition.", "INSERT; Database engine errors 0-999");
    row("ORDER BY in a derived table without TOP", "select x.cod from (select cod from Conf order by cod) x", "Msg 1033", "SELECT - ORDER BY");
    row("ORDER BY in a subquery with TOP", "select (select top 1 cod from Conf order by cod desc)", "9", "SELECT - ORDER BY; TOP");
    row("a negative TOP", "select top (-1) cod from Conf", "Msg 1014: A TOP N or FETCH rows count value may not be negative.", "TOP");
    row("TOP 0", "select top 0 cod from Conf", "", "TOP");
    row("a constant in ORDER BY", "select nome from Conf order by 'x'",
        "Msg 408: A constant expression was encountered in the ORDER BY list, position 1.", "SELECT - ORDER BY");
    row("a constant in GROUP BY", "select count(*) from Conf group by 'x'",
        "Msg 164: Each GROUP BY expression must contain at least one column that is not an outer reference.", "SELECT - GROUP BY");
    row("a derived table with a column twice", "select a from (select 1 as a, 2 as a) x",
        "Msg 8156: The column 'a' was specified multiple times for 'x'.", "FROM (Transact-SQL); Database engine errors 8000-8999");
    row("aggregate inside COALESCE makes a grouped query", "select nome, COALESCE(SUM(cod), 0) from Conf",
        "Msg 8120: Column 'Conf.nome' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.",
        "SELECT - GROUP BY");
    row("aggregate inside COALESCE in where", "select nome from Conf where COALESCE(COUNT(*), 0) > 1", "Msg 147", "Database engine errors 0-999");
    row("aggregate in an UPDATE's set list", "update Conf set cod = MAX(cod)",
        "Msg 157: An aggregate may not appear in the set list of an UPDATE statement.", "Database engine errors 0-999");
    row("text compares only with LIKE and IS NULL", "select count(*) from Conf where CAST(nome AS text) = 'ana'",
        "Msg 402: The data types text and varchar are incompatible in the equal to operator.", "ntext, text, and image; Comparison operators");
    row("text is not sorted", "select count(*) from Conf group by CAST(nome AS text)",
        "Msg 306: The text, ntext, and image data types cannot be compared or sorted, except when using IS NULL or LIKE operator.", "ntext, text, and image");
    row("text has no maximum", "select MAX(CAST(nome AS text)) from Conf", "Msg 8117: Operand data type text is invalid for max operator.", "MAX");
    row("text with LIKE", "select count(*) from Conf where CAST(nome AS text) like 'ana'", "2", "ntext, text, and image; LIKE");
    row("aggregate in where", "select nome from Conf where count(*) > 1",
        "Msg 147: An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a select list, and the column being aggregated is an outer reference.",
        "Database engine errors 0-999");
    row("aggregate in a where subquery", "select nome from Conf where cod = (select max(cod) from Conf)", "ana", "Subqueries");
    row("aggregate of an aggregate", "select SUM(COUNT(*)) from Conf",
        "Msg 130: Cannot perform an aggregate function on an expression containing an aggregate or a subquery.", "Database engine errors 0-999");
    row("aggregate of a subquery", "select MAX((select 1)) from Conf",
        "Msg 130: Cannot perform an aggregate function on an expression containing an aggregate or a subquery.", "Database engine errors 0-999");
    row("aggregate in group by", "select count(*) from Conf group by count(*)",
        "Msg 144: Cannot use an aggregate or a subquery in an expression used for the group by list of a GROUP BY clause.", "Database engine errors 0-999");
}

void TestEmbeddedConformance::queryRules()
{
    check();
}

// --- constructs the engine refuses --------------------------------------------------------------
void TestEmbeddedConformance::refusals_data()
{
    columns();
    row("OVER", "select row_number() over (order by id) from Conf",
        "Msg 0: OVER is not supported by the embedded engine (line 1, column 21).", "SELECT - OVER clause");
    row("OVER on an aggregate", "select count(*) over () from Conf",
        "Msg 0: OVER is not supported by the embedded engine (line 1, column 17).", "SELECT - OVER clause");
    row("OFFSET FETCH", "select id from Conf order by id offset 1 rows fetch next 1 rows only",
        "Msg 0: OFFSET ... FETCH is not supported by the embedded engine (line 1, column 33).", "SELECT - ORDER BY");
    row("INTERSECT", "select id from Conf intersect select id from Conf",
        "Msg 0: INTERSECT is not supported by the embedded engine (line 1, column 21).", "Set Operators - EXCEPT and INTERSECT");
    row("EXCEPT", "select id from Conf except select id from Conf",
        "Msg 0: EXCEPT is not supported by the embedded engine (line 1, column 21).", "Set Operators - EXCEPT and INTERSECT");
    row("COLLATE in an expression", "select nome collate Latin1_General_CS_AS from Conf",
        "Msg 0: COLLATE is not supported by the embedded engine (line 1, column 13).", "COLLATE");
    row("COLLATE of another collation on a column", "create table Outra (a varchar(5) collate Latin1_General_CS_AS)",
        "Msg 0: COLLATE is not supported by the embedded engine (line 1, column 34).", "COLLATE");
    row("DATALENGTH", "select DATALENGTH(nome) from Conf",
        "Msg 0: The function DATALENGTH is not supported by the embedded engine (line 1, column 8).", "DATALENGTH");
    row("uniqueidentifier", "create table Guid (g uniqueidentifier)",
        "Msg 0: The data type uniqueidentifier is not supported by the embedded engine (line 1, column 22).", "uniqueidentifier");
    row("datetime2", "select CAST('20190101' AS datetime2)",
        "Msg 0: The data type datetime2 is not supported by the embedded engine (line 1, column 27).", "datetime2");
    row("time", "select CAST('10:00' AS time)",
        "Msg 0: The data type time is not supported by the embedded engine (line 1, column 24).", "time");
    row("a character of no code page 1252 in a literal without N", "select 'a中'",
        "Msg 0: A character outside code page 1252 in a literal without N is not supported by the embedded engine (line 1, column 8).",
        "char and varchar (code page of the collation)");
    row("the same character in an N literal", "select N'a中'", "a中", "nchar and nvarchar");
    row("binary constant", "select 0x1A", "Msg 0: A binary constant is not supported by the embedded engine (line 1, column 8).", "binary and varbinary; Constants");
    row("a whole number of more digits than a double holds", "select 9007199254740993",
        "Msg 0: A number of more than 15 significant digits is not supported by the embedded engine (line 1, column 8).", "decimal and numeric");
    row("OUTPUT clause", "insert into Conf (nome) output inserted.id values ('x')",
        "Msg 0: OUTPUT clause is not supported by the embedded engine (line 1, column 25).", "OUTPUT clause");
    row("compound assignment", "update Conf set cod += 1", "Msg 0: A compound assignment (+=) is not supported by the embedded engine (line 1, column 21).",
        "+= (Add Assignment)");
    row("computed column", "create table Calc (a int, b as a * 2)", "Msg 0: A computed column is not supported by the embedded engine (line 1, column 29).",
        "CREATE TABLE (computed columns)");
    row("@@ROWCOUNT", "select @@ROWCOUNT",
        "Msg 0: The variable @@ROWCOUNT is not supported by the embedded engine (line 1, column 8).", "@@ROWCOUNT");
    row("datetime to a number", "select CAST(CAST('20190803' AS datetime) AS int)",
        "Msg 0: Converting datetime to int is not supported by the embedded engine (line 1, column 8).", "CAST and CONVERT");
    row("date to a number", "select CAST(CAST('20190803' AS date) AS int)",
        "Msg 529: Explicit conversion from data type date to int is not allowed.", "CAST and CONVERT (implicit conversions table)");
    row("a Hijri style", "select CONVERT(varchar(30), CAST('20190803' AS datetime), 130)",
        "Msg 0: CONVERT style 130 of datetime is not supported by the embedded engine (line 1, column 8).", "CAST and CONVERT");
    row("decimal identity", "create table DecId (id decimal(10,0) identity, a int)",
        "Msg 0: A decimal IDENTITY column is not supported by the embedded engine (line 1, column 21).", "IDENTITY (Property)");
    row("SYSDATETIME", "select SYSDATETIME()",
        "Msg 0: The function SYSDATETIME is not supported by the embedded engine (line 1, column 8).", "SYSDATETIME (datetime2)");
    row("IIF", "select IIF(cod > 1, 'y', 'n') from Conf",
        "Msg 0: The function IIF is not supported by the embedded engine (line 1, column 8).", "Logical functions - IIF");
    row("ROLLUP", "select nome, count(*) from Conf group by rollup(nome)",
        "Msg 0: ROLLUP is not supported by the embedded engine (line 1, column 42).", "SELECT - GROUP BY");
    row("PIVOT", "select * from Conf pivot (max(cod) for nome in ([ana])) p",
        "Msg 0: PIVOT is not supported by the embedded engine (line 1, column 20).", "FROM - Using PIVOT and UNPIVOT");
    row("a column alias list", "select x.c from (select cod from Conf) x(c)",
        "Msg 0: A column alias list is not supported by the embedded engine (line 1, column 41).", "FROM (Transact-SQL)");
    row("TRY_CAST", "select TRY_CAST('1' AS int)",
        "Msg 0: The function TRY_CAST is not supported by the embedded engine (line 1, column 8).", "TRY_CAST");
    row("a number of more digits than a double holds", "select 1234567890.123456789",
        "Msg 0: A number of more than 15 significant digits is not supported by the embedded engine (line 1, column 8).", "decimal and numeric");
}

void TestEmbeddedConformance::refusals()
{
    check();
}

// --- identity and keys --------------------------------------------------------------------------
// --- UPDATE reads every row as it was before the statement ------------------------------------
// Each row makes its own table, changes it and reads it back in one batch.
void TestEmbeddedConformance::updateReads_data()
{
    columns();
    row("set to the category's average", "create table UpAvg (id int primary key, cat int, price money);"
        " insert into UpAvg values (1, 1, 10), (2, 1, 20), (3, 1, 60), (4, 2, 5);"
        " update UpAvg set price = (select AVG(b.price) from UpAvg b where b.cat = UpAvg.cat);"
        " select id, price from UpAvg order by id",
        "1|30;2|30;3|30;4|5", "UPDATE (Transact-SQL); Subqueries");
    row("shift to the predecessor's value", "create table UpShift (id int primary key, v int);"
        " insert into UpShift values (1, 10), (2, 20), (3, 30);"
        " update UpShift set v = ISNULL((select b.v from UpShift b where b.id = UpShift.id - 1), 0);"
        " select id, v from UpShift order by id",
        "1|0;2|10;3|20", "UPDATE (Transact-SQL); Subqueries");
    row("exists over the same table", "create table UpExists (id int primary key, cat int);"
        " insert into UpExists values (1, 1), (2, 1), (3, 2);"
        " update UpExists set cat = 3 where not exists (select * from UpExists b where b.cat = 3 and b.id < UpExists.id);"
        " select id, cat from UpExists order by id",
        "1|3;2|3;3|3", "UPDATE (Transact-SQL); EXISTS");
    row("set list and where read the same rows", "create table UpBoth (id int primary key, v int);"
        " insert into UpBoth values (1, 1), (2, 2), (3, 3);"
        " update UpBoth set v = (select SUM(b.v) from UpBoth b) where v < (select MAX(b.v) from UpBoth b);"
        " select id, v from UpBoth order by id",
        "1|6;2|6;3|3", "UPDATE (Transact-SQL); Subqueries");
    row("UPDATE ... FROM the same table", "create table UpFrom (id int primary key, v int);"
        " insert into UpFrom values (1, 10), (2, 20), (3, 30);"
        " update UpFrom set v = b.v from UpFrom join UpFrom b on b.id = UpFrom.id - 1;"
        " select id, v from UpFrom order by id",
        "1|10;2|10;3|20", "UPDATE (Transact-SQL)");
    row("UPDATE ... FROM another table", "create table UpSrc (id int, n int); insert into UpSrc values (1, 5), (3, 7);"
        " create table UpOther (id int primary key, v int); insert into UpOther values (1, 10), (2, 20), (3, 30);"
        " update UpOther set v = s.n from UpSrc s where s.id = UpOther.id;"
        " select id, v from UpOther order by id",
        "1|5;2|20;3|7", "UPDATE (Transact-SQL)");
    row("UPDATE names the alias FROM gives the table", "create table UpAlias (id int primary key, v int); insert into UpAlias values (1, 10), (2, 20);"
        " update p set v = v + s.n from UpAlias p join UpSrc s on s.id = p.id;"
        " select id, v from UpAlias order by id",
        "1|15;2|20", "UPDATE (Transact-SQL)");
    row("UPDATE ... FROM the only reference, under an alias", "create table UpOnly (id int primary key, v int); insert into UpOnly values (1, 10), (3, 30);"
        " update UpOnly set v = p.v + s.n from UpOnly as p join UpSrc s on s.id = p.id where s.n > 5;"
        " select id, v from UpOnly order by id",
        "1|10;3|37", "UPDATE (Transact-SQL)");
    row("UPDATE ... FROM two references under aliases", "update UpFrom set v = 1 from UpFrom a join UpFrom b on b.id = a.id",
        "Msg 8154: The table 'UpFrom' is ambiguous.", "UPDATE (Transact-SQL)");
    row("keys swapped through UPDATE ... FROM", "create table UpMap (old int, new int); insert into UpMap values (1, 2), (2, 1);"
        " create table UpKeyFrom (id int primary key, v varchar(5)); insert into UpKeyFrom values (1, 'a'), (2, 'b'), (3, 'c');"
        " update k set id = m.new from UpKeyFrom k join UpMap m on m.old = k.id;"
        " select id, v from UpKeyFrom order by id",
        "1|b;2|a;3|c", "UPDATE (Transact-SQL); PRIMARY KEY and UNIQUE constraints");
    row("id = id + 1 on a primary key", "create table UpKey (id int primary key, v varchar(5));"
        " insert into UpKey values (1, 'a'), (2, 'b'), (3, 'c');"
        " update UpKey set id = id + 1;"
        " select id, v from UpKey order by id",
        "2|a;3|b;4|c", "UPDATE (Transact-SQL); PRIMARY KEY and UNIQUE constraints");
    row("two unique codes swapped", "create table UpSwap (id int identity, code varchar(5) unique, n int);"
        " insert into UpSwap (code, n) values ('A', 1), ('B', 2), ('C', 3);"
        " update UpSwap set code = CASE code WHEN 'A' THEN 'B' ELSE 'A' END where code in ('A', 'B');"
        " select id, code, n from UpSwap order by id",
        "1|B|1;2|A|2;3|C|3", "UPDATE (Transact-SQL); PRIMARY KEY and UNIQUE constraints");
}

void TestEmbeddedConformance::updateReads()
{
    check();
}

// Rows affected, and uniqueness judged once every row of the statement has changed; a real
// duplicate fails with 2627 or 2601, changes nothing and leaves the rows affected to the
// statements that follow.
void TestEmbeddedConformance::updateOutcomes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("rows");
    // Database engine errors 2000-2999; PRIMARY KEY and UNIQUE constraints; CREATE INDEX.
    QTest::newRow("a subquery over the same table") << QStringLiteral("create table Mk8 (id int primary key, v varchar(5))")
                                                    << QStringLiteral("update Mk8 set v = (select MAX(b.v) from Mk8 b) where id < 3") << QStringLiteral("2")
                                                    << QStringLiteral("1|c;2|c;3|c");
    QTest::newRow("a row FROM joins twice counts once") << QStringLiteral("create table Mk9 (id int primary key, v varchar(5))")
                                                        << QStringLiteral("update Mk9 set v = 'b' from Mk9 join Mk9 s on s.id <> Mk9.id") << QStringLiteral("3")
                                                        << QStringLiteral("1|b;2|b;3|b");
    QTest::newRow("keys moved up by one") << QStringLiteral("create table Mk1 (id int primary key, v varchar(5))")
                                          << QStringLiteral("update Mk1 set id = id + 1") << QStringLiteral("3")
                                          << QStringLiteral("2|a;3|b;4|c");
    QTest::newRow("keys reversed, with a parameter") << QStringLiteral("create table Mk2 (id int primary key, v varchar(5))")
                                                     << QStringLiteral("update Mk2 set id = :step + 3 - id") << QStringLiteral("3")
                                                     << QStringLiteral("1|c;2|b;3|a");
    QTest::newRow("unique index moved") << QStringLiteral("create table Mk3 (id int identity, v varchar(5)); create unique index IxMk3 on Mk3 (v)")
                                        << QStringLiteral("update Mk3 set v = CASE v WHEN 'a' THEN 'c' WHEN 'c' THEN 'a' ELSE v END") << QStringLiteral("3")
                                        << QStringLiteral("1|c;2|b;3|a");
    QTest::newRow("duplicate primary key") << QStringLiteral("create table Mk4 (id int primary key, v varchar(5))")
                                           << QStringLiteral("update Mk4 set id = 2 where v <> 'b'")
                                           << QStringLiteral("Msg 2627: Violation of PRIMARY KEY constraint 'PK_Mk4'.") << QStringLiteral("1|a;2|b;3|c");
    QTest::newRow("duplicate unique code") << QStringLiteral("create table Mk5 (id int identity, v varchar(5) unique)")
                                           << QStringLiteral("update Mk5 set v = 'b' where id = 3")
                                           << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint") << QStringLiteral("1|a;2|b;3|c");
    QTest::newRow("duplicate in a unique index") << QStringLiteral("create table Mk6 (id int, v varchar(5)); create unique index IxMk6 on Mk6 (v)")
                                                 << QStringLiteral("update Mk6 set v = CASE v WHEN 'a' THEN 'b' WHEN 'b' THEN 'c' ELSE 'd' END, id = id * 10 where id <> 2")
                                                 << QStringLiteral("Msg 2601: Cannot insert duplicate key row in object 'dbo.Mk6' with unique index 'IxMk6'.")
                                                 << QStringLiteral("1|a;2|b;3|c");
    QTest::newRow("key moved past NULL") << QStringLiteral("create table Mk7 (id int primary key, v varchar(5) not null)")
                                         << QStringLiteral("update Mk7 set id = id + 1, v = CASE WHEN id = 3 THEN NULL ELSE v END")
                                         << QStringLiteral("Msg 515: Cannot insert the value NULL into column 'v', table 'Pluvet.dbo.Mk7'; column does not allow nulls. UPDATE fails.")
                                         << QStringLiteral("1|a;2|b;3|c");
    // "Unique Constraints and Check Constraints": only one NULL is allowed per column.
    QTest::newRow("a NULL moved into a unique key") << QStringLiteral("create table Mk11 (id int primary key, v varchar(5) unique)")
                                                    << QStringLiteral("update Mk11 set v = CASE v WHEN 'a' THEN 'b' WHEN 'b' THEN NULL ELSE v END") << QStringLiteral("3")
                                                    << QStringLiteral("1|b;2|NULL;3|c");
    QTest::newRow("two NULLs in a unique key") << QStringLiteral("create table Mk12 (id int primary key, v varchar(5) unique)")
                                               << QStringLiteral("update Mk12 set v = NULL where id <> 2")
                                               << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_Mk12_v'. Cannot insert duplicate key in object 'dbo.Mk12'.")
                                               << QStringLiteral("1|a;2|b;3|c");
    // SQLite's rowid has no name left to move the rows by: refused rather than judged row by row.
    QTest::newRow("rowid without a name") << QStringLiteral("create table Mk10 (id int, v varchar(5) unique, rowid int, _rowid_ int, oid int)")
                                          << QStringLiteral("update Mk10 set v = CASE v WHEN 'a' THEN 'b' WHEN 'b' THEN 'a' ELSE v END")
                                          << QStringLiteral("Msg 0: Changing a unique key of a table with columns named rowid, _rowid_ and oid is not supported")
                                          << QStringLiteral("1|a;2|b;3|c");
}

void TestEmbeddedConformance::updateOutcomes()
{
    QFETCH(QString, table);
    QFETCH(QString, update);
    QFETCH(QString, outcome);
    QFETCH(QString, rows);
    const QString name = table.section(QLatin1Char(' '), 2, 2);
    QCOMPARE(runExecute(*m_session, table), QStringLiteral("-1"));
    const QString fill = name == QLatin1String("Mk3") || name == QLatin1String("Mk5")
        ? QStringLiteral("insert into %1 (v) values ('a'), ('b'), ('c')")
        : QStringLiteral("insert into %1 (id, v) values (1, 'a'), (2, 'b'), (3, 'c')");
    QCOMPARE(runExecute(*m_session, fill.arg(name)), QStringLiteral("3"));
    const QString identity = runQuery(*m_session, QStringLiteral("select SCOPE_IDENTITY(), @@IDENTITY"));
    const QString actual = runExecute(*m_session, update, {{QStringLiteral("step"), 1}});
    QVERIFY2(actual.startsWith(outcome), qPrintable(actual));
    QCOMPARE(runQuery(*m_session, QStringLiteral("select SCOPE_IDENTITY(), @@IDENTITY")), identity); // an UPDATE inserts nothing
    QCOMPARE(runQuery(*m_session, QStringLiteral("select id, v from %1 order by id, v").arg(name)), rows);
    // The rows keep their identity values and later statements count their own rows.
    QCOMPARE(runExecute(*m_session, QStringLiteral("update %1 set v = v where id = 2").arg(name)), QStringLiteral("1"));
}

void TestEmbeddedConformance::scopeIdentity()
{
    // "SCOPE_IDENTITY": the last identity value inserted in the scope; NULL when none was.
    auto session = m_server->owner();
    QCOMPARE(runQuery(*session, QStringLiteral("select SCOPE_IDENTITY()")), QStringLiteral("NULL"));
    QCOMPARE(runExecute(*session, QStringLiteral("create table #Semid (a int); create table #Comid (id int identity, a int)")), QStringLiteral("-1"));
    QCOMPARE(runQuery(*session, QStringLiteral("select SCOPE_IDENTITY()")), QStringLiteral("NULL"));
    QCOMPARE(runExecute(*session, QStringLiteral("insert into #Comid (a) values (1), (2)")), QStringLiteral("2"));
    QCOMPARE(runQuery(*session, QStringLiteral("select SCOPE_IDENTITY(), @@IDENTITY")), QStringLiteral("2|2"));
    // A table without an identity column leaves it as it was.
    QCOMPARE(runExecute(*session, QStringLiteral("insert into #Semid (a) values (7)")), QStringLiteral("1"));
    QCOMPARE(runQuery(*session, QStringLiteral("select SCOPE_IDENTITY()")), QStringLiteral("2"));
    // Another connection has its own.
    auto other = m_server->owner();
    QCOMPARE(runQuery(*other, QStringLiteral("select SCOPE_IDENTITY()")), QStringLiteral("NULL"));
}

void TestEmbeddedConformance::failedInsertUsesIdentity()
{
    // "IDENTITY (Property)": values of a failed insert are not reused.
    auto session = m_server->owner();
    QCOMPARE(runExecute(*session, QStringLiteral("create table #Ids (id int identity, c varchar(5) not null unique)")), QStringLiteral("-1"));
    QCOMPARE(runExecute(*session, QStringLiteral("insert into #Ids (c) values ('a')")), QStringLiteral("1"));
    QVERIFY(runExecute(*session, QStringLiteral("insert into #Ids (c) values ('a')")).startsWith(QLatin1String("Msg 2627:")));
    QVERIFY(runExecute(*session, QStringLiteral("insert into #Ids (c) values (NULL)")).startsWith(QLatin1String("Msg 515:")));
    QCOMPARE(runExecute(*session, QStringLiteral("insert into #Ids (c) values ('b')")), QStringLiteral("1"));
    QCOMPARE(runQuery(*session, QStringLiteral("select id, c from #Ids order by id")), QStringLiteral("1|a;4|b"));
    // Rows inserted before the failing one used up theirs too: 5 and 6 ('c', 'd'), 7 the duplicate.
    QVERIFY(runExecute(*session, QStringLiteral("insert into #Ids (c) values ('c'), ('d'), ('a')")).startsWith(QLatin1String("Msg 2627:")));
    QCOMPARE(runExecute(*session, QStringLiteral("insert into #Ids (c) values ('e')")), QStringLiteral("1"));
    QCOMPARE(runQuery(*session, QStringLiteral("select id, c from #Ids order by id")), QStringLiteral("1|a;4|b;8|e"));
}

// --- the ends of the ranges: overflow that SQL Server checks, texts cut before they are built ---
void TestEmbeddedConformance::limits_data()
{
    columns();
    row("smallest bigint divided by -1", "select (CAST(-9223372036 AS bigint) * 1000000000 - 854775808) / -1",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "/ (Divide); int, bigint, smallint, and tinyint");
    row("smallest bigint modulo -1", "select (CAST(-9223372036 AS bigint) * 1000000000 - 854775808) % -1",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "% (Modulus); int, bigint, smallint, and tinyint");
    row("smallest int divided by -1", "select CAST(-2147483648 AS int) / -1",
        "Msg 8115: Arithmetic overflow error converting expression to data type int.", "/ (Divide); int, bigint, smallint, and tinyint");
    row("smallest int modulo -1", "select CAST(-2147483648 AS int) % -1",
        "Msg 8115: Arithmetic overflow error converting expression to data type int.", "% (Modulus); int, bigint, smallint, and tinyint");
    row("a bigint divided by -1 within the range", "select CAST(-9223372036 AS bigint) / -1, CAST(-9223372036 AS bigint) % -1, 7 % -1",
        "9223372036|0|0", "/ (Divide); % (Modulus)");
    row("negating the smallest bigint", "select -(CAST(-9223372036 AS bigint) * 1000000000 - 854775808)",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "- (Negative); int, bigint, smallint, and tinyint");
    row("ABS of the smallest int", "select ABS(CAST(-2147483648 AS int))",
        "Msg 8115: Arithmetic overflow error converting expression to data type int.", "ABS");
    row("ABS of the smallest bigint", "select ABS(CAST(-9223372036 AS bigint) * 1000000000 - 854775808)",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "ABS; int, bigint, smallint, and tinyint");
    row("ABS of the smallest smallint", "select ABS(CAST(-32768 AS smallint))",
        "Msg 8115: Arithmetic overflow error converting expression to data type smallint.", "ABS; int, bigint, smallint, and tinyint");
    row("ABS within the range", "select ABS(CAST(-2147483647 AS int)), ABS(CAST(-32767 AS smallint))", "2147483647|32767", "ABS");
    row("AVG of ints whose sum passes int", "select AVG(x) from (select 2147483647 as x union all select 2147483647) t",
        "Msg 8115: Arithmetic overflow error converting expression to data type int.", "AVG; SUM");
    row("AVG of bigints whose sum passes bigint", "select AVG(x) from (select CAST(9000000000 AS bigint) * 1000000000 as x union all select CAST(9000000000 AS bigint) * 1000000000) t",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "AVG; SUM");
    row("AVG of ints is cut toward zero", "select AVG(x), AVG(-x), AVG(DISTINCT x) from (select 1 as x union all select 2 union all select 2) t", "1|-1|1", "AVG");
    row("ROUND of the largest bigint to tens", "select ROUND(CAST(9223372036 AS bigint) * 1000000000 + 854775807, -1)",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "ROUND; int, bigint, smallint, and tinyint");
    row("ROUND of the largest int to tens", "select ROUND(2147483647, -1)",
        "Msg 8115: Arithmetic overflow error converting expression to data type int.", "ROUND; int, bigint, smallint, and tinyint");
    row("ROUND of a bigint up to 10^19", "select ROUND(CAST(9000000000 AS bigint) * 1000000000, -19)",
        "Msg 8115: Arithmetic overflow error converting expression to data type bigint.", "ROUND; int, bigint, smallint, and tinyint");
    row("ROUND of a large bigint within the range", "select ROUND(CAST(9223372036 AS bigint) * 1000000000 + 854775807, -2), ROUND(CAST(9000000000 AS bigint) * 1000000000, -20)",
        "9223372036854775800|0", "ROUND");
    row("ROUND of money past its range", "select ROUND(CAST(922337203685477 AS money), -1)",
        "Msg 8115: Arithmetic overflow error converting expression to data type money.", "ROUND; money and smallmoney");
    row("ROUND of money within its range", "select ROUND(CAST(922337203685477 AS money), -3)", "922337203685000", "ROUND");
    row("DATEADD of quarters past the int range of months", "select DATEADD(quarter, 1431655766, '20000101')",
        "Msg 517: Adding a value to a 'datetime' column caused an overflow.", "DATEADD");
    row("DATEADD rounded past the last smalldatetime", "select DATEADD(second, 30, CAST('20790606 23:59' AS smalldatetime))",
        "Msg 517: Adding a value to a 'smalldatetime' column caused an overflow.", "DATEADD; smalldatetime");
    row("REPLICATE of a varchar stops at 8000 before it is built", "select LEN(REPLICATE('ab', 2000000000))", "8000", "REPLICATE");
    row("REPLICATE of an nvarchar stops at 4000", "select LEN(REPLICATE(N'ab', 2000000000))", "4000", "REPLICATE");
    row("REPLICATE of a varchar(max) goes on", "select LEN(REPLICATE(CAST('ab' AS varchar(max)), 5000))", "10000", "REPLICATE");
    row("REPLICATE of a varchar(max) past what SQLite holds", "select LEN(REPLICATE(CAST('ab' AS varchar(max)), 2000000000))",
        "Msg 0: A text of more than 1000000000 bytes is not supported by the embedded engine.", "REPLICATE; char and varchar");
    row("LIKE with several sets and wildcards", "select count(*) from Conf where 'aXaYa-b' like '%[a]%[a]%[a]%b' and 'aXaYa' not like '%[a]%[a]%[a]%b'",
        "3", "LIKE");
    row("LIKE with a non-ASCII character and wildcards", "select count(*) from Conf where N'ação de graça' like N'%ç%o%ç%a' and N'ação' not like N'%ç%x'",
        "3", "LIKE");
    row("negative of a tinyint is a smallint", "select -CAST(1 AS tinyint), -CAST(255 AS tinyint), -CAST(0 AS tinyint), -pequeno from Conf where id = 3",
        "-1|-255|0|-3", "- (Negative)");
    row("negative of a tinyint times an int is an int", "select -CAST(200 AS tinyint) * 200", "-40000", "- (Negative); Data type precedence");
    row("negative of a tinyint times a smallint is a smallint", "select -CAST(200 AS tinyint) * CAST(200 AS smallint)",
        "Msg 8115: Arithmetic overflow error converting expression to data type smallint.", "- (Negative); int, bigint, smallint, and tinyint");
    row("negative of a tinyint as text", "select CONVERT(varchar(10), -CAST(255 AS tinyint))", "-255", "- (Negative); CAST and CONVERT");
    row("LIKE of a long text against several sets", "select count(*) from Conf where REPLICATE('a', 300) like '%[a]%[a]%[a]%[a]%b'", "0", "LIKE");
}

void TestEmbeddedConformance::limits()
{
    check();
}

// --- text functions: one character for one, results cut at their type -------------------------
void TestEmbeddedConformance::textFunctions_data()
{
    columns();
    row("UPPER maps one character to one", "select UPPER('straße'), LEN(UPPER(N'straße'))", "STRAßE|6", "UPPER");
    row("LOWER maps one character to one", "select LOWER('STRAßE'), LEN(LOWER(N'\u0130x'))", "straße|2", "LOWER");
    row("UPPER of a varchar stays in its code page", "select UPPER('µÿ')", "µŸ", "UPPER; Collation and Unicode support");
    row("REPLACE of a varchar stops at 8000", "select LEN(REPLACE(REPLICATE('a', 8000), 'a', 'bb'))", "8000", "REPLACE");
    row("REPLACE of an nvarchar stops at 4000", "select LEN(REPLACE(REPLICATE(N'a', 4000), N'a', N'bb'))", "4000", "REPLACE");
    row("REPLACE of a varchar(max) goes on", "select LEN(REPLACE(CAST(REPLICATE('a', 8000) AS varchar(max)), 'a', 'bb'))", "16000", "REPLACE");
    row("REPLACE compares as the collation", "select REPLACE('Abcabc', 'B', 'x')", "Axcaxc", "REPLACE");
    row("COALESCE of NULL constants only", "select COALESCE(NULL, NULL)",
        "Msg 4127: At least one of the arguments to COALESCE must be an expression that is not the NULL constant.", "COALESCE");
    row("COALESCE of a typed NULL", "select COALESCE(NULL, CAST(NULL AS int))", "NULL", "COALESCE");
    row("@@IDENTITY after an insert without an identity column",
        "create table #WithId (id int identity(5,1), a int); create table #NoId (a int);"
        " insert into #WithId (a) values (1); insert into #NoId values (1); select @@IDENTITY, SCOPE_IDENTITY()",
        "NULL|5", "@@IDENTITY; SCOPE_IDENTITY");
    row("negative of a negative", "select - -3, -(-1.5), -(-CAST(2 AS bigint))", "3|1.5|2", "- (Negative)");
}

void TestEmbeddedConformance::textFunctions()
{
    check();
}

void TestEmbeddedConformance::uniqueKeys_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("duplicate");
    QTest::addColumn<QString>("expected");
    // Database engine errors 2000-2999: 2627 names the kind of constraint, 2601 the unique index.
    QTest::newRow("UNIQUE constraint") << QStringLiteral("create table Uk1 (id int identity, c varchar(5) unique); insert into Uk1 (c) values ('a')")
                                       << QStringLiteral("insert into Uk1 (c) values ('a')")
                                       << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint ");
    QTest::newRow("UNIQUE constraint of a table") << QStringLiteral("create table Uk2 (a int, b int, unique (a, b)); insert into Uk2 values (1, 2)")
                                                  << QStringLiteral("insert into Uk2 values (1, 2)")
                                                  << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint ");
    QTest::newRow("PRIMARY KEY") << QStringLiteral("create table Pk1 (a int primary key, c varchar(5) unique); insert into Pk1 values (1, 'x')")
                                 << QStringLiteral("insert into Pk1 values (1, 'y')")
                                 << QStringLiteral("Msg 2627: Violation of PRIMARY KEY constraint ");
    QTest::newRow("unique index") << QStringLiteral("create table Ix1 (a int); create unique index IxA on Ix1 (a); insert into Ix1 values (1)")
                                  << QStringLiteral("insert into Ix1 values (1)")
                                  << QStringLiteral("Msg 2601: Cannot insert duplicate key row in object 'dbo.Ix1' with unique index 'IxA'.");
    // "Unique Constraints and Check Constraints": a UNIQUE constraint allows NULL, but as any value
    // only once per column; rows of a key of several columns are duplicates when equal with their
    // NULLs in the same places (CREATE INDEX: a unique index counts NULL the same way).
    QTest::newRow("UNIQUE constraint with two NULLs") << QStringLiteral("create table UqN1 (id int identity, c int unique); insert into UqN1 (c) values (NULL)")
                                                      << QStringLiteral("insert into UqN1 (c) values (NULL)")
                                                      << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_UqN1_c'. Cannot insert duplicate key in object 'dbo.UqN1'.");
    QTest::newRow("two NULLs inserted together") << QStringLiteral("create table UqN2 (Code varchar(5), unique (code)); insert into UqN2 values ('a')")
                                                 << QStringLiteral("insert into UqN2 values (NULL), ('b'), (NULL)")
                                                 << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_UqN2_Code'. Cannot insert duplicate key in object 'dbo.UqN2'.");
    QTest::newRow("NULLs in the same places of a key of two columns")
        << QStringLiteral("create table UqN3 (a int, b varchar(5), unique (a, b)); insert into UqN3 values (NULL, 'x'), (1, NULL), (NULL, NULL), (1, 'x');"
                          " insert into UqN3 values (2, NULL)")
        << QStringLiteral("insert into UqN3 values (NULL, 'X')")
        << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_UqN3_a_b'. Cannot insert duplicate key in object 'dbo.UqN3'.");
    QTest::newRow("a key of two NULLs twice") << QStringLiteral("create table UqN4 (a int, b int not null, c date, unique (a, b, c)); insert into UqN4 values (NULL, 1, NULL)")
                                              << QStringLiteral("insert into UqN4 values (NULL, 1, NULL)")
                                              << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_UqN4_a_b_c'. Cannot insert duplicate key in object 'dbo.UqN4'.");
    QTest::newRow("unique index with two NULLs") << QStringLiteral("create table IxN1 (a int, b varchar(5)); create unique index IxNA on IxN1 (a, b); insert into IxN1 values (1, NULL)")
                                                 << QStringLiteral("insert into IxN1 values (1, NULL)")
                                                 << QStringLiteral("Msg 2601: Cannot insert duplicate key row in object 'dbo.IxN1' with unique index 'IxNA'.");
    QTest::newRow("a NULL updated into a unique key") << QStringLiteral("create table UqN5 (id int primary key, c int unique); insert into UqN5 values (1, NULL); insert into UqN5 values (2, 5)")
                                                      << QStringLiteral("update UqN5 set c = NULL where id = 2")
                                                      << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_UqN5_c'. Cannot insert duplicate key in object 'dbo.UqN5'.");
    QTest::newRow("UNIQUE constraint of a temporary table with two NULLs")
        << QStringLiteral("create table #UqN6 (c varchar(5) unique); insert into #UqN6 values (NULL)")
        << QStringLiteral("insert into #UqN6 values (NULL)")
        << QStringLiteral("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_#UqN6_c'.");
    // CREATE INDEX: a unique index over rows already equal in its key is not made.
    QTest::newRow("unique index over rows already equal") << QStringLiteral("create table IxDup (a int); insert into IxDup values (1); insert into IxDup values (1)")
                                                          << QStringLiteral("create unique index IxDupA on IxDup (a)")
                                                          << QStringLiteral("Msg 1505: The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 'dbo.IxDup' and the index name 'IxDupA'.");
}

void TestEmbeddedConformance::uniqueKeys()
{
    QFETCH(QString, setup);
    QFETCH(QString, duplicate);
    QFETCH(QString, expected);
    QCOMPARE(runExecute(*m_session, setup), QStringLiteral("1"));
    const QString actual = runExecute(*m_session, duplicate);
    QVERIFY2(actual.startsWith(expected), qPrintable(actual));
}

// --- a "%1" written in a statement is text like any other: no later step fills it in ------------
void TestEmbeddedConformance::percentInText_data()
{
    columns();
    row("percent and digit in string constants", "select '%1', 'a%1b', N'%2%1'", "%1|a%1b|%2%1", "Constants (Transact-SQL)");
    row("LIKE pattern with percent and digit", "select case when 'a1b' like '%1%' then 1 else 0 end, case when 'a2b' like '%1%' then 1 else 0 end",
        "1|0", "LIKE");
    row("LIKE against UPPER of a pattern with percent and digit",
        "select count(*) from (select 'a1b' as n union all select 'xyz') t where UPPER(n) like UPPER('%1%')", "1", "LIKE; UPPER");
    row("REPLACE with percent and digit in every argument", "select REPLACE('10%1 off', '%1', '%2')", "10%2 off", "REPLACE");
    row("DATEDIFF of a text with percent and digit", "select DATEDIFF(d, '%1', '20200105')",
        "Msg 241: Conversion failed when converting date and/or time from character string.", "DATEDIFF; datetime");
    row("text with percent and digit cut to a shorter type", "select CAST(n AS varchar(3)) from (select 'x%1yz' as n) t", "x%1", "CAST and CONVERT");
    row("whole-number arithmetic over a text with percent and digit", "select -LEN('%1'), LEN('%1') + 1, LEN('%1') % 2", "-2|3|0", "+ (Addition); % (Modulus)");
    row("decimal arithmetic over a text with percent and digit", "select CONVERT(varchar(10), LEN('%1') * 1.5), CONVERT(varchar(10), ROUND(LEN('%1') * 1.25, 1))",
        "3.0|2.50", "* (Multiplication); ROUND");
    row("aggregates over a text with percent and digit", "select SUM(LEN(n)), AVG(LEN(n)), MAX(n) from (select '%1' as n union all select 'a%2') t",
        "5|2|a%2", "SUM; AVG; MAX");
    row("days added to a date by a text with percent and digit", "select CONVERT(varchar(8), CAST('20200101' AS datetime) + LEN(nome + '%1'), 112) from Conf where id = 1",
        "20200106", "+ (Addition); CAST and CONVERT");
    row("duplicate key in a table whose name holds percent and digit",
        "create table [u%1] (id int identity, a int unique); insert into [u%1] (a) values (1); insert into [u%1] (a) values (1)",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_u%1_a'. Cannot insert duplicate key in object 'dbo.u%1'.",
        "Database engine errors 2000-2999; CREATE TABLE");
    row("identity seed of a table whose name holds percent and digit",
        "create table [s%1] (id int identity(5,1), a int); insert into [s%1] (a) values (1); select id from [s%1]", "5", "CREATE TABLE (IDENTITY)");
    row("refused function whose name holds percent and digit", "select dbo.[f%1](1)",
        "Msg 0: A user-defined function (dbo.f%1) is not supported by the embedded engine (line 1, column 8).", "CREATE FUNCTION");
}

void TestEmbeddedConformance::percentInText()
{
    check();
}

// --- a batch after an error: the error ends its statement, or the batch --------------------------
// Each row runs its batch on a connection of its own, after a setup batch, and reads the table
// back. The batch's first error is the one returned.
void TestEmbeddedConformance::batchErrors_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("page");
    auto row = [](const char *name, const char *setup, const char *batch, const char *expected, const char *rows, const char *page) {
        QTest::newRow(name) << QString::fromUtf8(setup) << QString::fromUtf8(batch) << QString::fromUtf8(expected) << QString::fromUtf8(rows)
                            << QString::fromUtf8(page);
    };
    row("a duplicate key ends only its statement", "create table Bq (a int primary key)",
        "insert into Bq values (1); insert into Bq values (1); insert into Bq values (2)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_Bq'. Cannot insert duplicate key in object 'dbo.Bq'.", "1;2",
        "Batches; Database engine errors 2000-2999");
    row("a duplicate in a unique index ends only its statement", "create table Bix (a int); create unique index IxBix on Bix (a)",
        "insert into Bix values (1); insert into Bix values (1), (3); insert into Bix values (2)", "Msg 2601", "1;2",
        "Batches; CREATE INDEX");
    row("a NULL into NOT NULL ends only its statement", "create table Bnn (a int not null)",
        "insert into Bnn values (1); insert into Bnn values (NULL); insert into Bnn values (2)", "Msg 515", "1;2",
        "Batches; Database engine errors 0-999");
    row("a text too long ends only its statement", "create table Btr (a varchar(3))",
        "insert into Btr values ('abc'); insert into Btr values ('abcd'); insert into Btr values ('de')", "Msg 8152", "abc;de",
        "SET ANSI_WARNINGS; Batches");
    row("an arithmetic overflow ends only its statement", "create table Bov (a int)",
        "insert into Bov values (1); insert into Bov select 2147483647 + 1; update Bov set a = a + 1", "Msg 8115", "2",
        "SET ARITHABORT");
    row("divide by zero ends only its statement", "create table Bdz (a int)",
        "insert into Bdz values (1); select 1 / 0; insert into Bdz values (2)", "Msg 8134: Divide by zero error encountered.", "1;2",
        "SET ARITHABORT");
    row("a conversion error ends the batch", "create table Bcv (a int)",
        "insert into Bcv values (1); insert into Bcv values ('x'); insert into Bcv values (2)",
        "Msg 245: Conversion failed when converting the varchar value 'x' to data type int.", "1",
        "Batches; SET XACT_ABORT; CAST and CONVERT");
    row("a missing table ends the batch", "create table Bmt (a int)",
        "insert into Bmt values (1); insert into BmtMissing values (1); insert into Bmt values (2)", "Msg 208", "1",
        "Batches; Database engine errors 0-999");
    row("a syntax error runs none of the batch", "create table Bsx (a int)",
        "insert into Bsx values (1); insert into Bsx valuez (2)", "Msg 102", "",
        "Batches");
    row("XACT_ABORT ON ends the batch at a duplicate key", "create table Bxa (a int primary key)",
        "set xact_abort on; insert into Bxa values (1); insert into Bxa values (1); insert into Bxa values (2)", "Msg 2627", "1",
        "SET XACT_ABORT");
    row("XACT_ABORT OFF again", "create table Bxo (a int primary key)",
        "set xact_abort on; set xact_abort off; insert into Bxo values (1); insert into Bxo values (1); insert into Bxo values (2)", "Msg 2627", "1;2",
        "SET XACT_ABORT");
    row("the first of several errors is returned", "create table Bfe (a int primary key, b int not null)",
        "insert into Bfe values (1, 1); insert into Bfe values (1, 1); insert into Bfe values (2, NULL); insert into Bfe values (3, 3)",
        "Msg 2627", "1|1;3|3", "Batches");
}

void TestEmbeddedConformance::batchErrors()
{
    QFETCH(QString, setup);
    QFETCH(QString, batch);
    QFETCH(QString, expected);
    QFETCH(QString, rows);
    QFETCH(QString, page);
    auto session = m_server->owner();
    QCOMPARE(runExecute(*session, setup), QStringLiteral("-1"));
    const QString actual = runExecute(*session, batch);
    QVERIFY2(sameOutcome(actual, expected),
             qPrintable(QStringLiteral("%1\n   got:      %2\n   expected: %3\n   (page: %4)").arg(batch, actual, expected, page)));
    const QString table = setup.section(QLatin1Char(' '), 2, 2);
    QCOMPARE(runQuery(*session, QStringLiteral("select * from ") + table + QStringLiteral(" order by 1")), rows);
}

// --- date parts: weekday as w, microseconds and nanoseconds of a datetime -----------------------
void TestEmbeddedConformance::dateParts_data()
{
    columns();
    row("weekday written w in DATEPART", "select DATEPART(w, '20200101'), DATEPART(dw, '20200101'), DATEPART(weekday, '20200105')", "4|4|1",
        "DATEPART; DATEADD (weekday: dw, w)");
    row("weekday written w in DATEADD", "select DATEADD(w, 2, '20200101'), DATEADD(dw, -1, '20200101')",
        "2020-01-03 00:00:00.000|2019-12-31 00:00:00.000", "DATEADD");
    row("microseconds of a datetime", "select DATEPART(mcs, CAST('20200101 10:00:00.123' AS datetime)), DATEPART(microsecond, CAST('20200101 10:00:00.997' AS datetime))",
        "123000|997000", "DATEPART");
    row("nanoseconds of a datetime", "select DATEPART(ns, CAST('20200101 10:00:00.123' AS datetime)), DATEPART(nanosecond, CAST('20200101' AS datetime))",
        "123000000|0", "DATEPART");
    row("microseconds added to a datetime", "select DATEADD(mcs, 1, CAST('20200101' AS datetime))",
        "Msg 9810: The datepart microsecond is not supported by date function dateadd for data type datetime.", "DATEADD (Fractional seconds precision)");
    row("nanoseconds added to a smalldatetime", "select DATEADD(nanosecond, 1, CAST('20200101' AS smalldatetime))",
        "Msg 9810: The datepart nanosecond is not supported by date function dateadd for data type smalldatetime.", "DATEADD (Fractional seconds precision)");
    row("DATEDIFF in microseconds and nanoseconds", "select DATEDIFF(mcs, '20200101', '20200101 00:00:01.5'), DATEDIFF(nanosecond, '20200101 00:00:00.997', '20200101 00:00:01')",
        "1500000|3000000", "DATEDIFF");
    row("DATEDIFF in microseconds up to int", "select DATEDIFF(microsecond, '20200101', '20200101 00:35:47.483')", "2147483000", "DATEDIFF");
    row("DATEDIFF in microseconds past int", "select DATEDIFF(microsecond, '20200101', '20200101 00:35:47.487')",
        "Msg 535: The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is too large."
        " Try to use datediff with a less precise datepart.", "DATEDIFF");
    row("DATEDIFF in nanoseconds past int", "select DATEDIFF(ns, '20200101', '20200101 00:00:03')", "Msg 535", "DATEDIFF");
    row("DATEDIFF in nanoseconds across years", "select DATEDIFF(ns, '17530101', '99991231')", "Msg 535", "DATEDIFF");
}

void TestEmbeddedConformance::dateParts()
{
    check();
}

// --- money's own overflow, statements nested too deeply -----------------------------------------
void TestEmbeddedConformance::moneyAndNesting_data()
{
    columns();
    row("ROUND of smallmoney is money", "select ROUND(CAST(-214748.3648 AS smallmoney), -3), ROUND(CAST(214748.3647 AS smallmoney), -1)",
        "-215000|214750", "ROUND (return types)");
    row("money sum past money", "select $900000000000000 + $900000000000000",
        "Msg 8115: Arithmetic overflow error converting expression to data type money.", "money and smallmoney; Database engine errors 8000-8999");
    row("money product past money", "select CAST(900000000000000 AS money) * 100",
        "Msg 8115: Arithmetic overflow error converting expression to data type money.", "money and smallmoney; Data type precedence");
    // SQLite's parser takes about fifty levels of nested operators; the engine's own, 256 levels.
    const QByteArray operators = "select " + QByteArray(300, '~') + "1";
    row("operators nested past what SQLite parses", operators.constData(),
        "Msg 0: A statement nested this deeply is not supported by the embedded engine.", "Database engine errors 0-999 (191)");
    const QByteArray parentheses = "select " + QByteArray(300, '(') + "1" + QByteArray(300, ')');
    row("parentheses nested past the engine's parser", parentheses.constData(),
        "Msg 0: A statement nested this deeply is not supported by the embedded engine.", "Database engine errors 0-999 (191)");
    const QByteArray shallow = "select " + QByteArray(100, '(') + "1" + QByteArray(100, ')');
    row("parentheses nested a hundred deep", shallow.constData(), "1", "Expressions");
}

void TestEmbeddedConformance::moneyAndNesting()
{
    check();
}

// --- identity values: the seed is the first value, the type's range holds -----------------------
void TestEmbeddedConformance::identities_data()
{
    columns();
    row("a seed of 0 is the first value", "create table IdZero (id int identity(0,1), a int); insert into IdZero (a) values (1); insert into IdZero (a) values (2);"
        " select id from IdZero order by id", "0;1", "IDENTITY (Property)");
    row("a negative seed is the first value", "create table IdMinus (id int identity(-1,1), a int); insert into IdMinus (a) values (1);"
        " insert into IdMinus (a) values (2); insert into IdMinus (a) values (3); select SCOPE_IDENTITY(), min(id), max(id), count(*) from IdMinus",
        "1|-1|1|3", "IDENTITY (Property); SCOPE_IDENTITY");
    row("a negative seed with several rows in one insert", "create table IdRows (id int identity(-2,1), a int); insert into IdRows (a) values (1), (2), (3), (4);"
        " select id, a from IdRows order by id", "-2|1;-1|2;0|3;1|4", "IDENTITY (Property)");
    row("a negative seed in an INSERT ... SELECT", "create table IdSelect (id smallint identity(-3,1), a int); insert into IdSelect (a) select cod from Conf order by cod;"
        " select id, a from IdSelect order by id", "-3|5;-2|7;-1|9", "IDENTITY (Property); INSERT");
    row("numbering goes on below 1 after every row is deleted", "create table IdEmptied (id int identity(-5,1), a int); insert into IdEmptied (a) values (1), (2);"
        " delete from IdEmptied; insert into IdEmptied (a) values (3); select id, a from IdEmptied", "-3|3", "IDENTITY (Property); DELETE");
    row("DEFAULT VALUES with a negative seed", "create table IdDefault (id int identity(-1,1), a int default 7); insert into IdDefault default values;"
        " insert into IdDefault default values; select id, a from IdDefault order by id", "-1|7;0|7", "IDENTITY (Property); INSERT");
    row("a row refused below 1", "create table IdRefused (id int identity(-5,1), c varchar(5) unique); insert into IdRefused (c) values ('a');"
        " insert into IdRefused (c) values ('a')",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_IdRefused_c'. Cannot insert duplicate key in object 'dbo.IdRefused'.", "IDENTITY (Property)");
    row("the refused row used up its value below 1", "insert into IdRefused (c) values ('b'); select id, c from IdRefused order by id",
        "-5|a;-3|b", "IDENTITY (Property)");
    row("a seed of 0 in a temporary table", "create table #IdTemp (id int identity(0,1), a int); insert into #IdTemp (a) values (1); select id from #IdTemp",
        "0", "IDENTITY (Property)");
    row("int identity past its maximum", "create table IdMaxInt (id int identity(2147483647,1), a int); insert into IdMaxInt (a) values (1); insert into IdMaxInt (a) values (2)",
        "Msg 8115: Arithmetic overflow error converting IDENTITY to data type int.", "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("the int row past the maximum is not stored", "select id, a from IdMaxInt", "2147483647|1", "IDENTITY (Property)");
    row("tinyint identity past its maximum", "create table IdMaxTiny (id tinyint identity(255,1), a int); insert into IdMaxTiny (a) values (1); insert into IdMaxTiny (a) values (2)",
        "Msg 8115: Arithmetic overflow error converting IDENTITY to data type tinyint.", "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("smallint identity past its maximum", "create table IdMaxSmall (id smallint identity(32767,1), a int); insert into IdMaxSmall (a) values (1); insert into IdMaxSmall (a) values (2)",
        "Msg 8115: Arithmetic overflow error converting IDENTITY to data type smallint.", "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("bigint identity past its maximum", "create table IdMaxBig (id bigint identity(9223372036854775807,1), a int); insert into IdMaxBig (a) values (1); insert into IdMaxBig (a) values (2)",
        "Msg 8115: Arithmetic overflow error converting IDENTITY to data type bigint.", "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("the bigint row past the maximum is not stored", "select id, a from IdMaxBig", "9223372036854775807|1", "IDENTITY (Property)");
    row("rows of one insert past the maximum are none of them stored", "create table IdMaxRows (id tinyint identity(254,1), a int); insert into IdMaxRows (a) values (1), (2), (3)",
        "Msg 8115: Arithmetic overflow error converting IDENTITY to data type tinyint.", "IDENTITY (Property); INSERT");
    row("no row of the refused insert is stored", "select count(*) from IdMaxRows", "0", "IDENTITY (Property)");
    row("an increment other than 1", "create table IdStep (id int identity(10,-1), a int)",
        "Msg 0: An IDENTITY increment other than 1 is not supported by the embedded engine.", "IDENTITY (Property)");
}

void TestEmbeddedConformance::identities()
{
    check();
}

// --- the rows of a VALUES list are typed together, as a UNION ALL -------------------------------
void TestEmbeddedConformance::valuesTyping_data()
{
    columns();
    row("a text and a number in one column of several rows", "create table Tv (a int, b char); insert into Tv values (1, 'a'), (2, 1)",
        "Msg 245: Conversion failed when converting the varchar value 'a' to data type int.", "Table Value Constructor (Data types)");
    row("no row of the refused VALUES list is stored", "select count(*) from Tv", "0", "Table Value Constructor");
    row("a whole number beside a decimal in a text column", "create table TvText (v varchar(10)); insert into TvText values (1), (2.50); select v from TvText order by v",
        "1.00;2.50", "Table Value Constructor (Data types); Data type precedence");
    row("a text that is no number beside a decimal", "create table TvNum (v varchar(10)); insert into TvNum values ('abc'), (1.5)",
        "Msg 8114: Error converting data type varchar to numeric.", "Table Value Constructor (Data types)");
    row("a text past the decimal of the other rows", "create table TvWide (v varchar(10)); insert into TvWide values (CAST(1 AS decimal(3,2))), ('12345.6')",
        "Msg 8115: Arithmetic overflow error converting varchar to data type numeric.", "Table Value Constructor (Data types)");
    row("NULL beside a decimal", "create table TvNull (v varchar(10)); insert into TvNull values (NULL), (2.5), (3); select v from TvNull order by v",
        "NULL;2.5;3.0", "Table Value Constructor (Data types)");
    row("one row keeps its own type", "create table TvOne (v varchar(10)); insert into TvOne values (1); select v from TvOne", "1", "INSERT");
    row("the same rows as a UNION ALL", "create table TvUnion (v varchar(10)); insert into TvUnion select 1 union all select 2.50; select v from TvUnion order by v",
        "1.00;2.50", "Table Value Constructor (Data types); UNION");
}

void TestEmbeddedConformance::valuesTyping()
{
    check();
}

// --- constraint names: the user's name in messages, sysobjects and OBJECT_ID ------------------
void TestEmbeddedConformance::constraintNames_data()
{
    columns();
    row("a named primary key of a column", "create table CnPk (a int constraint PK_Mine primary key, b int); insert into CnPk values (1, 1); insert into CnPk values (1, 2)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_Mine'. Cannot insert duplicate key in object 'dbo.CnPk'.", "CREATE TABLE; Database engine errors 2000-2999");
    row("a named unique constraint of two columns", "create table CnUq (a int, b int, constraint UQ_x unique (a, b)); insert into CnUq values (1, 2); insert into CnUq values (1, 2)",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_x'. Cannot insert duplicate key in object 'dbo.CnUq'.", "CREATE TABLE; Database engine errors 2000-2999");
    row("a named unique constraint met by an UPDATE", "insert into CnUq values (1, 3); update CnUq set b = 2 where b = 3",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_x'. Cannot insert duplicate key in object 'dbo.CnUq'.", "CREATE TABLE; UPDATE");
    row("a named primary key of the table", "create table CnPk2 (a int, b int, constraint PK_Two primary key (a, b)); insert into CnPk2 values (1, 2); insert into CnPk2 values (1, 2)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_Two'. Cannot insert duplicate key in object 'dbo.CnPk2'.", "CREATE TABLE");
    row("a named primary key beside an identity", "create table CnPk3 (id int identity, code varchar(5) constraint PK_Code primary key); insert into CnPk3 (code) values ('a');"
        " insert into CnPk3 (code) values ('a')",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_Code'. Cannot insert duplicate key in object 'dbo.CnPk3'.", "CREATE TABLE; IDENTITY (Property)");
    row("a named unique constraint and NULL", "create table CnUqN (c int constraint UQ_c unique); insert into CnUqN values (NULL); insert into CnUqN values (NULL)",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_c'. Cannot insert duplicate key in object 'dbo.CnUqN'.", "CREATE TABLE; Unique Constraints and Check Constraints");
    row("sysobjects lists the constraints", "select name, xtype, type from sysobjects where name in ('PK_Mine', 'UQ_x', 'CnPk') order by name",
        "CnPk|U |U ;PK_Mine|PK|K ;UQ_x|UQ|K ", "sys.sysobjects");
    row("sysobjects names the table of a constraint", "select t.name from sysobjects c join sysobjects t on t.id = c.parent_obj where c.name = 'PK_Mine'",
        "CnPk", "sys.sysobjects");
    row("OBJECT_ID finds a constraint", "select case when OBJECT_ID('PK_Mine') = (select id from sysobjects where name = 'PK_Mine') then 1 else 0 end,"
        " case when OBJECT_ID('dbo.UQ_x') is null then 0 else 1 end, OBJECT_ID('PK_None')", "1|1|NULL", "OBJECT_ID");
    row("OBJECT_ID with an object type", "select case when OBJECT_ID('PK_Mine', 'PK') is null then 0 else 1 end, OBJECT_ID('PK_Mine', 'U'),"
        " case when OBJECT_ID('CnPk', 'U') is null then 0 else 1 end, OBJECT_ID('CnPk', 'PK'), OBJECT_ID('UQ_x', 'PK')",
        "1|NULL|1|NULL|NULL", "OBJECT_ID");
    row("OBJECT_ID of a name in another schema", "select OBJECT_ID('outro.PK_Mine'), OBJECT_ID('outro.CnPk'), OBJECT_ID('outro.PK_Mine', 'PK')",
        "NULL|NULL|NULL", "OBJECT_ID");
    row("a second table reusing a constraint's name", "create table CnAgain (a int constraint PK_Mine primary key)",
        "Msg 2714: There is already an object named 'PK_Mine' in the database.", "Database engine errors 2000-2999");
    row("the refused table is not made", "select OBJECT_ID('CnAgain')", "NULL", "Database engine errors 2000-2999");
    row("a unique constraint reusing a constraint's name", "create table CnAgain (a int, b int, constraint UQ_x unique (a))",
        "Msg 2714: There is already an object named 'UQ_x' in the database.", "Database engine errors 2000-2999");
    row("a constraint named as a table", "create table CnAgain (a int constraint Conf primary key)",
        "Msg 2714: There is already an object named 'Conf' in the database.", "Database engine errors 2000-2999");
    row("a table named as a constraint", "create table PK_Mine (a int)",
        "Msg 2714: There is already an object named 'PK_Mine' in the database.", "Database engine errors 2000-2999");
    row("one name for two constraints of a table", "create table CnAgain (a int constraint K_Twice primary key, b int constraint K_Twice unique)",
        "Msg 2714: There is already an object named 'K_Twice' in the database.", "Database engine errors 2000-2999");
    row("a unique constraint naming a column the table lacks", "create table CnMiss (a int, b int, constraint UQ_miss unique (a, c))",
        "Msg 1911: Column name 'c' does not exist in the target table or view.", "CREATE TABLE; Database engine errors 1000-1999");
    row("a unique constraint naming only columns the table lacks", "create table CnMiss (a int, constraint UQ_miss unique (x, y))",
        "Msg 1911: Column name 'x' does not exist in the target table or view.", "CREATE TABLE; Database engine errors 1000-1999");
    row("a table refused for a missing key column is not made", "select OBJECT_ID('CnMiss'), OBJECT_ID('UQ_miss')", "NULL|NULL", "CREATE TABLE; OBJECT_ID");
    row("dropping the table frees its constraints' names", "drop table CnPk; create table CnPkNew (a int constraint PK_Mine primary key);"
        " select t.name from sysobjects c join sysobjects t on t.id = c.parent_obj where c.name = 'PK_Mine'", "CnPkNew", "DROP TABLE; sys.sysobjects");
}

void TestEmbeddedConformance::constraintNames()
{
    check();
}

// --- keys beside an identity, identity seeds, names in a database that does not exist -------
void TestEmbeddedConformance::keysAndNames_data()
{
    columns();
    row("a primary key beside an identity", "create table KnPk (id int identity, a int primary key); insert into KnPk (a) values (1); insert into KnPk (a) values (1)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_KnPk'. Cannot insert duplicate key in object 'dbo.KnPk'.",
        "CREATE TABLE; IDENTITY (Property); Database engine errors 2000-2999");
    row("an update shifting a primary key beside an identity", "insert into KnPk (a) values (2); update KnPk set a = a + 1; select id, a from KnPk order by a",
        "1|2;3|3", "UPDATE; IDENTITY (Property)");
    row("a primary key of two columns beside an identity", "create table KnPk2 (id int identity, a int, b varchar(5), primary key (a, b));"
        " insert into KnPk2 (a, b) values (1, 'x'); update KnPk2 set a = 1; insert into KnPk2 (a, b) values (1, 'X')",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_KnPk2'. Cannot insert duplicate key in object 'dbo.KnPk2'.",
        "CREATE TABLE; IDENTITY (Property); Database engine errors 2000-2999");
    row("a unique constraint beside an identity and a primary key", "create table KnPkUq (id int identity, a int primary key, b int unique);"
        " insert into KnPkUq (a, b) values (1, 1); insert into KnPkUq (a, b) values (2, 1)",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_KnPkUq_b'. Cannot insert duplicate key in object 'dbo.KnPkUq'.",
        "CREATE TABLE; Database engine errors 2000-2999");
    row("the primary key beside an identity after the unique one", "insert into KnPkUq (a, b) values (1, 2)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_KnPkUq'. Cannot insert duplicate key in object 'dbo.KnPkUq'.",
        "CREATE TABLE; Database engine errors 2000-2999");
    row("a named primary key beside an identity is PK in sysobjects", "create table KnPkN (id int identity, a int constraint PK_KnName primary key);"
        " insert into KnPkN (a) values (1); insert into KnPkN (a) values (1)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_KnName'. Cannot insert duplicate key in object 'dbo.KnPkN'.", "CREATE TABLE; IDENTITY (Property)");
    row("sysobjects of a named primary key beside an identity", "select c.xtype, c.type, t.name from sysobjects c join sysobjects t on t.id = c.parent_obj"
        " where c.name = 'PK_KnName'", "PK|K |KnPkN", "sys.sysobjects");
    row("a seed at its type's end is the first value", "create table KnEnd (id tinyint identity(255,1), a int); insert into KnEnd (a) values (1); select id from KnEnd",
        "255", "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("a seed past tinyint's range is refused", "create table KnTiny (id tinyint identity(300,1), a int)",
        "Msg 0: An IDENTITY seed outside the range of its column's type is not supported by the embedded engine (line 1, column 42).",
        "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("a seed below tinyint's range is refused", "create table KnTiny (id tinyint identity(-1,1), a int)",
        "Msg 0: An IDENTITY seed outside the range of its column's type is not supported by the embedded engine (line 1, column 42).",
        "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("a seed past bigint's range is refused", "create table KnTiny (id bigint identity(99999999999999999999,1), a int)",
        "Msg 0: An IDENTITY seed outside the range of its column's type is not supported by the embedded engine (line 1, column 41).",
        "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("a seed of bigint's smallest value is refused", "create table KnTiny (id bigint identity(-9223372036854775808,1), a int)",
        "Msg 0: An IDENTITY seed of bigint's smallest value is not supported by the embedded engine (line 1, column 41).",
        "IDENTITY (Property); int, bigint, smallint, and tinyint");
    row("a seed with a fraction is refused", "create table KnTiny (id int identity(1.5,1), a int)",
        "Msg 0: An IDENTITY seed or increment that is not a whole number is not supported by the embedded engine (line 1, column 38).",
        "IDENTITY (Property)");
    row("a refused seed makes no table", "select OBJECT_ID('KnTiny')", "NULL", "IDENTITY (Property); OBJECT_ID");
    row("OBJECT_ID in a database that does not exist", "select OBJECT_ID('NoSuchDb.dbo.Conf'), OBJECT_ID('NoSuchDb..Conf', 'U'), OBJECT_ID('NoSuchDb.dbo.PK_KnName')",
        "NULL|NULL|NULL", "OBJECT_ID");
    row("a table in a database that does not exist", "select * from NoSuchDb.dbo.Conf", "Msg 208: Invalid object name 'NoSuchDb.dbo.Conf'.",
        "Database engine errors 0-999 (MSSQLSERVER_208)");
    row("a duplicate in a table whose name another database has too", "create database KnOutra; create table KnTwice (a int constraint UQ_KnHere unique);"
        " create table KnOutra.dbo.KnTwice (a int primary key); insert into KnOutra.dbo.KnTwice values (1); insert into KnOutra.dbo.KnTwice values (1)",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_KnTwice'. Cannot insert duplicate key in object 'dbo.KnTwice'.",
        "CREATE TABLE; Database engine errors 2000-2999");
    row("an update in a table whose name another database has too", "insert into KnOutra.dbo.KnTwice values (2); update KnOutra.dbo.KnTwice set a = 1 where a = 2",
        "Msg 2627: Violation of PRIMARY KEY constraint 'PK_KnTwice'. Cannot insert duplicate key in object 'dbo.KnTwice'.",
        "CREATE TABLE; UPDATE; Database engine errors 2000-2999");
    row("the current database's table of that name keeps its own constraint", "insert into KnTwice values (1); insert into KnTwice values (1)",
        "Msg 2627: Violation of UNIQUE KEY constraint 'UQ_KnHere'. Cannot insert duplicate key in object 'dbo.KnTwice'.",
        "CREATE TABLE; Database engine errors 2000-2999");
}

void TestEmbeddedConformance::keysAndNames()
{
    check();
}

QTEST_GUILESS_MAIN(TestEmbeddedConformance)
#include "tst_embedded_conformance.moc"
