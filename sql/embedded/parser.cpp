#include "parser.h"
#include "messages.h"
#include <QSet>
#include <utility>

namespace sql::embedded {

QString ObjectName::written() const
{
    QStringList parts;
    if (!database.isEmpty())
        parts << database << schema;
    else if (!schema.isEmpty())
        parts << schema;
    parts << name;
    return parts.join(QLatin1Char('.'));
}

namespace {

// Words that end an expression or a name: never taken as an alias.
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"select", "from", "where", "group", "order", "having", "join", "inner", "left", "right",
                              "full", "outer", "cross", "on", "and", "or", "not", "union", "insert", "update", "delete",
                              "create", "drop", "into", "values", "set", "as", "by", "case", "when", "then", "else",
                              "end", "is", "null", "like", "in", "between", "exists", "distinct", "top", "all", "use",
                              "exec", "execute", "restore", "backup", "with", "asc", "desc", "escape", "default",
                              "primary", "key", "identity", "table", "index", "go", "if", "begin", "declare", "print",
                              "truncate", "alter", "grant", "revoke", "return", "while", "collate", "constraint",
                              "foreign", "references", "check", "unique", "percent", "option", "for", "apply", "intersect",
                              "except", "offset", "over"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

class Parser {
public:
    explicit Parser(const QString &text) : m_text(text), m_tokens(tokenize(text)) {}

    std::vector<StatementPtr> batch()
    {
        std::vector<StatementPtr> statements;
        while (true) {
            while (peek().isOperator(";") || peek().type == TokenType::Go)
                next();
            if (peek().type == TokenType::End)
                break;
            const Token &first = peek();
            StatementPtr statement = parseStatement();
            statement->position = first.position;
            const Token &last = m_tokens.at(m_index - 1);
            statement->sourceText = m_text.mid(first.offset, last.offset + last.length - first.offset);
            statements.push_back(std::move(statement));
            if (!peek().isOperator(";") && peek().type != TokenType::Go && peek().type != TokenType::End
                && !startsStatement(peek()))
                fail(peek());
        }
        return statements;
    }

    ExprPtr expressionOnly()
    {
        ExprPtr e = expression();
        if (peek().type != TokenType::End)
            fail(peek());
        return e;
    }

private:
    // --- tokens ------------------------------------------------------------------------------
    const Token &peek(int ahead = 0) const
    {
        const int i = std::min(m_index + ahead, int(m_tokens.size()) - 1);
        return m_tokens.at(i);
    }
    const Token &next()
    {
        const Token &t = m_tokens.at(m_index);
        if (m_index < m_tokens.size() - 1)
            ++m_index;
        return t;
    }
    bool acceptWord(const char *word)
    {
        if (peek().isWord(word)) {
            next();
            return true;
        }
        return false;
    }
    bool acceptOperator(const char *op)
    {
        if (peek().isOperator(op)) {
            next();
            return true;
        }
        return false;
    }
    void expectWord(const char *word)
    {
        if (!acceptWord(word))
            fail(peek());
    }
    void expectOperator(const char *op)
    {
        if (!acceptOperator(op))
            fail(peek());
    }

    [[noreturn]] void fail(const Token &token) const
    {
        if (token.type == TokenType::Illegal) {
            if (token.text.startsWith(QLatin1String("unterminated")))
                throw messages::error(105, QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                                                .arg(m_text.mid(token.offset + 1)));
            throw messages::syntaxNear(token.text);
        }
        if (token.type == TokenType::End)
            throw messages::error(102, QStringLiteral("Incorrect syntax near '%1'.")
                                           .arg(m_index > 0 ? m_tokens.at(std::max(0, int(m_tokens.size()) - 2)).text : QString()));
        QString shown = token.text;
        if (token.type == TokenType::String)
            shown = QLatin1Char('\'') + token.text + QLatin1Char('\'');
        throw messages::syntaxNear(shown);
    }

    [[noreturn]] void unsupported(const QString &construct, const Token &at) const
    {
        throw messages::notSupportedAt(construct, at.position.line, at.position.column);
    }

    // An IDENTITY seed or increment: a whole number, its sign included; empty when it is past
    // bigint's range (which no identity column's type holds).
    std::optional<qint64> identityNumber()
    {
        const bool negative = acceptOperator("-");
        const Token &t = peek();
        if (t.type == TokenType::Decimal || t.type == TokenType::Float || t.type == TokenType::Money)
            unsupported(QStringLiteral("An IDENTITY seed or increment that is not a whole number"), t);
        if (t.type != TokenType::Integer)
            fail(t);
        next();
        bool ok = false;
        const qint64 value = (negative ? QLatin1Char('-') + t.text : t.text).toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }

    static bool startsStatement(const Token &t)
    {
        for (const char *w : {"select", "insert", "update", "delete", "create", "drop", "use", "exec", "execute",
                              "restore", "backup", "set", "if", "begin", "declare", "alter", "truncate", "print",
                              "grant", "with"})
            if (t.isWord(w))
                return true;
        return t.isOperator("(");
    }

    bool isNameToken(const Token &t) const
    {
        return t.type == TokenType::QuotedIdentifier
            || (t.type == TokenType::Identifier && !reservedWords().contains(t.text.toLower()));
    }

    QString name()
    {
        const Token &t = peek();
        if (t.type == TokenType::QuotedIdentifier || t.type == TokenType::Identifier) {
            next();
            return t.text;
        }
        fail(t);
    }

    // [db.][schema.]name, db..name
    ObjectName objectName()
    {
        ObjectName result;
        result.position = peek().position;
        QStringList parts;
        parts << name();
        while (peek().isOperator(".")) {
            next();
            if (peek().isOperator(".")) {
                parts << QString();
                continue;
            }
            parts << name();
        }
        if (parts.size() > 3)
            fail(peek());
        result.name = parts.takeLast();
        if (!parts.isEmpty())
            result.schema = parts.takeLast();
        if (!parts.isEmpty())
            result.database = parts.takeLast();
        return result;
    }

    // --- statements --------------------------------------------------------------------------
    StatementPtr parseStatement()
    {
        const Token &t = peek();
        if (t.isWord("select") || t.isOperator("(")) {
            auto s = std::make_unique<SelectStatement>();
            s->kind = StatementKind::Select;
            s->select = selectWithOrder();
            return s;
        }
        if (t.isWord("insert"))
            return insertStatement();
        if (t.isWord("update"))
            return updateStatement();
        if (t.isWord("delete"))
            return deleteStatement();
        if (t.isWord("create"))
            return createStatement();
        if (t.isWord("drop"))
            return dropStatement();
        if (t.isWord("use")) {
            next();
            auto s = std::make_unique<NameStatement>();
            s->kind = StatementKind::Use;
            s->name = name();
            return s;
        }
        if (t.isWord("exec") || t.isWord("execute"))
            return execStatement();
        if (t.isWord("restore"))
            return restoreStatement();
        if (t.isWord("backup"))
            return backupStatement();
        if (t.isWord("set"))
            return setStatement();
        if (t.type == TokenType::Identifier) {
            for (const char *w : {"if", "begin", "declare", "alter", "truncate", "print", "grant", "while", "with",
                                  "merge", "revoke", "deny", "commit", "rollback", "save", "dbcc"})
                if (t.isWord(w))
                    unsupported(t.text.toUpper(), t);
        }
        fail(t);
    }

    std::shared_ptr<Select> selectWithOrder()
    {
        Deeper deeper(*this);
        std::shared_ptr<Select> select = selectCore();
        // UNION chain; ORDER BY belongs to the whole.
        Select *tail = select.get();
        while (peek().isWord("union") || peek().isWord("intersect") || peek().isWord("except")) {
            if (!peek().isWord("union"))
                unsupported(peek().text.toUpper(), peek());
            next();
            tail->unionAll = acceptWord("all");
            tail->unionNext = selectCore();
            tail = tail->unionNext.get();
        }
        if (peek().isWord("order")) {
            next();
            expectWord("by");
            do {
                OrderItem item;
                item.expr = expression();
                if (acceptWord("desc"))
                    item.descending = true;
                else
                    acceptWord("asc");
                select->orderBy.push_back(std::move(item));
            } while (acceptOperator(","));
        }
        if (peek().isWord("offset"))
            unsupported(QStringLiteral("OFFSET ... FETCH"), peek());
        if (peek().isWord("for") || peek().isWord("option"))
            unsupported(peek().text.toUpper() + QStringLiteral(" clause"), peek());
        return select;
    }

    std::shared_ptr<Select> selectCore()
    {
        if (acceptOperator("(")) {
            auto inner = selectWithOrder();
            expectOperator(")");
            return inner;
        }
        expectWord("select");
        auto s = std::make_shared<Select>();
        if (acceptWord("distinct"))
            s->distinct = true;
        else
            acceptWord("all");
        if (peek().isWord("top")) {
            next();
            if (acceptOperator("(")) {
                s->top = expression();
                expectOperator(")");
            } else {
                const Token &n = next();
                if (n.type != TokenType::Integer)
                    fail(n);
                s->top = literal(n, LiteralKind::Integer);
            }
            if (acceptWord("percent"))
                s->topPercent = true;
            if (peek().isWord("with"))
                unsupported(QStringLiteral("TOP ... WITH TIES"), peek());
        }
        do {
            s->items.push_back(selectItem());
        } while (acceptOperator(","));
        if (peek().isWord("into"))
            unsupported(QStringLiteral("SELECT ... INTO"), peek());
        if (acceptWord("from")) {
            do {
                s->from.push_back(fromItem());
            } while (acceptOperator(","));
        }
        if (acceptWord("where"))
            s->where = expression();
        if (peek().isWord("group")) {
            next();
            expectWord("by");
            if (peek().isWord("all") || peek().isOperator("("))
                unsupported(QStringLiteral("GROUP BY ") + (peek().isWord("all") ? QStringLiteral("ALL") : QStringLiteral("()")), peek());
            do {
                for (const char *w : {"rollup", "cube", "grouping"})
                    if (peek().isWord(w) && (peek(1).isOperator("(") || peek(1).isWord("sets")))
                        unsupported(peek().text.toUpper(), peek());
                s->groupBy.push_back(expression());
            } while (acceptOperator(","));
            if (peek().isWord("with") && (peek(1).isWord("rollup") || peek(1).isWord("cube")))
                unsupported(QStringLiteral("WITH ") + peek(1).text.toUpper(), peek());
        }
        if (acceptWord("having"))
            s->having = expression();
        return s;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        item.position = peek().position;
        if (acceptOperator("*")) {
            item.star = true;
            return item;
        }
        // t.*
        if ((peek().type == TokenType::Identifier || peek().type == TokenType::QuotedIdentifier)
            && peek(1).isOperator(".") && peek(2).isOperator("*")) {
            item.star = true;
            item.starQualifier = next().text;
            next();
            next();
            return item;
        }
        // alias = expression
        if ((isNameToken(peek()) || peek().type == TokenType::String) && peek(1).isOperator("=")) {
            item.alias = next().text;
            next();
            item.expr = expression();
            return item;
        }
        item.expr = expression();
        if (acceptWord("as")) {
            const Token &a = next();
            if (a.type != TokenType::Identifier && a.type != TokenType::QuotedIdentifier && a.type != TokenType::String)
                fail(a);
            item.alias = a.text;
        } else if (isNameToken(peek()) || peek().type == TokenType::String) {
            item.alias = next().text;
        }
        return item;
    }

    TableRef tableRef()
    {
        TableRef ref;
        ref.position = peek().position;
        if (acceptOperator("(")) {
            if (!peek().isWord("select"))
                unsupported(QStringLiteral("A parenthesized join"), peek());
            ref.subquery = selectWithOrder();
            expectOperator(")");
        } else {
            if (peek(1).isOperator("(") && peek().type == TokenType::Identifier)
                unsupported(QStringLiteral("A table-valued function"), peek());
            ref.object = objectName();
        }
        auto refuseTableOperators = [this] {
            for (const char *w : {"tablesample", "pivot", "unpivot"})
                if (peek().isWord(w))
                    unsupported(peek().text.toUpper(), peek());
        };
        refuseTableOperators();
        if (acceptWord("as"))
            ref.alias = name();
        else if (isNameToken(peek()))
            ref.alias = next().text;
        if (!ref.alias.isEmpty() && peek().isOperator("("))
            unsupported(QStringLiteral("A column alias list"), peek());
        refuseTableOperators();
        if (peek().isWord("with") && peek(1).isOperator("("))
            unsupported(QStringLiteral("A table hint"), peek());
        if (ref.subquery && ref.alias.isEmpty())
            throw messages::error(102, QStringLiteral("Incorrect syntax near ')'."));
        return ref;
    }

    FromItem fromItem()
    {
        FromItem item;
        item.table = tableRef();
        while (true) {
            Join join;
            if (acceptWord("join")) {
                join.kind = JoinKind::Inner;
            } else if (peek().isWord("inner")) {
                next();
                expectWord("join");
                join.kind = JoinKind::Inner;
            } else if (peek().isWord("left") || peek().isWord("right") || peek().isWord("full")) {
                const Token &k = next();
                acceptWord("outer");
                expectWord("join");
                join.kind = k.isWord("left") ? JoinKind::Left : k.isWord("right") ? JoinKind::Right : JoinKind::Full;
                if (join.kind != JoinKind::Left)
                    unsupported(k.text.toUpper() + QStringLiteral(" JOIN"), k);
            } else if (peek().isWord("cross")) {
                const Token &k = next();
                if (peek().isWord("apply"))
                    unsupported(QStringLiteral("CROSS APPLY"), k);
                expectWord("join");
                join.kind = JoinKind::Cross;
            } else {
                break;
            }
            join.table = tableRef();
            if (join.kind != JoinKind::Cross) {
                expectWord("on");
                join.on = expression();
            }
            item.joins.push_back(std::move(join));
        }
        return item;
    }

    StatementPtr insertStatement()
    {
        next();
        auto s = std::make_unique<InsertStatement>();
        s->kind = StatementKind::Insert;
        acceptWord("into");
        s->table = objectName();
        if (peek().isOperator("(") ) {
            next();
            do {
                s->columns << name();
            } while (acceptOperator(","));
            expectOperator(")");
        }
        if (peek().isWord("output"))
            unsupported(QStringLiteral("OUTPUT clause"), peek());
        if (acceptWord("values")) {
            do {
                expectOperator("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(expression());
                } while (acceptOperator(","));
                expectOperator(")");
                s->rows.push_back(std::move(row));
            } while (acceptOperator(","));
        } else if (peek().isWord("select") || peek().isOperator("(")) {
            s->select = selectWithOrder();
        } else if (peek().isWord("default")) {
            next();
            expectWord("values");
            s->defaultValues = true;
        } else if (peek().isWord("exec") || peek().isWord("execute")) {
            unsupported(QStringLiteral("INSERT ... EXEC"), peek());
        } else {
            fail(peek());
        }
        return s;
    }

    StatementPtr updateStatement()
    {
        next();
        auto s = std::make_unique<UpdateStatement>();
        s->kind = StatementKind::Update;
        if (peek().isWord("top"))
            unsupported(QStringLiteral("UPDATE TOP"), peek());
        s->table = objectName();
        expectWord("set");
        do {
            Assignment a;
            a.position = peek().position;
            QStringList parts;
            parts << name();
            while (acceptOperator("."))
                parts << name();
            a.column = parts.last();
            if (peek(1).isOperator("=") && (peek().isOperator("+") || peek().isOperator("-") || peek().isOperator("*")
                                             || peek().isOperator("/") || peek().isOperator("%") || peek().isOperator("&")
                                             || peek().isOperator("|") || peek().isOperator("^")))
                unsupported(QStringLiteral("A compound assignment (%1=)").arg(peek().text), peek());
            expectOperator("=");
            a.value = expression();
            s->assignments.push_back(std::move(a));
        } while (acceptOperator(","));
        if (peek().isWord("output"))
            unsupported(QStringLiteral("OUTPUT clause"), peek());
        if (acceptWord("from")) {
            do {
                s->from.push_back(fromItem());
            } while (acceptOperator(","));
        }
        if (acceptWord("where"))
            s->where = expression();
        return s;
    }

    StatementPtr deleteStatement()
    {
        next();
        auto s = std::make_unique<DeleteStatement>();
        s->kind = StatementKind::Delete;
        if (peek().isWord("top"))
            unsupported(QStringLiteral("DELETE TOP"), peek());
        acceptWord("from");
        s->table = objectName();
        if (peek().isWord("output"))
            unsupported(QStringLiteral("OUTPUT clause"), peek());
        if (peek().isWord("from"))
            unsupported(QStringLiteral("DELETE ... FROM"), peek());
        if (acceptWord("where"))
            s->where = expression();
        return s;
    }

    SqlType typeName()
    {
        const Token &t = peek();
        QString n = name();
        // ISO synonyms: char varying, national char(acter) [varying].
        const bool national = n.compare(QLatin1String("national"), Qt::CaseInsensitive) == 0;
        if (national)
            n = name();
        SqlType type(baseTypeFromName(n));
        if (type.base == BaseType::Char && acceptWord("varying"))
            type.base = BaseType::VarChar;
        if (national && type.base == BaseType::Char)
            type.base = BaseType::NChar;
        else if (national && type.base == BaseType::VarChar)
            type.base = BaseType::NVarChar;
        if (type.base == BaseType::Unknown) {
            if (n.compare(QLatin1String("double"), Qt::CaseInsensitive) == 0 && acceptWord("precision"))
                return SqlType(BaseType::Float);
            static const QSet<QString> lacking = {
                QStringLiteral("uniqueidentifier"), QStringLiteral("datetime2"), QStringLiteral("datetimeoffset"),
                QStringLiteral("time"), QStringLiteral("binary"), QStringLiteral("varbinary"), QStringLiteral("image"),
                QStringLiteral("xml"), QStringLiteral("sql_variant"), QStringLiteral("timestamp"), QStringLiteral("rowversion"),
                QStringLiteral("hierarchyid"), QStringLiteral("geography"), QStringLiteral("geometry")};
            if (lacking.contains(n.toLower()))
                unsupported(QStringLiteral("The data type %1").arg(n.toLower()), t);
            throw messages::error(2715, QStringLiteral("Column, parameter, or variable #1: Cannot find data type %1.").arg(n));
        }
        if (n.compare(QLatin1String("sysname"), Qt::CaseInsensitive) == 0)
            type.length = 128;
        if (type.isString() && type.base != BaseType::Text && type.base != BaseType::NText)
            type.length = 1;
        if (type.base == BaseType::Decimal) {
            type.precision = 18;
            type.scale = 0;
        }
        if (acceptOperator("(")) {
            if (acceptWord("max")) {
                if (!type.isString())
                    fail(t);
                type.length = -1;
            } else {
                const Token &a = next();
                if (a.type != TokenType::Integer)
                    fail(a);
                if (type.isString())
                    type.length = a.text.toInt();
                else if (type.base == BaseType::Decimal)
                    type.precision = a.text.toInt();
                else if (type.base == BaseType::Float) { // float(1-24) is real, float(25-53) float
                    const int bits = a.text.toInt();
                    if (bits == 0)
                        throw messages::error(1001, QStringLiteral("Line %1: Length or precision specification 0 is invalid.").arg(t.position.line));
                    if (bits > 53)
                        throw messages::error(2750, QStringLiteral("Column or parameter #1: Specified column precision %1 is greater than the maximum precision of 53.").arg(bits));
                    if (bits <= 24)
                        type = SqlType(BaseType::Real);
                }
                if (acceptOperator(",")) {
                    const Token &b = next();
                    if (b.type != TokenType::Integer)
                        fail(b);
                    type.scale = b.text.toInt();
                }
            }
            expectOperator(")");
        }
        if (type.base == BaseType::Text || type.base == BaseType::NText)
            type.length = -1;
        // Lengths and precisions SQL Server takes.
        if (type.isString() && type.length == 0)
            throw messages::error(1001, QStringLiteral("Line %1: Length or precision specification 0 is invalid.").arg(t.position.line));
        const int most = type.isUnicode() ? 4000 : 8000;
        if (type.isString() && type.length > most)
            throw messages::error(131, QStringLiteral("The size (%1) given to the type '%2' exceeds the maximum allowed for any data type (%3).")
                                           .arg(QString::number(type.length), n.toLower(), QString::number(most)));
        if (type.base == BaseType::Decimal) {
            if (type.precision == 0)
                throw messages::error(1001, QStringLiteral("Line %1: Length or precision specification 0 is invalid.").arg(t.position.line));
            if (type.precision > 38)
                throw messages::error(2750, QStringLiteral("Column or parameter #1: Specified column precision %1 is greater than the maximum precision of 38.").arg(type.precision));
            if (type.scale > type.precision)
                throw messages::error(2751, QStringLiteral("Column or parameter #1: Specified column scale %1 is greater than the specified precision of %2.").arg(type.scale).arg(type.precision));
        }
        return type;
    }

    QString tokenRangeText(int fromIndex, int toIndex) const
    {
        const Token &a = m_tokens.at(fromIndex);
        const Token &b = m_tokens.at(toIndex - 1);
        return m_text.mid(a.offset, b.offset + b.length - a.offset);
    }

    QStringList columnList()
    {
        QStringList cols;
        expectOperator("(");
        do {
            cols << name();
            if (!acceptWord("asc"))
                acceptWord("desc");
        } while (acceptOperator(","));
        expectOperator(")");
        return cols;
    }

    StatementPtr createStatement()
    {
        const Token &create = next();
        if (peek().isWord("table"))
            return createTable();
        if (peek().isWord("login"))
            return createLogin();
        if (peek().isWord("user"))
            return createUser();
        if (peek().isWord("database")) {
            next();
            auto s = std::make_unique<NameStatement>();
            s->kind = StatementKind::CreateDatabase;
            s->name = name();
            return s;
        }
        bool unique = acceptWord("unique");
        if (!acceptWord("clustered"))
            acceptWord("nonclustered");
        if (peek().isWord("index")) {
            next();
            auto s = std::make_unique<CreateIndexStatement>();
            s->kind = StatementKind::CreateIndex;
            s->unique = unique;
            s->name = name();
            expectWord("on");
            s->table = objectName();
            expectOperator("(");
            do {
                s->columns << name();
                bool desc = acceptWord("desc");
                if (!desc)
                    acceptWord("asc");
                s->descending.push_back(desc);
            } while (acceptOperator(","));
            expectOperator(")");
            if (peek().isWord("include") || peek().isWord("where") || peek().isWord("with"))
                unsupported(QStringLiteral("CREATE INDEX ... ") + peek().text.toUpper(), peek());
            return s;
        }
        unsupported(QStringLiteral("CREATE ") + peek().text.toUpper(), create);
    }

    StatementPtr createTable()
    {
        next();
        auto s = std::make_unique<CreateTableStatement>();
        s->kind = StatementKind::CreateTable;
        s->table = objectName();
        expectOperator("(");
        do {
            if (peek().isOperator(")"))
                break; // a trailing comma, as SQL Server allows
            QString constraintName;
            if (acceptWord("constraint"))
                constraintName = name();
            if (peek().isWord("primary")) {
                next();
                expectWord("key");
                if (!acceptWord("clustered"))
                    acceptWord("nonclustered");
                s->primaryKey = columnList();
                s->primaryKeyName = constraintName;
                continue;
            }
            if (peek().isWord("unique")) {
                next();
                if (!acceptWord("clustered"))
                    acceptWord("nonclustered");
                s->uniques.push_back(UniqueDef{constraintName, columnList()});
                continue;
            }
            if (peek().isWord("foreign") || peek().isWord("check"))
                unsupported(peek().text.toUpper() + QStringLiteral(" constraint"), peek());
            ColumnDef col;
            col.position = peek().position;
            col.name = name();
            if (peek().isWord("as"))
                unsupported(QStringLiteral("A computed column"), peek());
            col.type = typeName();
            QString named; // what CONSTRAINT names: the clause that follows it
            while (true) {
                const QString given = std::exchange(named, QString());
                if (acceptWord("null")) {
                    col.nullable = true;
                } else if (peek().isWord("not") && peek(1).isWord("null")) {
                    next();
                    next();
                    col.nullable = false;
                    col.notNullGiven = true;
                } else if (acceptWord("identity")) {
                    col.identity = true;
                    col.nullable = false;
                    if (acceptOperator("(")) {
                        col.identitySeedPosition = peek().position;
                        col.identitySeed = identityNumber();
                        expectOperator(",");
                        col.identityStep = identityNumber();
                        expectOperator(")");
                    }
                } else if (acceptWord("constraint")) {
                    named = name();
                } else if (peek().isWord("primary")) {
                    next();
                    expectWord("key");
                    if (!acceptWord("clustered"))
                        acceptWord("nonclustered");
                    col.primaryKey = true;
                    col.primaryKeyName = given;
                    col.nullable = false;
                } else if (acceptWord("unique")) {
                    if (!acceptWord("clustered"))
                        acceptWord("nonclustered");
                    col.unique = true;
                    col.uniqueName = given;
                } else if (acceptWord("default")) {
                    const int start = m_index;
                    expression();
                    col.defaultSql = tokenRangeText(start, m_index);
                } else if (peek().isWord("collate")) {
                    // Every text compares as the server's one collation; another one is refused.
                    const Token &collate = next();
                    if (name().compare(QLatin1String("SQL_Latin1_General_CP1_CI_AS"), Qt::CaseInsensitive) != 0)
                        unsupported(QStringLiteral("COLLATE"), collate);
                } else if (peek().isWord("references") || peek().isWord("check") || peek().isWord("foreign")) {
                    unsupported(peek().text.toUpper() + QStringLiteral(" constraint"), peek());
                } else {
                    break;
                }
            }
            s->columns.push_back(std::move(col));
        } while (acceptOperator(","));
        expectOperator(")");
        if (peek().isWord("on") || peek().isWord("textimage_on")) {
            // ON [PRIMARY]: the file group means nothing here.
            next();
            name();
        }
        return s;
    }

    QString stringOrName()
    {
        const Token &t = peek();
        if (t.type == TokenType::String || t.type == TokenType::NString) {
            next();
            return t.text;
        }
        return name();
    }

    QString stringLiteral()
    {
        const Token &t = next();
        if (t.type != TokenType::String && t.type != TokenType::NString)
            fail(t);
        return t.text;
    }

    StatementPtr createLogin()
    {
        // A malformed CREATE LOGIN fails without quoting its text, which may hold the password.
        try {
            return createLoginClauses();
        } catch (const SqlError &e) {
            if (e.number() == 102 || e.number() == 105)
                throw messages::error(102, QStringLiteral("Incorrect syntax in CREATE LOGIN."));
            throw;
        }
    }

    StatementPtr createLoginClauses()
    {
        next();
        auto s = std::make_unique<CreateLoginStatement>();
        s->kind = StatementKind::CreateLogin;
        s->name = name();
        if (acceptWord("from")) {
            expectWord("windows");
            s->windows = true;
            return s;
        }
        expectWord("with");
        bool passwordGiven = false;
        do {
            const Token &option = next();
            if (option.isWord("password")) {
                expectOperator("=");
                s->password = stringLiteral();
                passwordGiven = true;
                if (peek().isWord("must_change") || peek().isWord("hashed"))
                    unsupported(QStringLiteral("PASSWORD ... ") + peek().text.toUpper(), peek());
            } else if (option.isWord("default_database")) {
                expectOperator("=");
                s->defaultDatabase = name();
            } else if (option.isWord("check_policy") || option.isWord("check_expiration")) {
                expectOperator("=");
                next(); // ON / OFF: the embedded server has no password policy
            } else if (option.isWord("default_language")) {
                expectOperator("=");
                name();
            } else {
                unsupported(QStringLiteral("CREATE LOGIN option ") + option.text.toUpper(), option);
            }
        } while (acceptOperator(","));
        if (!passwordGiven)
            fail(peek());
        return s;
    }

    StatementPtr createUser()
    {
        next();
        auto s = std::make_unique<CreateUserStatement>();
        s->kind = StatementKind::CreateUser;
        s->name = name();
        if (acceptWord("for") || acceptWord("from")) {
            expectWord("login");
            s->login = name();
        } else if (acceptWord("without")) {
            expectWord("login");
            s->withoutLogin = true;
        } else {
            s->login = s->name;
        }
        if (peek().isWord("with"))
            unsupported(QStringLiteral("CREATE USER ... WITH"), peek());
        return s;
    }

    StatementPtr dropStatement()
    {
        const Token &drop = next();
        if (acceptWord("table")) {
            auto s = std::make_unique<DropTableStatement>();
            s->kind = StatementKind::DropTable;
            if (peek().isWord("if") && peek(1).isWord("exists")) {
                next();
                next();
                s->ifExists = true;
            }
            do {
                s->tables.push_back(objectName());
            } while (acceptOperator(","));
            return s;
        }
        if (acceptWord("database")) {
            auto s = std::make_unique<NameStatement>();
            s->kind = StatementKind::DropDatabase;
            s->name = name();
            return s;
        }
        unsupported(QStringLiteral("DROP ") + peek().text.toUpper(), drop);
    }

    StatementPtr execStatement()
    {
        next();
        auto s = std::make_unique<ExecStatement>();
        s->kind = StatementKind::Exec;
        if (peek().isOperator("("))
            unsupported(QStringLiteral("EXEC of a character string"), peek());
        ObjectName n = objectName();
        s->procedure = n.name.toLower();
        s->written = n.written();
        if (peek().type == TokenType::End || peek().isOperator(";") || peek().type == TokenType::Go || startsStatement(peek()))
            return s;
        do {
            ExecArgument arg;
            if (peek().type == TokenType::Variable && peek(1).isOperator("=")) {
                arg.name = next().text.toLower();
                next();
            }
            const Token &v = peek();
            if (v.type == TokenType::Identifier && !reservedWords().contains(v.text.toLower())) {
                // A bare word is a character string argument: sp_addrolemember db_owner, vidora
                next();
                arg.value = literal(v, LiteralKind::String);
            } else {
                arg.value = expression();
            }
            if (peek().isWord("output") || peek().isWord("out"))
                unsupported(QStringLiteral("An OUTPUT parameter"), peek());
            s->arguments.push_back(std::move(arg));
        } while (acceptOperator(","));
        return s;
    }

    QString diskClause()
    {
        expectWord("disk");
        expectOperator("=");
        return stringLiteral();
    }

    StatementPtr restoreStatement()
    {
        const Token &restore = next();
        auto s = std::make_unique<RestoreStatement>();
        if (acceptWord("filelistonly")) {
            s->kind = StatementKind::RestoreFileList;
            expectWord("from");
            s->disk = diskClause();
        } else if (acceptWord("database")) {
            s->kind = StatementKind::RestoreDatabase;
            s->database = name();
            expectWord("from");
            s->disk = diskClause();
        } else {
            unsupported(QStringLiteral("RESTORE ") + peek().text.toUpper(), restore);
        }
        if (acceptWord("with")) {
            do {
                const Token &option = next();
                if (option.isWord("recovery") || option.isWord("nounload") || option.isWord("unload")) {
                    // the default and only way
                } else if (option.isWord("replace")) {
                    s->replace = true;
                } else if (option.isWord("stats")) {
                    if (acceptOperator("="))
                        next();
                } else if (option.isWord("file")) {
                    expectOperator("=");
                    s->file = next().text.toInt();
                } else if (option.isWord("move")) {
                    MoveClause move;
                    move.logical = stringLiteral();
                    expectWord("to");
                    move.path = stringLiteral();
                    s->moves.push_back(move);
                } else {
                    unsupported(QStringLiteral("RESTORE option ") + option.text.toUpper(), option);
                }
            } while (acceptOperator(","));
        }
        return s;
    }

    StatementPtr backupStatement()
    {
        const Token &backup = next();
        if (!acceptWord("database"))
            unsupported(QStringLiteral("BACKUP ") + peek().text.toUpper(), backup);
        auto s = std::make_unique<BackupStatement>();
        s->kind = StatementKind::BackupDatabase;
        s->database = name();
        expectWord("to");
        s->disk = diskClause();
        if (acceptWord("with")) {
            do {
                const Token &option = next();
                if (option.isWord("init") || option.isWord("format")) {
                    s->init = true;
                } else if (option.isWord("noinit") || option.isWord("noformat") || option.isWord("skip")) {
                } else if (option.isWord("name") || option.isWord("description") || option.isWord("stats")) {
                    if (acceptOperator("="))
                        next();
                } else {
                    unsupported(QStringLiteral("BACKUP option ") + option.text.toUpper(), option);
                }
            } while (acceptOperator(","));
        }
        return s;
    }

    StatementPtr setStatement()
    {
        next();
        auto s = std::make_unique<SetStatement>();
        s->kind = StatementKind::Set;
        const Token &option = next();
        if (option.type != TokenType::Identifier)
            fail(option);
        s->option = option.text.toLower();
        const Token &value = next();
        if (value.type != TokenType::Identifier && value.type != TokenType::String && value.type != TokenType::Integer)
            fail(value);
        s->value = value.text.toLower();
        return s;
    }

    // --- expressions -------------------------------------------------------------------------
    ExprPtr make(ExprKind kind, const Token &at)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->position = at.position;
        return e;
    }

    ExprPtr literal(const Token &t, LiteralKind kind)
    {
        ExprPtr e = make(ExprKind::Literal, t);
        e->literal = kind;
        e->text = t.text;
        return e;
    }

    ExprPtr binary(const Token &op, ExprPtr left, ExprPtr right, const QString &name)
    {
        ExprPtr e = make(ExprKind::Binary, op);
        e->text = name;
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    // --- nesting ----------------------------------------------------------------------------
    // The parser and the translation recurse once for each level of a tree, and SQLite takes far
    // fewer levels than this: a statement nested more deeply is refused before the stack runs out.
    static constexpr int maxDepth = 256;

    // One level deeper for as long as it lives: a nested expression, operand or subquery.
    class Deeper {
    public:
        explicit Deeper(Parser &parser) : m_parser(parser) { m_parser.deepen(); }
        ~Deeper() { --m_parser.m_depth; }
        Deeper(const Deeper &) = delete;
        Deeper &operator=(const Deeper &) = delete;

    private:
        Parser &m_parser;
    };

    void deepen()
    {
        if (++m_depth > maxDepth)
            throw messages::nestedTooDeeply();
    }

    // Each operator of a chain (a + b + c) puts the operands before it one level deeper in the tree.
    class Chain {
    public:
        explicit Chain(Parser &parser) : m_parser(parser), m_depth(parser.m_depth) {}
        ~Chain() { m_parser.m_depth = m_depth; }
        Chain(const Chain &) = delete;
        Chain &operator=(const Chain &) = delete;
        void link() { m_parser.deepen(); }

    private:
        Parser &m_parser;
        int m_depth;
    };

    ExprPtr expression()
    {
        Deeper deeper(*this);
        return orExpr();
    }

    ExprPtr orExpr()
    {
        ExprPtr left = andExpr();
        Chain chain(*this);
        while (peek().isWord("or")) {
            chain.link();
            const Token &op = next();
            left = binary(op, std::move(left), andExpr(), QStringLiteral("OR"));
        }
        return left;
    }

    ExprPtr andExpr()
    {
        ExprPtr left = notExpr();
        Chain chain(*this);
        while (peek().isWord("and")) {
            chain.link();
            const Token &op = next();
            left = binary(op, std::move(left), notExpr(), QStringLiteral("AND"));
        }
        return left;
    }

    ExprPtr notExpr()
    {
        if (peek().isWord("not")) {
            Deeper deeper(*this);
            const Token &op = next();
            ExprPtr e = make(ExprKind::Unary, op);
            e->text = QStringLiteral("NOT");
            e->args.push_back(notExpr());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        ExprPtr left = additive();
        Chain chain(*this);
        while (true) {
            chain.link();
            const Token &t = peek();
            if (t.type == TokenType::Operator
                && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=")
                    || t.text == QLatin1String("<") || t.text == QLatin1String(">") || t.text == QLatin1String("<=")
                    || t.text == QLatin1String(">=") || t.text == QLatin1String("!<") || t.text == QLatin1String("!>"))) {
                next();
                if (peek().isWord("all") || peek().isWord("any") || peek().isWord("some"))
                    unsupported(peek().text.toUpper() + QStringLiteral(" comparison"), peek());
                QString op = t.text;
                if (op == QLatin1String("!="))
                    op = QStringLiteral("<>");
                else if (op == QLatin1String("!<"))
                    op = QStringLiteral(">=");
                else if (op == QLatin1String("!>"))
                    op = QStringLiteral("<=");
                left = binary(t, std::move(left), additive(), op);
                continue;
            }
            bool negated = false;
            if (t.isWord("not") && (peek(1).isWord("like") || peek(1).isWord("in") || peek(1).isWord("between"))) {
                next();
                negated = true;
            }
            const Token &k = peek();
            if (k.isWord("like")) {
                next();
                ExprPtr e = make(ExprKind::Like, k);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->args.push_back(additive());
                if (acceptWord("escape"))
                    e->args.push_back(additive());
                left = std::move(e);
            } else if (k.isWord("between")) {
                next();
                ExprPtr e = make(ExprKind::Between, k);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->args.push_back(additive());
                expectWord("and");
                e->args.push_back(additive());
                left = std::move(e);
            } else if (k.isWord("in")) {
                next();
                expectOperator("(");
                if (peek().isWord("select")) {
                    ExprPtr e = make(ExprKind::InSelect, k);
                    e->negated = negated;
                    e->args.push_back(std::move(left));
                    e->subquery = selectWithOrder();
                    expectOperator(")");
                    left = std::move(e);
                } else {
                    ExprPtr e = make(ExprKind::InList, k);
                    e->negated = negated;
                    e->args.push_back(std::move(left));
                    do {
                        e->args.push_back(expression());
                    } while (acceptOperator(","));
                    expectOperator(")");
                    left = std::move(e);
                }
            } else if (k.isWord("is")) {
                next();
                ExprPtr e = make(ExprKind::IsNull, k);
                e->negated = acceptWord("not");
                expectWord("null");
                e->args.push_back(std::move(left));
                left = std::move(e);
            } else {
                if (negated)
                    fail(k);
                return left;
            }
        }
    }

    ExprPtr additive()
    {
        ExprPtr left = multiplicative();
        Chain chain(*this);
        while (peek().isOperator("+") || peek().isOperator("-") || peek().isOperator("&") || peek().isOperator("|")
               || peek().isOperator("^")) {
            chain.link();
            const Token &op = next();
            left = binary(op, std::move(left), multiplicative(), op.text);
        }
        return left;
    }

    ExprPtr multiplicative()
    {
        ExprPtr left = unary();
        Chain chain(*this);
        while (peek().isOperator("*") || peek().isOperator("/") || peek().isOperator("%")) {
            chain.link();
            const Token &op = next();
            left = binary(op, std::move(left), unary(), op.text);
        }
        return left;
    }

    ExprPtr unary()
    {
        if (peek().isOperator("-") || peek().isOperator("+") || peek().isOperator("~")) {
            Deeper deeper(*this);
            const Token &op = next();
            ExprPtr operand = unary();
            // A negative number literal stays a literal.
            if (op.text == QLatin1String("-") && operand->kind == ExprKind::Literal
                && (operand->literal == LiteralKind::Integer || operand->literal == LiteralKind::Decimal
                    || operand->literal == LiteralKind::Float || operand->literal == LiteralKind::Money)
                && !operand->text.startsWith(QLatin1Char('-'))) {
                operand->text.prepend(QLatin1Char('-'));
                return operand;
            }
            if (op.text == QLatin1String("+"))
                return operand;
            ExprPtr e = make(ExprKind::Unary, op);
            e->text = op.text;
            e->args.push_back(std::move(operand));
            return e;
        }
        ExprPtr e = primary();
        if (peek().isWord("collate"))
            unsupported(QStringLiteral("COLLATE"), peek());
        return e;
    }

    ExprPtr primary()
    {
        const Token &t = peek();
        switch (t.type) {
        case TokenType::String:
            next();
            return literal(t, LiteralKind::String);
        case TokenType::NString:
            next();
            return literal(t, LiteralKind::NString);
        case TokenType::Integer:
            next();
            return literal(t, LiteralKind::Integer);
        case TokenType::Decimal:
            next();
            return literal(t, LiteralKind::Decimal);
        case TokenType::Float:
            next();
            return literal(t, LiteralKind::Float);
        case TokenType::Money:
            next();
            return literal(t, LiteralKind::Money);
        case TokenType::Binary:
            unsupported(QStringLiteral("A binary constant"), t);
        case TokenType::Parameter: {
            next();
            ExprPtr e = make(ExprKind::Parameter, t);
            e->text = t.text;
            return e;
        }
        case TokenType::Variable: {
            next();
            ExprPtr e = make(ExprKind::Variable, t);
            e->text = t.text;
            return e;
        }
        case TokenType::Operator:
            if (t.isOperator("(")) {
                next();
                if (peek().isWord("select")) {
                    ExprPtr e = make(ExprKind::Subquery, t);
                    e->subquery = selectWithOrder();
                    expectOperator(")");
                    return e;
                }
                ExprPtr inner = expression();
                expectOperator(")");
                return inner;
            }
            fail(t);
        case TokenType::Identifier:
            if (t.isWord("null")) {
                next();
                return literal(t, LiteralKind::Null);
            }
            if (t.isWord("case"))
                return caseExpr();
            if (t.isWord("cast") && peek(1).isOperator("("))
                return castExpr();
            for (const char *w : {"try_cast", "try_convert", "try_parse", "parse", "contains", "freetext"})
                if (t.isWord(w) && peek(1).isOperator("("))
                    unsupported(QStringLiteral("The function %1").arg(t.text.toUpper()), t);
            if (t.isWord("convert") && peek(1).isOperator("("))
                return convertExpr();
            if (t.isWord("exists")) {
                next();
                ExprPtr e = make(ExprKind::Exists, t);
                expectOperator("(");
                e->subquery = selectWithOrder();
                expectOperator(")");
                return e;
            }
            if (peek(1).isOperator("(") && !reservedWords().contains(t.text.toLower()))
                return functionCall();
            if ((t.isWord("left") || t.isWord("right")) && peek(1).isOperator("("))
                return functionCall();
            if (reservedWords().contains(t.text.toLower()))
                fail(t);
            return columnRef();
        case TokenType::QuotedIdentifier:
            return columnRef();
        default:
            fail(t);
        }
    }

    ExprPtr columnRef()
    {
        const Token &t = peek();
        ExprPtr e = make(ExprKind::Column, t);
        e->parts << name();
        while (peek().isOperator(".")) {
            next();
            if (peek().isOperator(".")) {
                e->parts << QString();
                continue;
            }
            e->parts << name();
        }
        if (e->parts.size() > 4)
            fail(t);
        if (peek().isOperator("("))
            unsupported(QStringLiteral("A user-defined function (%1)").arg(e->parts.join(QLatin1Char('.'))), t);
        return e;
    }

    ExprPtr functionCall()
    {
        const Token &t = next();
        ExprPtr e = make(ExprKind::Function, t);
        e->text = t.text.toLower();
        expectOperator("(");
        if (e->text == QLatin1String("datepart") || e->text == QLatin1String("datename") || e->text == QLatin1String("dateadd")
            || e->text == QLatin1String("datediff")) {
            // The first argument is a date part word, kept as a string.
            const Token &part = next();
            if (part.type != TokenType::Identifier && part.type != TokenType::String)
                fail(part);
            e->args.push_back(literal(part, LiteralKind::String));
            while (acceptOperator(","))
                e->args.push_back(expression());
            expectOperator(")");
            return e;
        }
        if (acceptOperator(")")) {
            if (peek().isWord("over"))
                unsupported(QStringLiteral("OVER"), peek());
            return e;
        }
        if (peek().isOperator("*")) {
            next();
            e->star = true;
            expectOperator(")");
            if (peek().isWord("over"))
                unsupported(QStringLiteral("OVER"), peek());
            return e;
        }
        if (acceptWord("distinct"))
            e->distinct = true;
        else
            acceptWord("all");
        do {
            e->args.push_back(expression());
        } while (acceptOperator(","));
        expectOperator(")");
        if (peek().isWord("over"))
            unsupported(QStringLiteral("OVER"), peek());
        return e;
    }

    ExprPtr caseExpr()
    {
        const Token &t = next();
        ExprPtr e = make(ExprKind::Case, t);
        if (!peek().isWord("when")) {
            e->hasOperand = true;
            e->args.push_back(expression());
        }
        if (!peek().isWord("when"))
            fail(peek());
        while (acceptWord("when")) {
            e->args.push_back(expression());
            expectWord("then");
            e->args.push_back(expression());
        }
        if (acceptWord("else")) {
            e->hasElse = true;
            e->args.push_back(expression());
        }
        expectWord("end");
        return e;
    }

    ExprPtr castExpr()
    {
        const Token &t = next();
        ExprPtr e = make(ExprKind::Cast, t);
        expectOperator("(");
        e->args.push_back(expression());
        expectWord("as");
        const int before = m_index;
        e->castType = typeName();
        e->lengthGiven = m_index - before > 1;
        expectOperator(")");
        return e;
    }

    ExprPtr convertExpr()
    {
        const Token &t = next();
        ExprPtr e = make(ExprKind::Cast, t);
        e->text = QStringLiteral("convert");
        expectOperator("(");
        const int before = m_index;
        e->castType = typeName();
        e->lengthGiven = m_index - before > 1;
        expectOperator(",");
        e->args.push_back(expression());
        if (acceptOperator(","))
            e->args.push_back(expression());
        expectOperator(")");
        return e;
    }

    const QString &m_text;
    QList<Token> m_tokens;
    int m_index = 0;
    int m_depth = 0; // levels of nesting at the token being read
};

} // namespace

std::vector<StatementPtr> parseBatch(const QString &text)
{
    return Parser(text).batch();
}

ExprPtr parseExpression(const QString &text)
{
    return Parser(text).expressionOnly();
}

} // namespace sql::embedded
