#include "bench/benchsupport.h"

#include "db/demomaker.h"
#include "platform/errors.h"
#include "platform/installation.h"
#include "sql/connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <exception>
#include <vector>

namespace bench {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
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

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.low = values.front();
    spread.high = values.back();
    spread.count = int(n);
    return spread;
}

Spread spreadAfterWarmUp(const std::vector<double> &values)
{
    return spreadOf(values.size() > 1 ? std::vector<double>(values.begin() + 1, values.end()) : values);
}

QString describe(const Spread &spread, const QString &unit, int decimals)
{
    return QStringLiteral("median %1%4 (%2 to %3, %5 runs)")
        .arg(spread.median, 0, 'f', decimals)
        .arg(spread.low, 0, 'f', decimals)
        .arg(spread.high, 0, 'f', decimals)
        .arg(unit)
        .arg(spread.count);
}

namespace {

double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

ChildRun runChild(const QString &program, const QStringList &args, const QString &inputFile, const QString &outputFile)
{
    // Started through bench_spawn, which counts the program's own peak memory (see there).
    QTemporaryDir scratch;
    const QString peakFile = scratch.filePath(QStringLiteral("peak"));
    const QString spawn = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_spawn");
    std::vector<QByteArray> argBytes{spawn.toLocal8Bit(), peakFile.toLocal8Bit(), program.toLocal8Bit()};
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const QByteArray input = inputFile.isEmpty() ? QByteArray("/dev/null") : inputFile.toLocal8Bit();
    const QByteArray output = outputFile.isEmpty() ? QByteArray("/dev/null") : outputFile.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    const double start = monotonicMilliseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw platform::Error(QStringLiteral("cannot start %1: %2").arg(spawn, QString::fromLocal8Bit(strerror(spawned))));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw platform::Error(QStringLiteral("cannot wait for %1").arg(program));
    }
    ChildRun run;
    run.milliseconds = monotonicMilliseconds() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw platform::Error(QStringLiteral("%1 %2 failed (status %3)").arg(program, args.join(QLatin1Char(' ')), QString::number(status)));
    QFile peak(peakFile);
    if (peak.open(QIODevice::ReadOnly))
        run.peakKilobytes = peak.readAll().trimmed().toLong();
    return run;
}

QString benchCli()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_cli");
}

Comparison compareAlternately(int runs, const std::function<double()> &a, const std::function<double()> &b)
{
    a();
    b();
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < runs; ++i) {
        // Alternated, and each pair started by the other side every other time, so that a drift
        // of the machine falls on both alike.
        double x = 0, y = 0;
        if (i % 2 == 0) {
            x = a();
            y = b();
        } else {
            y = b();
            x = a();
        }
        as.push_back(x);
        bs.push_back(y);
        ratios.push_back(y > 0 ? x / y : 0);
    }
    return {spreadOf(as), spreadOf(bs), spreadOf(ratios)};
}

void printComparison(const QString &aLabel, const QString &bLabel, const Comparison &comparison, double target)
{
    const int width = int(std::max(aLabel.size(), bLabel.size())) + 2;
    out() << "  " << (aLabel + QLatin1Char(':')).leftJustified(width) << describe(comparison.a, QStringLiteral(" ms")) << Qt::endl;
    out() << "  " << (bLabel + QLatin1Char(':')).leftJustified(width) << describe(comparison.b, QStringLiteral(" ms")) << Qt::endl;
    out() << "  " << QStringLiteral("ratio:").leftJustified(width) << describe(comparison.ratio, QString(), 2)
          << QStringLiteral("  target %1 or less").arg(target, 0, 'f', 1)
          << (comparison.ratio.median <= target ? QStringLiteral("  (met)") : QStringLiteral("  (MISSED)")) << Qt::endl;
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
    else if (a == QLatin1String("--inventory") && hasValue)
        options.size.inventory = args.at(++i).toInt();
    else if (a == QLatin1String("--variants") && hasValue)
        options.size.variants = args.at(++i).toInt();
    else
        return false;
    return true;
}

bool takeOptions(const QStringList &args, Options &options, const char *usage)
{
    for (int i = 1; i < args.size(); ++i) {
        if (!takeOption(args, i, options)) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return false;
        }
    }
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
