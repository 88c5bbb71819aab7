#include "platform/editor.h"

#include <QProcess>

namespace platform {

namespace {
QString &editorProgram()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}
} // namespace

bool openInEditor(const QString &path)
{
    // The path is one argument of its own: no shell ever sees it.
    return QProcess::startDetached(editorProgram(), {path});
}

void setEditorCommandForTests(const QString &program)
{
    editorProgram() = program.isEmpty() ? QStringLiteral("xdg-open") : program;
}

} // namespace platform
