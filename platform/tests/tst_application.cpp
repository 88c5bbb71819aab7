#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/editor.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace platform;
using namespace Qt::StringLiterals;

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Application::resetTerminateRequest(); }

    void requestBeforeTheLoopReturnsAtOnce()
    {
        Application::requestTerminate();
        bool ranLater = false;
        QTimer::singleShot(0, this, [&] { ranLater = true; });
        QCOMPARE(Application::runEventLoop(), 0);
        QVERIFY(!ranLater);
        // The quit posted by the request must not end a later loop.
        Application::resetTerminateRequest();
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
    }

    void requestInsideTheLoopLetsTheRoutineFinish()
    {
        QStringList trace;
        QTimer::singleShot(0, this, [&] {
            Application::requestTerminate();
            trace << u"after request"_s; // the asking routine runs on
            QVERIFY(Application::terminateRequested());
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] { trace << u"not ended"_s; QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(Application::runEventLoop(), 0);
        QCOMPARE(trace, QStringList{u"after request"_s});
    }

    void modalLoopAfterARequestStillRuns()
    {
        // A box shown after the request (the connection boxes that follow a failure) must stay up
        // until it is answered; the program ends once control is back in the main loop.
        bool boxAnswered = false;
        QTimer::singleShot(0, this, [&] {
            Application::requestTerminate();
            QEventLoop box;
            QTimer::singleShot(100, &box, [&] { boxAnswered = true; box.quit(); });
            box.exec();
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(Application::runEventLoop(), 0);
        QVERIFY(boxAnswered);
    }

    void guardedShowsTheMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("own error") << 0 << u"Falha na conexão"_s;
        QTest::newRow("standard exception") << 1 << u"bad thing"_s;
        QTest::newRow("anything else") << 2 << u"Unknown error"_s;
    }
    void guardedShowsTheMessage()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        ScriptedDialogService dialogs;
        Application::guarded([&] {
            if (kind == 0)
                throw Error(u"Falha na conexão"_s);
            if (kind == 1)
                throw std::runtime_error("bad thing");
            throw 42;
        });
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().at(0).text, shown);
        QCOMPARE(dialogs.requests().at(0).icon, MessageIcon::Error);
    }

    void scriptedAnswers()
    {
        ScriptedDialogService dialogs;
        dialogs.answer(MessageButton::No);
        MessageRequest request;
        request.icon = MessageIcon::Question;
        request.buttons = MessageButton::Yes | MessageButton::No;
        request.defaultButton = MessageButton::Yes;
        request.caption = u"Pluvet"_s;
        request.text = u"Continuar?"_s;
        QCOMPARE(showMessage(request), MessageButton::No);
        QCOMPARE(showMessage(request), MessageButton::Yes); // queue empty: the default button
        QCOMPARE(dialogs.requests().size(), 2);
        QCOMPARE(dialogs.requests().at(0).caption, u"Pluvet"_s);
    }

    void scriptedServiceUninstallsItself()
    {
        ScriptedDialogService outer;
        {
            ScriptedDialogService inner;
            QCOMPARE(&DialogService::current(), &inner);
        }
        QCOMPARE(&DialogService::current(), &outer);
    }

    void editorGetsThePathAsOneArgument()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(u"editor.sh"_s);
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setEditorCommandForTests(script);

        const QString path = dir.filePath(u"a file; $(touch pwned).txt"_s);
        QVERIFY(openInEditor(path));
        const auto recorded = [&] {
            QFile out(script + u".out"_s);
            return out.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(out.readAll()) : QString();
        };
        QTRY_COMPARE(recorded(), path + u'\n');
        QVERIFY(!QFile::exists(dir.filePath(u"pwned"_s)));
        setEditorCommandForTests(QString());
    }
};

QTEST_GUILESS_MAIN(ApplicationTest)
#include "tst_application.moc"
