// One label run of 500 volumes on the embedded engine with the demo database, as "GERAR" does it:
// the customer lookup, the temporary table with one row per volume, the rows read back, the
// report pages built and painted into a PDF, the table dropped. Prints the time of each step
// and the peak memory of the process.
#include "bench/benchsupport.h"
#include "customer_labels/customerlookup.h"
#include "customer_labels/labelreport.h"
#include "customer_labels/labelrun.h"
#include "customer_labels/labelsettings.h"
#include "db/demomaker.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "sql/recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using bench::peakKilobytes;

namespace {

void report(const char *step, const QElapsedTimer &timer)
{
    std::printf("%-34s %9.1f ms\n", step, timer.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int volumes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;

    QTemporaryDir root;
    // The demo installation: settings, the embedded server with Pluvet and the login vidora.
    db::DemoMaker(root.path()).run();
    const long peakBefore = peakKilobytes();

    std::printf("dorvik: one label run of %d volumes on the embedded engine\n", volumes);
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    sql::Connection connection(dorvik::connectionString({QStringLiteral("(embedded)"), QStringLiteral("Pluvet")},
                                                        platform::Installation::current().vidoraPassword()));
    connection.open();
    report("connect as vidora", step);

    step.restart();
    const auto customer = dorvik::findCustomer(connection, QStringLiteral("000123"));
    if (!customer) {
        std::fprintf(stderr, "the demo customer 123 is missing\n");
        return 1;
    }
    report("customer lookup", step);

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

    QList<dorvik::ReportPage> pages;
    QElapsedTimer inserts;
    inserts.start();
    const QString pdf = QDir(root.path()).filePath(QStringLiteral("labels.pdf"));
    double pagesMs = 0, pdfMs = 0;
    dorvik::runLabels(connection, fields, QString::number(volumes), [&](const sql::RecordSet &rows) {
        report("create, inserts, select", inserts);
        QElapsedTimer t;
        t.start();
        pages = dorvik::buildLabelPages(rows);
        pagesMs = t.nsecsElapsed() / 1e6;
        t.restart();
        dorvik::writeLabelPdf(pdf, pages);
        pdfMs = t.nsecsElapsed() / 1e6;
    });
    std::printf("%-34s %9.1f ms  (%lld pages)\n", "report pages (model)", pagesMs, static_cast<long long>(pages.size()));
    std::printf("%-34s %9.1f ms  (%lld bytes)\n", "report painted to PDF", pdfMs, static_cast<long long>(QFileInfo(pdf).size()));
    report("whole run, drop included", total);
    std::printf("%-34s %9ld kB (before the run: %ld kB)\n", "peak resident memory", peakKilobytes(), peakBefore);
    return 0;
}
