#pragma once

#include "tests/support/DevService.h"

#include <QString>

// A stream that breaks mid-play on the stand-in: of the segments matching
// `pattern` ("/media/demo/900s/loop*"), the first `goodSegments` requests are
// answered as usual and every later one fails, with 404 or by a connection
// closed without an answer.
inline bool failSegmentsAfter(DevService &service, const QString &pattern, int goodSegments, bool closeConnection)
{
    DevServiceOverride firstSegments;
    firstSegments.path = pattern;
    firstSegments.times = goodSegments;
    DevServiceOverride laterSegments = firstSegments;
    laterSegments.times = -1;
    laterSegments.status = closeConnection ? 0 : 404;
    laterSegments.closeConnection = closeConnection;
    return service.overrideRoute(firstSegments) && service.overrideRoute(laterSegments);
}
