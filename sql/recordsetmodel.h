#pragma once
// A read-only table model over a RecordSet, for grids and lookup lists.
#include "recordset.h"
#include <QAbstractTableModel>

namespace sql {

class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSetModel(QObject *parent = nullptr);

    void setRecordSet(RecordSet records); // resets the model
    const RecordSet &recordSet() const { return m_records; }
    RecordSet &recordSet() { return m_records; }

    // Display text per column may be overridden by the view's caller; the default is valueText.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setHeader(int column, const QString &caption);

private:
    RecordSet m_records;
    QMap<int, QString> m_headers;
};

} // namespace sql
