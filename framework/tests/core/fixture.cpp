/*
 * Prepares the surroundings the core tests need: the settings file beside the test program, an
 * ODBC configuration folder private to the run, random installation passwords and joined
 * connection-box text.
 */
#include "fixture.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

namespace fixture {

void removeConfig()
{
    QDir folder(QCoreApplication::applicationDirPath());
    // The name is compared without regard to case, so a Config.INI left behind is removed too;
    // only files are listed, so a folder named config.ini stays.
    for (const QString &entry : folder.entryList(QDir::Files)) {
        if (entry.compare(QStringLiteral("config.ini"), Qt::CaseInsensitive) == 0)
            folder.remove(entry);
    }
}

void writeConfig(const QByteArray &content, const QString &name)
{
    removeConfig();
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test settings file");
    file.write(content);
}

void isolateOdbc()
{
    if (!qEnvironmentVariableIsEmpty("ODBCSYSINI"))
        return;
    // Static, so the folder lives until the program exits and the variables set below keep naming
    // a folder that exists.
    static QTemporaryDir folder;
    qputenv("ODBCSYSINI", QFile::encodeName(folder.path()));
    qputenv("ODBCINI", QFile::encodeName(folder.filePath(QStringLiteral("odbc.ini"))));
}

QString freshPassword()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36) + QStringLiteral("k#");
}

QString lines(const QStringList &parts, const QString &breakText)
{
    return parts.join(breakText);
}

} // namespace fixture
