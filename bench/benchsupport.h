#pragma once
// What the benchmark programs share: their output stream and figures, the sqlite3 shell, the
// common options, and the bench installation (an embedded server holding the product database
// with the benchmark data, beside a plain SQLite copy of the same rows in copy.db).
#include "db/benchdata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace bench {

QTextStream &out();

// The best and median of a series of timed runs, in milliseconds, and the rows of the last run.
struct Timing {
    double best = 0, median = 0;
    int rows = -1;
};

// Runs run once to warm the caches, then runs times, timing each; run returns its row count.
Timing timeRuns(int runs, const std::function<int()> &run);

// One line: the label padded to width, then best, median and rows.
void print(const QString &label, const Timing &timing, int width);

// text as a SQL string literal, quotes doubled.
QString sqlLiteral(const QString &text);

// Feeds script to the sqlite3 shell on database and returns what it printed.
// Throws platform::Error when the shell fails.
QByteArray runSqlite(const QString &sqlite3, const QString &database, const QString &script);
// The same, timed: warm-up and runs as timeRuns; the rows are the lines the shell printed.
Timing timeSqlite(const QString &sqlite3, const QString &database, const QString &script, int runs);

// The peak resident memory of this process, in kilobytes.
long peakKilobytes();

// The options every data benchmark takes.
struct Options {
    QString keep;                              // --keep DIR: build the data once there and reuse it
    QString sqlite3 = QStringLiteral("sqlite3"); // --sqlite3 PATH
    int runs = 5;                              // --runs N
    bool detail = false;                       // --detail
};
// Reads the option at args[i] (and its value) when it is one of the above; false otherwise.
bool takeOption(const QStringList &args, int &i, Options &options);

// The data's folder: DIR of --keep, or a temporary one that lives as long as this object. The data
// is built there by build() unless an earlier run left it (the file "ready"); the folder becomes
// the current installation.
class DataRoot {
public:
    DataRoot(const Options &options, const std::function<void(const QString &root)> &build);
    QString path() const { return m_root; }
    QString filePath(const QString &name) const;
    QString copyDatabase() const { return filePath(QStringLiteral("copy.db")); } // the plain SQLite copy

private:
    QTemporaryDir m_temporary;
    QString m_root;
};

// Builds the bench installation in root: installation.ini, the embedded server with Pluvet holding
// the schema and the data (rowsPerInsert rows per INSERT), the login vidora when asked, and the
// sqlite3 copy. Prints the load time of each engine.
void buildData(const QString &root, const db::BenchDataSize &size, int rowsPerInsert, const QString &sqlite3,
               bool vidora);

// Runs body and returns its exit code; a failure is printed as "program: message" and gives 1.
int run(const char *program, const std::function<int()> &body);

} // namespace bench
