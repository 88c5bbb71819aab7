#include "customer_labels/labelsettings.h"

#include "platform/inifile.h"
#include "platform/textfile.h"
#include "sql/connectionstring.h"

#include <QFileInfo>
#include <QStringList>

namespace dorvik {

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
        QStringLiteral("Password=") + sql::quotedConnectionValue(password),
        QStringLiteral("Persist Security Info=True"),
        QStringLiteral("User ID=vidora"),
        QStringLiteral("Initial Catalog=") + sql::quotedConnectionValue(settings.database),
        QStringLiteral("Data Source=") + sql::quotedConnectionValue(settings.server),
        QStringLiteral("Use Procedure for Prepare=1"),
        QStringLiteral("Auto Translate=True"),
        QStringLiteral("Packet Size=4096"),
        QStringLiteral("Workstation ID=") + sql::quotedConnectionValue(settings.server),
        QStringLiteral("Use Encryption for Data=False"),
        QStringLiteral("Tag with column collation when possible=False"),
    };
    return pairs.join(QLatin1Char(';'));
}

} // namespace dorvik
