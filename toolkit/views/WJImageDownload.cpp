#include "toolkit/views/WJImageDownload.h"

#include "platform/MainQueue.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJObjectCache.h"

#include <QBuffer>
#include <QtGlobal>
#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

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

// Runs `work` on the image pool. The pool's threads are batch threads: they
// get their fair share of the processor but never preempt the GUI thread when
// it wakes them (a queued decode would otherwise take the GUI thread's
// processor in the middle of a frame on a busy machine).
template <typename Work>
void startOnPool(Work &&work)
{
    orvio::MainQueue::startOnPool(&WJImageDownload::pool(), [work = std::forward<Work>(work)]() mutable {
#ifdef Q_OS_LINUX
        thread_local const bool batch = [] {
            sched_param parameters{};
            return sched_setscheduler(0, SCHED_BATCH, &parameters) == 0;
        }();
        Q_UNUSED(batch);
#endif
        work();
    });
}

struct Transfer;

// One load between its start and its completion. `dropped` is read by the
// pool task, so an abort during the decode also stops its cache writes.
struct Load
{
    WJImageDownload::Ticket ticket = 0;
    WJImageDownload::Request request;
    WJImageDownload::Completion completion;
    std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<Transfer> transfer; // the download it joined, if any
};

using Group = std::vector<std::shared_ptr<Load>>;

// One download of an address, shared by every load that asks for the address
// while it is queued, running, or its answer is being decoded: the bytes are
// fetched once, then decoded once per pixel size the waiting loads want.
struct Transfer
{
    QUrl url;
    Group waiters;                      // loads waiting for the answer, in the order they joined
    WJHTTPClient::TaskId download = 0;  // the request, once started
    bool arrived = false;               // the answer came: `bytes` holds it, the waiters are being served
    QByteArray bytes;                   // the answer's bytes
    int decoding = 0;                   // pool tasks of the answer not back on the GUI thread yet
    std::atomic<bool> stored{false};    // the bytes went into the byte caches (set on the pool)
};

// The loads of the process, on the GUI thread.
struct Loads
{
    WJImageDownload::Ticket nextTicket = 1;
    QHash<WJImageDownload::Ticket, std::shared_ptr<Load>> live;
    QHash<QUrl, std::shared_ptr<Transfer>> transfers; // the addresses being fetched
    std::deque<std::shared_ptr<Transfer>> waiting;    // downloads not started yet, oldest first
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

// A transfer no new load may join any more.
void forget(const std::shared_ptr<Transfer> &transfer)
{
    Loads &all = loads();
    const auto found = all.transfers.constFind(transfer->url);
    if (found != all.transfers.cend() && found.value() == transfer)
        all.transfers.erase(found);
}

void fetch(const std::shared_ptr<Load> &load);

// On a pool thread: decodes the bytes once at the group's size, stores a
// download's bytes in both byte caches (once per download, for the first
// load that keeps them), then completes the group on the GUI thread.
// `transfer` is null for bytes read from the caches.
void decodeAndComplete(const Group &group, WJImageDownload result, const std::shared_ptr<Transfer> &transfer)
{
    const bool wanted = std::any_of(group.cbegin(), group.cend(), [](const auto &load) { return !*load->dropped; });
    if (wanted && !result.bytes.isEmpty()) {
        result.image = WJImageDownload::decode(result.bytes, group.front()->request.size);
        reportDecode();
    }
    if (transfer && !result.image.isNull()) {
        for (const std::shared_ptr<Load> &load : group) {
            const WJImageDownload::Request &request = load->request;
            if (request.cacheTime <= -1.0 || *load->dropped || transfer->stored.exchange(true))
                continue;
            const std::chrono::minutes minutes(static_cast<qint64>(request.cacheTime) / 60);
            WJObjectCache::sharedInstance().cacheObject(result.bytes, request.cacheKey, minutes);
            WJFileDataCache::cacheData(result.bytes, request.cacheKey, minutes);
            break;
        }
    }
    orvio::MainQueue::async([group, result, transfer]() {
        // Forgotten before the completions run (they may load the address
        // again), and only now the bytes are in the caches.
        if (transfer && --transfer->decoding == 0)
            forget(transfer);
        for (const std::shared_ptr<Load> &load : group) {
            if (result.fromCache && result.image.isNull()) {
                // Cached bytes that are no image: fetch the image again.
                if (!*load->dropped && loads().live.contains(load->ticket))
                    fetch(load);
                continue;
            }
            complete(load, result);
        }
    });
}

// Decodes a downloaded answer for `group`, once per distinct size wanted.
void decodeForEach(const std::shared_ptr<Transfer> &transfer, const Group &group)
{
    std::vector<Group> bySize;
    for (const std::shared_ptr<Load> &load : group) {
        const auto same = std::find_if(bySize.begin(), bySize.end(), [&load](const Group &sized) {
            return sized.front()->request.size == load->request.size;
        });
        if (same == bySize.end())
            bySize.push_back({load});
        else
            same->push_back(load);
    }
    WJImageDownload result;
    result.bytes = transfer->bytes;
    for (const Group &sized : bySize) {
        ++transfer->decoding;
        startOnPool([sized, result, transfer]() { decodeAndComplete(sized, result, transfer); });
    }
}

void startDownloads();

void downloaded(const std::shared_ptr<Transfer> &transfer, const WJHTTPResponse &response)
{
    --loads().downloading;
    startDownloads();
    transfer->arrived = true;
    const Group waiters = std::exchange(transfer->waiters, {});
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
    if (result.bytes.isEmpty() || waiters.empty()) {
        forget(transfer);
        for (const std::shared_ptr<Load> &load : waiters)
            complete(load, result);
        return;
    }
    transfer->bytes = result.bytes;
    decodeForEach(transfer, waiters);
}

void startDownloads()
{
    Loads &all = loads();
    while (all.downloading < WJImageDownload::kMaxDownloads && !all.waiting.empty()) {
        const std::shared_ptr<Transfer> transfer = all.waiting.front();
        all.waiting.pop_front();
        WJHTTPRequest request;
        request.url = transfer->url;
        // Sent as is, so the inactivity time-out is not tripped by chunked replies.
        request.addHeader("Accept-Encoding", "identity");
        request.inactivitySeconds = g_transferTimeout.load() / 1000.0;
        request.maxAnswerBytes = WJImageDownload::kMaxImageBytes;
        ++all.downloading;
        transfer->download = WJHTTPClient::shared().start(
            request, [transfer](const WJHTTPResponse &response) { downloaded(transfer, response); });
    }
}

// Joins the download of the load's address, starting one (in order, behind
// those waiting) when none runs; an answer already there is decoded for it.
void fetch(const std::shared_ptr<Load> &load)
{
    Loads &all = loads();
    std::shared_ptr<Transfer> &transfer = all.transfers[load->request.url];
    if (!transfer) {
        transfer = std::make_shared<Transfer>();
        transfer->url = load->request.url;
        all.waiting.push_back(transfer);
    }
    load->transfer = transfer;
    if (transfer->arrived) {
        decodeForEach(transfer, {load});
        return;
    }
    transfer->waiters.push_back(load);
    startDownloads();
}

// The load leaves its download; the download ends when no load waits for it.
void leave(const std::shared_ptr<Load> &load)
{
    const std::shared_ptr<Transfer> transfer = load->transfer.lock();
    if (!transfer || transfer->arrived)
        return; // the decode of the answer skips a dropped load
    std::erase(transfer->waiters, load);
    if (!transfer->waiters.empty())
        return;
    Loads &all = loads();
    forget(transfer);
    if (!transfer->download) {
        std::erase(all.waiting, transfer);
        return;
    }
    // A request already ended has its completion on the way, which counts it out.
    if (WJHTTPClient::shared().runningTasks().contains(transfer->download)) {
        WJHTTPClient::shared().cancel(transfer->download, false);
        --all.downloading;
        startDownloads();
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
    // An address being fetched is not in the caches yet: join its download.
    if (request.tryCache && !loads().transfers.contains(request.url)) {
        // Cache reads (the disk one included) and the decode stay off the GUI thread.
        startOnPool([load]() {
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
                decodeAndComplete({load}, result, nullptr);
                return;
            }
            orvio::MainQueue::async([load]() {
                if (*load->dropped || !loads().live.contains(load->ticket))
                    return;
                fetch(load);
            });
        });
    } else {
        fetch(load);
    }
    return load->ticket;
}

void WJImageDownload::abort(Ticket ticket)
{
    const std::shared_ptr<Load> load = loads().live.take(ticket);
    if (!load)
        return;
    *load->dropped = true;
    leave(load);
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
    // The size the image declares, read from its header: a picture larger
    // than the cap is not decoded at all. The reader's own allocation limit
    // (for a header that tells no size) is the cap at 8 bytes a pixel, the
    // widest format a reader makes.
    if (natural.isValid() && qint64(natural.width()) * natural.height() > kMaxImagePixels)
        return QImage();
    reader.setAllocationLimit(int(kMaxImagePixels * 8 / (1024 * 1024)));
    if (size.isValid() && !size.isEmpty() && natural.isValid() &&
        (natural.width() > size.width() || natural.height() > size.height())) {
        // Never more pixels than the view shows; the view stretches the rest as before.
        reader.setScaledSize(natural.boundedTo(size));
    }
    return forPainting(reader.read());
}

QImage WJImageDownload::forPainting(QImage image)
{
    // The formats the raster pixmap of the image takes (see QPixmap::fromImage):
    // opaque pictures as RGB32, the others premultiplied. Done here, the GUI
    // thread's conversion to a pixmap neither scans the alpha nor converts.
    if (image.isNull())
        return image;
    const bool translucent = image.hasAlphaChannel() && [&image] {
        const QImage probe = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < probe.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    return true;
            }
        }
        return false;
    }();
    const QImage::Format format = translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() == format)
        return image;
    if (!translucent && image.format() == QImage::Format_ARGB32) {
        // Opaque: the same pixels (alpha 255 everywhere), read as RGB32.
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    }
    return std::move(image).convertToFormat(format);
}

QThreadPool &WJImageDownload::pool()
{
    // Owned by the application, so it is gone (its work ended) before Qt is.
    static QPointer<QThreadPool> images;
    if (!images) {
        images = new QThreadPool(QCoreApplication::instance());
        images->setObjectName(QStringLiteral("WJImageDownload"));
        images->setMaxThreadCount(kMaxThreads);
        // Run while the application object is still there (before it is
        // gone and its children with it, which would run every queued task).
        qAddPostRoutine([] {
            if (!images)
                return;
            images->clear();
            images->waitForDone();
        });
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
