// Brevot's stock export query over 1,000,000 inventory rows: the embedded engine against the same
// query written for SQLite and run by the sqlite3 shell on a plain SQLite copy of the same data.
//
//   db_export_bench [--keep DIR] [--runs N] [--inventory N] [--variants N] [--batch ROWS] [--detail]
//
// --keep DIR builds the data once in DIR and reuses it on later runs (loading the embedded engine
// takes minutes). --batch sets the rows per INSERT statement of the load (default 100). Prints the load times, the
// best and median time of each engine, and their ratio; with --detail (or when the ratio is above
// 1.5) also the times of simpler forms of the query, to show which part costs the time.
#include "bench/benchexport.h"
#include "bench/benchsupport.h"
#include "db/benchdata.h"
#include "sql/connection.h"
#include "sql/connectionstring.h"
#include "sql/embedded/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

using bench::out;
using bench::Timing;

namespace {

QString q(const QString &text)
{
    return bench::sqlLiteral(text);
}

// The export statement as Brevot sends it, or without the Emissao expression or the ORDER BY
// (for the detail figures).
QString exportStatement(const db::BenchExportFilter &f, bool emission, bool order)
{
    QString statement = stock_export::exportStatement(bench::exportRequest(f));
    if (!emission)
        statement.replace(QRegularExpression(QStringLiteral("^select .* as Emissao ,"), QRegularExpression::DotMatchesEverythingOption),
                          QStringLiteral("select "));
    if (!order)
        statement.remove(QStringLiteral("\r\norder by i.DATA, e.cod_produto"));
    return statement;
}

QString nativeStatement(const db::BenchExportFilter &f)
{
    return QStringLiteral(
               "select strftime('%Y%m%d%H%M', 'now', 'localtime') as Emissao, strftime('%Y%m%d', i.DATA) as dataEstoque,\n"
               "e.cod_produto as codInterno, i.CODPRD as EAN, (case when i.QTD <= 0 then 0 else i.QTD end) as EmEstoque, 0.0 as EmTransito\n"
               "from tbInventarioEstoque i\n"
               "left join estoq e on (i.CODPRD = e.Codprd and i.CODLOJ = e.Codloj)\n"
               "left join Linhas L on (L.Codprd = e.Codprd)\n"
               "left join Marcas M on (L.Codmar = M.CodMar)\n"
               "left join Fornecedor F on (M.CodForn = F.CodForn)\n"
               "where i.CODLOJ = %1 and i.DATA between '2026-%2-01 00:00:00' and '2026-%3-30 00:00:00'\n"
               "and L.Codmar like '%%' and F.Cgc like %4\n"
               "order by i.DATA, e.cod_produto;\n")
        .arg(q(QString::fromStdString(f.loja)))
        .arg(f.firstMonth, 2, 10, QLatin1Char('0'))
        .arg(f.lastMonth, 2, 10, QLatin1Char('0'))
        .arg(q(QString::fromStdString(f.supplierCgc)));
}

Timing timeEmbedded(sql::Connection &connection, const QString &statement, int runs)
{
    return bench::timeRuns(runs, [&] { return connection.query(statement).rowCount(); });
}

QString adminString(const QString &catalog)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=") + catalog
           + QStringLiteral(";Data Source=(embedded)");
}

void print(const char *label, const Timing &t)
{
    bench::print(QString::fromLatin1(label), t, 44);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bench::Options options;
    int batch = 100;
    db::BenchDataSize size;
    const QStringList args = application.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (bench::takeOption(args, i, options))
            continue;
        if (a == QLatin1String("--inventory") && i + 1 < args.size())
            size.inventory = args.at(++i).toInt();
        else if (a == QLatin1String("--variants") && i + 1 < args.size())
            size.variants = args.at(++i).toInt();
        else if (a == QLatin1String("--batch") && i + 1 < args.size())
            batch = std::clamp(args.at(++i).toInt(), 1, 1000);
        else {
            std::fprintf(stderr, "usage: db_export_bench [--keep DIR] [--runs N] [--inventory N] [--variants N] "
                                 "[--sqlite3 PATH] [--batch ROWS] [--detail]\n");
            return 2;
        }
    }
    return bench::run("db_export_bench", [&] {
        const int runs = options.runs;
        const bench::DataRoot root(options, [&](const QString &folder) {
            bench::buildData(folder, size, batch, options.sqlite3, false);
        });

        const db::BenchExportFilter filter = db::benchExportFilter();
        sql::Connection connection(adminString(QStringLiteral("Pluvet")));
        connection.open();

        const Timing embedded = timeEmbedded(connection, exportStatement(filter, true, true), runs);
        const Timing native = bench::timeSqlite(options.sqlite3, root.copyDatabase(), nativeStatement(filter), runs);
        print("embedded engine, export query", embedded);
        print("sqlite3 shell, native query", native);
        const double ratio = embedded.best / native.best;
        out() << "ratio (best embedded / best sqlite3): " << QString::number(ratio, 'f', 2) << " (target 1.5 or less)" << Qt::endl;
        if (embedded.rows != native.rows)
            out() << "WARNING: the two engines returned different row counts" << Qt::endl;

        if (options.detail || ratio > 1.5) {
            sql::embedded::EmbeddedSession session(root.filePath(QStringLiteral("server")),
                                                   sql::parseConnectionString(adminString(QStringLiteral("Pluvet"))));
            out() << "generated SQLite SQL:\n" << session.translation(exportStatement(filter, true, true)) << Qt::endl;
            print("embedded, without the Emissao expression", timeEmbedded(connection, exportStatement(filter, false, true), runs));
            print("embedded, without ORDER BY", timeEmbedded(connection, exportStatement(filter, true, false), runs));
            print("embedded, neither", timeEmbedded(connection, exportStatement(filter, false, false), runs));
            QString count = exportStatement(filter, false, false);
            count.replace(QRegularExpression(QStringLiteral("^select .*\\r\\nfrom"), QRegularExpression::DotMatchesEverythingOption),
                          QStringLiteral("select count(*)\r\nfrom"));
            print("embedded, count(*) over the joins", timeEmbedded(connection, count, runs));
        }
        return 0;
    });
}
