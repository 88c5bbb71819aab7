#pragma once
// Reading Paradox tables (the BDE's local folder database) with pxlib.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

class ParadoxTable {
public:
    // Reads the whole table <path> (a .db file). Every column comes as text (numbers in plain
    // decimal form, dates as yyyy-MM-dd, blanks kept as stored). Throws platform::Error with a
    // clear message when the file is missing, is no Paradox table, is damaged or is in a code page
    // outside paradoxCodePages().
    static ParadoxTable read(const QString &path);

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // without regard to case; -1 when missing
    int rowCount() const { return int(m_rows.size()); }
    const QStringList &row(int index) const { return m_rows.at(index); }
    QString value(int row, const QString &column) const;

    // Sorts the rows by one column, compared as the BDE's index compares text (without case).
    void sortBy(const QString &column);

private:
    QStringList m_columns;
    QList<QStringList> m_rows;
};

// The code pages a table's text can be in, as its header gives them: the DOS and Windows code
// pages of the Paradox language drivers whose first 128 characters are ASCII. A table in another
// code page is refused.
const QList<int> &paradoxCodePages();

// "Opening the local folder database": the folder exists and can be read.
// Throws platform::Error naming the folder otherwise.
void openLocalFolderDatabase(const QString &folder);

// For tests and the demo installation: writes a Paradox table of alpha (text) columns.
void writeParadoxTable(const QString &path, const QList<QPair<QString, int>> &alphaColumns,
                       const QList<QStringList> &rows);

} // namespace platform
