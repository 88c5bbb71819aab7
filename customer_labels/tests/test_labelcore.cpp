// The pieces of Dorvik that need neither a window nor a server: its settings, the quantity
// field, the report's pages and their rendering to PDF.
#include "customer_labels/customerlookup.h"
#include "customer_labels/labelreport.h"
#include "customer_labels/labelrun.h"
#include "customer_labels/labelsettings.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "sql/connection.h"
#include "sql/connectionstring.h"
#include "sql/recordset.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using dorvik::ReportElement;
using dorvik::ReportPage;

namespace {

const QStringList kLabelColumns = {
    QStringLiteral("nomcli"),   QStringLiteral("end1"),       QStringLiteral("numero"),  QStringLiteral("ref1"),
    QStringLiteral("documento"), QStringLiteral("obscliente"), QStringLiteral("baidados"), QStringLiteral("cep1"),
    QStringLiteral("fon1"),     QStringLiteral("pais"),       QStringLiteral("SiglaUF"), QStringLiteral("NomeMunic"),
    QStringLiteral("Qtd"),      QStringLiteral("especie")};

// Rows as "select * from #relatorioClienteEtiqueta" returns them; every column "<column> <n>"
// unless overridden.
sql::RecordSet labelRows(int count, const QMap<QString, QVariant> &overrides = {})
{
    QList<sql::Field> fields;
    for (const QString &name : kLabelColumns)
        fields.append(sql::Field{name, sql::FieldType::Text, 70});
    QList<QVariantList> rows;
    for (int n = 1; n <= count; ++n) {
        QVariantList row;
        for (const QString &name : kLabelColumns) {
            if (overrides.contains(name))
                row.append(overrides.value(name));
            else if (name == QStringLiteral("Qtd"))
                row.append(QStringLiteral("%1/%2").arg(n).arg(count));
            else
                row.append(QStringLiteral("%1 %2").arg(name).arg(n));
        }
        rows.append(row);
    }
    return sql::RecordSet(fields, rows);
}

const ReportElement *findElement(const ReportPage &page, const QString &text, int occurrence = 0)
{
    for (const ReportElement &element : page.elements) {
        if (element.kind != ReportElement::Kind::Rule && element.text == text && occurrence-- == 0)
            return &element;
    }
    return nullptr;
}

const ReportElement *findField(const ReportPage &page, const QString &field, int label)
{
    int seen = 0;
    for (const ReportElement &element : page.elements) {
        if (element.kind == ReportElement::Kind::Field && element.field == field && seen++ == label)
            return &element;
    }
    return nullptr;
}

QList<const ReportElement *> rules(const ReportPage &page)
{
    QList<const ReportElement *> found;
    for (const ReportElement &element : page.elements) {
        if (element.kind == ReportElement::Kind::Rule)
            found.append(&element);
    }
    return found;
}

} // namespace

class TestLabelCore : public QObject {
    Q_OBJECT

private slots:
    void settingsRead_data();
    void settingsRead();
    void settingsMissingFile();
    void connectionStringAttributes();
    void connectionStringKeepsValuesApart_data();
    void connectionStringKeepsValuesApart();

    void statementLines_data();
    void statementLines();

    void parseQuantity_data();
    void parseQuantity();
    void quantityText();
    void largestQuantity_data();
    void largestQuantity();

    void pagesPerRowCount_data();
    void pagesPerRowCount();
    void labelPlacesOnSecondPage();
    void valuesCutToTheirSizes();
    void nullsAndQuotesPrintAsStored();

    void pdfHoldsTheLabels();
};

void TestLabelCore::settingsRead_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");

    QTest::newRow("both keys") << "config.ini" << QByteArray("[CONEXAO]\r\nServer=(embedded)\r\nDatabase=Pluvet\r\n")
                               << "(embedded)" << "Pluvet";
    QTest::newRow("names without case") << "Config.INI" << QByteArray("[conexao]\r\nSERVER = LOJA01\\SQL \r\ndatabase=Loja\r\n")
                                        << "LOJA01\\SQL" << "Loja";
    QTest::newRow("keys missing") << "config.ini" << QByteArray("[CONEXAO]\r\nPassword=1\r\n[REDE]\r\nServer=x\r\n")
                                  << "" << "";
    QTest::newRow("other sections only") << "config.ini" << QByteArray("[Parametros]\r\nModelo=1\r\n") << "" << "";
    QTest::newRow("accented database name") << "config.ini" << QByteArray("[CONEXAO]\r\nDatabase=Lojas S\xC3O\r\n")
                                            << "" << QString::fromUtf8("Lojas SÃO");
}

void TestLabelCore::settingsRead()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QFile file(folder.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const auto settings = dorvik::readConexaoSettings(folder.path());
    QVERIFY(settings.has_value());
    QTEST(settings->server, "server");
    QTEST(settings->database, "database");
}

void TestLabelCore::settingsMissingFile()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("config.ini"))); // a folder of that name is no file
    QVERIFY(!dorvik::readConexaoSettings(folder.path()).has_value());
    QTemporaryDir empty;
    QVERIFY(!dorvik::readConexaoSettings(empty.path()).has_value());
}

void TestLabelCore::connectionStringAttributes()
{
    const QString text = dorvik::connectionString({QStringLiteral("LOJA01"), QStringLiteral("Pluvet")},
                                                  QStringLiteral("s3cret"));
    QCOMPARE(text, QStringLiteral("Provider=SQLOLEDB.1;Password=s3cret;Persist Security Info=True;User ID=vidora;"
                                  "Initial Catalog=Pluvet;Data Source=LOJA01;Use Procedure for Prepare=1;"
                                  "Auto Translate=True;Packet Size=4096;Workstation ID=LOJA01;"
                                  "Use Encryption for Data=False;Tag with column collation when possible=False"));
}

void TestLabelCore::connectionStringKeepsValuesApart_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");

    QTest::newRow("empty settings") << "" << "" << "pw";
    QTest::newRow("semicolon in the password") << "LOJA" << "Pluvet" << "a;User ID=sa";
    QTest::newRow("quotes in the password") << "LOJA" << "Pluvet" << "it's \"x\"";
    QTest::newRow("attribute smuggled in the server") << "LOJA;Integrated Security=SSPI" << "Pluvet" << "pw";
    QTest::newRow("blanks around the database") << "LOJA" << " Pluvet " << "pw";
}

void TestLabelCore::connectionStringKeepsValuesApart()
{
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, password);
    const sql::ConnectionSettings parsed = sql::parseConnectionString(dorvik::connectionString({server, database}, password));
    QCOMPARE(parsed.dataSource, server);
    QCOMPARE(parsed.workstationId, server);
    QCOMPARE(parsed.initialCatalog, database);
    QCOMPARE(parsed.password, password);
    QCOMPARE(parsed.userId, QStringLiteral("vidora"));
    QVERIFY(!parsed.integratedSecurity);
}

void TestLabelCore::statementLines_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("lookup") << dorvik::customerLookupStatement()
        << QStringList{QStringLiteral("select"),
                       QStringLiteral("nomcli,end1,numero,cgc,ref1,(case when Tipcli=1 then Cgc else Cpf end) as documento,"
                                      "obscliente,baidados,cep1,fon1,p.pais as pais,SiglaUF,NomeMunic"),
                       QStringLiteral("from clientes c left join tbpais p on (c.idpais = p.idpais)"),
                       QStringLiteral("left join tbMunicipio m on (c.idCidade = m.munic and c.idEstado = m.uf)"),
                       QStringLiteral("where convert(money,codcli) ="),
                       QStringLiteral(":codigo")};
    QTest::newRow("create") << dorvik::createLabelTableStatement()
        << QStringList{QStringLiteral("create table #relatorioClienteEtiqueta("),
                       QStringLiteral("nomcli varchar(70),end1 varchar(70),numero varchar(70),ref1 varchar(70),"),
                       QStringLiteral("documento varchar(70),obscliente varchar(70),baidados varchar(70),cep1 varchar(15),fon1 varchar(20),"),
                       QStringLiteral("pais varchar(30),SiglaUF varchar(5),NomeMunic varchar(70), Qtd varchar(20), especie varchar(50));")};
    // The fourteen values and the closing parenthesis take five lines.
    QTest::newRow("insert") << dorvik::insertLabelStatement()
        << QStringList{QStringLiteral("insert into #relatorioClienteEtiqueta("),
                       QStringLiteral("nomcli ,end1 ,numero ,ref1,documento,obscliente,baidados,cep1,fon1,pais,SiglaUF,NomeMunic,Qtd,especie "),
                       QStringLiteral(") values ("),
                       QStringLiteral(":nomcli,:end1,:numero,"),
                       QStringLiteral(":ref1,:documento,:obscliente,"),
                       QStringLiteral(":baidados,:cep1,:fon1,"),
                       QStringLiteral(":pais,:SiglaUF,:NomeMunic,"),
                       QStringLiteral(":Qtd,:especie)")};
    QTest::newRow("select") << dorvik::selectLabelsStatement()
        << QStringList{QStringLiteral("select * from #relatorioClienteEtiqueta")};
    QTest::newRow("drop") << dorvik::dropLabelTableStatement()
        << QStringList{QStringLiteral("drop table #relatorioClienteEtiqueta")};
}

void TestLabelCore::statementLines()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, lines);
    QCOMPARE(statement.split(QStringLiteral("\r\n")), lines);
}

void TestLabelCore::parseQuantity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("one") << "1" << true << 1;
    QTest::newRow("leading zeros") << "003" << true << 3;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("negative") << "-2" << true << -2;
    QTest::newRow("plus sign") << "+4" << true << 4;
    QTest::newRow("leading blanks") << "  5" << true << 5;
    QTest::newRow("largest 32-bit") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest 32-bit") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("decimal") << "1,5" << false << 0;
    QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
    QTest::newRow("far beyond 64 bits") << "99999999999999999999999" << false << 0;
}

void TestLabelCore::parseQuantity()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    if (valid) {
        QCOMPARE(dorvik::parseQuantity(text), value);
        return;
    }
    try {
        dorvik::parseQuantity(text);
        QFAIL("accepted");
    } catch (const platform::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestLabelCore::quantityText()
{
    QCOMPARE(dorvik::quantityText(2, QStringLiteral("3")), QStringLiteral("2/3"));
    QCOMPARE(dorvik::quantityText(1, QStringLiteral("03")), QStringLiteral("1/03"));
    QCOMPARE(dorvik::quantityText(10, QStringLiteral("100")), QStringLiteral("10/100"));
}

void TestLabelCore::largestQuantity_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("labels");      // accepted: the labels the run writes
    QTest::addColumn<QString>("refusal"); // refused: the message (no labels)
    QTest::addColumn<bool>("ownBox");     // refused with Dorvik's own box, not the default handler

    const QString aboveLargest = QString::fromUtf8("Quantidade inválida: o máximo é 999 volumes");
    QTest::newRow("zero") << "0" << 0 << QString() << false;
    QTest::newRow("one") << "1" << 1 << QString() << false;
    QTest::newRow("the largest") << "999" << 999 << QString() << false;
    QTest::newRow("the largest with a leading zero") << "0999" << 999 << QString() << false;
    QTest::newRow("far below zero") << "-99999999" << 0 << QString() << false;
    QTest::newRow("one above the largest") << "1000" << 0 << aboveLargest << true;
    QTest::newRow("mistyped 99999999") << "99999999" << 0 << aboveLargest << true;
    QTest::newRow("largest 32-bit") << "2147483647" << 0 << aboveLargest << true;
    QTest::newRow("absurd text") << "99999999999999999999 CAIXAS" << 0
                                 << "'99999999999999999999 CAIXAS' is not a valid integer value" << false;
}

void TestLabelCore::largestQuantity()
{
    QFETCH(QString, quantity);
    QFETCH(int, labels);
    QFETCH(QString, refusal);
    QFETCH(bool, ownBox);
    if (refusal.isEmpty()) {
        QCOMPARE(dorvik::checkQuantity(quantity), labels);
        return;
    }
    // Refused before the first statement: on a connection that was never opened, any statement
    // would fail with the connection's own error instead.
    sql::Connection never;
    bool reported = false;
    try {
        dorvik::runLabels(never, dorvik::LabelFields{}, quantity, [&](const sql::RecordSet &) { reported = true; });
        QFAIL("accepted");
    } catch (const dorvik::QuantityRefused &refused) {
        QVERIFY(ownBox);
        QCOMPARE(refused.message(), refusal);
    } catch (const platform::Error &error) {
        QVERIFY2(!ownBox, qPrintable(error.message()));
        QCOMPARE(error.message(), refusal);
    }
    QVERIFY(!reported);
}

void TestLabelCore::pagesPerRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("labelsPerPage");

    QTest::newRow("no rows: one empty page") << 0 << QList<int>{0};
    QTest::newRow("one") << 1 << QList<int>{1};
    QTest::newRow("five fill a page") << 5 << QList<int>{5};
    QTest::newRow("six") << 6 << QList<int>{5, 1};
    QTest::newRow("eleven") << 11 << QList<int>{5, 5, 1};
}

void TestLabelCore::pagesPerRowCount()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, labelsPerPage);
    const QList<ReportPage> pages = dorvik::buildLabelPages(labelRows(rows));
    QList<int> counts;
    for (const ReportPage &page : pages) {
        counts.append(page.labels);
        QCOMPARE(rules(page).size(), page.labels);
        // Thirteen captions and thirteen values per label.
        QCOMPARE(page.elements.size(), page.labels * 27);
    }
    QCOMPARE(counts, labelsPerPage);
}

void TestLabelCore::labelPlacesOnSecondPage()
{
    const QList<ReportPage> pages = dorvik::buildLabelPages(labelRows(7));
    QCOMPARE(pages.size(), 2);

    // Label 7 is the second band of page 2: 10 mm margin plus one band of 49.48 mm.
    const double bandTop = 10.0 + 49.48;
    const ReportPage &second = pages.at(1);

    const ReportElement *caption = findElement(second, QString::fromUtf8("DESTINATÁRIO:"), 1);
    QVERIFY(caption);
    QCOMPARE(caption->kind, ReportElement::Kind::Caption);
    QVERIFY(qFuzzyCompare(caption->top, bandTop + 0.79));
    QVERIFY(qFuzzyCompare(caption->left, 10.0 + 0.53));

    const ReportElement *name = findField(second, QStringLiteral("nomcli"), 1);
    QVERIFY(name);
    QCOMPARE(name->text, QStringLiteral("nomcli 7"));
    QVERIFY(qFuzzyCompare(name->top, bandTop + 0.26));
    QVERIFY(qFuzzyCompare(name->left, 10.0 + 29.37));

    const ReportElement *number = findField(second, QStringLiteral("numero"), 1);
    QVERIFY(number);
    QVERIFY(qFuzzyCompare(number->left, 10.0 + 143.14));

    const ReportElement *quantity = findField(second, QStringLiteral("Qtd"), 1);
    QVERIFY(quantity);
    QCOMPARE(quantity->text, QStringLiteral("7/7"));
    QVERIFY(qFuzzyCompare(quantity->top, bandTop + 42.60));
    QVERIFY(qFuzzyCompare(quantity->left, 10.0 + 25.40));

    const ReportElement *kind = findElement(second, QString::fromUtf8("ESPÉCIE:"), 1);
    QVERIFY(kind);
    QVERIFY(qFuzzyCompare(kind->left, 10.0 + 71.97));

    const ReportElement *rule = rules(second).at(1);
    QVERIFY(qFuzzyCompare(rule->top, bandTop + 47.89));
    QVERIFY(qFuzzyCompare(rule->left, 10.53));
    QVERIFY(qFuzzyCompare(rule->left + rule->width, 10.0 + 189.71));

    // Every element stays inside the 277 mm between the margins.
    for (const ReportPage &page : pages) {
        for (const ReportElement &element : page.elements) {
            QVERIFY(element.top >= 10.0);
            QVERIFY(element.top < 297.0 - 10.0);
        }
    }
}

void TestLabelCore::valuesCutToTheirSizes()
{
    const QString long25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    const QString long75 = QString(75, QLatin1Char('N'));
    const QList<ReportPage> pages = dorvik::buildLabelPages(labelRows(
        1, {{QStringLiteral("obscliente"), long25},
            {QStringLiteral("Qtd"), long25},
            {QStringLiteral("especie"), long25},
            {QStringLiteral("nomcli"), long75},
            {QStringLiteral("documento"), QStringLiteral("12.345.678/0001-90")}}));
    const ReportPage &page = pages.at(0);
    QCOMPARE(findField(page, QStringLiteral("obscliente"), 0)->text, long25.left(20));
    QCOMPARE(findField(page, QStringLiteral("Qtd"), 0)->text, long25.left(20));
    QCOMPARE(findField(page, QStringLiteral("especie"), 0)->text, long25.left(20));
    QCOMPARE(findField(page, QStringLiteral("nomcli"), 0)->text, long75.left(70));
    // The taxpayer number is stored with the label but never printed.
    QVERIFY(!findField(page, QStringLiteral("documento"), 0));
    QVERIFY(!findElement(page, QStringLiteral("12.345.678/0001-90")));
}

void TestLabelCore::nullsAndQuotesPrintAsStored()
{
    const QList<ReportPage> pages = dorvik::buildLabelPages(labelRows(
        1, {{QStringLiteral("ref1"), QVariant()}, {QStringLiteral("nomcli"), QStringLiteral("D'ÁVILA \"ME\"")}}));
    QCOMPARE(findField(pages.at(0), QStringLiteral("ref1"), 0)->text, QString());
    QCOMPARE(findField(pages.at(0), QStringLiteral("nomcli"), 0)->text, QStringLiteral("D'ÁVILA \"ME\""));
}

void TestLabelCore::pdfHoldsTheLabels()
{
    QTemporaryDir folder;
    const QString path = qEnvironmentVariableIsSet("DORVIK_KEEP_PDF") ? qEnvironmentVariable("DORVIK_KEEP_PDF")
                                                                       : folder.filePath(QStringLiteral("labels.pdf"));
    dorvik::writeLabelPdf(path, dorvik::buildLabelPages(labelRows(
                                    6, {{QStringLiteral("nomcli"), QString::fromUtf8("JOÃO PESSOA MODAS ME")},
                                        {QStringLiteral("especie"), QStringLiteral("CAIXA")}})));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
    QVERIFY2(pdf.contains("Arial") || pdf.contains("LiberationSans"), "the labels are set in Arial or its metric twin");

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed: the text of the PDF is not checked");

    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    const QStringList pages = out.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0).count(QString::fromUtf8("DESTINATÁRIO:")), 5);
    QCOMPARE(pages.at(1).count(QString::fromUtf8("DESTINATÁRIO:")), 1);
    QVERIFY(pages.at(0).contains(QString::fromUtf8("JOÃO PESSOA MODAS ME")));
    for (int n = 1; n <= 5; ++n)
        QVERIFY(pages.at(0).contains(QStringLiteral("%1/6").arg(n)));
    QVERIFY(pages.at(1).contains(QStringLiteral("6/6")));
    QVERIFY(!out.contains(QStringLiteral("documento")));

    // Where the words landed, in points from the page's top-left corner: the first caption of
    // page 1, the quantity of its fifth label (its caption runs into it: they are 0.5 mm apart),
    // and the name of label 6, first on page 2.
    QProcess boxes;
    boxes.start(pdftotext, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QVERIFY(boxes.waitForFinished(30000));
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    const double pointsPerMm = 72.0 / 25.4;
    int page = 0;
    int checked = 0;
    for (const QString &chunk : html.split(QStringLiteral("<page "))) {
        for (auto m = word.globalMatch(chunk); m.hasNext();) {
            const auto match = m.next();
            const double x = match.captured(1).toDouble() / pointsPerMm;
            const double y = match.captured(2).toDouble() / pointsPerMm;
            const QString text = match.captured(3);
            double wantX = -1, wantY = -1;
            if (page == 1 && text == QString::fromUtf8("DESTINATÁRIO:") && checked == 0)
                wantX = 10.53, wantY = 10.79;
            else if (page == 1 && text.endsWith(QStringLiteral("5/6")))
                wantX = 10.53, wantY = 10.0 + 4 * 49.48 + 42.60;
            else if (page == 2 && text == QString::fromUtf8("JOÃO"))
                wantX = 39.37, wantY = 10.26;
            if (wantX < 0)
                continue;
            ++checked;
            QVERIFY2(qAbs(x - wantX) < 0.5, qPrintable(QStringLiteral("%1 at x %2 mm").arg(text).arg(x)));
            QVERIFY2(qAbs(y - wantY) < 1.0, qPrintable(QStringLiteral("%1 at y %2 mm").arg(text).arg(y)));
        }
        ++page;
    }
    QCOMPARE(checked, 3);
}

QTEST_MAIN(TestLabelCore)
#include "test_labelcore.moc"
