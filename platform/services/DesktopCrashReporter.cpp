/*
 * Reports no crashes: the first start() only logs that no crash-report service exists, and later
 * calls do nothing.
 */
#include "DesktopCrashReporter.h"

#include <QtGlobal>

namespace orvio {

void DesktopCrashReporter::start()
{
    if (m_started)
        return;
    m_started = true;
    qInfo("Crash reporter: no crash-report service on the desktop; crashes are not reported");
}

} // namespace orvio
