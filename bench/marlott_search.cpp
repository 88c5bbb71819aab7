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
#include "bench/benchsupport.h"
#include "db/benchdata.h"
#include "label_emitter/productsearch.h"
#include "sql/connection.h"

#include <QCoreApplication>

#include <cstdio>

using bench::out;
using bench::Timing;

namespace {

QString sqlText(const QString &text)
{
    return bench::sqlLiteral(text);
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

Timing timeEmbedded(sql::Connection &connection, const marlott::ProductFilters &filters, int runs, int shape = Whole)
{
    const QString statement = reshaped(marlott::productSearchStatement(), shape);
    const sql::Params params = marlott::productSearchParams(filters);
    return bench::timeRuns(runs, [&] {
        return shape == Whole ? marlott::searchProducts(connection, filters).rowCount()
                              : connection.query(statement, params).rowCount();
    });
}

Timing timeSqlite(const QString &sqlite3, const QString &database, const marlott::ProductFilters &filters, int runs,
                  int shape = Whole)
{
    return bench::timeSqlite(sqlite3, database, nativeSearch(filters, shape), runs);
}

void print(const QString &label, const Timing &t)
{
    bench::print(label, t, 48);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bench::Options options;
    db::BenchDataSize size;
    size.inventory = 0; // the search reads no inventory counts
    const QStringList args = application.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (bench::takeOption(args, i, options))
            continue;
        if (a == QLatin1String("--variants") && i + 1 < args.size())
            size.variants = args.at(++i).toInt();
        else {
            std::fprintf(stderr, "usage: marlott_search_bench [--keep DIR] [--runs N] [--variants N] [--sqlite3 PATH] [--detail]\n");
            return 2;
        }
    }
    return bench::run("marlott_search_bench", [&] {
        const int runs = options.runs;
        const QString &sqlite3 = options.sqlite3;
        const bench::DataRoot root(options, [&](const QString &folder) {
            bench::buildData(folder, size, 1000, options.sqlite3, true);
        });

        sql::Connection connection;
        marlott::openProductConnection(connection, QStringLiteral("(embedded)"), QStringLiteral("Pluvet"));
        const QString copy = root.copyDatabase();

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

        if (options.detail || mainRatio > 1.5) {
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
    });
}
