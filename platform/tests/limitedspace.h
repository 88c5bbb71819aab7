#pragma once
// Runs a writer where the disk runs out, in a child process, so that the limit never reaches the
// test itself:
//  - SmallFileSystem: a tmpfs of the child's own (a private mount namespace, as root or as a user
//    in a user namespace), filled until only `room` bytes are left: the full disk itself, with its
//    own reason (ENOSPC);
//  - FileSizeLimit: the child's file size limit (RLIMIT_FSIZE) set to `room` bytes, so that a write
//    past it fails (EFBIG) on any file system and for any user: the failure path always runs.
// The child reports what the writer threw and the work folder's files (and their modes) before
// and after. Other conditions (a user without root, see withoutroot.h) run through the same child.
#include "platform/errors.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

enum class SpaceLimit { SmallFileSystem, FileSizeLimit };

struct LimitedRun {
    QString skipped; // why the limit could not be made; nothing ran
    QString broken;  // the test's own set-up failed
    QString error;   // the message the writer threw; empty when it returned
    QMap<QString, QByteArray> before, after; // the work folder's files (relative path -> content)
    QMap<QString, uint> modesBefore, modesAfter; // their permission bits
};

// The reason the system gives when the limit is reached.
inline QString limitReason(SpaceLimit limit)
{
    return QString::fromLocal8Bit(std::strerror(limit == SpaceLimit::SmallFileSystem ? ENOSPC : EFBIG));
}

namespace detail {

inline QString systemFailure(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// A symbolic link is noted as "-> " and the text it holds, the file it names on its own.
inline QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        char link[PATH_MAX];
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), link, sizeof link);
        QFile file(path);
        if (length >= 0)
            files.insert(name, "-> " + QByteArray(link, length));
        else
            files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

inline QMap<QString, uint> modesIn(const QString &folder)
{
    QMap<QString, uint> modes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        const bool known = ::lstat(QFile::encodeName(path).constData(), &info) == 0;
        modes.insert(QDir(folder).relativeFilePath(path), known ? info.st_mode & 07777 : 0);
    }
    return modes;
}

inline bool writeText(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// In the child: mounts of its own from here on, which no other process sees (as root, or as a user
// who is root of a user namespace of its own). Returns why they could not be had.
inline QString enterPrivateMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return systemFailure("unshare(CLONE_NEWNS)");
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return systemFailure("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return systemFailure("mapping the user into its namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemFailure("making the mounts private");
    return QString();
}

// In the child: a tmpfs of sizeBytes mounted on mountPoint, seen by this process alone.
inline QString mountSmallFileSystem(const QString &mountPoint, qint64 sizeBytes)
{
    if (const QString failure = enterPrivateMounts(); !failure.isEmpty())
        return failure;
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
        return systemFailure("mount -t tmpfs");
    return QString();
}

// Fills the file system that holds filler until only `room` bytes are free.
inline QString fill(const QString &filler, qint64 room)
{
    const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemFailure("creating the filler");
    static const char page[4096] = {};
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, page, sizeof page);
        if (n <= 0)
            break;
        size += n;
    }
    const int stopped = errno;
    const bool shrunk = room == 0 || (room <= size && ::ftruncate(fd, size - room) == 0);
    ::close(fd);
    if (stopped != ENOSPC)
        return QStringLiteral("the filler stopped on %1").arg(QString::fromLocal8Bit(std::strerror(stopped)));
    return shrunk ? QString() : QStringLiteral("cannot leave %1 bytes free").arg(room);
}

inline void sendAndExit(int fd, const LimitedRun &run)
{
    QByteArray report;
    QDataStream out(&report, QIODevice::WriteOnly);
    out << run.skipped << run.broken << run.error << run.before << run.after << run.modesBefore << run.modesAfter;
    qsizetype done = 0;
    while (done < report.size()) {
        const ssize_t n = ::write(fd, report.constData() + done, size_t(report.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::_exit(0); // no destructor or exit handler of the test runs twice
}

using FolderStep = std::function<void(const QString &folder)>;
// A step in the child that returns why it failed, or nothing.
using ChildStep = std::function<QString(const QString &base)>;

inline QString tryStep(const FolderStep &step, const QString &folder)
{
    try {
        step(folder);
    } catch (const platform::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}

// In a child process: enter(base) sets the condition up (its failure skips the run), prepare(folder)
// writes what the writer will replace, limit(base) makes the limit, write(folder) runs under it;
// the work folder's files are noted before and after.
inline LimitedRun runInChild(const ChildStep &enter, const FolderStep &prepare, const ChildStep &limit, const FolderStep &write)
{
    LimitedRun run;
    QTemporaryDir scratch;
    int channel[2];
    if (!scratch.isValid() || ::pipe2(channel, O_CLOEXEC) != 0) {
        run.broken = QStringLiteral("no scratch folder or pipe");
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.broken = systemFailure("fork");
        return run;
    }
    if (child == 0) {
        ::close(channel[0]);
        const QString base = scratch.path();
        run.skipped = enter(base);
        if (!run.skipped.isEmpty())
            sendAndExit(channel[1], run);
        const QString folder = base + QStringLiteral("/work");
        if (!QDir().mkpath(folder))
            run.broken = QStringLiteral("cannot make the work folder ") + folder;
        else if (const QString failure = tryStep(prepare, folder); !failure.isEmpty())
            run.broken = QStringLiteral("prepare: ") + failure;
        if (!run.broken.isEmpty())
            sendAndExit(channel[1], run);
        run.before = filesIn(folder);
        run.modesBefore = modesIn(folder);
        run.broken = limit(base);
        if (!run.broken.isEmpty())
            sendAndExit(channel[1], run);
        run.error = tryStep(write, folder);
        run.after = filesIn(folder);
        run.modesAfter = modesIn(folder);
        sendAndExit(channel[1], run);
    }

    ::close(channel[1]);
    QByteArray report;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.isEmpty()) {
        run.broken = QStringLiteral("the child process ended abnormally (status %1)").arg(status);
        return run;
    }
    QDataStream in(report);
    in >> run.skipped >> run.broken >> run.error >> run.before >> run.after >> run.modesBefore >> run.modesAfter;
    return run;
}

} // namespace detail

// prepare(folder) writes what the writer will replace, with room to spare; write(folder) then runs
// under the limit. fileSystemSize is the tmpfs's size (room for what prepare makes).
inline LimitedRun runWithLimitedSpace(SpaceLimit limit, qint64 room, const std::function<void(const QString &folder)> &prepare,
                                      const std::function<void(const QString &folder)> &write,
                                      qint64 fileSystemSize = 1024 * 1024)
{
    const auto enter = [&](const QString &base) {
        if (limit != SpaceLimit::SmallFileSystem)
            return QString();
        const QString failure = detail::mountSmallFileSystem(base, fileSystemSize);
        return failure.isEmpty() ? failure : QStringLiteral("no small file system can be made here (%1)").arg(failure);
    };
    const auto limitSpace = [&](const QString &base) {
        if (limit == SpaceLimit::SmallFileSystem)
            return detail::fill(base + QStringLiteral("/filler"), room);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
        const rlimit size{rlim_t(room), rlim_t(room)};
        return ::setrlimit(RLIMIT_FSIZE, &size) == 0 ? QString() : detail::systemFailure("setrlimit(RLIMIT_FSIZE)");
    };
    return detail::runInChild(enter, prepare, limitSpace, write);
}

} // namespace platform::testing
