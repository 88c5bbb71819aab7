#pragma once
// One program start for the start-up sequence tests: config.ini beside the test program, the data
// module, the core object with the user vidora and the installation's password, as Brevot's main
// window sets them up before it runs the sequence.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {
class ScriptedDialogService;
}

namespace startfixture {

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
