#pragma once
// What the VCL's data source and grid gave the framework's forms: a data source that a form
// or its user points at a dataset (a record set behind a table model, with its cursor), moves
// along it the way a dataset moves (never past its first or last record), and a read-only grid
// that shows the dataset and keeps its current row in step with the cursor.
#include "sql/recordsetmodel.h"

#include <QHeaderView>
#include <QObject>
#include <QPointer>
#include <QTableView>
#include <functional>

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    // The dataset; not owned. Null when none was given.
    sql::RecordSetModel *dataSet() const { return m_dataSet; }
    void setDataSet(sql::RecordSetModel *dataSet);

    // The cursor, as a dataset reports and moves it. The record number counts from 1 and is 0
    // when the dataset holds no record. Each throws platform::Error without a dataset.
    int recNo() const;
    int recordCount() const;
    void first();
    void prior();
    void next();
    void last();
    // Moves to a row (clamped to the dataset), as a click on a grid row does.
    void moveTo(int row);

signals:
    void dataSetChanged();
    void positionChanged(int row);

private:
    sql::RecordSet &records() const;
    QPointer<sql::RecordSetModel> m_dataSet;
};

// A read-only data grid. Columns are picked by field name; the row indicator marks the current row.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }

    struct Column {
        QString field;
        int width = 64;
        QFont font;          // of the cells; the grid's font when left as default
        bool boldTitle = false;
    };
    // Shows these fields, in this order, and hides every other one.
    void setColumns(const QList<Column> &columns);

    void setTitles(bool shown);
    void setIndicator(bool shown);
    void setLines(bool shown);
    int currentRow() const;

    // Runs before the grid's own key handling; answering true swallows the key.
    std::function<bool(QKeyEvent *)> onKeyPress;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyColumns();
    void followCursor();

    QPointer<DataSource> m_source;
    QList<Column> m_columns;
    bool m_following = false;
    QMetaObject::Connection m_resetConnection;
};

// The row indicator: a small triangle beside the current row.
class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicatorHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
