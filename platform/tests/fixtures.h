#pragma once
// Small helpers the platform tests (and the fuzz seeds) share: fixture files written and read back
// byte for byte, Paradox tables built byte by byte.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <array>

namespace platform::testing {

inline QString writeFixture(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

inline QByteArray readFixture(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void putLittle16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// A table as pxlib writes one (format 7, 2 KB header, 1 KB blocks), built byte by byte so that
// any field type and size can be declared: fields as (type, size byte, bytes in a record),
// the records' bytes in one block, each padded with zero bytes (empty values), the text in the
// code page given.
inline QByteArray paradoxTableBytes(const QList<std::array<int, 3>> &fields, const QList<QByteArray> &rows,
                                    int codePage = 1252)
{
    const int records = int(rows.size());
    constexpr int headerSize = 0x800;
    constexpr int blockSize = 0x400;
    int recordSize = 0;
    for (const auto &field : fields)
        recordSize += field[2];
    QByteArray bytes(headerSize + (records > 0 ? blockSize : 0), '\0');
    putLittle16(bytes, 0x00, recordSize);
    putLittle16(bytes, 0x02, headerSize);
    bytes[0x04] = char(2); // data table without a primary key
    bytes[0x05] = char(blockSize / 1024);
    putLittle16(bytes, 0x06, records);
    putLittle16(bytes, 0x0C, records > 0 ? 1 : 0); // blocks in the file
    putLittle16(bytes, 0x0E, records > 0 ? 1 : 0); // first block
    putLittle16(bytes, 0x21, int(fields.size()));
    putLittle16(bytes, 0x25, 0xFF00);              // encryption word 0xFF00FF00: not encrypted
    putLittle16(bytes, 0x27, 0xFF00);
    bytes[0x39] = char(12);                        // format 7
    putLittle16(bytes, 0x6A, codePage);
    int at = 0x78;
    for (const auto &field : fields) {
        bytes[at++] = char(field[0]);
        bytes[at++] = char(field[1]);
    }
    at += 4 + 4 * int(fields.size());              // pointers, which readers ignore
    bytes.replace(at, 1, "T", 1);                  // table name, 261 bytes with its zero
    at += 261;
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray name = "f" + QByteArray::number(i + 1);
        bytes.replace(at, name.size(), name);
        at += int(name.size()) + 1;
    }
    if (records > 0)
        putLittle16(bytes, headerSize + 4, (records - 1) * recordSize); // offset of the last record
    for (int r = 0; r < records; ++r)
        bytes.replace(headerSize + 6 + r * recordSize, recordSize, rows.at(r).leftJustified(recordSize, '\0', true));
    return bytes;
}

} // namespace platform::testing
