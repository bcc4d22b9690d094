#include "toolkit/views/WJImageDownload.h"

#include "platform/MainQueue.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJObjectCache.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>

namespace {

constexpr int kMaxThreads = 4;
constexpr int kImageCacheKilobytes = 64 * 1024;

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

// One load between its start and its completion. `dropped` is read by the
// pool task, so an abort during the decode also stops its cache writes.
struct Load
{
    WJImageDownload::Ticket ticket = 0;
    WJImageDownload::Request request;
    WJImageDownload::Completion completion;
    std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
    WJHTTPClient::TaskId download = 0;
};

// The loads of the process, on the GUI thread.
struct Loads
{
    WJImageDownload::Ticket nextTicket = 1;
    QHash<WJImageDownload::Ticket, std::shared_ptr<Load>> live;
    std::deque<std::shared_ptr<Load>> waiting; // downloads not started yet, oldest first
    int downloading = 0;
    QCache<QString, QImage> images{kImageCacheKilobytes};
};

Loads &loads()
{
    static Loads all;
    Q_ASSERT(orvio::MainQueue::isMainThread());
    return all;
}

QString imageKey(const QString &cacheKey, const QSize &size)
{
    return QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + cacheKey;
}

void complete(const std::shared_ptr<Load> &load, const WJImageDownload &result)
{
    if (*load->dropped || !loads().live.contains(load->ticket))
        return;
    loads().live.remove(load->ticket);
    if (load->completion)
        load->completion(result);
}

void startDownloads();

// On a pool thread: decodes (and, for a download, caches); completes on the GUI thread.
void decodeAndComplete(const std::shared_ptr<Load> &load, WJImageDownload result)
{
    {
        if (*load->dropped)
            return;
        if (!result.bytes.isEmpty()) {
            result.image = WJImageDownload::decode(result.bytes, load->request.size);
            reportDecode();
        }
        const WJImageDownload::Request &request = load->request;
        if (!result.fromCache && !result.image.isNull() && request.cacheTime > -1.0 && !*load->dropped) {
            const std::chrono::minutes minutes(static_cast<qint64>(request.cacheTime) / 60);
            WJObjectCache::sharedInstance().cacheObject(result.bytes, request.cacheKey, minutes);
            WJFileDataCache::cacheData(result.bytes, request.cacheKey, minutes);
        }
        orvio::MainQueue::async([load, result]() {
            if (result.fromCache && result.image.isNull()) {
                // Cached bytes that are no image: fetch the image again.
                if (*load->dropped || !loads().live.contains(load->ticket))
                    return;
                loads().waiting.push_back(load);
                startDownloads();
                return;
            }
            complete(load, result);
        });
    }
}

void decodeOnPool(const std::shared_ptr<Load> &load, const WJImageDownload &result)
{
    WJImageDownload::pool().start([load, result]() { decodeAndComplete(load, result); });
}

void downloaded(const std::shared_ptr<Load> &load, const WJHTTPResponse &response)
{
    --loads().downloading;
    startDownloads();
    if (*load->dropped)
        return;
    WJImageDownload result;
    // An HTTP answer of any status brings bytes to decode (an error page is
    // no image); only a failure without an answer is a download error.
    if (response.statusCode > 0 && response.error == QNetworkReply::NoError) {
        result.bytes = response.body;
    } else {
        result.failed = true;
        result.networkError = response.timedOut ? QNetworkReply::TimeoutError : response.error;
        result.errorText = response.timedOut ? QStringLiteral("Operation timed out") : response.errorString;
    }
    if (result.bytes.isEmpty()) {
        complete(load, result);
        return;
    }
    decodeOnPool(load, result);
}

void startDownloads()
{
    Loads &all = loads();
    while (all.downloading < WJImageDownload::kMaxDownloads && !all.waiting.empty()) {
        const std::shared_ptr<Load> load = all.waiting.front();
        all.waiting.pop_front();
        if (*load->dropped)
            continue;
        WJHTTPRequest request;
        request.url = load->request.url;
        // Sent as is, so the inactivity time-out is not tripped by chunked replies.
        request.addHeader("Accept-Encoding", "identity");
        request.inactivitySeconds = g_transferTimeout.load() / 1000.0;
        ++all.downloading;
        load->download = WJHTTPClient::shared().start(
            request, [load](const WJHTTPResponse &response) { downloaded(load, response); });
    }
}

} // namespace

WJImageDownload::Ticket WJImageDownload::load(const Request &request, Completion completion)
{
    auto load = std::make_shared<Load>();
    load->ticket = loads().nextTicket++;
    load->request = request;
    load->completion = std::move(completion);
    loads().live.insert(load->ticket, load);
    if (request.tryCache) {
        // Cache reads (the disk one included) and the decode stay off the GUI thread.
        pool().start([load]() {
            if (*load->dropped)
                return;
            WJImageDownload result;
            result.fromCache = true;
            std::optional<QByteArray> bytes =
                WJObjectCache::sharedInstance().retrieveObjectForKey(load->request.cacheKey);
            if (!bytes)
                bytes = WJFileDataCache::retrieveDataForKey(load->request.cacheKey);
            if (bytes) {
                result.bytes = *bytes;
                decodeAndComplete(load, result);
                return;
            }
            orvio::MainQueue::async([load]() {
                if (*load->dropped || !loads().live.contains(load->ticket))
                    return;
                loads().waiting.push_back(load);
                startDownloads();
            });
        });
    } else {
        loads().waiting.push_back(load);
        startDownloads();
    }
    return load->ticket;
}

void WJImageDownload::abort(Ticket ticket)
{
    const std::shared_ptr<Load> load = loads().live.take(ticket);
    if (!load)
        return;
    *load->dropped = true;
    if (load->download) {
        const bool running = WJHTTPClient::shared().runningTasks().contains(load->download);
        if (running) {
            WJHTTPClient::shared().cancel(load->download, false);
            --loads().downloading;
            startDownloads();
        }
    }
}

int WJImageDownload::loadsInFlight()
{
    return loads().live.size();
}

std::optional<QImage> WJImageDownload::cachedImage(const QString &cacheKey, const QSize &size)
{
    if (const QImage *image = loads().images.object(imageKey(cacheKey, size)))
        return *image;
    return std::nullopt;
}

void WJImageDownload::cacheImage(const QString &cacheKey, const QSize &size, const QImage &image)
{
    if (image.isNull())
        return;
    loads().images.insert(imageKey(cacheKey, size), new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}

void WJImageDownload::clearImageCache()
{
    loads().images.clear();
}

QImage WJImageDownload::decode(const QByteArray &bytes, const QSize &size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    if (size.isValid() && !size.isEmpty() && natural.isValid() &&
        (natural.width() > size.width() || natural.height() > size.height())) {
        // Never more pixels than the view shows; the view stretches the rest as before.
        reader.setScaledSize(natural.boundedTo(size));
    }
    return reader.read();
}

QThreadPool &WJImageDownload::pool()
{
    // Owned by the application, so it is gone (its work ended) before Qt is.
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
