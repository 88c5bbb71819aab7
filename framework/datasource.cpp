/*
 * Lets forms walk a record set and show it in a read-only table. DataSource holds a guarded
 * pointer to a record-set model, moves the record set's position with clamping and announces each
 * move through positionChanged. DataGrid takes its source's model, shows only the chosen fields in
 * their given order, and moves its current index to the record set's position when the source
 * moves, the dataset changes or the model resets; a row the user picks is written back to the
 * record set's position. RowIndicatorHeader draws a triangle beside the grid's current row.
 */
#include "framework/datasource.h"

#include "platform/errors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

void DataSource::setDataSet(sql::RecordSetModel *dataSet)
{
    // An equal pointer does nothing, so no dataSetChanged is emitted and attached grids don't
    // rebuild.
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    emit dataSetChanged();
}

sql::RecordSet &DataSource::records() const
{
    // Every cursor method goes through here, which is why each one throws without a dataset.
    if (!m_dataSet)
        throw platform::Error(QStringLiteral("The data source has no dataset"));
    return m_dataSet->recordSet();
}

int DataSource::recNo() const
{
    const sql::RecordSet &r = records();
    if (r.rowCount() == 0)
        return 0;
    // The position is clamped before the +1: with 5 rows, position 2 gives 3 and position 7 gives
    // 5.
    return std::clamp(r.position(), 0, r.rowCount() - 1) + 1;
}

int DataSource::recordCount() const
{
    return records().rowCount();
}

void DataSource::moveTo(int row)
{
    sql::RecordSet &r = records();
    // An empty record set always goes to 0; otherwise rows below 0 or past the end land on the
    // first or last row, so prior on record 1 calls moveTo(-1) and stays on row 0.
    const int target = r.rowCount() == 0 ? 0 : std::clamp(row, 0, r.rowCount() - 1);
    r.setPosition(target);
    emit positionChanged(target);
}

void DataSource::first()
{
    moveTo(0);
}

void DataSource::prior()
{
    // recNo is one ahead of the row, so the row before it is recNo minus 2.
    moveTo(recNo() - 2);
}

void DataSource::next()
{
    // recNo already equals the next row's index; on the last row the clamp keeps it there.
    moveTo(recNo());
}

void DataSource::last()
{
    moveTo(recordCount() - 1);
}

namespace {

// Cell fonts per column, where a column asks for its own.
class ColumnFontDelegate : public QStyledItemDelegate {
public:
    ColumnFontDelegate(const QFont &font, QObject *parent) : QStyledItemDelegate(parent), m_font(font) {}

protected:
    // Keeps the default style and replaces only the font and the metrics that lay out the text.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = m_font;
        option->fontMetrics = QFontMetrics(m_font);
    }

private:
    QFont m_font;
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
{
    setVerticalHeader(new RowIndicatorHeader(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(12);
    // The selection stays as visible when the grid loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

void DataGrid::setDataSource(DataSource *source)
{
    // Drops only the old source's links to this grid, so its moves stop driving this view.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    // Binds to whatever dataset the source holds now; it runs once here and again on each
    // dataSetChanged, replacing the modelReset link so only the current model's reset reapplies
    // columns and cursor.
    auto attach = [this] {
        setModel(m_source ? m_source->dataSet() : nullptr);
        disconnect(m_resetConnection);
        if (m_source && m_source->dataSet()) {
            m_resetConnection = connect(m_source->dataSet(), &QAbstractItemModel::modelReset, this, [this] {
                applyColumns();
                followCursor();
            });
        }
        applyColumns();
        followCursor();
    };
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, attach);
        connect(source, &DataSource::positionChanged, this, [this] { followCursor(); });
    }
    attach();
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    applyColumns();
}

void DataGrid::applyColumns()
{
    auto *records = model() ? qobject_cast<sql::RecordSetModel *>(model()) : nullptr;
    // Without chosen columns every field stays visible.
    if (!records || m_columns.isEmpty())
        return;
    QHeaderView *header = horizontalHeader();
    // Hides everything first, so fields not listed, or listed but missing from the record set,
    // stay hidden.
    for (int c = 0; c < records->columnCount(); ++c)
        setColumnHidden(c, true);
    int visual = 0;
    QFont titleFont = header->font();
    for (const Column &column : m_columns) {
        const int logical = records->recordSet().fieldIndex(column.field);
        if (logical < 0)
            continue;
        setColumnHidden(logical, false);
        // Moving by visual index lays the listed fields out left to right in list order.
        header->moveSection(header->visualIndex(logical), visual++);
        setColumnWidth(logical, column.width);
        // A column with a font gets its own delegate only once; later calls keep the first one.
        if (column.font != QFont() && !itemDelegateForColumn(logical))
            setItemDelegateForColumn(logical, new ColumnFontDelegate(column.font, this));
        // Boldness is header-wide: one bold column makes every title bold.
        if (column.boldTitle)
            titleFont.setBold(true);
    }
    header->setFont(titleFont);
}

void DataGrid::followCursor()
{
    if (!m_source || !m_source->dataSet() || !model())
        return;
    const sql::RecordSet &records = m_source->dataSet()->recordSet();
    if (records.rowCount() == 0)
        return;
    const int row = std::clamp(records.position(), 0, records.rowCount() - 1);
    int column = 0;
    // The current index goes on the first visible column, since a hidden one can't show it.
    while (column < model()->columnCount() && isColumnHidden(column))
        ++column;
    // Tells currentChanged the move came from the cursor, so it doesn't write the row back to the
    // record set.
    m_following = true;
    setCurrentIndex(model()->index(row, column));
    m_following = false;
    verticalHeader()->viewport()->update();
}

void DataGrid::setTitles(bool shown)
{
    horizontalHeader()->setVisible(shown);
}

void DataGrid::setIndicator(bool shown)
{
    verticalHeader()->setVisible(shown);
}

void DataGrid::setLines(bool shown)
{
    setShowGrid(shown);
}

int DataGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (onKeyPress && onKeyPress(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Rows as high as the grid's font needs, as a data grid sizes them.
    if (event->type() == QEvent::FontChange) {
        // Lets the default size drop below the style's minimum for small fonts.
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    }
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only moves made in the grid write back; positionChanged is not emitted from here.
    if (!m_following && m_source && m_source->dataSet() && current.isValid())
        m_source->dataSet()->recordSet().setPosition(current.row());
    verticalHeader()->viewport()->update();
}

RowIndicatorHeader::RowIndicatorHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
}

void RowIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
    // Only the current row's section gets the arrow: a right-pointing triangle 6 pixels wide and 8
    // high, centred in the section.
    if (view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        const QPointF c = QRectF(rect).center();
        QPainterPath arrow;
        arrow.moveTo(c.x() - 3, c.y() - 4);
        arrow.lineTo(c.x() + 3, c.y());
        arrow.lineTo(c.x() - 3, c.y() + 4);
        arrow.closeSubpath();
        painter->drawPath(arrow);
    }
    painter->restore();
}
