// Brevot's whole export, the statement and the RELEST file, over 1,000,000 inventory rows on the
// embedded engine, against the sqlite3 shell writing the same records from the native form of the
// query into a "|"-separated file. Prints both wall times, their ratio and this process's peak memory.
//
//   db_export_bench --keep DIR --runs 1     (once: builds the data in DIR)
//   brevot_export_bench DIR [--runs N] [--sqlite3 PATH]
#include "bench/benchexport.h"
#include "bench/benchsupport.h"
#include "db/benchdata.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "stock_export/relest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using bench::out;

namespace {

QString quoted(const std::string &text)
{
    return bench::sqlLiteral(QString::fromStdString(text));
}

// The RELEST detail records straight from SQLite: the native form of the export statement.
QString nativeScript(const db::BenchExportFilter &f, const QDate &inicio, const QDate &fim, const QString &output)
{
    return QStringLiteral(
               ".mode list\n.separator |\n.output '%5'\n"
               "select '02', strftime('%Y%m%d', i.DATA), e.cod_produto, i.CODPRD,\n"
               "printf('%.2f', case when i.QTD <= 0 then 0 else i.QTD end), '0.00'\n"
               "from tbInventarioEstoque i\n"
               "left join estoq e on (i.CODPRD = e.Codprd and i.CODLOJ = e.Codloj)\n"
               "left join Linhas L on (L.Codprd = e.Codprd)\n"
               "left join Marcas M on (L.Codmar = M.CodMar)\n"
               "left join Fornecedor F on (M.CodForn = F.CodForn)\n"
               "where i.CODLOJ = %1 and i.DATA between '%2 00:00:00' and '%3 00:00:00'\n"
               "and L.Codmar like '%%' and F.Cgc like %4\n"
               "order by i.DATA, e.cod_produto;\n")
        .arg(quoted(f.loja), inicio.toString(QStringLiteral("yyyy-MM-dd")), fim.toString(QStringLiteral("yyyy-MM-dd")),
             quoted(f.supplierCgc), output);
}

double runSqlite(const QString &sqlite3, const QString &database, const QString &script)
{
    QElapsedTimer timer;
    timer.start();
    bench::runSqlite(sqlite3, database, script);
    return timer.nsecsElapsed() / 1e6;
}

qint64 lineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    while (!file.atEnd())
        lines += file.readLine().isEmpty() ? 0 : 1;
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    QString root, sqlite3 = QStringLiteral("sqlite3");
    int runs = 3;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--sqlite3") && i + 1 < args.size())
            sqlite3 = args.at(++i);
        else if (root.isEmpty() && !args.at(i).startsWith(QLatin1Char('-')))
            root = QDir(args.at(i)).absolutePath();
        else
            root.clear(), i = int(args.size());
    }
    if (root.isEmpty() || !QFile::exists(QDir(root).filePath(QStringLiteral("ready")))) {
        std::fprintf(stderr, "usage: brevot_export_bench DIR [--runs N] [--sqlite3 PATH]\n"
                             "DIR is made first by: db_export_bench --keep DIR --runs 1\n");
        return 2;
    }
    return bench::run("brevot_export_bench", [&] {
        platform::Installation::setCurrentRoot(root);
        const db::BenchExportFilter filter = db::benchExportFilter();
        const stock_export::ExportRequest request = bench::exportRequest(filter);

        const QString folder = QDir(root).filePath(QStringLiteral("relest"));
        QDir().mkpath(folder);
        sql::Connection connection(QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;"
                                                  "Initial Catalog=Pluvet;Data Source=(embedded)"));
        connection.open();

        std::vector<double> embedded, native;
        qint64 embeddedLines = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const auto result = stock_export::writeRelestFile(connection, request, folder);
            embedded.push_back(timer.nsecsElapsed() / 1e6);
            embeddedLines = lineCount(result.path) - 1; // less the header
            QFile::remove(result.path);
        }
        const QString nativeFile = QDir(root).filePath(QStringLiteral("native.txt"));
        for (int run = 0; run < runs; ++run)
            native.push_back(runSqlite(sqlite3, QDir(root).filePath(QStringLiteral("copy.db")),
                                       nativeScript(filter, request.inicio, request.fim, nativeFile)));
        const qint64 nativeLines = lineCount(nativeFile);
        QFile::remove(nativeFile);

        std::sort(embedded.begin(), embedded.end());
        std::sort(native.begin(), native.end());
        out() << "embedded engine, whole export: best " << QString::number(embedded.front(), 'f', 1) << " ms, "
              << embeddedLines << " records" << Qt::endl;
        out() << "sqlite3 shell, native query to file: best " << QString::number(native.front(), 'f', 1) << " ms, "
              << nativeLines << " records" << Qt::endl;
        out() << "wall time ratio: " << QString::number(embedded.front() / native.front(), 'f', 2)
              << " (target 1.5 or less)" << Qt::endl;
        out() << "peak memory of the export process: " << QString::number(bench::peakKilobytes() / 1024.0, 'f', 1)
              << " MB (target under 200 MB)" << Qt::endl;
        if (embeddedLines != nativeLines)
            out() << "WARNING: the two files hold different numbers of records" << Qt::endl;
        return 0;
    });
}
