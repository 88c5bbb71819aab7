#include "platform/dialogs_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace platform;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(platform::MessageButton)

// Drives the real boxes on the offscreen platform: a key goes to the box once it is up.
class QtDialogsTest : public QObject {
    Q_OBJECT

private:
    static void pressWhenShown(int key, QMessageBox **seen = nullptr)
    {
        QTimer::singleShot(0, [key, seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (seen)
                *seen = box;
            QTest::keyClick(box, Qt::Key(key));
        });
    }

private slots:
    void keys_data()
    {
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<MessageButton>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<MessageButton>("answer");
        const unsigned yesNo = MessageButton::Yes | MessageButton::No;
        QTest::newRow("enter takes the default yes") << yesNo << MessageButton::Yes << int(Qt::Key_Return) << MessageButton::Yes;
        QTest::newRow("enter takes the default no") << yesNo << MessageButton::No << int(Qt::Key_Return) << MessageButton::No;
        QTest::newRow("escape on yes/no answers no") << yesNo << MessageButton::Yes << int(Qt::Key_Escape) << MessageButton::No;
        QTest::newRow("escape on ok answers ok") << unsigned(MessageButton::Ok) << MessageButton::Ok << int(Qt::Key_Escape) << MessageButton::Ok;
        QTest::newRow("escape on cancel answers cancel") << unsigned(MessageButton::Cancel) << MessageButton::Cancel << int(Qt::Key_Escape) << MessageButton::Cancel;
        QTest::newRow("escape on ok/cancel answers cancel") << (MessageButton::Ok | MessageButton::Cancel) << MessageButton::Ok << int(Qt::Key_Escape) << MessageButton::Cancel;
    }
    void keys()
    {
        QFETCH(unsigned, buttons);
        QFETCH(MessageButton, defaultButton);
        QFETCH(int, key);
        QFETCH(MessageButton, answer);
        QtDialogService service;
        MessageRequest request;
        request.icon = MessageIcon::Question;
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        request.caption = u"Pluvet"_s;
        request.text = u"Deseja continuar?"_s;
        pressWhenShown(key);
        QCOMPARE(service.showMessage(request), answer);
    }

    void boxShowsWhatWasAsked()
    {
        QtDialogService service;
        MessageRequest request;
        request.icon = MessageIcon::Warning;
        request.caption = u" Aviso do sistema "_s;
        // CR LF and the connection boxes' LF CR are one line break each, as Windows shows them.
        request.text = u"URGENTE !!!\n\r \n\rLinha 1\r\nLinha 2"_s;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(service.showMessage(request), MessageButton::Ok);
        QCOMPARE(title, request.caption);
        QCOMPARE(text, u"URGENTE !!!\n \nLinha 1\nLinha 2"_s);
        QCOMPARE(icon, QMessageBox::Warning);
    }
};

QTEST_MAIN(QtDialogsTest)
#include "tst_dialogs_qt.moc"
