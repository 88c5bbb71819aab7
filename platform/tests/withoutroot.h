#pragma once
// Runs a writer as a user without root, in a child process, where a file's own protection counts
// (root writes any file). As root the child becomes user nobody (nobody's group, no other groups)
// without starting another program, and is given the scratch folder; as any other user it stays
// that user. Either way the child first proves that a write-protected file of its own refuses it:
// where no such user can be had, the run is skipped with the reason, never passed.
#include "platform/tests/limitedspace.h"

#include <grp.h>
#include <pwd.h>

namespace platform::testing {

namespace detail {

// In the child: leaves root for uid/gid, who gets the scratch folder. Returns why no user without
// root could be had.
inline QString becomeUserWithoutRoot(const QString &base, uid_t uid, gid_t gid)
{
    const QByteArray folder = QFile::encodeName(base);
    if (::geteuid() == 0) {
        if (::chown(folder.constData(), uid, gid) != 0)
            return systemFailure("giving the scratch folder to nobody");
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            return systemFailure("becoming user nobody");
    }
    const QByteArray probe = folder + "/protected";
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0)
        return systemFailure("creating a file in the scratch folder");
    ::close(fd);
    const bool refused = ::faccessat(AT_FDCWD, probe.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
    ::unlink(probe.constData());
    return refused ? QString() : QStringLiteral("this user may write a write-protected file (it overrides file permissions)");
}

} // namespace detail

// prepare(folder) writes what the writer will replace and protects what it means to; write(folder)
// then runs. Both run as the user without root.
inline LimitedRun runWithoutRoot(const std::function<void(const QString &folder)> &prepare,
                                 const std::function<void(const QString &folder)> &write)
{
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody) {
            LimitedRun run;
            run.skipped = QStringLiteral("running as root, and there is no user nobody to become");
            return run;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    const auto enter = [&](const QString &base) {
        const QString failure = detail::becomeUserWithoutRoot(base, uid, gid);
        return failure.isEmpty() ? failure : QStringLiteral("no user without root to run as (%1)").arg(failure);
    };
    return detail::runInChild(enter, prepare, [](const QString &) { return QString(); }, write);
}

} // namespace platform::testing
