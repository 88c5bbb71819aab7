#include "platform/paradox.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace platform {

namespace {

// The fixed part of a table header; offsets as the Paradox engine lays them out.
constexpr int kMinHeader = 0x58;
constexpr int kFieldInfoOld = 0x58;  // tables older than format 4
constexpr int kFieldInfoNew = 0x78;  // format 4 and later carry 32 more header bytes
constexpr int kBlockHeader = 6;
constexpr int kBcdBytes = 17;        // a BCD value fills 17 bytes whatever its digit count
constexpr int kBcdDigits = 32;       // in the 16 bytes after its first
constexpr quint32 kNotEncrypted = 0xFF00FF00u; // "look at the second encryption word"

quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b.at(at))) | quint16(quint8(b.at(at + 1))) << 8;
}

qint16 s16(const QByteArray &b, qsizetype at)
{
    return qint16(u16(b, at));
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

[[noreturn]] void damaged(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("The table %1 is damaged or is no Paradox table: %2").arg(path, reason));
}

// The bytes a field takes in a record, from its type and the size byte of its descriptor; -1
// when the pair is no Paradox field. pxlib copies a value by the declared size into a buffer
// sized for the type (eight bytes for a Number), so every fixed-size type must have its size.
int recordBytes(int type, int size)
{
    switch (type) {
    case pxfAlpha:
    case pxfBytes:
        return size >= 1 && size <= 255 ? size : -1;
    case pxfLogical:
        return size == 1 ? size : -1;
    case pxfShort:
        return size == 2 ? size : -1;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc:
        return size == 4 ? size : -1;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp:
        return size == 8 ? size : -1;
    case pxfBCD:
        // The size byte holds the digits after the decimal point, at most 32.
        return size <= 32 ? kBcdBytes : -1;
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic:
        // Ten bytes point into the .MB file, up to 240 more keep the start of the value.
        return size >= 10 && size <= 250 ? size : -1;
    default:
        return -1;
    }
}

// pxlib trusts what the file says about itself: a field size it copies by, a block number it
// seeks to, a chain it follows to the end. A damaged header or block chain sends it writing past
// its buffers or walking the blocks for ever. So the layout is checked here first, and pxlib only
// reads a table that holds together.
void checkLayout(const QString &path, const QByteArray &file)
{
    if (file.size() < kMinHeader)
        damaged(path, QStringLiteral("the file is shorter than a table header"));
    const int recordSize = u16(file, 0x00);
    const int headerSize = u16(file, 0x02);
    const int fileType = quint8(file.at(0x04));
    const int blockKb = quint8(file.at(0x05));
    const quint32 numRecords = u32(file, 0x06);
    const int fileBlocks = u16(file, 0x0C);
    const int firstBlock = u16(file, 0x0E);
    const int numFields = u16(file, 0x21);
    const quint32 encryption = u32(file, 0x25);
    const int versionId = quint8(file.at(0x39));

    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        damaged(path, QStringLiteral("the header names no data table"));
    if (blockKb != 1 && blockKb != 2 && blockKb != 3 && blockKb != 4 && blockKb != 8 && blockKb != 16 && blockKb != 32)
        damaged(path, QStringLiteral("the block size is invalid"));
    if (versionId < 3 || versionId > 12)
        damaged(path, QStringLiteral("the format version is unknown"));
    if (numFields < 1 || numFields > 255 || recordSize < 1 || headerSize < kMinHeader || headerSize > file.size())
        damaged(path, QStringLiteral("the header is invalid"));
    const bool newFormat = versionId >= 5;
    const int fieldInfo = newFormat ? kFieldInfoNew : kFieldInfoOld;
    if (fieldInfo > headerSize)
        damaged(path, QStringLiteral("the header is invalid"));

    // An encrypted table reads as noise without its password, and pxlib then follows block numbers
    // deciphered from plain bytes. The tables read here are never encrypted.
    const bool encrypted = newFormat ? (encryption != 0 && (encryption != kNotEncrypted || u32(file, 0x5C) != 0))
                                     : encryption != 0;
    if (encrypted)
        damaged(path, QStringLiteral("the table is encrypted"));

    // The header goes on with the field descriptors, a pointer to the table name, a pointer to
    // each field name, the table name in a fixed space, and the field names, each ending in a zero.
    qint64 at = fieldInfo + 2 * qint64(numFields) + 4 + 4 * qint64(numFields);
    const int tableNameSpace = versionId >= 12 ? 261 : 79;
    if (at + tableNameSpace > headerSize)
        damaged(path, QStringLiteral("the field list does not fit in the header"));
    if (file.indexOf('\0', at) < 0 || file.indexOf('\0', at) >= at + tableNameSpace)
        damaged(path, QStringLiteral("the table name is invalid"));
    at += tableNameSpace;
    for (int i = 0; i < numFields; ++i) {
        const qsizetype end = file.indexOf('\0', at);
        if (end < 0 || end >= headerSize)
            damaged(path, QStringLiteral("the field names do not fit in the header"));
        at = end + 1;
    }

    int total = 0;
    for (int i = 0; i < numFields; ++i) {
        const int type = quint8(file.at(fieldInfo + 2 * i));
        const int size = quint8(file.at(fieldInfo + 2 * i + 1));
        const int bytes = recordBytes(type, size);
        if (bytes < 0)
            damaged(path, QStringLiteral("field %1 has an invalid type or size").arg(i + 1));
        total += bytes;
    }
    if (total != recordSize)
        damaged(path, QStringLiteral("the fields do not add up to the record size"));

    const qint64 blockSize = qint64(blockKb) * 1024;
    if (qint64(headerSize) + qint64(fileBlocks) * blockSize > file.size())
        damaged(path, QStringLiteral("the file is truncated"));
    const int capacity = int((blockSize - kBlockHeader) / recordSize);
    if (capacity < 1)
        damaged(path, QStringLiteral("a record is larger than a block"));

    // Every block, in file order and along the chain, must hold a sensible record count, and the
    // counts along the chain must add up to what the header says. pxlib starts the chain at the
    // header's first block even when the header counts no blocks at all.
    for (int block = 1; block <= fileBlocks; ++block) {
        const qint64 start = headerSize + (block - 1) * blockSize;
        const int lastOffset = s16(file, start + 4);
        if (lastOffset < -recordSize || lastOffset > (capacity - 1) * recordSize || (lastOffset + recordSize) % recordSize != 0)
            damaged(path, QStringLiteral("block %1 is invalid").arg(block));
    }
    quint64 counted = 0;
    QSet<int> visited;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks || visited.contains(block))
            damaged(path, QStringLiteral("the block chain is broken"));
        visited.insert(block);
        const qint64 start = headerSize + (block - 1) * blockSize;
        counted += quint64((s16(file, start + 4) + recordSize) / recordSize);
        block = u16(file, start);
    }
    if (counted != numRecords)
        damaged(path, QStringLiteral("the record count does not match the data"));
}

// Text is stored in the table's code page (the header names it) and decoded here: Windows-1252 as
// the text files are (iconv refuses its five undefined bytes, which Windows maps to the same code
// points), every other code page with glibc's iconv. pxlib's own converter writes past its buffer
// when the UTF-8 form of a value is longer than the field, and returns nothing when it is much
// longer, so pxlib is never given an encoding and hands over the stored bytes.
class TableText {
public:
    TableText(const QString &path, int codePage)
    {
        // Windows-1252 also for the tables that name no code page (the formats before 4).
        if (codePage == 0 || codePage == 1252)
            return;
        // Any other code page is refused rather than read as one it is not: the text would come
        // out wrong with no sign of it.
        if (paradoxCodePages().contains(codePage))
            m_converter = iconv_open("UTF-8", ("CP" + std::to_string(codePage)).c_str());
        if (m_converter == iconv_t(-1))
            throw Error(QStringLiteral("The table %1 is in code page %2, which cannot be read").arg(path, QString::number(codePage)));
    }
    ~TableText()
    {
        if (m_converter != iconv_t(-1))
            iconv_close(m_converter);
    }
    TableText(const TableText &) = delete;
    TableText &operator=(const TableText &) = delete;

    // A byte (or sequence) the code page has no character for becomes U+FFFD.
    QString decode(const QByteArray &bytes) const
    {
        if (m_converter == iconv_t(-1))
            return fromCp1252(bytes);
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        QByteArray utf8;
        char *in = const_cast<char *>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        bool flushing = false; // the input is done; a converter that holds back a character gives it now
        for (;;) {
            char chunk[256];
            char *out = chunk;
            size_t outLeft = sizeof chunk;
            const size_t result = flushing ? iconv(m_converter, nullptr, nullptr, &out, &outLeft)
                                           : iconv(m_converter, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            utf8.append(chunk, out - chunk);
            if (result != size_t(-1) || (error != E2BIG && inLeft == 0)) {
                if (flushing)
                    break;
                flushing = true;
            } else if (error != E2BIG) {
                utf8.append("\xEF\xBF\xBD");
                ++in;
                --inLeft;
            }
        }
        return QString::fromUtf8(utf8);
    }

private:
    iconv_t m_converter = iconv_t(-1);
};

struct DocDeleter {
    void operator()(pxdoc_t *doc) const
    {
        PX_close(doc);
        PX_delete(doc);
    }
};
using Doc = std::unique_ptr<pxdoc_t, DocDeleter>;

void collectError(pxdoc_t *, int, const char *message, void *data)
{
    if (data && message)
        *static_cast<QString *>(data) = QString::fromLocal8Bit(message).trimmed();
}

QString plainNumber(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// A four-byte integer (long, autoincrement, date, time): big-endian with the sign bit flipped, all
// zero bytes for an empty value. Decoded here because pxlib's reader tests for an empty value with
// a read of a C long, eight bytes on 64-bit Linux, four of them past the value.
std::optional<qint32> fourByteInteger(const char *data)
{
    const quint32 raw = qFromBigEndian<quint32>(data);
    if (raw == 0)
        return std::nullopt;
    return qint32(raw ^ 0x80000000u);
}

// A value that no table of this type can hold: the reason, wrapped by read() with the table,
// record and field.
struct BadValue {
    QString reason;
};

// Dates count days from the day before 1 January 1; a table holds the years 1 to 9999.
constexpr qint64 kFirstDay = 1;        // 0001-01-01
constexpr qint64 kEndDay = 3652060;    // 10000-01-01
constexpr qint64 kDayMs = 86400000LL;
constexpr double kFirstTimestamp = double(kFirstDay * kDayMs);  // 0001-01-01 00:00:00
constexpr double kEndTimestamp = double(kEndDay * kDayMs);      // 10000-01-01 00:00:00

// A Date field's count of days (1 is 0001-01-01) as yyyy-MM-dd.
QString dateText(qint64 days)
{
    int year = 0, month = 0, day = 0;
    PX_SdnToGregorian(long(days) + 1721425L, &year, &month, &day);
    return QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd"));
}

// A BCD value: a first byte with the sign (high bit set for a positive value) and the count of
// decimals, then 32 digits, one in each half byte, all of them inverted in a negative value; a
// first byte of zero for an empty value. Decoded here because pxlib, when the count differs
// from the field's, leaves behind the text it allocated, and writes the decimal point of
// the C locale, which is a comma under the Brazilian one.
QString bcdText(const char *data, int decimals)
{
    const quint8 head = quint8(data[0]);
    if (head == 0)
        return QString();
    if ((head & 0x3F) != decimals)
        throw BadValue{QStringLiteral("a BCD value of %1 decimals where the field has %2").arg(head & 0x3F).arg(decimals)};
    const bool negative = !(head & 0x80);
    QString digits;
    digits.reserve(kBcdDigits);
    for (int i = 0; i < kBcdDigits; ++i) {
        const quint8 byte = quint8(data[1 + i / 2]);
        const int nibble = (i % 2 == 0 ? byte >> 4 : byte & 0x0F) ^ (negative ? 0x0F : 0);
        if (nibble > 9)
            throw BadValue{QStringLiteral("a BCD value with a half byte that is no digit")};
        digits.append(QLatin1Char(char('0' + nibble)));
    }
    QString whole = digits.left(kBcdDigits - decimals);
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString text = whole;
    if (decimals > 0)
        text += QLatin1Char('.') + digits.right(decimals);
    const bool zero = digits.count(QLatin1Char('0')) == digits.size();
    return negative && !zero ? QLatin1Char('-') + text : text;
}

QString fieldText(pxdoc_t *doc, const pxfield_t &field, char *data, const TableText &text)
{
    switch (field.px_ftype) {
    case pxfAlpha:
        // The stored bytes up to the first zero byte, which pads the rest of the field (a zero
        // first byte is an empty value).
        return text.decode(QByteArray(data, qsizetype(qstrnlen(data, uint(field.px_flen)))));
    case pxfDate: {
        const std::optional<qint32> days = fourByteInteger(data);
        if (!days)
            return QString();
        if (*days < kFirstDay || *days >= kEndDay)
            throw BadValue{QStringLiteral("a date out of range")};
        return dateText(*days);
    }
    case pxfShort: {
        short value = 0;
        return PX_get_data_short(doc, data, field.px_flen, &value) <= 0 ? QString() : QString::number(value);
    }
    case pxfLong:
    case pxfAutoInc: {
        const std::optional<qint32> value = fourByteInteger(data);
        return value ? QString::number(*value) : QString();
    }
    case pxfCurrency:
    case pxfNumber: {
        double value = 0;
        return PX_get_data_double(doc, data, field.px_flen, &value) <= 0 ? QString() : plainNumber(value);
    }
    case pxfLogical: {
        char value = 0;
        if (PX_get_data_byte(doc, data, field.px_flen, &value) <= 0)
            return QString();
        return value ? QStringLiteral("True") : QStringLiteral("False");
    }
    case pxfTime: {
        // Milliseconds since midnight.
        const std::optional<qint32> ms = fourByteInteger(data);
        if (!ms)
            return QString();
        if (*ms < 0 || *ms >= kDayMs)
            throw BadValue{QStringLiteral("a time out of range")};
        return QTime::fromMSecsSinceStartOfDay(*ms).toString(QStringLiteral("HH:mm:ss"));
    }
    case pxfTimestamp: {
        double value = 0;
        if (PX_get_data_double(doc, data, field.px_flen, &value) <= 0)
            return QString();
        // Milliseconds from the day before 1 January 1; anything outside the years 1 to 9999 (and
        // no number at all) is no moment a table holds, and would not even fit a 64-bit integer.
        if (!(value >= kFirstTimestamp && value < kEndTimestamp))
            throw BadValue{QStringLiteral("a timestamp out of range")};
        const qint64 ms = qint64(value);
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % kDayMs));
        return dateText(ms / kDayMs) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    case pxfBCD:
        return bcdText(data, field.px_fdc);
    default:
        // Memos, binaries and pictures live in the .MB file, which no caller reads.
        return QString();
    }
}

} // namespace

ParadoxTable ParadoxTable::read(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("The table %1 does not exist").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the table %1: %2").arg(path, file.errorString()));
    checkLayout(path, file.readAll());
    file.close();

    QString lastError;
    Doc doc(PX_new3(collectError, nullptr, nullptr, nullptr, &lastError));
    if (!doc)
        throw Error(QStringLiteral("Cannot read the table %1").arg(path));
    if (PX_open_file(doc.get(), QFile::encodeName(path).constData()) < 0)
        throw Error(QStringLiteral("Cannot read the table %1: %2").arg(path, lastError));
    const TableText text(path, doc->px_head ? doc->px_head->px_doscodepage : 0);

    ParadoxTable table;
    const int numFields = PX_get_num_fields(doc.get());
    pxfield_t *fields = PX_get_fields(doc.get());
    for (int i = 0; i < numFields; ++i)
        table.m_columns.append(text.decode(QByteArray(fields[i].px_fname)));

    const int recordSize = PX_get_recordsize(doc.get());
    const int numRecords = PX_get_num_records(doc.get());
    QByteArray buffer(recordSize, '\0');
    for (int r = 0; r < numRecords; ++r) {
        if (!PX_get_record(doc.get(), r, buffer.data()))
            throw Error(QStringLiteral("Cannot read record %1 of the table %2: %3").arg(QString::number(r + 1), path, lastError));
        QStringList row;
        int offset = 0;
        for (int i = 0; i < numFields; ++i) {
            try {
                row.append(fieldText(doc.get(), fields[i], buffer.data() + offset, text));
            } catch (const BadValue &bad) {
                damaged(path, QStringLiteral("field %1 of record %2 holds %3").arg(QString::number(i + 1), QString::number(r + 1), bad.reason));
            }
            offset += fields[i].px_flen;
        }
        table.m_rows.append(row);
    }
    return table;
}

const QList<int> &paradoxCodePages()
{
    static const QList<int> codePages = {437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 865, 866, 869, 874,
                                         932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    return codePages;
}

int ParadoxTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ParadoxTable::value(int row, const QString &column) const
{
    const int index = columnIndex(column);
    if (index < 0 || row < 0 || row >= m_rows.size())
        return QString();
    return m_rows.at(row).value(index);
}

void ParadoxTable::sortBy(const QString &column)
{
    const int index = columnIndex(column);
    if (index < 0)
        throw Error(QStringLiteral("The table has no column %1").arg(column));
    std::stable_sort(m_rows.begin(), m_rows.end(), [index](const QStringList &a, const QStringList &b) {
        return a.value(index).compare(b.value(index), Qt::CaseInsensitive) < 0;
    });
}

void openLocalFolderDatabase(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        throw Error(QStringLiteral("The folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        throw Error(QStringLiteral("The folder %1 cannot be read").arg(QDir::toNativeSeparators(folder)));
}

void writeParadoxTable(const QString &path, const QList<QPair<QString, int>> &alphaColumns,
                       const QList<QStringList> &rows)
{
    if (alphaColumns.isEmpty())
        throw Error(QStringLiteral("A table needs at least one column: %1").arg(path));
    QString lastError;
    Doc doc(PX_new3(collectError, nullptr, nullptr, nullptr, &lastError));
    if (!doc)
        throw Error(QStringLiteral("Cannot write the table %1").arg(path));

    // pxlib frees the field list with the document, so it is allocated with pxlib's allocator.
    auto *fields = static_cast<pxfield_t *>(doc->malloc(doc.get(), sizeof(pxfield_t) * alphaColumns.size(), "fields"));
    for (int i = 0; i < alphaColumns.size(); ++i) {
        const QByteArray name = toCp1252(alphaColumns.at(i).first);
        fields[i].px_fname = PX_strdup(doc.get(), name.constData());
        fields[i].px_ftype = pxfAlpha;
        fields[i].px_flen = std::clamp(alphaColumns.at(i).second, 1, 255);
        fields[i].px_fdc = 0;
    }
    QFile::remove(path);
    if (PX_create_file(doc.get(), fields, int(alphaColumns.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        throw Error(QStringLiteral("Cannot write the table %1: %2").arg(path, lastError));
    PX_set_parameter(doc.get(), "tablename", QFile::encodeName(QFileInfo(path).completeBaseName()).constData());
    PX_set_value(doc.get(), "codepage", 1252);

    const int recordSize = PX_get_recordsize(doc.get());
    for (const QStringList &row : rows) {
        QByteArray record(recordSize, '\0');
        int offset = 0;
        for (int i = 0; i < alphaColumns.size(); ++i) {
            const int length = fields[i].px_flen;
            QByteArray value = toCp1252(row.value(i)).left(length);
            PX_put_data_alpha(doc.get(), record.data() + offset, length, value.data());
            offset += length;
        }
        if (PX_put_record(doc.get(), record.data()) < 0)
            throw Error(QStringLiteral("Cannot write the table %1: %2").arg(path, lastError));
    }
}

} // namespace platform
