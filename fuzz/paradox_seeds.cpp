// Writes the seed tables of the Paradox fuzz target into the folder given: a table of every field
// type with values, an empty one, a table of alpha columns as the programs' own writer makes it and
// one of text in each code page the reader knows.
// Usage: fuzz_paradox_seeds <folder>
#include "platform/paradox.h"
#include "platform/tests/fixtures.h"

#include <QDir>

#include <cstdio>

using platform::testing::paradoxTableBytes;
using platform::testing::writeFixture;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // (type, size byte, bytes in a record): alpha, date, short, long, currency, number, logical,
    // time, timestamp, autoincrement, BCD of 2 decimals, bytes, memo.
    const QList<std::array<int, 3>> types = {{0x01, 6, 6},   {0x02, 4, 4}, {0x03, 2, 2},  {0x04, 4, 4},   {0x05, 8, 8},
                                             {0x06, 8, 8},   {0x09, 1, 1}, {0x14, 4, 4},  {0x15, 8, 8},   {0x16, 4, 4},
                                             {0x17, 2, 17},  {0x18, 4, 4}, {0x0C, 11, 11}};
    const QByteArray values = QByteArray("Loja01") + QByteArray::fromHex(
        "800b49b8" "7ffe" "80000005" "c0934a4000000000" "bff8000000000000" "81" "82e5a748" "c2cd10cd59e3a400"
        "80000001" "c2" "00000000000000000000000000001234" "01020304" "0000000000000000000000");
    const QByteArray negative = QByteArray("Centro") + QByteArray::fromHex(
        "800b49b9" "8002" "7ffffffb" "3f6cb5bfffffffff" "4007ffffffffffff" "80" "80000000" "c2cd10ce7a3e0000"
        "80000002" "42" "ffffffffffffffffffffffffffffedcb" "00000000" "0000000000000000000000");
    writeFixture(folder.filePath(QStringLiteral("types.db")), paradoxTableBytes(types, {values, negative, QByteArray()}));
    writeFixture(folder.filePath(QStringLiteral("empty.db")), paradoxTableBytes({{0x01, 10, 10}}, {}));
    platform::writeParadoxTable(folder.filePath(QStringLiteral("servers.db")),
                                {{QStringLiteral("NOME"), 20}, {QStringLiteral("Server"), 12}, {QStringLiteral("odbc"), 8}},
                                {{QStringLiteral("Matriz"), QStringLiteral("SRV-MATRIZ"), QStringLiteral("VIDORA")},
                                 {QStringLiteral("filial S\u00e3o Paulo"), QStringLiteral("SRV\\SP"), QString()}});
    // Every byte from 0x80 up, after a value whose UTF-8 form is three times its field.
    QByteArray high;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high.append(char(byte));
    for (const int codePage : platform::paradoxCodePages()) {
        writeFixture(folder.filePath(QStringLiteral("codepage-%1.db").arg(codePage)),
                     paradoxTableBytes({{0x01, 3, 3}, {0x01, 64, 64}, {0x01, 64, 64}},
                                       {QByteArray("\xC4\xC4\x41") + high, QByteArray("Loj") + high.mid(0x20, 64)}, codePage));
    }
    return 0;
}
