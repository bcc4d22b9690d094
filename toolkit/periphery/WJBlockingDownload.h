#pragma once

#include "toolkit/WJError.h"

#include <QByteArray>
#include <QUrl>

// The bytes of one address, fetched while the calling thread waits: for work
// that already runs on a worker thread (the image accessor's loads, the XML
// reader's fetches). Never on the GUI thread, which must not wait.
//
// Only http and https addresses with a host are fetched, with TLS verified as
// usual (the process's default SSL configuration), without the HTTP cache or
// cookies, and given up after 60 s without progress. An HTTP answer of any
// status brings its bytes, as a plain read of an address does.
namespace WJBlockingDownload {

struct Result
{
    QByteArray data;
    WJError error; // null when the transfer ended with an HTTP answer
};

// Domain of the errors of refused addresses and calls from the GUI thread;
// transfer failures carry domain "QNetworkReply" and Qt's error code.
inline constexpr const char *kErrorDomain = "WJBlockingDownload";

bool isLoadableUrl(const QUrl &url);
Result get(const QUrl &url);

// Changes how long a transfer may go without progress (tests); 0 restores 60 s.
void setTransferTimeout(int milliseconds);

} // namespace WJBlockingDownload
