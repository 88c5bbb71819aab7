#include "recordset.h"
#include "sqlerror.h"
#include "platform/regional.h"
#include <QDataStream>
#include <QDateTime>
#include <QTemporaryFile>
#include <cmath>
#include <cstring>
#include <vector>

namespace sql {

RecordSet::RecordSet(QList<Field> fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

int fieldIndex(const QList<Field> &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RecordSet::fieldIndex(const QString &name) const
{
    return sql::fieldIndex(m_fields, name);
}

void RecordSet::setPosition(int row)
{
    m_position = std::clamp(row, -1, rowCount());
}

QVariant RecordSet::field(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw SqlError::fieldNotFound(name);
    if (m_position < 0 || m_position >= rowCount())
        throw SqlError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
    return m_rows.at(m_position).at(column);
}

QString RecordSet::text(const QString &name) const
{
    return valueText(field(name));
}

namespace {

bool matches(const QVariant &fieldValue, const QVariant &wanted, bool caseInsensitive, bool prefix)
{
    if (wanted.isNull() || !wanted.isValid())
        return fieldValue.isNull() || !fieldValue.isValid();
    if (fieldValue.isNull() || !fieldValue.isValid())
        return false;
    const QString have = RecordSet::valueText(fieldValue);
    const QString want = RecordSet::valueText(wanted);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return prefix ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
}

// Plain decimal notation with up to 15 significant digits, as FloatToStr gives for the values
// a store holds; large or tiny values are written out in full rather than with an exponent.
QString plainDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString digits = QString::number(value, 'g', 15);
    if (digits.contains(QLatin1Char('e'))) {
        const int exponent = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
        digits = QString::number(value, 'f', std::max(0, 14 - exponent));
        if (digits.contains(QLatin1Char('.'))) {
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            if (digits.endsWith(QLatin1Char('.')))
                digits.chop(1);
        }
    }
    if (digits == QStringLiteral("-0"))
        digits = QStringLiteral("0");
    const QChar separator = platform::RegionalSettings::current().decimalSeparator;
    if (separator != QLatin1Char('.'))
        digits.replace(QLatin1Char('.'), separator);
    return digits;
}

} // namespace

bool RecordSet::locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive,
                       bool partialKey)
{
    if (fieldNames.isEmpty() || fieldNames.size() != values.size())
        throw SqlError(QStringLiteral("Locate needs one value per field"));
    QList<int> columns;
    for (const QString &name : fieldNames) {
        const int column = fieldIndex(name);
        if (column < 0)
            throw SqlError::fieldNotFound(name);
        columns.append(column);
    }
    for (int row = 0; row < rowCount(); ++row) {
        bool all = true;
        for (int i = 0; i < columns.size() && all; ++i) {
            const bool prefix = partialKey && i == columns.size() - 1;
            all = matches(m_rows.at(row).at(columns.at(i)), values.at(i), caseInsensitive, prefix);
        }
        if (all) {
            m_position = row;
            return true;
        }
    }
    return false;
}

QString RecordSet::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plainDecimal(value.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // DateTimeToStr: the short date, then the time only when there is one.
        const QDateTime moment = value.toDateTime();
        QString text = platform::dateToText(moment.date());
        if (value.typeId() == QMetaType::QDateTime && moment.time() != QTime(0, 0))
            text += QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    default:
        return value.toString();
    }
}

RowStream::~RowStream() = default;

std::optional<QByteArrayView> RowStream::utf8Text(int) const
{
    return std::nullopt;
}

// --- RowSpool ------------------------------------------------------------------------------

namespace {

// How one value is packed: a tag byte, then its bytes in this machine's order.
enum class Packed : char { Null, Text, Latin1Text, Whole, Decimal, True, False, Other };

template <typename T> void packRaw(QByteArray &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof value));
}

template <typename T> T unpackRaw(const char *&p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

void pack(QByteArray &out, const QVariant &value)
{
    if (!value.isValid()) {
        out.append(char(Packed::Null));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isNull())
            break; // a null text stays apart from an empty one: packed with its type below
        // One byte a character when every character fits in one (most texts a store keeps).
        const qsizetype start = out.size();
        out.append(char(Packed::Latin1Text));
        packRaw(out, qint32(text.size()));
        const qsizetype characters = out.size();
        out.resize(characters + text.size());
        char *bytes = out.data() + characters;
        for (const QChar c : text) {
            if (c.unicode() > 0xFF) {
                out.truncate(start);
                out.append(char(Packed::Text));
                packRaw(out, qint32(text.size()));
                out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
                return;
            }
            *bytes++ = char(c.unicode());
        }
        return;
    }
    case QMetaType::LongLong:
        out.append(char(Packed::Whole));
        packRaw(out, value.toLongLong());
        return;
    case QMetaType::Double:
        out.append(char(Packed::Decimal));
        packRaw(out, value.toDouble());
        return;
    case QMetaType::Bool:
        out.append(char(value.toBool() ? Packed::True : Packed::False));
        return;
    default:
        break;
    }
    // Anything else (dates, other number types) keeps its exact type through QDataStream.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    out.append(char(Packed::Other));
    packRaw(out, qint32(bytes.size()));
    out.append(bytes);
}

QVariant unpack(const char *&p)
{
    switch (Packed(*p++)) {
    case Packed::Null:
        return QVariant();
    case Packed::Text: {
        const qint32 length = unpackRaw<qint32>(p);
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), p, size_t(length) * sizeof(char16_t));
        p += size_t(length) * sizeof(char16_t);
        return text;
    }
    case Packed::Latin1Text: {
        const qint32 length = unpackRaw<qint32>(p);
        const QString text = QString::fromLatin1(p, length);
        p += length;
        return text;
    }
    case Packed::Whole:
        return unpackRaw<qint64>(p);
    case Packed::Decimal:
        return unpackRaw<double>(p);
    case Packed::True:
        return true;
    case Packed::False:
        return false;
    case Packed::Other: {
        const qint32 length = unpackRaw<qint32>(p);
        QDataStream stream(QByteArray::fromRawData(p, length));
        QVariant value;
        stream >> value;
        p += length;
        return value;
    }
    }
    return QVariant();
}

} // namespace

struct RowSpool::Data {
    struct Block {
        QByteArray packed; // in memory, or
        qint64 offset = -1; // where it lies in the file
        qint64 size = 0;
    };
    static constexpr int kUnpackedBlocks = 4;

    QList<Field> fields;
    int rows = 0;
    qsizetype memoryBytes = 0;
    qsizetype inMemory = 0;
    std::vector<Block> blocks;
    std::unique_ptr<QTemporaryFile> file;
    // The most recently read blocks, unpacked, the latest first.
    mutable std::vector<std::pair<int, QList<QVariantList>>> unpacked;

    void keep(QByteArray packed)
    {
        Block block;
        if (inMemory + packed.size() > memoryBytes && writeToFile(packed, block)) {
            blocks.push_back(block);
            return;
        }
        // Within the allowance, or the file is not there to take it: the block stays in memory.
        inMemory += packed.size();
        block.packed = std::move(packed);
        blocks.push_back(std::move(block));
    }

    bool writeToFile(const QByteArray &packed, Block &block)
    {
        if (!file) {
            auto created = std::make_unique<QTemporaryFile>();
            if (!created->open())
                return false;
            file = std::move(created);
        }
        const qint64 offset = file->size();
        if (!file->seek(offset) || file->write(packed) != packed.size())
            return false;
        block.offset = offset;
        block.size = packed.size();
        return true;
    }

    const QList<QVariantList> &block(int index) const
    {
        for (size_t i = 0; i < unpacked.size(); ++i) {
            if (unpacked[i].first == index) {
                std::rotate(unpacked.begin(), unpacked.begin() + qsizetype(i), unpacked.begin() + qsizetype(i) + 1);
                return unpacked.front().second;
            }
        }
        const Block &b = blocks.at(size_t(index));
        QByteArray bytes = b.packed;
        if (b.offset >= 0) {
            if (!file->flush() || !file->seek(b.offset) || (bytes = file->read(b.size)).size() != b.size)
                throw SqlError(QStringLiteral("Cannot read the rows back from \"%1\": %2").arg(file->fileName(), file->errorString()));
        }
        const int count = std::min(kBlockRows, rows - index * kBlockRows);
        QList<QVariantList> unpackedRows;
        unpackedRows.reserve(count);
        const char *p = bytes.constData();
        for (int r = 0; r < count; ++r) {
            QVariantList values;
            values.reserve(fields.size());
            for (qsizetype c = 0; c < fields.size(); ++c)
                values.append(unpack(p));
            unpackedRows.append(std::move(values));
        }
        if (unpacked.size() >= size_t(kUnpackedBlocks))
            unpacked.pop_back();
        unpacked.insert(unpacked.begin(), {index, std::move(unpackedRows)});
        return unpacked.front().second;
    }
};

RowSpool::RowSpool() : d(std::make_unique<Data>()) {}

RowSpool::RowSpool(QList<Field> fields) : d(std::make_unique<Data>())
{
    d->fields = std::move(fields);
}

RowSpool::RowSpool(RowStream &rows, qsizetype memoryBytes) : d(std::make_unique<Data>())
{
    d->fields = rows.fields();
    d->memoryBytes = memoryBytes;
    const int columns = int(d->fields.size());
    QByteArray packed;
    int inBlock = 0;
    while (rows.next()) {
        for (int c = 0; c < columns; ++c)
            pack(packed, rows.value(c));
        ++d->rows;
        if (++inBlock == kBlockRows) {
            const qsizetype size = packed.size();
            d->keep(std::move(packed));
            packed = QByteArray();
            packed.reserve(size);
            inBlock = 0;
        }
    }
    if (inBlock > 0) {
        packed.squeeze();
        d->keep(std::move(packed));
    }
    if (d->file && !d->file->flush())
        throw SqlError(QStringLiteral("Cannot write the rows to \"%1\": %2").arg(d->file->fileName(), d->file->errorString()));
}

RowSpool::~RowSpool() = default;
RowSpool::RowSpool(RowSpool &&) noexcept = default;
RowSpool &RowSpool::operator=(RowSpool &&) noexcept = default;

const QList<Field> &RowSpool::fields() const
{
    static const QList<Field> none;
    return d ? d->fields : none;
}

int RowSpool::fieldIndex(const QString &name) const
{
    return sql::fieldIndex(fields(), name);
}

int RowSpool::rowCount() const
{
    return d ? d->rows : 0;
}

QVariantList RowSpool::row(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return d->block(index / kBlockRows).at(index % kBlockRows);
}

RecordSet RowSpool::record(int index) const
{
    if (index < 0 || index >= rowCount())
        return RecordSet(fields(), {});
    return RecordSet(fields(), {row(index)});
}

bool RowSpool::spilled() const
{
    return d && d->file;
}

} // namespace sql
