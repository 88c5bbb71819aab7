#include "label_emitter/marlottsettings.h"

#include "label_emitter/conversion.h"
#include "platform/inifile.h"
#include "platform/textfile.h"

namespace marlott {

namespace {
const QString Section = QStringLiteral("Parametros");
}

QString settingsFileName(const QString &programFolder)
{
    return platform::findInFolder(programFolder, QStringLiteral("Config.ini"));
}

MarlottSettings MarlottSettings::read(const QString &fileName)
{
    const platform::IniFile ini(fileName);
    MarlottSettings settings;
    settings.Servidor = ini.readString(Section, QStringLiteral("server"), QStringLiteral("(local)"));
    settings.Banco = ini.readString(Section, QStringLiteral("database"), QStringLiteral("Pluvet"));
    settings.PathPrintCodeBar = ini.readString(Section, QStringLiteral("PATH_PRINT_CODEBAR"), QString());
    // The whole value must be a number; "2x" is not 2 here, unlike the profile-integer rule.
    try {
        settings.ModeloSelecionado = strToInt(ini.readString(Section, QStringLiteral("ModeloEtiqueta"), QStringLiteral("0")));
    } catch (const ConversionError &) {
        settings.ModeloSelecionado = 0;
    }
    return settings;
}

void MarlottSettings::writeModel(const QString &fileName, int modeloSelecionado)
{
    platform::IniFile(fileName).writeString(Section, QStringLiteral("ModeloEtiqueta"), QString::number(modeloSelecionado));
}

} // namespace marlott
