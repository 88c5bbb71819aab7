#pragma once
// The label program's own section "Parametros" of config.ini beside it.
#include <QString>

namespace marlott {

struct MarlottSettings {
    QString Servidor = QStringLiteral("(local)");
    QString Banco = QStringLiteral("Pluvet");
    QString PathPrintCodeBar;
    int ModeloSelecionado = 0;

    // Missing file or keys give the defaults above; nothing is reported. A ModeloEtiqueta that is
    // no whole number reads as 0.
    static MarlottSettings read(const QString &fileName);
    // Writes ModeloEtiqueta only, creating the file or section when missing; other keys stay.
    // Throws platform::FileError.
    static void writeModel(const QString &fileName, int modeloSelecionado);
};

// <folder>/config.ini, matched without regard to case ("Config.ini" as the program names it).
QString settingsFileName(const QString &programFolder);

} // namespace marlott
