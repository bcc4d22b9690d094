#pragma once

#include "toolkit/WJListReply.h"
#include "toolkit/WJResult.h"
#include "toolkit/WJURLLoader.h"

// What the loader keeps of one request in flight, captured at its start and
// read when it ends: where the result goes, the class it is built into,
// whether a connection failure shows the popup, and whether the loader's own
// inactivity timer ended it (Qt reports a time-out abort as a cancel).
struct WJURLLoaderRequest
{
    bool usingBlocks = true;
    WJURLLoaderCompletion completion;
    WJResponseClass responseClass = nullptr;
    // A list call's: its reply's list is built as the reply is decoded.
    WJListReading listReading;
    bool hideConnectivityError = false;
    bool timedOut = false;
};
