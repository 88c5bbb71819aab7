#pragma once
// Small fixtures shared by the framework core tests.
#include <QByteArray>
#include <QString>

namespace fixture {

// Writes config.ini (Windows-1252, CR LF) beside the test program; removes it when empty.
void writeConfig(const QByteArray &content, const QString &name = QStringLiteral("config.ini"));
void removeConfig();
// Points ODBC at a folder of this test run when the test runner has not, so that no test writes
// the machine's data sources. Call before any ODBC use.
void isolateOdbc();
// A fresh password for a test installation.
QString freshPassword();
// The line breaks of the connection boxes (LF CR) joining the lines.
QString lines(const QStringList &parts, const QString &breakText = QStringLiteral("\n\r"));

} // namespace fixture
