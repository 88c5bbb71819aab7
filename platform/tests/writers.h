#pragma once
// The platform's writers as the tests drive them: each prepares the file it replaces in a work
// folder, then writes it anew. The disk tests run them out of space, the file writer's tests on a
// file that the user may not write.
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/installation.h"
#include "platform/odbcsources.h"
#include "platform/printerport.h"
#include "platform/textfile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

#include "platform/tests/fixtures.h"

namespace platform::testing {

enum class Writer { TextFile, IniKey, InstallationSettings, OdbcIni, PrinterFile };

// About 5 KB of text lines: more than one page of a file system.
inline QStringList someLines(const QString &tag)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(QStringLiteral("%1 line %2 of the file, in Windows-1252: ação").arg(tag).arg(i, 3, 10, QLatin1Char('0')));
    return lines;
}

inline QString randomText(int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QChar(u'a' + QRandomGenerator::global()->bounded(26)));
    return text;
}

// odbc.ini in the form the installer writes back ("Key=Value", a blank line after each section),
// a few bytes short of a page, so that the new value takes a second one.
inline QByteArray odbcIniOfAPage()
{
    QByteArray bytes = "[ODBC Data Sources]\nVIDORA=FreeTDS\n\n[VIDORA]\nDriver=FreeTDS\nDatabase=Pluvet\n\n";
    for (int i = 0; bytes.size() < 3900; ++i)
        bytes += "[Loja" + QByteArray::number(i) + "]\nDriver=FreeTDS\nServer=loja" + QByteArray::number(i) + "\n\n";
    const QByteArray notes = "[Notas]\nTexto=";
    bytes += notes + QByteArray(4090 - bytes.size() - notes.size() - 2, 'x') + "\n\n";
    return bytes;
}

inline QString targetName(Writer writer)
{
    switch (writer) {
    case Writer::TextFile:
        return QStringLiteral("lines.txt");
    case Writer::IniKey:
        return QStringLiteral("config.ini");
    case Writer::InstallationSettings:
        return Installation::fileName();
    case Writer::OdbcIni:
        return QStringLiteral("odbc/odbc.ini");
    case Writer::PrinterFile:
        return QStringLiteral("printer.prn");
    }
    return QString();
}

inline void prepare(Writer writer, const QString &folder)
{
    const QString target = QDir(folder).filePath(targetName(writer));
    switch (writer) {
    case Writer::TextFile:
        writeTextLines(target, someLines(QStringLiteral("old")));
        break;
    case Writer::IniKey: {
        QStringList lines{QStringLiteral("[Conexao]"), QStringLiteral("Server=ANTIGO"), QStringLiteral("Database=Pluvet"),
                          QStringLiteral("[Parametros]")};
        for (int i = 0; i < 150; ++i)
            lines.append(QStringLiteral("Chave%1=valor %1 do arquivo").arg(i));
        writeTextLines(target, lines);
        break;
    }
    case Writer::InstallationSettings:
        Installation::write(folder, randomText(24), QStringLiteral("server"), QString());
        break;
    case Writer::OdbcIni:
        QDir(folder).mkpath(QStringLiteral("odbc"));
        writeFixture(target, odbcIniOfAPage());
        // The installer reads the folder once per process; this child has not asked it yet.
        qputenv("ODBCSYSINI", QFile::encodeName(QDir(folder).filePath(QStringLiteral("odbc"))));
        break;
    case Writer::PrinterFile:
        writeFixture(QDir(folder).filePath(QStringLiteral("Etiqueta.txt")),
                     toCp1252(someLines(QStringLiteral("job")).join(QStringLiteral("\r\n"))));
        break;
    }
}

inline void write(Writer writer, const QString &folder)
{
    const QString target = QDir(folder).filePath(targetName(writer));
    switch (writer) {
    case Writer::TextFile:
        writeTextLines(target, someLines(QStringLiteral("new")));
        break;
    case Writer::IniKey:
        IniFile(target).writeString(QStringLiteral("Conexao"), QStringLiteral("Server"), QStringLiteral("SERVIDOR-NOVO"));
        break;
    case Writer::InstallationSettings:
        // A long password: the new file is more than a page.
        Installation::write(folder, randomText(5000), QStringLiteral("server"), QString());
        break;
    case Writer::OdbcIni:
        OdbcDataSources::setValue(QStringLiteral("VIDORA"), QStringLiteral("Server"), QStringLiteral("SERVIDOR-NOVO"));
        break;
    case Writer::PrinterFile: {
        QString error;
        if (!deliverPrintJob(QDir(folder).filePath(QStringLiteral("Etiqueta.txt")), target, &error))
            throw FileError(error);
        break;
    }
    }
}

} // namespace platform::testing
