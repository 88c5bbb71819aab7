// Dorvik on the embedded engine with the demo database: the customer lookup and the label run,
// driven through the window as the user drives it.
#include "customer_labels/frmgeraretiquetas.h"
#include "customer_labels/labelrun.h"
#include "db/demomaker.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "sql/sqlerror.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using dorvik::ReportElement;
using dorvik::ReportPage;
using platform::MessageIcon;
using platform::MessageStyle;

namespace {

QStringList strings(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

QStringList fieldTexts(const QList<ReportPage> &pages, const QString &field)
{
    QStringList texts;
    for (const ReportPage &page : pages) {
        for (const ReportElement &element : page.elements) {
            if (element.kind == ReportElement::Kind::Field && element.field == field)
                texts << element.text;
        }
    }
    return texts;
}

QStringList snapshot(const TFrmGerarEtiquetas &window)
{
    QStringList texts;
    for (QLineEdit *field : window.fields())
        texts << field->text();
    return texts;
}

} // namespace

class TestLabels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void demoSettingsConnect();
    void lookupFillsTheFields_data();
    void lookupFillsTheFields();
    void enterInTheCodeFieldRunsTheLookup();
    void customerNotFoundKeepsTheFields();
    void emptyCodeDoesNothing();
    void codeThatIsNoNumber();

    void labelTexts_data();
    void labelTexts();
    void refusedQuantities_data();
    void refusedQuantities();
    void largestQuantity_data();
    void largestQuantity();
    void quotesInEveryField();
    void failedRunDropsTheTable_data();
    void failedRunDropsTheTable();
    void secondGerarWhileThePreviewIsOpen();

private:
    bool labelTableExists();
    void lookUp(const QString &code);

    QTemporaryDir m_root;
    QString m_program;
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
    std::unique_ptr<TFrmGerarEtiquetas> m_window;
    QList<QList<ReportPage>> m_previews;
    std::function<void()> m_duringPreview;
};

void TestLabels::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The demo installation: settings, the embedded server with Pluvet and the login vidora.
    db::DemoMaker(m_root.path()).run();

    // The demo installation's own config.ini.
    m_program = QDir(m_root.path()).filePath(QStringLiteral("Dorvik"));
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(QFile::copy(QStringLiteral(DORVIK_DEMO_CONFIG), QDir(m_program).filePath(QStringLiteral("config.ini"))));
}

void TestLabels::init()
{
    m_dialogs = std::make_unique<platform::ScriptedDialogService>();
    m_window = std::make_unique<TFrmGerarEtiquetas>(m_program);
    m_previews.clear();
    m_duringPreview = nullptr;
    m_window->setReportPreview([this](const QList<ReportPage> &pages) {
        m_previews.append(pages);
        if (m_duringPreview)
            m_duringPreview();
    });
}

void TestLabels::cleanup()
{
    m_window.reset();
    m_dialogs.reset();
}

bool TestLabels::labelTableExists()
{
    try {
        m_window->connection().query(QStringLiteral("select * from #relatorioClienteEtiqueta"));
        return true;
    } catch (const sql::SqlError &) {
        return false;
    }
}

void TestLabels::lookUp(const QString &code)
{
    m_window->EdtCodigoCliente->setText(code);
    m_window->EdtCodigoClienteExit();
}

void TestLabels::demoSettingsConnect()
{
    QVERIFY(m_dialogs->requests().isEmpty());
    QVERIFY(m_window->btnGerar->isEnabled());
    QVERIFY(m_window->connection().isOpen());

    // Enter in the last field goes on to "GERAR" now that it is enabled, and Enter there presses it.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->EdtPais->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_window->EdtPais, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_window->btnGerar);
    QTest::keyClick(m_window->btnGerar, Qt::Key_Return);
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(fieldTexts(m_previews.at(0), QStringLiteral("Qtd")), strings({"1/1"}));
}

void TestLabels::lookupFillsTheFields_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected"); // name, street, number, complement, CPF/CNPJ, district, CEP, phone, country, UF, municipality

    QTest::newRow("leading zeros typed") << "000123"
        << strings({"JOÃO PESSOA MODAS ME", "AV. EPITÁCIO PESSOA", "1500", "", "55666777000188", "TAMBAÚ",
                       "58039-000", "(83) 3222-1010", "BRASIL", "PB", "JOÃO PESSOA"});
    QTest::newRow("person: CPF, apostrophe in the name") << "2"
        << strings({"MARIA JOSÉ D'ÁVILA", "AVENIDA ATLÂNTICA", "1702", "APTO 501", "111.222.333-96", "COPACABANA",
                       "22021-001", "(21) 98888-7777", "BRASIL", "RJ", "RIO DE JANEIRO"});
    QTest::newRow("leading zeros stored, abroad, no municipality") << "45"
        << strings({"ESTANCIA DEL SUR S.R.L.", "CALLE FLORIDA", "890", "PISO 3", "30-71234567-8", "SAN NICOLÁS",
                       "C1005AAT", "+54 11 4444-5555", "ARGENTINA", "", ""});
}

void TestLabels::lookupFillsTheFields()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    m_window->EdtContato->setText(QStringLiteral("SR. ANTÔNIO"));
    lookUp(code);
    QVERIFY(m_dialogs->requests().isEmpty());
    const QStringList got{m_window->EdtRazaoSocial->text(), m_window->EdtLogradouro->text(),
                          m_window->EdtNumero->text(),      m_window->EdtComplemento->text(),
                          m_window->EdtCPF_CNPJ->text(),    m_window->EdtBairro->text(),
                          m_window->EdtCep->text(),         m_window->EdtFone->text(),
                          m_window->EdtPais->text(),        m_window->EdtUF->text(),
                          m_window->EdtMunic->text()};
    QCOMPARE(got, expected);
    // The code and the contact are the user's.
    QCOMPARE(m_window->EdtCodigoCliente->text(), code);
    QCOMPARE(m_window->EdtContato->text(), QStringLiteral("SR. ANTÔNIO"));
}

void TestLabels::enterInTheCodeFieldRunsTheLookup()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->EdtCodigoCliente->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(m_window->EdtCodigoCliente, QStringLiteral("000123"));
    QTest::keyClick(m_window->EdtCodigoCliente, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_window->EdtRazaoSocial);
    QCOMPARE(m_window->EdtRazaoSocial->text(), QStringLiteral("JOÃO PESSOA MODAS ME"));
    QCOMPARE(m_window->EdtCodigoCliente->text(), QStringLiteral("000123"));

    // Leaving for another field further on still puts the focus in the name field.
    m_window->EdtCodigoCliente->setFocus(Qt::OtherFocusReason);
    m_window->EdtCodigoCliente->setText(QStringLiteral("2"));
    m_window->EdtPais->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), m_window->EdtRazaoSocial);
    QCOMPARE(m_window->EdtRazaoSocial->text(), QStringLiteral("MARIA JOSÉ D'ÁVILA"));
    QVERIFY(m_dialogs->requests().isEmpty());
}

void TestLabels::customerNotFoundKeepsTheFields()
{
    lookUp(QStringLiteral("123"));
    m_window->EdtNumero->setText(QStringLiteral("1500 FUNDOS"));
    const QStringList before = snapshot(*m_window);
    lookUp(QStringLiteral("987654"));
    QCOMPARE(m_dialogs->requests().size(), 1);
    const platform::MessageRequest &box = m_dialogs->requests().at(0);
    QCOMPARE(box.style, MessageStyle::MessageBox);
    QCOMPARE(box.icon, MessageIcon::None);
    QCOMPARE(box.caption, QStringLiteral("Dorvik"));
    QCOMPARE(box.text, QStringLiteral("Cliente não encontrado"));
    QStringList after = snapshot(*m_window);
    after[2] = before.at(2); // the code field holds what was typed
    QCOMPARE(after, before);
    QCOMPARE(m_window->EdtNumero->text(), QStringLiteral("1500 FUNDOS"));
}

void TestLabels::emptyCodeDoesNothing()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->EdtRazaoSocial->setText(QStringLiteral("TYPED BY HAND"));
    const QStringList before = snapshot(*m_window);
    m_window->EdtCodigoCliente->setFocus(Qt::OtherFocusReason);
    m_window->EdtCep->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), m_window->EdtCep);
    QVERIFY(m_dialogs->requests().isEmpty());
    QCOMPARE(snapshot(*m_window), before);
}

void TestLabels::codeThatIsNoNumber()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    lookUp(QStringLiteral("7"));
    const QStringList before = snapshot(*m_window);
    m_window->EdtCodigoCliente->setFocus(Qt::OtherFocusReason);
    m_window->EdtCodigoCliente->setText(QStringLiteral("12A"));
    QTest::keyClick(m_window->EdtCodigoCliente, Qt::Key_Return);
    // The server's conversion error goes to the default handler.
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).icon, MessageIcon::Error);
    QVERIFY2(m_dialogs->requests().at(0).text.contains(QStringLiteral("money")),
             qPrintable(m_dialogs->requests().at(0).text));
    QStringList after = snapshot(*m_window);
    after[2] = before.at(2);
    QCOMPARE(after, before);
    QCOMPARE(QApplication::focusWidget(), m_window->EdtRazaoSocial);
}

void TestLabels::labelTexts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("pages");

    QTest::newRow("the initial one") << "1" << strings({"1/1"}) << 1;
    QTest::newRow("three") << "3" << strings({"1/3", "2/3", "3/3"}) << 1;
    QTest::newRow("leading zero kept as typed") << "03" << strings({"1/03", "2/03", "3/03"}) << 1;
    QTest::newRow("zero: one empty page") << "0" << QStringList() << 1;
    QTest::newRow("negative: one empty page") << "-4" << QStringList() << 1;
    QStringList six;
    for (int n = 1; n <= 6; ++n)
        six << QStringLiteral("%1/6").arg(n);
    QTest::newRow("six: two pages") << "6" << six << 2;
    QStringList hundred;
    for (int n = 1; n <= 100; ++n)
        hundred << QStringLiteral("%1/100").arg(n);
    QTest::newRow("a hundred: the tenth label fits") << "100" << hundred << 20;
}

void TestLabels::labelTexts()
{
    QFETCH(QString, quantity);
    QFETCH(QStringList, labels);
    QFETCH(int, pages);
    lookUp(QStringLiteral("123"));
    m_window->EdtQtd->setText(quantity);
    m_window->btnGerar->click();
    QVERIFY2(m_dialogs->requests().isEmpty(),
             qPrintable(m_dialogs->requests().isEmpty() ? QString() : m_dialogs->requests().at(0).text));
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(m_previews.at(0).size(), pages);
    QCOMPARE(fieldTexts(m_previews.at(0), QStringLiteral("Qtd")), labels);
    const QStringList names = fieldTexts(m_previews.at(0), QStringLiteral("nomcli"));
    QCOMPARE(names.size(), labels.size());
    for (const QString &name : names)
        QCOMPARE(name, QStringLiteral("JOÃO PESSOA MODAS ME"));
    QVERIFY(!labelTableExists());
}

void TestLabels::refusedQuantities_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << "" << "'' is not a valid integer value";
    QTest::newRow("letters") << "dois" << "'dois' is not a valid integer value";
    QTest::newRow("beyond 32 bits") << "4294967296" << "'4294967296' is not a valid integer value";
    QTest::newRow("leading zeros beyond 20 characters")
        << "0000000000000000003" << QString::fromUtf8("QUANTIDADE INVÁLIDA: A ETIQUETA \"3/0000000000000000003\" "
                                                      "PASSA DE 20 CARACTERES. NENHUMA ETIQUETA FOI GERADA.");
}

void TestLabels::refusedQuantities()
{
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    lookUp(QStringLiteral("123"));
    m_window->EdtQtd->setText(quantity);
    m_window->btnGerar->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).icon, MessageIcon::Error);
    QCOMPARE(m_dialogs->requests().at(0).text, message);
    QVERIFY(m_previews.isEmpty());
    QVERIFY(!labelTableExists());
}

void TestLabels::largestQuantity_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("labels"); // accepted: the labels printed
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("refusal"); // refused: the box's text
    QTest::addColumn<bool>("ownBox");     // Dorvik's own plain box, not the default handler's error box

    const QString aboveLargest = QString::fromUtf8("Quantidade inválida: o máximo é 999 volumes");
    QTest::newRow("zero") << "0" << 0 << 1 << QString() << false;
    QTest::newRow("one") << "1" << 1 << 1 << QString() << false;
    QTest::newRow("the largest") << "999" << 999 << 200 << QString() << false;
    QTest::newRow("one above the largest") << "1000" << 0 << 0 << aboveLargest << true;
    QTest::newRow("mistyped 99999999") << "99999999" << 0 << 0 << aboveLargest << true;
    QTest::newRow("a billion, its label text too long as well") << "1000000000" << 0 << 0 << aboveLargest << true;
    QTest::newRow("absurd text") << "999 CAIXAS" << 0 << 0 << "'999 CAIXAS' is not a valid integer value" << false;
}

void TestLabels::largestQuantity()
{
    QFETCH(QString, quantity);
    QFETCH(int, labels);
    QFETCH(int, pages);
    QFETCH(QString, refusal);
    QFETCH(bool, ownBox);
    lookUp(QStringLiteral("123"));
    m_window->EdtQtd->setText(quantity);

    if (refusal.isEmpty()) {
        m_window->btnGerar->click();
        QVERIFY2(m_dialogs->requests().isEmpty(),
                 qPrintable(m_dialogs->requests().isEmpty() ? QString() : m_dialogs->requests().at(0).text));
        QCOMPARE(m_previews.size(), 1);
        QCOMPARE(m_previews.at(0).size(), pages);
        const QStringList printed = fieldTexts(m_previews.at(0), QStringLiteral("Qtd"));
        QCOMPARE(printed.size(), labels);
        if (labels > 0)
            QCOMPARE(printed.last(), QStringLiteral("%1/%2").arg(labels).arg(quantity));
        QVERIFY(!labelTableExists());
        return;
    }

    // A label table already there, empty: a run that got as far as its create statement would
    // fail on it with the server's error, and no insert could pass unseen.
    m_window->connection().execute(dorvik::createLabelTableStatement());
    m_window->btnGerar->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    const platform::MessageRequest &box = m_dialogs->requests().at(0);
    QCOMPARE(box.text, refusal);
    if (ownBox) {
        QCOMPARE(box.style, MessageStyle::MessageBox);
        QCOMPARE(box.icon, MessageIcon::None);
        QCOMPARE(box.caption, QStringLiteral("Dorvik"));
        QCOMPARE(box.buttons, unsigned(platform::MessageButton::Ok));
    } else {
        QCOMPARE(box.icon, MessageIcon::Error);
    }
    QVERIFY(m_previews.isEmpty());
    QCOMPARE(m_window->connection().query(QStringLiteral("select * from #relatorioClienteEtiqueta")).rowCount(), 0);
    m_window->connection().execute(dorvik::dropLabelTableStatement());
}

void TestLabels::quotesInEveryField()
{
    // Each field its own value with quotes, brackets and a comment marker.
    QStringList typed;
    const QList<QLineEdit *> fields = m_window->fields();
    for (QLineEdit *field : fields) {
        if (field == m_window->EdtQtd || field == m_window->EdtCodigoCliente)
            continue;
        const QString value = field->objectName().mid(3, 4) + QStringLiteral("'\"');--");
        field->setText(value);
        typed << value;
    }
    m_window->EdtUF->setText(QStringLiteral("'P'"));
    m_window->EdtQtd->setText(QStringLiteral("2"));

    sql::RecordSet stored;
    m_duringPreview = [&] {
        stored = m_window->connection().query(QStringLiteral("select * from #relatorioClienteEtiqueta"));
    };
    m_window->btnGerar->click();
    QVERIFY2(m_dialogs->requests().isEmpty(),
             qPrintable(m_dialogs->requests().isEmpty() ? QString() : m_dialogs->requests().at(0).text));
    QCOMPARE(stored.rowCount(), 2);
    const QList<QPair<QString, QLineEdit *>> columns{
        {QStringLiteral("nomcli"), m_window->EdtRazaoSocial},  {QStringLiteral("end1"), m_window->EdtLogradouro},
        {QStringLiteral("numero"), m_window->EdtNumero},       {QStringLiteral("ref1"), m_window->EdtComplemento},
        {QStringLiteral("documento"), m_window->EdtCPF_CNPJ},  {QStringLiteral("obscliente"), m_window->EdtContato},
        {QStringLiteral("baidados"), m_window->EdtBairro},     {QStringLiteral("cep1"), m_window->EdtCep},
        {QStringLiteral("fon1"), m_window->EdtFone},           {QStringLiteral("pais"), m_window->EdtPais},
        {QStringLiteral("SiglaUF"), m_window->EdtUF},          {QStringLiteral("NomeMunic"), m_window->EdtMunic},
        {QStringLiteral("especie"), m_window->EdtEspecie}};
    for (const auto &[column, field] : columns) {
        QCOMPARE(stored.text(column), field->text());
        if (column != QStringLiteral("documento")) // stored, never printed
            QCOMPARE(fieldTexts(m_previews.at(0), column).value(1), field->text());
    }
    QCOMPARE(fieldTexts(m_previews.at(0), QStringLiteral("Qtd")), (strings({"1/2", "2/2"})));
    QVERIFY(!labelTableExists());
}

void TestLabels::failedRunDropsTheTable_data()
{
    QTest::addColumn<bool>("previewFails");
    QTest::newRow("a value longer than its column") << false;
    QTest::newRow("the preview cannot be shown") << true;
}

void TestLabels::failedRunDropsTheTable()
{
    QFETCH(bool, previewFails);
    lookUp(QStringLiteral("123"));
    m_window->EdtQtd->setText(QStringLiteral("3"));
    if (previewFails)
        m_duringPreview = [] { throw platform::Error(QStringLiteral("no printer")); };
    else
        m_window->EdtUF->setText(QStringLiteral("PARAÍBA")); // SiglaUF holds 5 characters
    m_window->btnGerar->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).icon, MessageIcon::Error);
    if (previewFails)
        QCOMPARE(m_dialogs->requests().at(0).text, QStringLiteral("no printer"));
    else
        QVERIFY2(m_dialogs->requests().at(0).text.contains(QStringLiteral("truncated")),
                 qPrintable(m_dialogs->requests().at(0).text));
    QVERIFY(!labelTableExists());

    // The next run creates the table again.
    m_dialogs->clear();
    m_previews.clear();
    m_duringPreview = nullptr;
    m_window->EdtUF->setText(QStringLiteral("PB"));
    m_window->btnGerar->click();
    QVERIFY(m_dialogs->requests().isEmpty());
    QCOMPARE(fieldTexts(m_previews.value(0), QStringLiteral("Qtd")), (strings({"1/3", "2/3", "3/3"})));
}

void TestLabels::secondGerarWhileThePreviewIsOpen()
{
    lookUp(QStringLiteral("1"));
    m_window->EdtQtd->setText(QStringLiteral("2"));
    bool stillThere = false;
    m_duringPreview = [&] {
        m_duringPreview = nullptr;
        m_window->btnGerar->click(); // its create statement meets the first run's table
        stillThere = labelTableExists();
    };
    m_window->btnGerar->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    QVERIFY2(m_dialogs->requests().at(0).text.contains(QStringLiteral("#relatorioClienteEtiqueta")),
             qPrintable(m_dialogs->requests().at(0).text));
    // The failed second run left the first run's table alone; the first run dropped it.
    QVERIFY(stillThere);
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(fieldTexts(m_previews.at(0), QStringLiteral("Qtd")), (strings({"1/2", "2/2"})));
    QVERIFY(!labelTableExists());
}

QTEST_MAIN(TestLabels)
#include "test_labels.moc"
