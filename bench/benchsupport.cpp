#include "bench/benchsupport.h"

#include "db/demomaker.h"
#include "platform/errors.h"
#include "platform/installation.h"
#include "sql/connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace bench {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

Timing timeRuns(int runs, const std::function<int()> &run)
{
    run();
    std::vector<double> times;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], rows};
}

void print(const QString &label, const Timing &timing, int width)
{
    out() << label.leftJustified(width)
          << QStringLiteral("best %1 ms  median %2 ms  rows %3").arg(timing.best, 0, 'f', 1).arg(timing.median, 0, 'f', 1).arg(timing.rows)
          << Qt::endl;
}

QString sqlLiteral(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QByteArray runSqlite(const QString &sqlite3, const QString &database, const QString &script)
{
    QProcess process;
    process.start(sqlite3, {QStringLiteral("-batch"), database});
    process.write(script.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw platform::Error(QStringLiteral("sqlite3 failed: ") + QString::fromLocal8Bit(process.readAllStandardError()));
    return process.readAllStandardOutput();
}

Timing timeSqlite(const QString &sqlite3, const QString &database, const QString &script, int runs)
{
    return timeRuns(runs, [&] { return int(runSqlite(sqlite3, database, script).count('\n')); });
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool takeOption(const QStringList &args, int &i, Options &options)
{
    const QString &a = args.at(i);
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--keep") && hasValue)
        options.keep = args.at(++i);
    else if (a == QLatin1String("--runs") && hasValue)
        options.runs = std::max(1, args.at(++i).toInt());
    else if (a == QLatin1String("--sqlite3") && hasValue)
        options.sqlite3 = args.at(++i);
    else if (a == QLatin1String("--detail"))
        options.detail = true;
    else
        return false;
    return true;
}

DataRoot::DataRoot(const Options &options, const std::function<void(const QString &root)> &build)
    : m_root(options.keep.isEmpty() ? m_temporary.path() : QDir(options.keep).absolutePath())
{
    QDir().mkpath(m_root);
    const QString ready = filePath(QStringLiteral("ready"));
    if (!QFile::exists(ready)) {
        build(m_root);
        QFile marker(ready);
        if (!marker.open(QIODevice::WriteOnly))
            throw platform::FileError(QStringLiteral("Cannot write ") + ready);
    } else {
        out() << "reusing the data in " << m_root << Qt::endl;
    }
    platform::Installation::setCurrentRoot(m_root);
}

QString DataRoot::filePath(const QString &name) const
{
    return QDir(m_root).filePath(name);
}

void buildData(const QString &root, const db::BenchDataSize &size, int rowsPerInsert, const QString &sqlite3,
               bool vidora)
{
    platform::Installation::write(root, db::generatePassword(), QStringLiteral("server"), QString());
    platform::Installation::setCurrentRoot(root);
    db::createEmbeddedServer(QDir(root).filePath(QStringLiteral("server")));

    QElapsedTimer timer;
    timer.start();
    sql::Connection admin(QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=master;"
                                         "Data Source=(embedded)"));
    admin.open();
    admin.execute(QStringLiteral("CREATE DATABASE Pluvet"));
    admin.execute(QStringLiteral("USE Pluvet"));
    db::loadProductDatabase(admin, false);
    db::writeBenchDataBatched(db::Dialect::TSql, size, rowsPerInsert,
                              [&](const std::string &statement) { admin.execute(QString::fromStdString(statement)); });
    if (vidora) {
        admin.execute(QStringLiteral("CREATE LOGIN vidora WITH PASSWORD = ")
                      + sqlLiteral(platform::Installation::current().vidoraPassword()));
        admin.execute(QStringLiteral("CREATE USER vidora FOR LOGIN vidora"));
        admin.execute(QStringLiteral("exec sp_addrolemember db_owner, vidora"));
    }
    out() << "embedded engine: loaded in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;

    timer.restart();
    const QString scriptPath = QDir(root).filePath(QStringLiteral("copy.sql"));
    {
        QFile script(scriptPath);
        if (!script.open(QIODevice::WriteOnly))
            throw platform::FileError(QStringLiteral("Cannot write ") + scriptPath);
        script.write("BEGIN;\n");
        db::writeBenchDataBatched(db::Dialect::Sqlite, size, 1000, [&](const std::string &statement) {
            script.write(statement.data(), qint64(statement.size()));
            script.write(";\n");
        });
        script.write("COMMIT;\n");
    }
    runSqlite(sqlite3, QDir(root).filePath(QStringLiteral("copy.db")), QStringLiteral(".read '%1'\n").arg(scriptPath));
    QFile::remove(scriptPath);
    out() << "sqlite3 copy: loaded in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
}

int run(const char *program, const std::function<int()> &body)
{
    try {
        return body();
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.message().toLocal8Bit().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    return 1;
}

} // namespace bench
