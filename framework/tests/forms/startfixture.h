#pragma once
// One program start for the start-up sequence tests: config.ini beside the test program, the data
// module, the core object with the user vidora and the installation's password, as Brevot's main
// window sets them up before it runs the sequence.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace dbfixture {
class Installation;
}
namespace platform {
class ScriptedDialogService;
}

namespace startfixture {

// What every start-up test runs in: one installation for the binary, the framework's tables made
// anew and a fresh scripted dialog service for each test, and nothing left behind by a test
// (modal actions, the folder TEMP, config.ini, a terminate request).
class Environment {
public:
    Environment();
    ~Environment();
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    dbfixture::Installation &install() { return *m_install; }
    platform::ScriptedDialogService &dialogs() { return *m_dialogs; }

private:
    std::unique_ptr<dbfixture::Installation> m_install;
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
};

class Start {
public:
    explicit Start(const QByteArray &config);
    ~Start(); // frees the core object and the data module
    Start(const Start &) = delete;
    Start &operator=(const Start &) = delete;

    bool conectar(const QString &sistema = QStringLiteral("Brevot"));
};

// The settings of a start on the test installation's Pluvet, plus extra lines.
QByteArray config(const QByteArray &extra = QByteArray(), bool withServer = true);

// The captions and first lines of the boxes shown, in order, leaving out the warning about a
// missing network card address (the test machine may have no card).
QStringList boxes(const platform::ScriptedDialogService &dialogs);

} // namespace startfixture
