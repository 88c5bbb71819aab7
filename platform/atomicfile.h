#pragma once
// Files replaced whole or not at all. Every file the programs write for keeps (settings, exports,
// print jobs) goes through here: the new content is written into a file of its own in the final
// name's folder, every write is checked, the file is flushed to the disk and closed, and only then
// renamed over the old one. A failure at any step (a full disk above all, where the last write or
// the close is often the one that fails) removes the partial file, leaves the old file exactly as it
// was and throws platform::FileError naming the file and the system's reason ("No space left on
// device").
//
// The new file has no name until the commit (O_TMPFILE), so a process killed while writing leaves
// nothing behind; it gets a short hidden name only for the rename. Where the file system cannot
// make a file without a name (or /proc is missing, through which it is named), it is written under
// the hidden name from the start, as a file system without that support allows.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform {

class AtomicFile {
public:
    // Starts the new file beside path. It gets `mode` when given; otherwise a file that replaces
    // another keeps the old one's mode, and a new file gets 0666 less the umask. A file that
    // replaces another keeps its owner and group where the process may set them. Symbolic links
    // are followed to the end of their chain: the file the last one names is replaced (or created,
    // where it does not exist). An existing file that the running user may not write is refused
    // here ("Permission denied"), as writing it in place would be, although its folder would let
    // the rename through.
    explicit AtomicFile(const QString &path, std::optional<mode_t> mode = std::nullopt);
    ~AtomicFile(); // without a commit the partial file is removed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    QString path() const { return m_path; }
    void write(QByteArrayView bytes);
    // Flushes to the disk, names the file, closes it and renames it over the final name.
    void commit();

private:
    [[noreturn]] void fail(int error);
    void discard();
    void createHidden(mode_t mode);
    void nameUnnamed();

    QString m_path;
    QByteArray m_target;    // the file replaced (the end of a chain of links), encoded
    QByteArray m_folder;    // the target's folder, where the new file is made
    QByteArray m_temporary; // the new file's hidden name, once it has one
    int m_fd = -1;
};

// The whole content at once, through AtomicFile.
void writeFileAtomically(const QString &path, QByteArrayView bytes, std::optional<mode_t> mode = std::nullopt);

// The one message of a file that could not be written: the path and the system's reason.
QString fileWriteMessage(const QString &path, int error);

// Writes every byte to fd, going on after short writes and interrupted calls. Returns 0, or the
// errno of the write that failed (ENOSPC for a write that took nothing).
int writeAllBytes(int fd, QByteArrayView bytes);

} // namespace platform
