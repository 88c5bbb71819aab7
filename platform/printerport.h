#pragma once
// The label printer's port: where a finished print job goes.
#include <QString>

namespace platform {

// Delivers the job file to the printer path:
//  - "socket://host:port": the bytes over raw TCP (short connect time limit);
//  - a character device or FIFO (/dev/usb/lp0): the bytes written to it;
//  - any other path: a copy that never replaces an existing file (fail if it exists).
// Returns true when delivered; *error (when given) gets the reason otherwise.
bool deliverPrintJob(const QString &jobFile, const QString &printerPath, QString *error = nullptr);

} // namespace platform
