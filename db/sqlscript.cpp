#include "db/sqlscript.h"

#include "platform/errors.h"

#include <QFile>

namespace db {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    bool inString = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inString && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        for (const QChar c : line)
            if (c == QLatin1Char('\''))
                inString = !inString; // a doubled quote toggles twice
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        const QString trimmed = line.trimmed();
        if (!inString && trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

namespace {
QString resourceText(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("The built-in script %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString schemaScript() { return resourceText(QStringLiteral(":/db/schema.sql")); }
QString demoDataScript() { return resourceText(QStringLiteral(":/db/demo_data.sql")); }

} // namespace db
