// The label program's product search over 200,000 product variants: the statement as the program
// sends it (bound filters) on the embedded engine, against the same search written for SQLite and
// run by the sqlite3 shell on a plain SQLite copy of the same rows.
//
//   marlott_search_bench [--keep DIR] [--runs N] [--variants N] [--sqlite3 PATH] [--detail]
//
// Two searches: every filter empty (the whole store, the heaviest search a user can start) and one
// line name typed with a trailing "%" (the usual search). Prints the load times, the best and median
// time of each engine, the rows found and the ratio; with --detail (or when the ratio is above 1.5)
// also both engines without DISTINCT and without ORDER BY, to show which part costs the time.
#include "db/benchdata.h"
#include "db/demomaker.h"
#include "label_emitter/productsearch.h"
#include "platform/errors.h"
#include "platform/installation.h"
#include "sql/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

struct Timing {
    double best = 0, median = 0;
    int rows = -1;
};

Timing summarize(std::vector<double> times, int rows)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], rows};
}

QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The search in SQLite's own dialect: || for +, and LIKE already ignores the case of ASCII letters.
enum Shape { Whole = 0, NoDistinct = 1, NoOrder = 2 };

// The statement with parts left out, for the detail figures only.
QString reshaped(QString statement, int shape)
{
    if (shape & NoDistinct)
        statement.replace(QStringLiteral("select distinct "), QStringLiteral("select "));
    if (shape & NoOrder)
        statement.replace(QStringLiteral("\norder by produto"), QString());
    return statement;
}

QString nativeSearch(const marlott::ProductFilters &filters, int shape = Whole)
{
    const sql::Params p = marlott::productSearchParams(filters);
    const auto v = [&p](const char *name) { return sqlText(p.value(QString::fromLatin1(name)).toString()); };
    return QStringLiteral(
               "select distinct l.codlin, p.codprd, l.nomlin||' '||m.reffab||' '||m.descor||' '||p.codtam||' - '||r.descri as produto,\n"
               "l.nomlin, l.und, m.reffab, m.descor, p.codtam as tam, r.descri as marca, f.Nomfan as Fabricante, e.PrecoVenda, e.PrecoVenda2,\n"
               "g.desgrp, l.obslinha\n"
               "from linhas l\n"
               "left outer join modelo m on (l.codlin=m.codlin)\n"
               "left outer join prodto p on (m.codmod=p.codmod)\n"
               "left outer join marcas r on (l.codmar=r.codmar)\n"
               "left outer join fornecedor f on (r.Codforn=f.Codforn)\n"
               "left outer join Estoq e on (p.Codprd=e.Codprd)\n"
               "left outer join grupos g on (l.codgrp=g.codgrp)\n"
               "where Codloj='01'\n"
               "and r.descri like %1\n"
               "and l.nomlin like %2 and l.nomlin not like '*%'\n"
               "and m.reffab like %3 and m.reffab not like '*%'\n"
               "and m.descor like %4\n"
               "and p.codtam like %5 and p.codtam not like '*%'\n"
               "order by produto;\n")
        .arg(v("marca"), v("linha"), v("reffab"), v("cor"), v("tam"))
        .replace(QStringLiteral("select distinct "), shape & NoDistinct ? QStringLiteral("select ") : QStringLiteral("select distinct "))
        .replace(QStringLiteral("\norder by produto;"), shape & NoOrder ? QStringLiteral(";") : QStringLiteral("\norder by produto;"));
}

int runSqlite(const QString &sqlite3, const QString &database, const QString &script)
{
    QProcess process;
    process.start(sqlite3, {QStringLiteral("-batch"), database});
    process.write(script.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw platform::Error(QStringLiteral("sqlite3 failed: ") + QString::fromLocal8Bit(process.readAllStandardError()));
    return int(process.readAllStandardOutput().count('\n'));
}

Timing timeEmbedded(sql::Connection &connection, const marlott::ProductFilters &filters, int runs, int shape = Whole)
{
    const QString statement = reshaped(marlott::productSearchStatement(), shape);
    const sql::Params params = marlott::productSearchParams(filters);
    connection.query(statement, params); // warm-up: translation cache, page cache
    std::vector<double> times;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = shape == Whole ? marlott::searchProducts(connection, filters).rowCount()
                              : connection.query(statement, params).rowCount();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return summarize(times, rows);
}

Timing timeSqlite(const QString &sqlite3, const QString &database, const marlott::ProductFilters &filters, int runs,
                  int shape = Whole)
{
    const QString script = nativeSearch(filters, shape);
    runSqlite(sqlite3, database, script);
    std::vector<double> times;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = runSqlite(sqlite3, database, script);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return summarize(times, rows);
}

QString adminString(const QString &catalog)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=") + catalog
        + QStringLiteral(";Data Source=(embedded)");
}

void build(const QString &root, const db::BenchDataSize &size, const QString &sqlite3)
{
    platform::Installation::write(root, db::generatePassword(), QStringLiteral("server"), QString());
    platform::Installation::setCurrentRoot(root);
    db::createEmbeddedServer(QDir(root).filePath(QStringLiteral("server")));

    QElapsedTimer timer;
    timer.start();
    sql::Connection admin(adminString(QStringLiteral("master")));
    admin.open();
    admin.execute(QStringLiteral("CREATE DATABASE Pluvet"));
    admin.execute(QStringLiteral("USE Pluvet"));
    db::loadProductDatabase(admin, false);
    db::writeBenchDataBatched(db::Dialect::TSql, size, 1000,
                              [&](const std::string &statement) { admin.execute(QString::fromStdString(statement)); });
    admin.execute(QStringLiteral("CREATE LOGIN vidora WITH PASSWORD = ") + sqlText(platform::Installation::current().vidoraPassword()));
    admin.execute(QStringLiteral("CREATE USER vidora FOR LOGIN vidora"));
    admin.execute(QStringLiteral("exec sp_addrolemember db_owner, vidora"));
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

void print(const QString &label, const Timing &t)
{
    out() << label.leftJustified(48)
          << QStringLiteral("best %1 ms  median %2 ms  rows %3").arg(t.best, 0, 'f', 1).arg(t.median, 0, 'f', 1).arg(t.rows)
          << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QString keep, sqlite3 = QStringLiteral("sqlite3");
    int runs = 5;
    bool detail = false;
    db::BenchDataSize size;
    size.inventory = 0; // the search reads no inventory counts
    const QStringList args = application.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--keep") && i + 1 < args.size())
            keep = args.at(++i);
        else if (a == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else if (a == QLatin1String("--variants") && i + 1 < args.size())
            size.variants = args.at(++i).toInt();
        else if (a == QLatin1String("--sqlite3") && i + 1 < args.size())
            sqlite3 = args.at(++i);
        else if (a == QLatin1String("--detail"))
            detail = true;
        else {
            std::fprintf(stderr, "usage: marlott_search_bench [--keep DIR] [--runs N] [--variants N] [--sqlite3 PATH] [--detail]\n");
            return 2;
        }
    }
    try {
        QTemporaryDir temporary;
        const QString root = keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath();
        QDir().mkpath(root);
        const QString ready = QDir(root).filePath(QStringLiteral("ready"));
        if (!QFile::exists(ready)) {
            build(root, size, sqlite3);
            QFile marker(ready);
            if (!marker.open(QIODevice::WriteOnly))
                throw platform::FileError(QStringLiteral("Cannot write ") + ready);
        } else {
            out() << "reusing the data in " << root << Qt::endl;
        }
        platform::Installation::setCurrentRoot(root);

        sql::Connection connection;
        marlott::openProductConnection(connection, QStringLiteral("(embedded)"), QStringLiteral("Pluvet"));
        const QString copy = QDir(root).filePath(QStringLiteral("copy.db"));

        const struct {
            const char *name;
            marlott::ProductFilters filters;
        } searches[] = {
            {"every filter empty", {}},
            {"line name \"LINHA 12%\"", {QString(), QStringLiteral("LINHA 12%"), QString(), QString(), QString()}},
        };
        bool sameRows = true;
        double mainRatio = 0;
        for (const auto &search : searches) {
            const Timing embedded = timeEmbedded(connection, search.filters, runs);
            const Timing native = timeSqlite(sqlite3, copy, search.filters, runs);
            const double ratio = embedded.best / native.best;
            if (mainRatio == 0)
                mainRatio = ratio;
            out() << "search, " << search.name << ":" << Qt::endl;
            print(QStringLiteral("  embedded engine, the program's statement"), embedded);
            print(QStringLiteral("  sqlite3 shell, native statement"), native);
            out() << "  ratio (best embedded / best sqlite3): " << QString::number(ratio, 'f', 2) << Qt::endl;
            sameRows = sameRows && embedded.rows == native.rows;
        }
        out() << "ratio with every filter empty: " << QString::number(mainRatio, 'f', 2) << " (target 1.5 or less)" << Qt::endl;
        if (!sameRows)
            out() << "WARNING: the two engines returned different row counts" << Qt::endl;

        if (detail || mainRatio > 1.5) {
            const struct {
                const char *name;
                int shape;
            } parts[] = {{"without DISTINCT", NoDistinct}, {"without ORDER BY", NoOrder}, {"without either", NoDistinct | NoOrder}};
            out() << "every filter empty, parts left out:" << Qt::endl;
            for (const auto &part : parts) {
                const Timing embedded = timeEmbedded(connection, {}, runs, part.shape);
                const Timing native = timeSqlite(sqlite3, copy, {}, runs, part.shape);
                print(QStringLiteral("  embedded, %1").arg(QString::fromLatin1(part.name)), embedded);
                print(QStringLiteral("  sqlite3, %1").arg(QString::fromLatin1(part.name)), native);
                out() << "  ratio: " << QString::number(embedded.best / native.best, 'f', 2) << Qt::endl;
            }
        }
        return 0;
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "marlott_search_bench: %s\n", e.message().toLocal8Bit().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "marlott_search_bench: %s\n", e.what());
    }
    return 1;
}
