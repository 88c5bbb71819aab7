#include "platform/paradox.h"
#include "platform/errors.h"

namespace platform {

ParadoxTable ParadoxTable::read(const QString &path) { throw Error(QStringLiteral("Cannot read the table %1").arg(path)); }
int ParadoxTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
QString ParadoxTable::value(int row, const QString &column) const
{
    const int index = columnIndex(column);
    return index < 0 ? QString() : m_rows.at(row).value(index);
}
void ParadoxTable::sortBy(const QString &) {}
void openLocalFolderDatabase(const QString &) {}
void writeParadoxTable(const QString &path, const QList<QPair<QString, int>> &, const QList<QStringList> &) { throw Error(QStringLiteral("Cannot write the table %1").arg(path)); }

} // namespace platform
