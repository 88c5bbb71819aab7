#include "recordset.h"
#include "sqlerror.h"
#include "platform/regional.h"
#include <QDateTime>
#include <cmath>

namespace sql {

RecordSet::RecordSet(QList<Field> fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

int RecordSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void RecordSet::setPosition(int row)
{
    m_position = std::clamp(row, -1, rowCount());
}

QVariant RecordSet::field(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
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
            throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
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

} // namespace sql
