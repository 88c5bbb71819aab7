// The generator's entry: a statement's translation (its parts are in the gen*.cpp files).
#include "generator.h"
#include "generatorstate.h"
#include "messages.h"

namespace sql::embedded {

namespace generation {

Translation Generator::run(const Statement &statement)
{
    Translation t;
    switch (statement.kind) {
    case StatementKind::Select: {
        const auto &s = static_cast<const SelectStatement &>(statement);
        SelectResult r = select(*s.select, nullptr, true);
        t.sql = r.sql;
        t.columns = r.columns;
        t.returnsRows = true;
        t.statementName = QStringLiteral("SELECT");
        break;
    }
    case StatementKind::Insert:
        t = insert(static_cast<const InsertStatement &>(statement));
        break;
    case StatementKind::Update:
        t = update(static_cast<const UpdateStatement &>(statement));
        break;
    case StatementKind::Delete:
        t = remove(static_cast<const DeleteStatement &>(statement));
        break;
    default:
        unsupported(QStringLiteral("This statement"), statement.position);
    }
    t.parameters = m_parameters;
    t.schemas = QStringList(m_schemas.begin(), m_schemas.end());
    return t;
}

} // namespace generation

namespace {

// True when SQLite would read part of the text as a comment: "--" or "/*" outside a quoted
// literal or name.
bool holdsCommentOpener(const QString &sql)
{
    QChar quote;
    for (qsizetype i = 0; i + 1 < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if ((c == QLatin1Char('-') && sql.at(i + 1) == QLatin1Char('-')) || (c == QLatin1Char('/') && sql.at(i + 1) == QLatin1Char('*')))
            return true;
    }
    return false;
}

} // namespace

Translation translate(const Statement &statement, NameResolver &resolver)
{
    Translation t = generation::Generator(resolver).run(statement);
    // SQLite would skip what follows a comment opener and run the rest as another statement: the
    // generator writes none, and should one slip through, the statement is refused, not run.
    if (holdsCommentOpener(t.sql))
        throw messages::notSupported(QStringLiteral("A statement whose SQLite text would hold a comment"));
    return t;
}

} // namespace sql::embedded
