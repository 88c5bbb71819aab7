#pragma once
// Small text helpers shared by the framework core.
#include <QString>
#include <exception>

namespace framework {

// Blanks and control characters (everything up to U+0020) removed at both ends.
QString trimControls(const QString &text);
// A value of an ADO-style connection text, quoted as OLE DB reads quotes when it would
// otherwise end its attribute early or lose its blanks, so no value can add attributes.
QString connectionValue(const QString &value);
// The message of an error as the user sees it.
QString errorMessage(const std::exception &error);

} // namespace framework
