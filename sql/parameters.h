#pragma once
// Named parameters (":marca") turned into the positional markers ("?") that ODBC binds.
#include <QString>
#include <QStringList>

namespace sql {

struct PositionalStatement {
    QString text;      // the statement with each parameter replaced by '?'
    QStringList names; // the parameters in the order of their markers, without the colon; repeats kept
};

// Scans the statement the way the server reads it: a colon inside a string literal ('...'), a
// quoted or bracketed name ("a:b", [a:b]) or a comment (-- ..., /* ... */, nested as the server
// nests them) is text, "::" is left as it is, and a parameter name is a letter or '_' followed by
// letters, digits and '_'.
PositionalStatement toPositional(const QString &statement);

} // namespace sql
