/*
 * Tests the message object. Each numbered kind maps to an icon, a button set and a default button,
 * and only a Yes answer returns true. Dialogs go through a scripted service built on the stack in
 * each test. It records every request and replays queued answers, so nothing waits for a user. A
 * fresh message object is built before each test and freed after it, and the global pointer is
 * also used from inside a timer lambda. The wait window is checked too: showing any box closes it,
 * and closing a modal run of it yields Rejected.
 */
#include "framework/frmaguardar.h"
#include "framework/tmsn.h"
#include "platform/dialogs.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::MessageButton;
using platform::MessageIcon;

// Registers the enums so they can serve as data columns and QFETCH targets.
Q_DECLARE_METATYPE(platform::MessageIcon)
Q_DECLARE_METATYPE(platform::MessageButton)

class MensagensTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh object per test keeps changes to language or Texto from leaking between rows.
    void init() { Mensagens = new Tmsn(); }
    void cleanup()
    {
        delete Mensagens;
        // Clearing the pointer leaves no dangling global for code that tests it.
        Mensagens = nullptr;
    }

    void kinds_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<MessageButton>("resposta");
        QTest::addColumn<MessageIcon>("icone");
        QTest::addColumn<unsigned>("botoes");
        QTest::addColumn<MessageButton>("padrao");
        QTest::addColumn<bool>("resultado");

        // Buttons are compared as a bit set, so a single Ok is cast to unsigned and Yes and No are
        // joined with |.
        const unsigned ok = unsigned(MessageButton::Ok);
        const unsigned simNao = MessageButton::Yes | MessageButton::No;
        // Kinds 0, 3, 7 and 255 all fall back to an information box with Ok. Kinds 1 and 4 ask
        // Yes/No defaulting to Yes, kind 5 asks Yes/No defaulting to No, 2 is a warning and 6 an
        // error.
        QTest::newRow("0 information") << 0 << MessageButton::Ok << MessageIcon::Information << ok << MessageButton::Ok << false;
        QTest::newRow("1 question yes") << 1 << MessageButton::Yes << MessageIcon::Question << simNao << MessageButton::Yes << true;
        QTest::newRow("1 question no") << 1 << MessageButton::No << MessageIcon::Question << simNao << MessageButton::Yes << false;
        QTest::newRow("2 warning ok") << 2 << MessageButton::Ok << MessageIcon::Warning << ok << MessageButton::Ok << false;
        QTest::newRow("3 information") << 3 << MessageButton::Ok << MessageIcon::Information << ok << MessageButton::Ok << false;
        QTest::newRow("4 question yes") << 4 << MessageButton::Yes << MessageIcon::Question << simNao << MessageButton::Yes << true;
        // Kind 5 still returns true when the user answers Yes; only its default differs from kinds
        // 1 and 4.
        QTest::newRow("5 question yes") << 5 << MessageButton::Yes << MessageIcon::Question << simNao << MessageButton::No << true;
        QTest::newRow("5 question no") << 5 << MessageButton::No << MessageIcon::Question << simNao << MessageButton::No << false;
        QTest::newRow("6 error ok") << 6 << MessageButton::Ok << MessageIcon::Error << ok << MessageButton::Ok << false;
        QTest::newRow("7 information") << 7 << MessageButton::Ok << MessageIcon::Information << ok << MessageButton::Ok << false;
        QTest::newRow("255 information") << 255 << MessageButton::Ok << MessageIcon::Information << ok << MessageButton::Ok << false;
    }
    void kinds()
    {
        QFETCH(int, tipo);
        QFETCH(MessageButton, resposta);
        QFETCH(MessageIcon, icone);
        QFETCH(unsigned, botoes);
        QFETCH(MessageButton, padrao);
        QFETCH(bool, resultado);

        platform::ScriptedDialogService dialogs;
        // Queues the reply the scripted service gives to the next box.
        dialogs.answer(resposta);
        // Number 0 uses the caller's text directly, so no database is involved. The return is true
        // only when the answer is Yes: kind 1 answered Yes gives true, answered No gives false.
        QCOMPARE(Mensagens->Mensagem(0, QStringLiteral("Texto"), QStringLiteral("Título"), quint8(tipo)), resultado);
        // Exactly one request proves the call showed a single box.
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.style, platform::MessageStyle::MessageBox);
        QCOMPARE(box.icon, icone);
        QCOMPARE(box.buttons, botoes);
        QCOMPARE(box.defaultButton, padrao);
        QCOMPARE(box.text, QStringLiteral("Texto"));
        QCOMPARE(box.caption, QStringLiteral("Título"));
    }

    void enterOnKindFiveAnswersNo()
    {
        platform::ScriptedDialogService dialogs; // no answer queued: the default button
        // With nothing queued the default button answers, which for kind 5 is No, so the call
        // returns false.
        QVERIFY(!Mensagens->Mensagem(0, QStringLiteral("Excluir?"), QString(), 5));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mostrado");
        // An empty caption, or one of only blanks or control characters, is replaced by the fixed
        // application title. Any other caption is shown as given, surrounding blanks included.
        QTest::newRow("empty") << QString() << QStringLiteral("Pluvet");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Pluvet");
        QTest::newRow("control characters only") << QStringLiteral("\t\r\n") << QStringLiteral("Pluvet");
        QTest::newRow("blanks around kept") << QStringLiteral(" Aviso ") << QStringLiteral(" Aviso ");
    }
    void captions()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, mostrado);
        platform::ScriptedDialogService dialogs;
        // Kind 0 with no queued answer; only the caption is checked.
        Mensagens->Mensagem(0, QStringLiteral("x"), titulo, 0);
        QCOMPARE(dialogs.requests().first().caption, mostrado);
    }

    void informa()
    {
        platform::ScriptedDialogService dialogs;
        // Informa takes no caption, so the box gets the fixed title and an information icon.
        Mensagens->Informa(QStringLiteral("Falta definir Dataset!"));
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.text, QStringLiteral("Falta definir Dataset!"));
        QCOMPARE(box.caption, QStringLiteral("Pluvet"));
        QCOMPARE(box.icon, MessageIcon::Information);
    }

    void numberZeroNeedsNoDatabase()
    {
        // No core object, no connection: a number 0 box shows the caller's text, even empty.
        platform::ScriptedDialogService dialogs;
        // Even an empty text still produces a box.
        Mensagens->Mensagem(0, QString(), QString(), 0);
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().text, QString());
    }

    void numberedMessageWithoutConnectionFails()
    {
        platform::ScriptedDialogService dialogs;
        Mensagens->Texto = QStringLiteral("anterior");
        // A nonzero number reads its text from the database. Without a connection it throws before
        // any box is shown and before Texto is rewritten.
        QVERIFY_THROWS_EXCEPTION(std::exception, Mensagens->Mensagem(7, QStringLiteral("x"), QString(), 0));
        QCOMPARE(dialogs.requests().size(), 0);
        QCOMPARE(Mensagens->Texto, QStringLiteral("anterior"));
    }

    void newObjectState()
    {
        QCOMPARE(Mensagens->Tabela, QStringLiteral("zsismensagem"));
        QCOMPARE(Mensagens->Idioma, quint8(0));
        // Idioma picks the language code: 0 gives PTB, 1 ENG and 2 ESP.
        QCOMPARE(Mensagens->CodigoIdioma(), QStringLiteral("PTB"));
        Mensagens->Idioma = 1;
        QCOMPARE(Mensagens->CodigoIdioma(), QStringLiteral("ENG"));
        Mensagens->Idioma = 2;
        QCOMPARE(Mensagens->CodigoIdioma(), QStringLiteral("ESP"));
        // The wait window global is expected to exist once the message object is built, hidden and
        // with its OK button hidden.
        QVERIFY(frmAguardar);
        QVERIFY(!frmAguardar->isVisible());
        QVERIFY(!frmAguardar->btnOK->isVisible());
    }

    void waitWindowClosedBeforeEveryBox()
    {
        platform::ScriptedDialogService dialogs;
        frmAguardar->show();
        QVERIFY(frmAguardar->isVisible());
        // A box shown while the wait window is visible closes the window first.
        Mensagens->Informa(QStringLiteral("x"));
        QVERIFY(!frmAguardar->isVisible());
        // Not showing: nothing changes.
        Mensagens->Informa(QStringLiteral("y"));
        QVERIFY(!frmAguardar->isVisible());
    }

    void modalWaitWindowEndsWithCancel()
    {
        platform::ScriptedDialogService dialogs;
        // The zero-delay timer fires inside exec's event loop, so the box is shown while the
        // window is modal. Closing the window there makes exec return Rejected rather than hang.
        QTimer::singleShot(0, this, [] { Mensagens->Informa(QStringLiteral("x")); });
        QCOMPARE(frmAguardar->exec(), int(QDialog::Rejected));
    }

    void okButtonHidesItselfAndCloses()
    {
        frmAguardar->show();
        frmAguardar->btnOK->show();
        // Clicking OK hides the button itself and closes the window.
        QTest::mouseClick(frmAguardar->btnOK, Qt::LeftButton);
        QVERIFY(!frmAguardar->btnOK->isVisible());
        QVERIFY(!frmAguardar->isVisible());
    }
};

QTEST_MAIN(MensagensTest)
#include "tst_mensagens.moc"
