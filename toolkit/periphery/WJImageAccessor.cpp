/*
 * Loads images by address in two ways. View mode numbers each call and stamps that number on the
 * target label as its tag; after a pool thread downloads and decodes, the main-queue continuation
 * shows the image only if the label still exists and still carries that number, so a later call on
 * the same label wins over an earlier one. Queue mode runs one load at a time, tracked by
 * m_underWay, and parks further addresses in m_pendingImages, polling every 0.1 s to start the
 * next. Both modes share the mutex-guarded image table and the notification helpers.
 */
#include "toolkit/periphery/WJImageAccessor.h"

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "toolkit/periphery/WJBlockingDownload.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QLabel>
#include <QPixmap>
#include <QThreadPool>
#include <QUrl>
#include <QVariantMap>

namespace {

constexpr double kQueueRetrySeconds = 0.1;

// The text for the error code a failure notification carries; an unknown code gives a null string.
QString messageFor(int code)
{
    switch (code) {
    case WJImageAccessor::InvalidAddress:
        return QStringLiteral("Invalid image address");
    case WJImageAccessor::NotAnImage:
        return QStringLiteral("Invalid image format");
    case WJImageAccessor::DownloadFailed:
        return QStringLiteral("The image could not be downloaded");
    case WJImageAccessor::NoImageView:
        return QStringLiteral("No image view to load into");
    default:
        return QString();
    }
}

} // namespace

WJImageAccessor::WJImageAccessor() = default;

WJImageAccessor &WJImageAccessor::sharedInstance()
{
    // A function-local static is initialised once, and the object is never deleted, so it stays
    // valid through static destruction at exit.
    static WJImageAccessor *instance = new WJImageAccessor; // lives as long as the process
    return *instance;
}

QThreadPool &WJImageAccessor::pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        // At most four downloads run at once; further ones wait in the pool's queue.
        p->setMaxThreadCount(4);
        return p;
    }();
    return *threads;
}

WJImageAccessor::Download WJImageAccessor::download(const QString &imagePath)
{
    Download result;
    const QUrl url(imagePath);
    if (!WJBlockingDownload::isLoadableUrl(url)) {
        result.code = InvalidAddress;
        return result;
    }
    // Blocks the calling thread until the transfer ends; in the code shown it is only called
    // inside pool tasks.
    const WJBlockingDownload::Result bytes = WJBlockingDownload::get(url);
    // The outcome is checked in order: a transfer error wins, then empty data counts as an invalid
    // address, then bytes QImage cannot decode give NotAnImage.
    if (!bytes.error.isNull()) {
        result.code = DownloadFailed;
        result.downloadError = bytes.error;
    } else if (bytes.data.isEmpty()) {
        result.code = InvalidAddress;
    } else {
        result.image = QImage::fromData(bytes.data);
        if (result.image.isNull())
            result.code = NotAnImage;
    }
    return result;
}

unsigned WJImageAccessor::loadImage(const QString &imagePath, QLabel *imageView, bool shouldUseCache)
{
    if (imagePath.isNull())
        return 0;
    // The number is taken before the cache check, so even a cache hit stamps the view with a new
    // tag, and any earlier download for that view then drops its result.
    const unsigned callNumber = ++m_callCount;
    if (imageView)
        WJView::setTag(imageView, int(callNumber));
    if (shouldUseCache && imageView) {
        const QImage cached = cachedImage(imagePath);
        if (!cached.isNull()) {
            showImage(imageView, cached);
            return callNumber;
        }
    }
    // The worker gets a guarded pointer rather than the raw label, so a label deleted during the
    // download reads as null when the result arrives.
    QPointer<QLabel> view(imageView);
    if (!imageView) {
        // The failure is posted through the main queue rather than inside this call, and the
        // caller still gets a call number back.
        orvio::MainQueue::async([this, imagePath] { postNotificationAboutError(NoImageView, WJError(), imagePath); });
        return callNumber;
    }
    orvio::MainQueue::startOnPool(&pool(), [this, imagePath, view, callNumber] {
        const Download result = download(imagePath);
        // The result comes back through the main queue, so the label, the table and the
        // notifications are touched from there and not from the pool thread.
        orvio::MainQueue::async([this, result, imagePath, view, callNumber] {
            finishViewLoad(result, imagePath, view, callNumber);
        });
    });
    return callNumber;
}

void WJImageAccessor::finishViewLoad(const Download &result, const QString &imagePath, QPointer<QLabel> view,
                                     unsigned callNumber)
{
    // Errors are posted even when the view has moved on to another call; only success checks the
    // tag.
    if (result.code != 0) {
        postNotificationAboutError(result.code, result.downloadError, imagePath);
        return;
    }
    // A view that went, or that another call took over meanwhile, drops the image.
    if (!view || WJView::tag(view) != int(callNumber))
        return;
    cacheImage(imagePath, result.image);
    showImage(view, result.image);
    postNotificationAboutSuccessWithImage(result.image, imagePath);
}

void WJImageAccessor::loadImage(const QString &imagePath, bool shouldUseCache)
{
    if (imagePath.isNull()) {
        postNotificationAboutError(InvalidAddress, WJError(), QString());
        return;
    }
    // One retry is scheduled for each queued address. The shouldUseCache flag is not stored, so a
    // queued address later loads with the default, true.
    if (m_underWay) {
        m_pendingImages.append(imagePath);
        orvio::MainQueue::after(kQueueRetrySeconds, [this] { loadPendingImages(); });
        return;
    }
    m_underWay = true;
    // This records the address last started in queue mode; it is not cleared when the load ends.
    m_imagePath = imagePath;
    if (shouldUseCache) {
        const QImage cached = cachedImage(imagePath);
        if (!cached.isNull()) {
            postNotificationAboutSuccessWithImage(cached, imagePath);
            // A cache hit finishes at once, clearing the flag right after the success
            // notification.
            m_underWay = false;
            return;
        }
    }
    startQueueLoad(imagePath);
}

void WJImageAccessor::startQueueLoad(const QString &imagePath)
{
    orvio::MainQueue::startOnPool(&pool(), [this, imagePath] {
        const Download result = download(imagePath);
        orvio::MainQueue::async([this, result, imagePath] {
            if (result.code != 0) {
                postNotificationAboutError(result.code, result.downloadError, imagePath);
            } else {
                cacheImage(imagePath, result.image);
                postNotificationAboutSuccessWithImage(result.image, imagePath);
            }
            // The flag is cleared only after the notification. The next queued address starts at a
            // later 0.1 s poll, not here.
            m_underWay = false;
        });
    });
}

void WJImageAccessor::loadPendingImages()
{
    // Each pending poll either waits again or starts one address. Polls scheduled beyond the
    // queued addresses find the list empty and stop.
    if (m_underWay) {
        orvio::MainQueue::after(kQueueRetrySeconds, [this] { loadPendingImages(); });
        return;
    }
    if (m_pendingImages.isEmpty())
        return;
    loadImage(m_pendingImages.takeFirst());
}

void WJImageAccessor::postNotificationAboutSuccessWithImage(const QImage &image, const QString &imagePath)
{
    QVariantMap userInfo;
    // A null address leaves the key out, so observers see no imagePath rather than an empty one.
    if (!imagePath.isNull())
        userInfo.insert(QStringLiteral("imagePath"), imagePath);
    userInfo.insert(QStringLiteral("image"), QVariant::fromValue(image));
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kSuccessNotification), nullptr,
                                                                userInfo);
}

void WJImageAccessor::postNotificationAboutError(int code, const WJError &otherError, const QString &imagePath)
{
    QVariantMap userInfo;
    if (!imagePath.isNull())
        userInfo.insert(QStringLiteral("imagePath"), imagePath);
    if (!otherError.isNull())
        userInfo.insert(QStringLiteral("aditionalError"), QVariant::fromValue(otherError));
    // The accessor's own error, with its domain, code and messageFor text, is always present; a
    // download's error goes beside it.
    userInfo.insert(QStringLiteral("error"),
                    QVariant::fromValue(WJError(QString::fromLatin1(kErrorDomain), code, messageFor(code))));
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kFailedNotification), nullptr,
                                                                userInfo);
}

void WJImageAccessor::showImage(QLabel *view, const QImage &image)
{
    view->setPixmap(QPixmap::fromImage(image));
    // Only a label that is already partly transparent fades in; a fully opaque one just swaps its
    // pixmap.
    if (WJView::alpha(view) < 1.0)
        WJView::fadeIn(view);
}

void WJImageAccessor::freeUpMemory()
{
    QMutexLocker lock(&m_cacheMutex);
    m_imageCache.clear();
}

QHash<QString, QImage> WJImageAccessor::imageCache() const
{
    QMutexLocker lock(&m_cacheMutex);
    // Returns a copy of the table taken under the lock, so callers can iterate it without holding
    // the mutex.
    return m_imageCache;
}

void WJImageAccessor::cacheImage(const QString &imagePath, const QImage &image)
{
    QMutexLocker lock(&m_cacheMutex);
    m_imageCache.insert(imagePath, image);
}

QImage WJImageAccessor::cachedImage(const QString &imagePath) const
{
    QMutexLocker lock(&m_cacheMutex);
    // A missing address gives a null QImage, which both callers treat as a miss.
    return m_imageCache.value(imagePath);
}
