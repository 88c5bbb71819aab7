// Two figures of Dorvik's label run on the embedded engine with the demo database.
//
// "500 volumes to a finished PDF", as "GERAR" does it: the temporary table with one row per
// volume, the rows read back, the report pages built and painted into a PDF, the table dropped.
// The connection and the customer lookup come first, once, as when the program starts; every timed
// run then starts from that same point (the connection open, no label table, no PDF file). The
// first run is shown apart, since it also loads the fonts; the runs after it give the median and
// spread of the whole run and of its painting.
//
// The largest quantity the run accepts, from "GERAR" to the preview window showing its pages: each
// run is the first "GERAR" of a process of its own (started as this program with --preview-child),
// which gives its time and its own peak resident memory (VmHWM), and how much of that peak came
// after "GERAR".
//   dorvik_bench [--runs N] [--volumes N]
#include "bench/benchsupport.h"
#include "customer_labels/customerlookup.h"
#include "customer_labels/labelpreview.h"
#include "customer_labels/labelreport.h"
#include "customer_labels/labelrun.h"
#include "customer_labels/labelsettings.h"
#include "customer_labels/texts.h"
#include "db/demomaker.h"
#include "platform/errors.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "sql/recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

using bench::out;

namespace {

// The target for one whole run, in milliseconds.
constexpr double kTargetMs = 1000.0;

struct RunFigures {
    double totalMs = 0;   // from "GERAR" to the dropped table, the PDF written
    double rowsMs = 0;    // create, inserts, select
    double paintMs = 0;   // the pages painted into the PDF file
    qsizetype pages = 0;
    qint64 bytes = 0;
};

RunFigures runOnce(sql::Connection &connection, const dorvik::LabelFields &fields, int volumes, const QString &pdf)
{
    QFile::remove(pdf);
    RunFigures figures;
    QElapsedTimer total;
    total.start();
    dorvik::runLabels(connection, fields, QString::number(volumes), [&](const sql::RecordSet &rows) {
        figures.rowsMs = total.nsecsElapsed() / 1e6;
        const QList<dorvik::ReportPage> pages = dorvik::buildLabelPages(rows);
        QElapsedTimer paint;
        paint.start();
        dorvik::writeLabelPdf(pdf, pages);
        figures.paintMs = paint.nsecsElapsed() / 1e6;
        figures.pages = pages.size();
    });
    figures.totalMs = total.nsecsElapsed() / 1e6;
    figures.bytes = QFileInfo(pdf).size();
    return figures;
}

// A figure of the process's memory from /proc/self/status, in kilobytes: "VmRSS" the resident
// memory now, "VmHWM" its peak since the process started.
long statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &entry : status.readAll().split('\n')) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

std::unique_ptr<sql::Connection> openVidora()
{
    auto connection = std::make_unique<sql::Connection>(dorvik::connectionString(
        {QStringLiteral("(embedded)"), QStringLiteral("Pluvet")}, platform::Installation::current().vidoraPassword()));
    connection->open();
    return connection;
}

// The fields as the window holds them after the lookup of the demo customer 123.
dorvik::LabelFields demoFields(sql::Connection &connection)
{
    const auto customer = dorvik::findCustomer(connection, QStringLiteral("000123"));
    if (!customer)
        throw platform::Error(QStringLiteral("the demo customer 123 is missing"));
    dorvik::LabelFields fields;
    fields.nomcli = customer->razaoSocial;
    fields.end1 = customer->logradouro;
    fields.numero = customer->numero;
    fields.ref1 = customer->complemento;
    fields.documento = customer->cpfCnpj;
    fields.obscliente = QStringLiteral("SR. ANTÔNIO");
    fields.baidados = customer->bairro;
    fields.cep1 = customer->cep;
    fields.fon1 = customer->fone;
    fields.pais = customer->pais;
    fields.siglaUF = customer->uf;
    fields.nomeMunic = customer->municipio;
    fields.especie = QStringLiteral("CAIXA");
    return fields;
}

// One "GERAR" in a process of its own, as the program's first after its start (the fonts are
// loaded on the way): what the user waits for is the rows, the report's pages and the preview
// window showing them (Qt's preview records every page when it is shown). Prints
// "previewMs rowsMs pagesMs pageCount residentBeforeKb peakKb"; the preview is closed at once.
int previewChild(const QString &root, const QString &quantity)
{
    platform::Installation::setCurrentRoot(root);
    const std::unique_ptr<sql::Connection> vidora = openVidora();
    sql::Connection &connection = *vidora;
    const dorvik::LabelFields fields = demoFields(connection);
    const long before = statusKilobytes("VmRSS");
    double rowsMs = 0, pagesMs = 0, previewMs = 0;
    int pageCount = 0;
    QElapsedTimer total;
    total.start();
    dorvik::runLabels(connection, fields, quantity, [&](const sql::RecordSet &rows) {
        rowsMs = total.nsecsElapsed() / 1e6;
        const QList<dorvik::ReportPage> pages = dorvik::buildLabelPages(rows);
        pagesMs = total.nsecsElapsed() / 1e6 - rowsMs;
        dorvik::LabelPreview preview(pages, nullptr, [](QPrinter &, int, QWidget *) { return false; });
        preview.dialog().show();
        QCoreApplication::processEvents();
        previewMs = total.nsecsElapsed() / 1e6;
        if (auto *view = preview.dialog().findChild<QPrintPreviewWidget *>())
            pageCount = view->pageCount();
        preview.dialog().close();
    });
    out() << previewMs << ' ' << rowsMs << ' ' << pagesMs << ' ' << pageCount << ' ' << before << ' '
          << statusKilobytes("VmHWM") << Qt::endl;
    return 0;
}

struct PreviewFigures {
    double previewMs = 0; // from "GERAR" to the preview showing its pages
    double rowsMs = 0;    // create, inserts, select
    double pagesMs = 0;   // the report's pages built from the rows
    int pages = 0;
    double peakMb = 0;    // the process's peak resident memory
    double growthMb = 0;  // that peak less what was resident at "GERAR"
};

PreviewFigures previewInChild(const QString &root, int quantity)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--preview-child"), root, QString::number(quantity)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw platform::Error(QStringLiteral("the preview run of %1 volumes failed").arg(quantity));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 6)
        throw platform::Error(QStringLiteral("the preview run of %1 volumes printed no figures").arg(quantity));
    PreviewFigures run;
    run.previewMs = figures.at(0).toDouble();
    run.rowsMs = figures.at(1).toDouble();
    run.pagesMs = figures.at(2).toDouble();
    run.pages = figures.at(3).toInt();
    run.peakMb = figures.at(5).toDouble() / 1024.0;
    run.growthMb = (figures.at(5).toDouble() - figures.at(4).toDouble()) / 1024.0;
    return run;
}

QString line(const char *label) { return QString::fromLatin1(label).leftJustified(30); }

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::run("dorvik_bench", [] {
        const QStringList args = QCoreApplication::arguments();
        if (args.size() == 4 && args.at(1) == QLatin1String("--preview-child"))
            return previewChild(args.at(2), args.at(3));
        int runs = 7;
        int volumes = 500;
        for (int i = 1; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
                runs = std::max(5, args.at(++i).toInt());
            else if (args.at(i) == QLatin1String("--volumes") && i + 1 < args.size())
                volumes = args.at(++i).toInt();
            else
                throw platform::Error(QStringLiteral("usage: dorvik_bench [--runs N] [--volumes N]"));
        }

        QTemporaryDir root;
        // The demo installation: settings, the embedded server with Pluvet and the login vidora.
        db::DemoMaker(root.path()).run();

        out() << "dorvik: " << volumes << " volumes to a finished PDF, on the embedded engine, inside one process"
              << Qt::endl;
        QElapsedTimer start;
        start.start();
        const std::unique_ptr<sql::Connection> connection = openVidora();
        out() << line("connect as vidora (once)") << QString::number(start.nsecsElapsed() / 1e6, 'f', 1) << " ms"
              << Qt::endl;
        const dorvik::LabelFields fields = demoFields(*connection);

        const QString pdf = QDir(root.path()).filePath(QStringLiteral("labels.pdf"));
        const RunFigures first = runOnce(*connection, fields, volumes, pdf);
        out() << line("first run (fonts loaded)") << QString::number(first.totalMs, 'f', 1) << " ms, painting "
              << QString::number(first.paintMs, 'f', 1) << " ms  (" << first.pages << " pages, " << first.bytes
              << " bytes)" << Qt::endl;

        std::vector<double> totals, rows, paints, shares;
        for (int i = 0; i < runs; ++i) {
            const RunFigures figures = runOnce(*connection, fields, volumes, pdf);
            totals.push_back(figures.totalMs);
            rows.push_back(figures.rowsMs);
            paints.push_back(figures.paintMs);
            shares.push_back(100.0 * figures.paintMs / figures.totalMs);
        }
        const bench::Spread total = bench::spreadOf(totals);
        out() << line("whole run") << bench::describe(total, QStringLiteral(" ms"))
              << QStringLiteral("  target %1 ms or less").arg(kTargetMs, 0, 'f', 0)
              << (total.median <= kTargetMs ? QStringLiteral("  (met)") : QStringLiteral("  (MISSED)")) << Qt::endl;
        out() << line("  create, inserts, select") << bench::describe(bench::spreadOf(rows), QStringLiteral(" ms"))
              << Qt::endl;
        out() << line("  painting to the PDF") << bench::describe(bench::spreadOf(paints), QStringLiteral(" ms"))
              << Qt::endl;
        out() << line("  painting's share") << bench::describe(bench::spreadOf(shares), QStringLiteral(" %"))
              << Qt::endl;
        out() << line("peak resident memory") << bench::peakKilobytes() << " kB" << Qt::endl;

        // The largest quantity the label run accepts, each run in a process of its own so that
        // its peak memory is its own.
        const int largest = dorvik::texts::kLargestQuantity;
        out() << Qt::endl << "dorvik: " << largest
              << " volumes (the most accepted) from GERAR to the preview showing their pages, one process per run"
              << Qt::endl;
        std::vector<double> previews, previewRows, previewPages, peaks, growths;
        int previewPageCount = 0;
        for (int i = 0; i < runs; ++i) {
            const PreviewFigures figures = previewInChild(root.path(), largest);
            previews.push_back(figures.previewMs);
            previewRows.push_back(figures.rowsMs);
            previewPages.push_back(figures.pagesMs);
            peaks.push_back(figures.peakMb);
            growths.push_back(figures.growthMb);
            previewPageCount = figures.pages;
        }
        out() << line("GERAR to the preview") << bench::describe(bench::spreadOf(previews), QStringLiteral(" ms"))
              << "  (" << previewPageCount << " pages)" << Qt::endl;
        out() << line("  create, inserts, select") << bench::describe(bench::spreadOf(previewRows), QStringLiteral(" ms"))
              << Qt::endl;
        out() << line("  report pages built") << bench::describe(bench::spreadOf(previewPages), QStringLiteral(" ms"))
              << Qt::endl;
        out() << line("peak resident memory") << bench::describe(bench::spreadOf(peaks), QStringLiteral(" MB"))
              << Qt::endl;
        out() << line("  of it added after GERAR") << bench::describe(bench::spreadOf(growths), QStringLiteral(" MB"))
              << Qt::endl;
        return 0;
    });
}
