#pragma once
// Recursive-descent parser of the T-SQL subset: a batch of statements into typed trees.
// Text outside the subset fails with SqlError: SQL Server's "Incorrect syntax near '...'." for
// malformed text, "... is not supported by the embedded engine." for constructs the engine lacks.
#include "ast.h"

namespace sql::embedded {

// Statements separated by ";", by line breaks or by GO lines.
std::vector<StatementPtr> parseBatch(const QString &text);

// One expression (a column's DEFAULT).
ExprPtr parseExpression(const QString &text);

} // namespace sql::embedded
