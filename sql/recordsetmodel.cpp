#include "recordsetmodel.h"

namespace sql {

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setRecordSet(RecordSet records)
{
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records.rowCount();
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records.fieldCount();
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant value = m_records.value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return RecordSet::valueText(value);
    case Qt::EditRole:
        return value;
    default:
        return {};
    }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_records.fieldCount())
        return {};
    return m_headers.value(section, m_records.fields().at(section).name);
}

void RecordSetModel::setHeader(int column, const QString &caption)
{
    m_headers.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

} // namespace sql
