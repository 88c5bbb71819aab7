#include "platform/printerport.h"

namespace platform {

bool deliverPrintJob(const QString &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("not available yet");
    return false;
}

} // namespace platform
