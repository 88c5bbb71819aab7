// The label window on the offscreen platform: keys, focus, the model group, the settings written at
// close, and the print button's checks and job.
#include "label_emitter/ufrmaguarde.h"
#include "label_emitter/ufrmmarlotts.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/installation.h"
#include "platform/regional.h"
#include "platform/tests/accessiblenames.h"
#include "platform/tests/eventloopguard.h"
#include "platform/tests/fixtures.h"
#include "platform/tests/withoutroot.h"
#include "regionalfixtures.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>

using platform::MessageButton;
using platform::MessageIcon;
using platform::MessageStyle;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Types characters as a keyboard would, any character (QTest's key tables know ASCII letters only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestMarlottWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithQuantityWarning();
    void filtersTypeCapitals();
    void inputsNamedByTheirCaptions();
    void quantityKeepsDigitsOnly_data();
    void quantityKeepsDigitsOnly();
    void quantityKeepsEditingAndTabKeys_data();
    void quantityKeepsEditingAndTabKeys();
    void enterMovesFocusAndSearches_data();
    void enterMovesFocusAndSearches();
    void enterInQuantityMovesToPrint();
    void modelFromSettings_data();
    void modelFromSettings();
    void modelClickedIsSavedAtClose();
    void modelChosenByAScreenReaderIsSavedAtClose();
    void pictureButtonsAreNamed();
    void closeWithoutSettingsFileCreatesIt();
    void closeWhenSettingsCannotBeWritten_data();
    void closeWhenSettingsCannotBeWritten();
    void closeWhenSettingsAreWriteProtected();
    void quantityNotANumber();
    void printWithoutProductRow();
    void printMissingLayout();

private:
    TfrmMarlotts *open(const QByteArray &ini = "[Parametros]\r\nModeloEtiqueta=0\r\n");
    QString settingsPath() const { return m_folder->path() + QStringLiteral("/config.ini"); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
    TfrmMarlotts *m_form = nullptr;
};

void TestMarlottWindow::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<QTemporaryDir>();
    // No installation settings here: a search fails at once with their message, reaching no server.
    platform::Installation::setCurrentRoot(m_root->path());
    m_dialogs = std::make_unique<platform::ScriptedDialogService>();
    platform::RegionalSettings::setCurrent(brazilianSettings());
}

void TestMarlottWindow::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_dialogs.reset();
}

TfrmMarlotts *TestMarlottWindow::open(const QByteArray &ini)
{
    if (!ini.isNull())
        writeFile(settingsPath(), ini);
    m_form = new TfrmMarlotts(m_folder->path());
    m_form->show();
    QApplication::setActiveWindow(m_form);
    if (!QTest::qWaitForWindowActive(m_form))
        qWarning("window not active");
    return m_form;
}

void TestMarlottWindow::startsWithQuantityWarning()
{
    TfrmMarlotts *form = open();
    QCOMPARE(form->windowTitle(), QStringLiteral("Marlott - Quorvane"));
    QCOMPARE(form->lblItens->text(), QStringLiteral("Itens Localizados: "));
    QVERIFY(form->edtLinha->hasFocus());
    QCOMPARE(form->edtQtd->text(), QStringLiteral("0"));
    QSignalSpy waits(form, &TfrmMarlotts::waitShown);
    form->cmdPrint->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    const platform::MessageRequest &warning = m_dialogs->requests().first();
    QCOMPARE(warning.style, MessageStyle::MessageDialog);
    QCOMPARE(warning.icon, MessageIcon::Warning);
    QCOMPARE(warning.buttons, unsigned(MessageButton::Ok));
    QCOMPARE(warning.text, QStringLiteral("VOCÊ PRECISA INFORMAR A QUANTIDADE DE ETIQUETAS"));
    QVERIFY(form->edtQtd->hasFocus());
    QCOMPARE(form->edtQtd->selectedText(), QStringLiteral("0"));
    QCOMPARE(waits.size(), 0);
    QVERIFY(!QFile::exists(m_folder->path() + QStringLiteral("/Temp/Etiqueta.txt")));
}

void TestMarlottWindow::filtersTypeCapitals()
{
    TfrmMarlotts *form = open();
    typeText(form->edtLinha, QStringLiteral("bota ção%"));
    QCOMPARE(form->edtLinha->text(), QStringLiteral("BOTA ÇÃO%"));
    QCOMPARE(form->edtLinha->maxLength(), 50);
    QCOMPARE(form->edtReffab->maxLength(), 30);
    QCOMPARE(form->edtMarca->maxLength(), 30);
    QCOMPARE(form->edtCor->maxLength(), 30);
    QCOMPARE(form->edtTam->maxLength(), 20);
    QCOMPARE(form->edtQtd->maxLength(), 13);
}

void TestMarlottWindow::inputsNamedByTheirCaptions()
{
    TfrmMarlotts *form = open();
    const QList<QPair<QString, QLineEdit *>> named = {
        {QStringLiteral("PRODUTO"), form->edtLinha}, {QStringLiteral("REFERÊNCIA"), form->edtReffab},
        {QStringLiteral("MARCA"), form->edtMarca},   {QStringLiteral("COR"), form->edtCor},
        {QStringLiteral("TAMANHO"), form->edtTam},   {QStringLiteral("QTD"), form->edtQtd},
    };
    for (const auto &[caption, field] : named) {
        QCOMPARE(field->accessibleName(), caption);
        bool labelled = false;
        for (QLabel *label : form->findChildren<QLabel *>())
            labelled = labelled || (label->text() == caption && label->buddy() == field);
        QVERIFY2(labelled, qPrintable(caption));
    }
}

void TestMarlottWindow::quantityKeepsDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("digits") << QStringLiteral("123") << QStringLiteral("123");
    QTest::newRow("letters, blank and signs dropped") << QStringLiteral("1a -+2,3.x") << QStringLiteral("123");
    QTest::newRow("backspace works") << QStringLiteral("12\b4") << QStringLiteral("14");
}

void TestMarlottWindow::quantityKeepsDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    TfrmMarlotts *form = open();
    form->edtQtd->clear();
    form->edtQtd->setFocus();
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(form->edtQtd, Qt::Key_Backspace);
        else
            typeText(form->edtQtd, QString(c));
    }
    QCOMPARE(form->edtQtd->text(), result);
}

void TestMarlottWindow::quantityKeepsEditingAndTabKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    // Keys that type no character are not the filter's business.
    QTest::newRow("Tab leads to the print button") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QStringLiteral("12")
                                                   << QStringLiteral("cmdPrint");
    QTest::newRow("Shift+Tab leads back to the size") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QStringLiteral("12")
                                                      << QStringLiteral("edtTam");
    QTest::newRow("Delete deletes") << int(Qt::Key_Delete) << int(Qt::NoModifier) << QStringLiteral("2")
                                    << QStringLiteral("edtQtd");
}

void TestMarlottWindow::quantityKeepsEditingAndTabKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    TfrmMarlotts *form = open();
    form->edtQtd->setText(QStringLiteral("12"));
    form->edtQtd->setFocus();
    form->edtQtd->setCursorPosition(0);
    QTest::keyClick(form->edtQtd, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form->edtQtd->text(), text);
    QVERIFY(form->focusWidget());
    QCOMPARE(form->focusWidget()->objectName(), focus);
}

void TestMarlottWindow::enterMovesFocusAndSearches_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("product to reference") << QStringLiteral("edtLinha") << QStringLiteral("edtReffab");
    QTest::newRow("reference to brand") << QStringLiteral("edtReffab") << QStringLiteral("edtMarca");
    QTest::newRow("brand to colour") << QStringLiteral("edtMarca") << QStringLiteral("edtCor");
    QTest::newRow("colour to size") << QStringLiteral("edtCor") << QStringLiteral("edtTam");
    QTest::newRow("size to quantity") << QStringLiteral("edtTam") << QStringLiteral("edtQtd");
}

void TestMarlottWindow::enterMovesFocusAndSearches()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    TfrmMarlotts *form = open();
    auto *field = form->findChild<QLineEdit *>(from);
    QVERIFY(field);
    field->setFocus();
    QSignalSpy waits(form, &TfrmMarlotts::waitShown);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(form->focusWidget());
    QCOMPARE(form->focusWidget()->objectName(), to);
    // The search ran: without installation settings it stops at the connection with their message.
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.first().first().toString(), QStringLiteral("Ativando Conexão com Banco de Dados..."));
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().first().icon, MessageIcon::Error);
    QVERIFY(!frmAguarde);
    QCOMPARE(form->lblItens->text(), QStringLiteral("Itens Localizados: "));
}

void TestMarlottWindow::enterInQuantityMovesToPrint()
{
    TfrmMarlotts *form = open();
    form->edtQtd->setFocus();
    QTest::keyClick(form->edtQtd, Qt::Key_Return);
    QCOMPARE(form->focusWidget(), form->cmdPrint);
    QCOMPARE(m_dialogs->requests().size(), 0); // nothing printed, no warning
}

void TestMarlottWindow::modelFromSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QByteArray>("savedAtClose");
    QTest::newRow("stored 2 selects 3 Colunas") << QByteArray("[Parametros]\r\nModeloEtiqueta=2\r\n") << 2 << QByteArray("2");
    QTest::newRow("stored above 2 selects the last and saves 2") << QByteArray("[Parametros]\r\nModeloEtiqueta=7\r\n") << 2
                                                                 << QByteArray("2");
    QTest::newRow("negative selects none and is saved back") << QByteArray("[Parametros]\r\nModeloEtiqueta=-4\r\n") << -1
                                                             << QByteArray("-4");
    QTest::newRow("not a number reads as 0") << QByteArray("[Parametros]\r\nModeloEtiqueta=x\r\n") << 0 << QByteArray("0");
}

void TestMarlottWindow::modelFromSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, checked);
    QFETCH(QByteArray, savedAtClose);
    TfrmMarlotts *form = open(ini);
    QCOMPARE(form->rgItemIndex(), checked);
    const auto buttons = form->rgModeloEtiqueta->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons[i]->isChecked(), i == checked);
    form->close();
    QVERIFY(readFile(settingsPath()).contains("ModeloEtiqueta=" + savedAtClose + "\r\n"));
}

void TestMarlottWindow::modelClickedIsSavedAtClose()
{
    TfrmMarlotts *form = open("[Parametros]\r\nserver=(embedded)\r\nModeloEtiqueta=0\r\nPATH_PRINT_CODEBAR=x.prn\r\n");
    const auto buttons = form->rgModeloEtiqueta->findChildren<QRadioButton *>();
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(form->ModeloSelecionado, 1);
    QSignalSpy closed(form, &TfrmMarlotts::closed);
    form->btnFechar->click();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(readFile(settingsPath()),
             QByteArray("[Parametros]\r\nserver=(embedded)\r\nModeloEtiqueta=1\r\nPATH_PRINT_CODEBAR=x.prn\r\n"));
}

void TestMarlottWindow::modelChosenByAScreenReaderIsSavedAtClose()
{
    // A screen reader checks the item through its toggle action: no click, no key.
    const QString action = QAccessibleActionInterface::toggleAction();
    TfrmMarlotts *form = open();
    QRadioButton *twoColumns = form->rgModeloEtiqueta->findChildren<QRadioButton *>().at(1);
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(twoColumns);
    QVERIFY(item && item->actionInterface());
    QVERIFY(item->actionInterface()->actionNames().contains(action));
    item->actionInterface()->doAction(action);
    QVERIFY(twoColumns->isChecked());
    QCOMPARE(form->rgItemIndex(), 1);
    form->close();
    QVERIFY(readFile(settingsPath()).contains("ModeloEtiqueta=1\r\n"));
}

void TestMarlottWindow::pictureButtonsAreNamed()
{
    TfrmMarlotts *form = open();
    QCOMPARE(platform::testing::unnamedButtons(form), QString());
    QCOMPARE(QAccessible::queryAccessibleInterface(form->cmdPrint)->text(QAccessible::Name), QStringLiteral("Imprimir"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form->btnFechar)->text(QAccessible::Name), QStringLiteral("Fechar"));
}

void TestMarlottWindow::closeWithoutSettingsFileCreatesIt()
{
    TfrmMarlotts *form = open(QByteArray());
    QCOMPARE(form->Servidor, QStringLiteral("(local)"));
    QCOMPARE(form->Banco, QStringLiteral("Pluvet"));
    QCOMPARE(form->rgItemIndex(), 0);
    form->close();
    QCOMPARE(m_dialogs->requests().size(), 0);
    const QStringList files = QDir(m_folder->path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().toLower(), QStringLiteral("config.ini"));
    QCOMPARE(readFile(m_folder->path() + QLatin1Char('/') + files.first()), QByteArray("[Parametros]\r\nModeloEtiqueta=0\r\n"));
}

void TestMarlottWindow::closeWhenSettingsCannotBeWritten_data()
{
    QTest::addColumn<bool>("byTheButton");
    QTest::newRow("close button") << true;
    QTest::newRow("frame's close box") << false;
}

void TestMarlottWindow::closeWhenSettingsCannotBeWritten()
{
    QFETCH(bool, byTheButton);
    // A folder where the settings file should be: it can be neither read nor replaced.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("config.ini")));
    // The error box runs a loop of its own while the window is still up, as a real box does.
    m_dialogs->setModal(true);
    TfrmMarlotts *form = open(QByteArray());
    QSignalSpy closed(form, &TfrmMarlotts::closed);
    QTimer::singleShot(0, form, [form, byTheButton] {
        if (byTheButton)
            form->btnFechar->click();
        else
            form->close();
    });
    QCOMPARE(platform::testing::runEventLoopGuarded(form), 0);
    QCOMPARE(closed.size(), 1);
    QVERIFY(form->isHidden());
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().first().icon, MessageIcon::Error);
}

void TestMarlottWindow::closeWhenSettingsAreWriteProtected()
{
    // As a user without root, whose write-protected config.ini its folder would let be replaced.
    // The child sends back the text of the one box as its error; anything else it saw, as another.
    const auto run = platform::testing::runWithoutRoot(
        [](const QString &folder) {
            const QString settings = platform::testing::writeFixture(folder + QStringLiteral("/config.ini"),
                                                                     "[Parametros]\r\nModeloEtiqueta=0\r\n");
            ::chmod(QFile::encodeName(settings).constData(), 0444);
        },
        [this](const QString &folder) {
            m_form = new TfrmMarlotts(folder);
            m_form->show();
            m_form->rgModeloEtiqueta->findChildren<QRadioButton *>().at(1)->click(); // "2 Colunas"
            QSignalSpy closed(m_form, &TfrmMarlotts::closed);
            m_form->btnFechar->click();
            if (closed.size() != 1 || !m_form->isHidden())
                throw platform::Error(QStringLiteral("the window stayed open"));
            if (m_dialogs->requests().size() != 1 || m_dialogs->requests().first().icon != MessageIcon::Error)
                throw platform::Error(QStringLiteral("%1 boxes").arg(m_dialogs->requests().size()));
            throw platform::Error(m_dialogs->requests().first().text);
        });
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
    QVERIFY2(run.error.startsWith(QStringLiteral("Cannot write the file /")), qPrintable(run.error));
    QVERIFY2(run.error.endsWith(QStringLiteral("/work/config.ini: ") + QString::fromLocal8Bit(std::strerror(EACCES))),
             qPrintable(run.error));
    QCOMPARE(run.after, run.before);
    QCOMPARE(run.modesAfter, run.modesBefore);
}

void TestMarlottWindow::quantityNotANumber()
{
    TfrmMarlotts *form = open();
    QSignalSpy waits(form, &TfrmMarlotts::waitShown);
    form->edtQtd->setText(QStringLiteral("12X")); // pasted: the key filter never saw it
    form->cmdPrint->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().first().text, QStringLiteral("'12X' is not a valid integer value"));
    QCOMPARE(waits.size(), 0);
}

void TestMarlottWindow::printWithoutProductRow()
{
    writeFile(m_folder->path() + QStringLiteral("/Etiqueta/padrao1.txt"),
              "<LINGUAGEM=2>\r\n<COLUNAS=1>\r\n^XA\r\n<ETIQUETA>\r\n^FD<CODIGOBARRA>\r\n^FD<PRECOVENDA>\r\n<FIMETIQUETA>\r\n");
    QDir(m_folder->path()).mkdir(QStringLiteral("Temp"));
    TfrmMarlotts *form = open();
    QSignalSpy waits(form, &TfrmMarlotts::waitShown);
    form->edtQtd->setText(QStringLiteral("3"));
    form->cmdPrint->click();
    QCOMPARE(m_dialogs->requests().size(), 0);
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.first().first().toString(), QStringLiteral("Emitindo Etiquetas..."));
    QVERIFY(!frmAguarde);
    QCOMPARE(readFile(m_folder->path() + QStringLiteral("/Temp/Etiqueta.txt")),
             QByteArray("^XA\r\n^FD^FS\r\n^FD0,00^FS\r\n^PQ0003,0,1,Y\r\n^XZ\r\n"));
}

void TestMarlottWindow::printMissingLayout()
{
    QDir(m_folder->path()).mkdir(QStringLiteral("Temp"));
    TfrmMarlotts *form = open("[Parametros]\r\nModeloEtiqueta=1\r\n");
    form->edtQtd->setText(QStringLiteral("1"));
    form->cmdPrint->click();
    QCOMPARE(m_dialogs->requests().size(), 1);
    const platform::MessageRequest &warning = m_dialogs->requests().first();
    QCOMPARE(warning.style, MessageStyle::MessageDialog);
    QCOMPARE(warning.icon, MessageIcon::Warning);
    QCOMPARE(warning.buttons, unsigned(MessageButton::Cancel));
    QCOMPARE(warning.text, QStringLiteral("Arquivo de Layout da Etiqueta ausente. Contate Suporte Técnico"));
    QVERIFY(!frmAguarde);
    QVERIFY(!QFile::exists(m_folder->path() + QStringLiteral("/Temp/Etiqueta.txt")));
}

QTEST_MAIN(TestMarlottWindow)
#include "test_marlott_window.moc"
