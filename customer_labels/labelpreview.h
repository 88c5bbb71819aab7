#pragma once
// The report's on-screen preview, from which the user prints or saves a PDF.
#include "customer_labels/labelreport.h"

class QPrinter;
class QWidget;

namespace dorvik {

// A4 portrait with 10 mm margins, one copy of all pages from the automatic bin, no duplex, and
// painting from the paper's corner, as paintLabelPages expects.
void configureLabelPrinter(QPrinter &printer);

// Shows the pages in Qt's print preview, fitted to the page, and returns when the user closes it.
// The preview is a window of its own: the caller's window keeps taking input meanwhile.
void showLabelPreview(const QList<ReportPage> &pages, QWidget *parent);

} // namespace dorvik
