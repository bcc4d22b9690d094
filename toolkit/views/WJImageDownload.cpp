#include "toolkit/views/WJImageDownload.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

constexpr int kMaxThreads = 4;

std::atomic<int> g_transferTimeout{10000};

QMutex g_observerLock;
std::function<void(QThread *)> g_decodeObserver;

void reportDecode()
{
    std::function<void(QThread *)> observer;
    {
        QMutexLocker lock(&g_observerLock);
        observer = g_decodeObserver;
    }
    if (observer)
        observer(QThread::currentThread());
}

} // namespace

WJImageDownload WJImageDownload::run(const QUrl &url)
{
    WJImageDownload result;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(g_transferTimeout.load());

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    // An HTTP answer of any status brings bytes to decode (an error page is
    // no image); only a failure without an answer is a download error.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        result.bytes = reply->readAll();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.failed = true;
        // Nothing here aborts a download: a cancel can only be the time-out.
        const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError;
        result.networkError = timedOut ? QNetworkReply::TimeoutError : reply->error();
        result.errorText = timedOut ? QStringLiteral("Operation timed out") : reply->errorString();
    }
    delete reply;

    if (!result.bytes.isEmpty()) {
        result.image = QImage::fromData(result.bytes);
        reportDecode();
    }
    return result;
}

QThreadPool &WJImageDownload::pool()
{
    // Owned by the application, so it is gone (its downloads ended) before Qt
    // is. Used from the GUI thread only.
    static QPointer<QThreadPool> images;
    if (!images) {
        images = new QThreadPool(QCoreApplication::instance());
        images->setObjectName(QStringLiteral("WJImageDownload"));
        images->setMaxThreadCount(kMaxThreads);
    }
    return *images;
}

void WJImageDownload::setTransferTimeout(int milliseconds)
{
    g_transferTimeout.store(milliseconds);
}

int WJImageDownload::transferTimeout()
{
    return g_transferTimeout.load();
}

void WJImageDownload::setDecodeObserver(std::function<void(QThread *)> observer)
{
    QMutexLocker lock(&g_observerLock);
    g_decodeObserver = std::move(observer);
}
