/*
 * Logs each published entry's title, since the desktop has no system search.
 */
#include "SystemSearch.h"

#include <QtGlobal>

namespace orvio {

void DesktopSystemSearch::publish(const SearchEntry &entry)
{
    qInfo("System search: no system search on the desktop; \"%s\" is not published", qPrintable(entry.title));
}

} // namespace orvio
