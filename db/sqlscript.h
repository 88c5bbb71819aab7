#pragma once
// Splitting the product database's SQL scripts into statements: a statement ends with ";" at the
// end of a line (outside a string literal); lines that start with "--" are comments.
#include <QString>
#include <QStringList>

namespace db {

QStringList splitSqlScript(const QString &script);

// The scripts built into the tools: ":/db/schema.sql" and ":/db/demo_data.sql" (UTF-8).
QString schemaScript();
QString demoDataScript();

} // namespace db
