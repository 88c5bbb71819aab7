#pragma once
// The report's on-screen preview, from which the user prints or saves a PDF.
#include "customer_labels/labelreport.h"

class QWidget;

namespace dorvik {

// Shows the pages in Qt's print preview, fitted to the page, and returns when the user closes it.
// The preview is a window of its own: the caller's window keeps taking input meanwhile.
void showLabelPreview(const QList<ReportPage> &pages, QWidget *parent);

} // namespace dorvik
