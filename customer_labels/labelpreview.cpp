#include "customer_labels/labelpreview.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace dorvik {

void configureLabelPrinter(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(report::kMargin, report::kMargin, report::kMargin, report::kMargin),
                                      QPageLayout::Millimeter));
    // The page model places everything from the paper's corner; the margins are in the model.
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPaperSource(QPrinter::Auto);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setDocName(QStringLiteral("Dorvik"));
}

void showLabelPreview(const QList<ReportPage> &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    configureLabelPrinter(printer);

    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&pages](QPrinter *target) { paintLabelPages(*target, pages); });
    // Start fitted to the page, the toolbar showing it.
    if (auto *fitPage = dialog.findChild<QAction *>(QStringLiteral("fitPageAction")))
        fitPage->trigger();
    else if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->setZoomMode(QPrintPreviewWidget::FitInView);
    // A page's height fills most of the screen; A4 is about 0.7 as wide as it is high.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int height = screen ? screen->availableGeometry().height() * 9 / 10 : 900;
    dialog.resize(height * 85 / 100, height);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setWindowState(Qt::WindowNoState);

    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
}

} // namespace dorvik
