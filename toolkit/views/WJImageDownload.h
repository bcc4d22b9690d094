#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

class QThread;
class QThreadPool;

// The background half of a web image load: a blocking download of one URL and
// the decoding of its bytes, run on a worker thread of the image pool.
//
// Each download has a QNetworkAccessManager of its own, made and destroyed on
// the worker thread (a manager is bound to the thread that made it). It takes
// the process's default SSL configuration, so an extra CA trusted through
// orvio::TlsTrust is trusted here too, and TLS is always verified. The
// request bypasses any HTTP cache, asks for an unencoded body (so the
// inactivity time-out is not tripped by chunked replies) and is ended after
// transferTimeout() without progress.
struct WJImageDownload
{
    // Nothing (the download failed: networkError/errorText say how), or the
    // bytes of an HTTP answer, whatever its status, and their decoding
    // (a null image when they are no image).
    bool failed = false;
    int networkError = 0; // QNetworkReply::NetworkError
    QString errorText;
    QByteArray bytes;
    QImage image;

    // Runs on the calling (worker) thread until the answer is complete.
    static WJImageDownload run(const QUrl &url);

    // The pool the loads run on: a few threads of its own, so image loads
    // never queue behind other work of the global pool.
    static QThreadPool &pool();

    // Inactivity time-out of a download, 10 s by default; tests shorten it.
    static void setTransferTimeout(int milliseconds);
    static int transferTimeout();

    // Test hook: called on the decoding thread right after each decode.
    static void setDecodeObserver(std::function<void(QThread *)> observer);
};
