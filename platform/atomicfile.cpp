#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// As many links as the kernel itself follows in one path before it gives up with ELOOP.
constexpr int kMostLinks = 40;
// Tries at a fresh hidden name before the folder is taken to refuse them all.
constexpr int kNameAttempts = 16;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A short name of its own, not made from the final one: a final name of up to the file system's
// 255 bytes still leaves room for it.
QByteArray hiddenName(const QByteArray &folder)
{
    return folder + "/.new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// The file a path finally names: each link of a chain is followed, a relative one from its own
// folder. A chain that ends on a missing name gives that name, where the new file is then created.
// What cannot be read as a link is taken as the end; opening or renaming there reports why.
QByteArray finalTarget(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    for (int links = 0;; ++links) {
        char text[PATH_MAX];
        const ssize_t length = ::readlink(target.constData(), text, sizeof text);
        if (length < 0)
            return target;
        if (links == kMostLinks || length == ssize_t(sizeof text))
            throw FileError(fileWriteMessage(path, links == kMostLinks ? ELOOP : ENAMETOOLONG));
        const QByteArray next(text, length);
        target = next.startsWith('/') ? next : folderOf(target) + '/' + next;
    }
}

// A file with no name in folder, or -1 with errno. It is used only where /proc can name it later.
int openUnnamed(const QByteArray &folder, mode_t mode)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 && ::access(procPath(fd).constData(), F_OK) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// The answers of a kernel or file system that cannot make a file without a name (an old kernel
// takes O_TMPFILE for a folder opened to write: EISDIR).
bool withoutUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EISDIR || error == EINVAL;
}

// The rename is only durable once the folder's entry is on the disk too. A folder that cannot be
// synced (some network file systems) has still been renamed in: nothing to report.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString fileWriteMessage(const QString &path, int error)
{
    return QStringLiteral("Cannot write the file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

int writeAllBytes(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC; // a regular file that takes nothing has no room left
        done += n;
    }
    return 0;
}

AtomicFile::AtomicFile(const QString &path, std::optional<mode_t> mode)
    : m_path(path)
    , m_target(finalTarget(path))
    , m_folder(folderOf(m_target))
{
    struct stat old {};
    const bool replacing = ::stat(m_target.constData(), &old) == 0;
    // A rename asks only the folder: the file's own protection is asked here, for the user running
    // the program, so that root writes any file and others only what they could write in place.
    if (replacing && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0)
        throw FileError(fileWriteMessage(m_path, errno));

    // In the target's folder: the rename stays within one file system.
    const mode_t created = replacing || mode ? 0600 : 0666;
    m_fd = openUnnamed(m_folder, created);
    if (m_fd < 0 && !withoutUnnamedFiles(errno))
        throw FileError(fileWriteMessage(m_path, errno));
    if (m_fd < 0)
        createHidden(created);
    // The mode is in place before any content goes in, so a private file is never readable.
    if (replacing && ::fchown(m_fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(m_fd, uid_t(-1), old.st_gid); // another owner is for root alone; the group may still be kept
    if (mode || replacing)
        ::fchmod(m_fd, mode ? *mode : old.st_mode & 07777);
}

void AtomicFile::createHidden(mode_t mode)
{
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = hiddenName(m_folder);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0) {
            const int error = errno;
            m_temporary.clear();
            if (error != EEXIST || attempt == kNameAttempts)
                throw FileError(fileWriteMessage(m_path, error));
        }
    }
}

// Links the finished file without a name in under a hidden one, for the rename.
void AtomicFile::nameUnnamed()
{
    for (int attempt = 0; m_temporary.isEmpty(); ++attempt) {
        const QByteArray name = hiddenName(m_folder);
        if (::linkat(AT_FDCWD, procPath(m_fd).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            m_temporary = name;
        else if (errno != EEXIST || attempt == kNameAttempts)
            fail(errno);
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

void AtomicFile::fail(int error)
{
    discard();
    throw FileError(fileWriteMessage(m_path, error));
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        fail(EBADF);
    if (const int error = writeAllBytes(m_fd, bytes))
        fail(error);
}

void AtomicFile::commit()
{
    if (m_fd < 0)
        fail(EBADF);
    // Space may be claimed only when the data reaches the disk (delayed allocation, network file
    // systems): the sync and the close report a full disk as surely as a write does.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != ENOTSUP) // a file system without sync still has the data
        fail(errno);
    nameUnnamed(); // a file written under its hidden name from the start has it already
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(errno);
    m_temporary.clear();
    syncFolder(m_folder);
}

void writeFileAtomically(const QString &path, QByteArrayView bytes, std::optional<mode_t> mode)
{
    AtomicFile file(path, mode);
    file.write(bytes);
    file.commit();
}

} // namespace platform
