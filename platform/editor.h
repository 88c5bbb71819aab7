#pragma once
// Opens a text file in the desktop's editor, where Windows opened Notepad.
#include <QString>
#include <QStringList>

namespace platform {

// The editor is xdg-open's choice for text files. The path is passed as one argument; no shell
// is involved.
// Returns false when the editor could not be started.
bool openInEditor(const QString &path);

// For tests: replaces the program started (argv[0]) and collects what was started.
void setEditorCommandForTests(const QString &program);

} // namespace platform
