#pragma once

#include "toolkit/WJError.h"
#include "toolkit/views/WJActivityIndicatorView.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

struct WJImageDownload;

// The image view behind every piece of remote artwork. A load shows the
// placeholder at once (and a spinner when asked), answers from the caches when
// allowed, else downloads the image (WJImageDownload) and shows it. Images are
// decoded on the image pool at the size the view shows (never more pixels
// than the view's device pixels). A view reused for another URL, cleared or
// destroyed aborts its load: only the newest URL's image is shown and only its
// completion called. Views loading the same URL at once share one download
// (see WJImageDownload); a view asked again for the URL it is loading keeps it.
//
// Errors, domain "WJWebImageView": 0 "Invalid URL" (no URL, an address that is
// not http or https, or an answer without bytes), 1 "Invalid image format"
// (bytes that are no image); a failed download passes on the network error.
//
// Only http and https addresses are loaded. GUI thread only.
class WJWebImageView : public QLabel
{
    Q_OBJECT

public:
    // Told once per load with a null error when the image is shown, else why not.
    using Completion = std::function<void(const WJError &error)>;

    static constexpr const char *kErrorDomain = "WJWebImageView";
    static constexpr int kInvalidURL = 0;
    static constexpr int kInvalidImageFormat = 1;

    explicit WJWebImageView(QWidget *parent = nullptr);
    ~WJWebImageView() override;

    // The size, in device pixels, images are decoded to: the view's size once
    // it has been laid out or shown; invalid (decode as is) before.
    QSize decodeSize() const;

    // Placeholder shown while loading and after a failure; a null image shows nothing.
    QImage defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const QImage &image) { m_defaultImage = image; }
    // A spinner over the view while loading; off after creation.
    bool showLoader() const { return m_showLoader; }
    void setShowLoader(bool show) { m_showLoader = show; }
    // The spinner, made on first need (white style) and reused.
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    void setActivityIndicatorView(WJActivityIndicatorView *view);
    // The URL the view wants now (blanks already replaced); null when cleared.
    QString imageURL() const { return m_imageURL; }
    void setImageURL(const QString &url) { m_imageURL = url; }

    // The image shown (null when none).
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // Forgets the wanted URL and shows nothing; a load still running is dropped.
    void removeImage();

    // Loads `urlString` (blanks become "%20", in the request and the cache key).
    // With `tryCache`, an image this view size already decoded for the URL is
    // shown and the completion called before this returns; bytes found in the
    // memory or disk cache are read and decoded on the image pool and shown
    // when that ends (no download). A downloaded image is kept in both byte
    // caches for `cachingTime` seconds (whole minutes, truncated; -1 or less
    // keeps nothing).
    void loadFromURL(const QString &urlString, bool tryCache, double cachingTime, Completion completion = {});

    // The error values of the view.
    static WJError invalidURLError();
    static WJError invalidImageFormatError();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void abortLoad();
    void finishLoad(const QString &urlString, const QSize &size, const Completion &completion,
                    const WJImageDownload &download);
    void startSpinner();
    void stopSpinner();
    void centerSpinner();
    // The pixmap shown, stretched to `size` device pixels as QLabel stretches
    // scaled contents; the placeholder's is shared by every view.
    QPixmap stretchedPixmap(const QSize &size, qreal ratio);

    QImage m_defaultImage;
    bool m_showLoader = false;
    QPointer<WJActivityIndicatorView> m_activityIndicatorView;
    QString m_imageURL;
    QImage m_image;
    QPixmap m_stretched; // pixmap() stretched for painting; null until needed
    qint64 m_stretchedFrom = 0; // the cache key of the pixmap m_stretched comes from
    quint64 m_ticket = 0; // the load running for imageURL; 0 when none
};
