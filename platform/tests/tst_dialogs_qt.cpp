#include "platform/dialogs_qt.h"

#include <QAbstractButton>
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

    void captionsOfEachStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        const int box = int(MessageStyle::MessageBox), dialog = int(MessageStyle::MessageDialog);
        QTest::newRow("dialog warning with cancel") << dialog << int(MessageIcon::Warning) << unsigned(MessageButton::Cancel)
                                                   << u"Warning"_s << QStringList{u"Cancel"_s};
        QTest::newRow("dialog error with ok") << dialog << int(MessageIcon::Error) << unsigned(MessageButton::Ok)
                                             << u"Error"_s << QStringList{u"OK"_s};
        QTest::newRow("dialog question") << dialog << int(MessageIcon::Question) << (MessageButton::Yes | MessageButton::No)
                                        << u"Confirm"_s << QStringList{u"&Yes"_s, u"&No"_s};
        QTest::newRow("box keeps its caption") << box << int(MessageIcon::Question) << (MessageButton::Yes | MessageButton::No)
                                              << u"Pluvet"_s << QStringList{u"&Sim"_s, u"&Não"_s};
    }
    void captionsOfEachStyle()
    {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(unsigned, buttons);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QtDialogService service;
        MessageRequest request;
        request.style = MessageStyle(style);
        request.icon = MessageIcon(icon);
        request.buttons = buttons;
        request.defaultButton = MessageButton::Ok;
        request.caption = u"Pluvet"_s;
        request.text = u"Texto"_s;
        QString shownTitle;
        QStringList shownCaptions;
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            shownTitle = shown->windowTitle();
            for (QAbstractButton *button : shown->buttons())
                shownCaptions << button->text();
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        service.showMessage(request);
        QCOMPARE(shownTitle, title);
        shownCaptions.sort();
        captions.sort();
        QCOMPARE(shownCaptions, captions);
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
