#include "toolkit/views/WJWebImageView.h"

#include "toolkit/WJURLAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJImageDownload.h"

#include <QPixmap>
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

void WJWebImageView::setImage(const QImage &image)
{
    m_image = image;
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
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
