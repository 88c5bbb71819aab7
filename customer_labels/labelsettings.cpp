#include "customer_labels/labelsettings.h"

#include "platform/inifile.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QStringList>

namespace dorvik {

namespace {

// OLE DB's quoting: a value that holds ';', a quote or outer blanks is put in double quotes,
// with any double quote inside doubled, so it can never add or change another attribute.
QString attributeValue(const QString &value)
{
    const bool needsQuotes = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'))
        || value.contains(QLatin1Char('\''))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

std::optional<ConexaoSettings> readConexaoSettings(const QString &folder)
{
    const QString path = platform::findInFolder(folder, QStringLiteral("config.ini"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const platform::IniFile ini(path);
    ConexaoSettings settings;
    settings.server = ini.readString(QStringLiteral("CONEXAO"), QStringLiteral("SERVER"), QString());
    settings.database = ini.readString(QStringLiteral("CONEXAO"), QStringLiteral("DATABASE"), QString());
    return settings;
}

QString connectionString(const ConexaoSettings &settings, const QString &password)
{
    const QStringList pairs = {
        QStringLiteral("Provider=SQLOLEDB.1"),
        QStringLiteral("Password=") + attributeValue(password),
        QStringLiteral("Persist Security Info=True"),
        QStringLiteral("User ID=vidora"),
        QStringLiteral("Initial Catalog=") + attributeValue(settings.database),
        QStringLiteral("Data Source=") + attributeValue(settings.server),
        QStringLiteral("Use Procedure for Prepare=1"),
        QStringLiteral("Auto Translate=True"),
        QStringLiteral("Packet Size=4096"),
        QStringLiteral("Workstation ID=") + attributeValue(settings.server),
        QStringLiteral("Use Encryption for Data=False"),
        QStringLiteral("Tag with column collation when possible=False"),
    };
    return pairs.join(QLatin1Char(';'));
}

} // namespace dorvik
