#include "toolkit/views/WJWebImageView.h"

#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/WJURLAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJImageDownload.h"

#include <QFutureWatcher>
#include <QPixmap>
#include <QtConcurrent>

#include <chrono>

WJWebImageView::WJWebImageView(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

WJError WJWebImageView::invalidURLError()
{
    return WJError(QString::fromLatin1(kErrorDomain), kInvalidURL, QStringLiteral("Invalid URL"));
}

WJError WJWebImageView::invalidImageFormatError()
{
    return WJError(QString::fromLatin1(kErrorDomain), kInvalidImageFormat,
                   QStringLiteral("Invalid image format"));
}

void WJWebImageView::setActivityIndicatorView(WJActivityIndicatorView *view)
{
    m_activityIndicatorView = view;
}

void WJWebImageView::setImage(const QImage &image)
{
    m_image = image;
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
}

void WJWebImageView::removeImage()
{
    m_imageURL = QString();
    m_pendingGeneration = 0;
    setImage(QImage());
}

void WJWebImageView::loadFromURL(const QString &urlString, bool tryCache, double cachingTime,
                                 Completion completion)
{
    QString wanted = urlString;
    wanted.replace(QLatin1Char(' '), QLatin1String("%20"));
    const QUrl url(wanted);
    if (urlString.isNull() || !WJURLAdditions::isWebURL(url)) {
        if (completion)
            completion(invalidURLError());
        return;
    }

    m_imageURL = wanted;
    m_pendingGeneration = 0;
    setImage(m_defaultImage);
    if (m_showLoader)
        startSpinner();

    if (tryCache && showCachedImage(wanted)) {
        const QPointer<WJWebImageView> alive(this);
        if (completion)
            completion(WJError());
        if (alive && m_showLoader)
            stopSpinner(); // told first, as for every load from the caches
        return;
    }

    Load load{url, wanted, cachingTime, std::move(completion), ++m_generation};
    m_pendingGeneration = load.generation;
    loadImageInBackground(std::move(load));
}

bool WJWebImageView::showCachedImage(const QString &urlString)
{
    std::optional<QByteArray> bytes = WJObjectCache::sharedInstance().retrieveObjectForKey(urlString);
    if (!bytes)
        bytes = WJFileDataCache::retrieveDataForKey(urlString);
    if (!bytes)
        return false;
    const QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return false; // not an image: fetch it again
    setImage(image);
    return true;
}

void WJWebImageView::loadImageInBackground(Load load)
{
    auto *watcher = new QFutureWatcher<WJImageDownload>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, load] {
        watcher->deleteLater();
        finishLoad(load, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&WJImageDownload::pool(), &WJImageDownload::run, load.url));
}

void WJWebImageView::finishLoad(const Load &load, const WJImageDownload &download)
{
    if (m_imageURL.isNull() || m_imageURL != load.urlString) {
        // Dropped: no image, no completion, no cache write. The spinner stops
        // unless a newer load of this view is still under way.
        if (m_showLoader && m_pendingGeneration == 0)
            stopSpinner();
        return;
    }
    if (m_pendingGeneration == load.generation)
        m_pendingGeneration = 0;

    WJError error;
    if (download.failed) {
        error = WJError(QStringLiteral("QNetworkReply"), download.networkError, download.errorText);
    } else if (download.bytes.isEmpty()) {
        error = invalidURLError();
    } else if (download.image.isNull()) {
        error = invalidImageFormatError();
    } else {
        setImage(download.image);
        if (load.cacheTime > -1.0) {
            const std::chrono::minutes minutes(static_cast<qint64>(load.cacheTime) / 60);
            WJObjectCache::sharedInstance().cacheObject(download.bytes, load.urlString, minutes);
            WJFileDataCache::cacheData(download.bytes, load.urlString, minutes);
        }
    }
    // The spinner stops before the completion runs: the completion may reuse
    // or destroy the view.
    if (m_showLoader && m_pendingGeneration == 0)
        stopSpinner();
    if (load.completion)
        load.completion(error);
}

void WJWebImageView::startSpinner()
{
    if (!m_activityIndicatorView)
        m_activityIndicatorView = new WJActivityIndicatorView(WJActivityIndicatorView::Style::White, this);
    m_activityIndicatorView->setParent(this);
    centerSpinner();
    m_activityIndicatorView->startAnimating();
    m_activityIndicatorView->raise();
}

void WJWebImageView::stopSpinner()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
}

void WJWebImageView::centerSpinner()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->move(rect().center() - m_activityIndicatorView->rect().center());
}

void WJWebImageView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    centerSpinner();
}
