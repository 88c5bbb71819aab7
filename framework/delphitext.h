#pragma once
// Small text helpers shared by the framework core.
#include <QString>
#include <exception>

namespace framework {

// Blanks and control characters (everything up to U+0020) removed at both ends.
QString trimControls(const QString &text);
// The message of an error as the user sees it.
QString errorMessage(const std::exception &error);

} // namespace framework
