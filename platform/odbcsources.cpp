#include "platform/odbcsources.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/installation.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sql.h>
#include <odbcinst.h>

// Exported by the installer library (its odbcinst -j uses it) but declared only in a header that
// cannot be included beside odbcinst.h.
extern "C" char *odbcinst_system_file_path(char *buffer);

namespace platform {

namespace {

const char kOdbcIni[] = "odbc.ini";
const char kKeptSuffix[] = ".kept-"; // and a random name
const qint64 kLockWaitMilliseconds = 10000;

// The installer's mode is process-wide; every call here works on the system data sources and
// puts the mode back, so a connection made meanwhile sees both user and system sources.
class SystemMode {
public:
    SystemMode()
    {
        SQLGetConfigMode(&m_previous);
        SQLSetConfigMode(ODBC_SYSTEM_DSN);
    }
    ~SystemMode() { SQLSetConfigMode(m_previous); }
    SystemMode(const SystemMode &) = delete;
    SystemMode &operator=(const SystemMode &) = delete;

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

QByteArray encode(const QString &text)
{
    return text.toUtf8();
}

// The installer answers lists as names each ended by a zero byte.
QStringList readList(const char *section)
{
    QByteArray buffer(64 * 1024, '\0');
    const int length = SQLGetPrivateProfileString(section, nullptr, "", buffer.data(), int(buffer.size()), kOdbcIni);
    QStringList names;
    if (length <= 0)
        return names;
    const QByteArray data = buffer.left(qMin<qsizetype>(length, buffer.size()));
    for (const QByteArray &name : data.split('\0')) {
        if (!name.isEmpty())
            names.append(QString::fromUtf8(name));
    }
    return names;
}

std::optional<QString> findName(const QStringList &names, const QString &name)
{
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

QString installerError()
{
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    WORD length = 0;
    QStringList messages;
    for (WORD i = 1; i <= 8; ++i) {
        const RETCODE result = SQLInstallerError(i, &code, message, sizeof message, &length);
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO)
            break;
        messages.append(QString::fromUtf8(message));
    }
    return messages.isEmpty() ? QStringLiteral("the ODBC installer refused the change") : messages.join(QLatin1String("; "));
}

QString systemFilePath()
{
    char buffer[FILENAME_MAX + 1] = {}; // the size the installer assumes
    // After its first call the installer answers from a saved copy and leaves the buffer empty:
    // only the returned pointer is the folder.
    const char *folder = odbcinst_system_file_path(buffer);
    if (!folder || !*folder)
        throw Error(QStringLiteral("The ODBC installer names no folder for odbc.ini"));
    return QDir(QFile::decodeName(folder)).filePath(QString::fromLatin1(kOdbcIni));
}

// What an ini file says, for comparing two versions of it: section -> key -> value, names without
// regard to case, blanks around values dropped, the first of a repeated key.
using IniEntries = QMap<QString, QMap<QString, QString>>;

IniEntries entriesOf(const QByteArray &bytes)
{
    IniEntries entries;
    QString section;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed().toLower();
            entries[section];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed().toLower();
        auto &keys = entries[section];
        if (!keys.contains(key))
            keys.insert(key, equals < 0 ? QString() : line.mid(equals + 1).trimmed());
    }
    return entries;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read the file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the file %1: %2").arg(path, file.errorString()));
    return bytes;
}

// The installer rewrites odbc.ini in place and does not tell when the disk took only part of it,
// which would lose every data source of the machine. So the file it rewrites is a fresh copy, the
// old one stays under a second name until the new one has been read back whole, and goes back in
// place by a rename (which needs no space) when it was not.
class KeptOriginal {
public:
    explicit KeptOriginal(const QString &path)
        : m_path(path)
        , m_kept(QFile::encodeName(path) + kKeptSuffix + QByteArray::number(QRandomGenerator::global()->generate(), 36))
        , m_before(readAll(path))
    {
        if (::link(QFile::encodeName(path).constData(), m_kept.constData()) != 0)
            throw FileError(fileWriteMessage(path, errno));
        try {
            writeFileAtomically(path, m_before);
        } catch (...) {
            ::unlink(m_kept.constData());
            throw;
        }
    }
    ~KeptOriginal()
    {
        if (!m_kept.isEmpty())
            putBack();
    }
    KeptOriginal(const KeptOriginal &) = delete;
    KeptOriginal &operator=(const KeptOriginal &) = delete;

    // The new file holds what the old one held with that one value changed, and is on the disk.
    bool writtenWhole(const QString &section, const QString &key, const QString &value) const
    {
        IniEntries expected = entriesOf(m_before);
        expected[section.toLower()][key.toLower()] = value.trimmed();
        QByteArray after;
        try {
            after = readAll(m_path);
        } catch (const FileError &) {
            return false;
        }
        if (entriesOf(after) != expected)
            return false;
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
        if (fd >= 0)
            ::close(fd);
        return synced;
    }
    void keepNew()
    {
        ::unlink(m_kept.constData());
        m_kept.clear();
    }
    void putBack()
    {
        ::rename(m_kept.constData(), QFile::encodeName(m_path).constData());
        m_kept.clear();
    }

private:
    QString m_path;
    QByteArray m_kept;
    QByteArray m_before;
};

// The names odbc.ini is kept under while a writer changes it.
QStringList keptNames(const QString &path)
{
    const QFileInfo info(path);
    QStringList names = info.absoluteDir().entryList({info.fileName() + QLatin1String(kKeptSuffix) + QLatin1Char('*')},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive, QDir::NoSort);
    for (QString &name : names)
        name = info.absoluteDir().filePath(name);
    return names;
}

// What a writer killed between keeping the original and keeping its change leaves behind. The
// first one kept (the oldest content) is the file as it was before any such run; it goes back in
// place and the others go.
void putBackKept(const QString &path)
{
    QList<std::pair<qint64, QByteArray>> kept; // modified (ns), path
    for (const QString &name : keptNames(path)) {
        const QByteArray keptPath = QFile::encodeName(name);
        struct stat status {};
        if (::lstat(keptPath.constData(), &status) == 0)
            kept.append({qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, keptPath});
    }
    if (kept.isEmpty())
        return;
    std::sort(kept.begin(), kept.end());
    // The killed run's change never completed nor was reported done: the file as it was is right.
    if (::rename(kept.first().second.constData(), QFile::encodeName(path).constData()) != 0)
        return;
    // Killed before the copy, the kept name is odbc.ini itself, and a rename between two names of
    // one file leaves both.
    for (const auto &[modified, keptPath] : kept)
        ::unlink(keptPath.constData());
}

// Every reader and writer of odbc.ini holds a lock on its folder, shared to read and exclusive to
// write: two programs starting together change it one after the other, and none reads it while the
// installer rewrites it. The folder takes the lock, so no lock file is left beside odbc.ini; where
// its file system takes none, the calls go on unlocked, as they did before. A kept original found
// under the lock is a killed writer's (every live one holds the exclusive lock) and goes back first,
// so that no reader sees the part the killed writer wrote.
class FolderLock {
public:
    FolderLock(const QString &path, int operation)
        : m_fd(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        if (!lock(operation)) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        if (keptNames(path).isEmpty())
            return;
        if (operation == LOCK_EX || lock(LOCK_EX))
            putBackKept(path);
        if (operation != LOCK_EX)
            lock(operation);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    // A holder keeps the lock for the few milliseconds of one change. Anyone who may read the
    // folder (/etc, when the system's odbc.ini is used) can take it too, so the wait is bounded:
    // past it the call goes on unlocked, as where the file system takes no lock.
    bool lock(int operation)
    {
        QElapsedTimer waited;
        waited.start();
        while (::flock(m_fd, operation | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited.hasExpired(kLockWaitMilliseconds))
                return false;
            ::usleep(10000);
        }
        return true;
    }

    int m_fd;
};

// The installer keeps no reason for a write that stopped short. The usual one is a full disk, and
// that one can be told: the file system has no room left for the file with the new value in it.
QString incompleteWriteMessage(const QString &path, qsizetype added)
{
    struct statvfs space {};
    const qint64 needed = QFileInfo(path).size() + added + 64; // brackets, " = ", line ends
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &space) == 0
        && qint64(space.f_bavail) * qint64(space.f_frsize) < needed)
        return fileWriteMessage(path, ENOSPC);
    return QStringLiteral("Cannot write the file %1: the ODBC installer did not write it whole; it is kept as it was").arg(path);
}

} // namespace

QString OdbcDataSources::sqlServerDriverName()
{
    return QStringLiteral("FreeTDS");
}

bool OdbcDataSources::exists(const QString &name)
{
    const SystemMode mode;
    const FolderLock lock(systemFilePath(), LOCK_SH);
    return findName(readList(nullptr), name).has_value();
}

std::optional<QString> OdbcDataSources::value(const QString &name, const QString &key)
{
    const SystemMode mode;
    const FolderLock lock(systemFilePath(), LOCK_SH);
    const auto section = findName(readList(nullptr), name);
    if (!section)
        return std::nullopt;
    const QByteArray sectionName = encode(*section);
    const auto keyName = findName(readList(sectionName.constData()), key);
    if (!keyName)
        return std::nullopt;
    QByteArray buffer(4096, '\0');
    const int length = SQLGetPrivateProfileString(sectionName.constData(), encode(*keyName).constData(), "",
                                                  buffer.data(), int(buffer.size()), kOdbcIni);
    return QString::fromUtf8(buffer.constData(), qBound(0, length, int(buffer.size()) - 1));
}

void OdbcDataSources::setValue(const QString &name, const QString &key, const QString &value)
{
    const SystemMode mode;
    const QString path = systemFilePath();
    const FolderLock lock(path, LOCK_EX);
    // An existing section keeps its spelling, as a registry key opened without regard to case would.
    const QString section = findName(readList(nullptr), name).value_or(name);
    // The installer refuses to write to an odbc.ini that does not exist yet, where the registry
    // would simply create the key; so a missing file is created empty first.
    if (!QFileInfo::exists(path))
        writeFileAtomically(path, QByteArray());

    KeptOriginal original(path);
    if (!SQLWritePrivateProfileString(encode(section).constData(), encode(key).constData(), encode(value).constData(), kOdbcIni))
        throw Error(QStringLiteral("Cannot write %1 of the ODBC data source %2: %3").arg(key, name, installerError()));
    if (!original.writtenWhole(section, key, value)) {
        original.putBack();
        throw FileError(incompleteWriteMessage(path, section.size() + key.size() + value.size()));
    }
    original.keepNew();
}

QStringList OdbcDataSources::listed()
{
    const SystemMode mode;
    const FolderLock lock(systemFilePath(), LOCK_SH);
    // The installer leaves this section out of its list of sections; it is asked for by name.
    return readList("ODBC Data Sources");
}

bool OdbcDataSources::useInstallationFolder()
{
    if (qEnvironmentVariableIsSet("ODBCSYSINI") || qEnvironmentVariableIsSet("ODBCINI"))
        return false;
    QString folder;
    try {
        folder = Installation::current().odbcFolder();
    } catch (const Error &) {
        return false;
    }
    if (folder.isEmpty())
        return false;
    qputenv("ODBCSYSINI", QFile::encodeName(folder));
    qputenv("ODBCINI", QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kOdbcIni))));
    return true;
}

} // namespace platform
