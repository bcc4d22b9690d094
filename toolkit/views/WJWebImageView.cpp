#include "toolkit/views/WJWebImageView.h"

#include "toolkit/WJURLAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJImageDownload.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QtMath>

#include <utility>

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

namespace {

// The placeholder's pixmaps are made once and shared by every view showing
// it (a cell reused while scrolling shows it again and again).
QString placeholderKey(qint64 cacheKey, const QSize &size = QSize(), qreal ratio = 1.0)
{
    return QStringLiteral("WJWebImageView/%1/%2x%3@%4").arg(cacheKey).arg(size.width()).arg(size.height()).arg(ratio);
}

} // namespace

void WJWebImageView::setImage(const QImage &image)
{
    m_image = image;
    m_stretched = QPixmap();
    m_stretchedFrom = 0;
    if (image.isNull()) {
        clear();
        return;
    }
    // Downloaded images come decoded in the pixmap's format (see
    // WJImageDownload::forPainting): their conversion is a plain copy.
    if (image.cacheKey() != m_defaultImage.cacheKey()) {
        setPixmap(QPixmap::fromImage(image));
        return;
    }
    QPixmap pixmap;
    if (!QPixmapCache::find(placeholderKey(image.cacheKey()), &pixmap)) {
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(placeholderKey(image.cacheKey()), pixmap);
    }
    setPixmap(pixmap);
}

QPixmap WJWebImageView::stretchedPixmap(const QSize &size, qreal ratio)
{
    const QPixmap shown = pixmap();
    if (m_stretchedFrom == shown.cacheKey() && m_stretched.size() == size && m_stretched.devicePixelRatio() == ratio)
        return m_stretched;
    m_stretchedFrom = shown.cacheKey();
    const bool placeholder = !m_image.isNull() && m_image.cacheKey() == m_defaultImage.cacheKey();
    const QString key = placeholderKey(shown.cacheKey(), size, ratio);
    if (placeholder && QPixmapCache::find(key, &m_stretched))
        return m_stretched;
    // As QLabel stretches its pixmap: from the pixmap's own pixels, smoothly
    // (an image of the view's size is kept as it is).
    m_stretched = shown.size() == size ? shown
                                       : QPixmap::fromImage(shown.toImage().scaled(size, Qt::IgnoreAspectRatio,
                                                                                   Qt::SmoothTransformation));
    m_stretched.setDevicePixelRatio(ratio);
    if (placeholder)
        QPixmapCache::insert(key, m_stretched);
    return m_stretched;
}

void WJWebImageView::paintEvent(QPaintEvent *event)
{
    // QLabel stretches scaled contents anew after every setPixmap(); a
    // reused cell would stretch the placeholder on each reuse. Painted here
    // the same way from a stretched pixmap kept across images.
    if (!hasScaledContents() || pixmap().isNull() || !isEnabled() || !text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const qreal ratio = devicePixelRatio();
    style()->drawItemPixmap(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                            stretchedPixmap(room.size() * ratio, ratio));
}

WJWebImageView::~WJWebImageView()
{
    abortLoad();
}

QSize WJWebImageView::decodeSize() const
{
    if (!testAttribute(Qt::WA_Resized) && !isVisible())
        return QSize();
    const qreal ratio = devicePixelRatioF();
    return QSize(qCeil(width() * ratio), qCeil(height() * ratio));
}

void WJWebImageView::abortLoad()
{
    if (m_ticket)
        WJImageDownload::abort(m_ticket);
    m_ticket = 0;
}

void WJWebImageView::removeImage()
{
    abortLoad();
    m_imageURL = QString();
    setImage(QImage());
    if (m_showLoader)
        stopSpinner();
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

    // The load running before is aborted only once the new one has started:
    // a view asked again for the address it is loading keeps its download.
    const quint64 previous = std::exchange(m_ticket, 0);
    m_imageURL = wanted;
    const QSize size = decodeSize();
    if (tryCache) {
        // Shown before this returns: the image is already decoded at this size.
        if (const std::optional<QImage> image = WJImageDownload::cachedImage(wanted, size)) {
            WJImageDownload::abort(previous);
            setImage(*image);
            if (m_showLoader)
                stopSpinner();
            if (completion)
                completion(WJError());
            return;
        }
    }
    setImage(m_defaultImage);
    if (m_showLoader)
        startSpinner();

    WJImageDownload::Request request{url, wanted, size, tryCache, cachingTime};
    const bool keep = cachingTime > -1.0;
    m_ticket = WJImageDownload::load(request, [this, wanted, size, keep, completion](const WJImageDownload &download) {
        finishLoad(wanted, keep || download.fromCache ? size : QSize(), completion, download);
    });
    WJImageDownload::abort(previous);
}

// `size` is the decode size the image is remembered under; invalid when it is not kept.
void WJWebImageView::finishLoad(const QString &urlString, const QSize &size, const Completion &completion,
                                const WJImageDownload &download)
{
    // Only the load of the URL wanted now gets here: others were aborted.
    m_ticket = 0;
    WJError error;
    if (download.failed) {
        error = WJError(QStringLiteral("QNetworkReply"), download.networkError, download.errorText);
    } else if (download.bytes.isEmpty()) {
        error = invalidURLError();
    } else if (download.image.isNull()) {
        error = invalidImageFormatError();
    } else {
        setImage(download.image);
        if (size.isValid())
            WJImageDownload::cacheImage(urlString, size, download.image);
    }
    // The spinner stops before the completion runs: the completion may reuse
    // or destroy the view.
    if (m_showLoader)
        stopSpinner();
    if (completion)
        completion(error);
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
