// The generator: table definitions, SQLite CREATE TABLE and CREATE INDEX for the catalog.
#include "generator.h"
#include "functions.h"

namespace sql::embedded {

QString storageDeclaration(const SqlType &type)
{
    if (type.isString())
        return QStringLiteral("TEXT COLLATE %1").arg(QLatin1String(collationName));
    // INT, not INTEGER: an INTEGER PRIMARY KEY would become SQLite's rowid and number a NULL by
    // itself instead of refusing it.
    if (type.isInteger())
        return QStringLiteral("INT");
    if (type.isNumeric())
        return QStringLiteral("REAL");
    return QStringLiteral("TEXT"); // datetime and date: text that sorts in time order
}

QString createTableSql(const QString &schema, const QString &name, const std::vector<ColumnInfo> &columns,
                       const QStringList &primaryKey, const std::vector<QStringList> &uniques)
{
    QStringList parts;
    bool identity = false;
    for (const ColumnInfo &c : columns) {
        QString part = quoteIdentifier(c.name) + QLatin1Char(' ');
        if (c.identity) {
            // The identity is SQLite's rowid: numbered on from the sequence, never reused. The rowid
            // goes on to bigint's end; a smaller type stops at its own.
            part += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            if (c.type.base != BaseType::BigInt)
                part += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(identityRangeName(c.type)) + QStringLiteral(" CHECK (")
                    + quoteIdentifier(c.name) + QStringLiteral(" BETWEEN ") + QString::number(integerMinimum(c.type.base))
                    + QStringLiteral(" AND ") + QString::number(integerMaximum(c.type.base)) + QLatin1Char(')');
            identity = true;
        } else {
            part += storageDeclaration(c.type);
            if (!c.nullable)
                part += QStringLiteral(" NOT NULL");
        }
        parts << part;
    }
    auto columnList = [](const QStringList &cols) {
        QStringList quoted;
        for (const QString &c : cols)
            quoted << quoteIdentifier(c);
        return quoted.join(QStringLiteral(", "));
    };
    // With an identity (SQLite's INTEGER PRIMARY KEY) the declared key is a unique index of its
    // own, whose name tells a duplicate of it from one of a UNIQUE constraint.
    QString keyIndex;
    if (!primaryKey.isEmpty()) {
        const bool keyIsIdentity = primaryKey.size() == 1 && std::any_of(columns.begin(), columns.end(), [&](const ColumnInfo &c) {
            return c.identity && c.name.compare(primaryKey.first(), Qt::CaseInsensitive) == 0;
        });
        if (!identity)
            parts << QStringLiteral("PRIMARY KEY (") + columnList(primaryKey) + QLatin1Char(')');
        else if (!keyIsIdentity)
            keyIndex = QStringLiteral("; CREATE UNIQUE INDEX ") + quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(primaryKeyIndexName(name))
                + QStringLiteral(" ON ") + quoteIdentifier(name) + QStringLiteral(" (") + columnList(primaryKey) + QLatin1Char(')');
    }
    for (const QStringList &u : uniques)
        parts << QStringLiteral("UNIQUE (%1)").arg(columnList(u));
    return QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quoteIdentifier(schema), quoteIdentifier(name), parts.join(QStringLiteral(", "))) + keyIndex;
}

QString nullKeyIndexSql(const QString &schema, const QString &table, const std::vector<ColumnInfo> &columns,
                        const QStringList &key, const QString &indexName)
{
    // A NULL becomes X'', a zero-length blob: SQLite compares a blob with no number or text as
    // equal, and no column holds blobs, so it meets only the NULLs of other rows. Rows without a
    // NULL stay out of the index (they cost their inserts and updates nothing more), and the
    // key's own index still serves lookups and judges them.
    QStringList terms;
    QStringList nullable;
    for (const QString &name : key) {
        auto c = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo &info) { return info.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (c == columns.end())
            return QString();
        const QString column = quoteIdentifier(c->name);
        if (!c->nullable) {
            terms << column;
            continue;
        }
        nullable << column + QStringLiteral(" IS NULL");
        terms << QStringLiteral("ifnull(%1, X'')").arg(column) + (c->type.isString() ? QStringLiteral(" COLLATE %1").arg(QLatin1String(collationName)) : QString());
    }
    if (nullable.isEmpty())
        return QString();
    return QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3 (%4) WHERE %5")
        .arg(quoteIdentifier(schema), quoteIdentifier(indexName), quoteIdentifier(table), terms.join(QStringLiteral(", ")),
             nullable.join(QStringLiteral(" OR ")));
}

} // namespace sql::embedded
