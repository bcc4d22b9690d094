#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QThread;
class QThreadPool;

// The background half of a web image load. A load looks in the byte caches
// (memory, then disk) when asked, else downloads the image through the app's
// HTTP client (WJHTTPClient: connections and TLS sessions shared with every
// other request, on the client's network thread), then decodes the
// bytes on the image pool at the size the view shows and, for a download,
// stores the bytes in both caches there (the disk write without fsync). The
// result comes back to the GUI thread by a queued call.
//
// Downloads are shared by address: a load asking for an address already
// queued or being fetched (or whose answer is being decoded) joins that
// download instead of starting another, and gets its own decode at its own
// size when the bytes arrive (loads of the same size share one decode); the
// bytes are stored in the caches once. A failure reaches every load waiting.
//
// At most kMaxDownloads downloads run at once; the others wait in order. A
// load that is aborted is dropped wherever it is (queued, downloading or
// decoding): its completion is never called and it writes no cache. It
// leaves its shared download, which is ended only when no load waits for it.
//
// The decoded images themselves are kept in a bounded memory cache keyed by
// address and size (cachedImage), so a view reused for an image it showed
// before shows it at once, without decoding.
//
// All functions are for the GUI thread, except decode().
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
    bool fromCache = false; // the bytes came from the memory or disk cache

    using Ticket = quint64;
    using Completion = std::function<void(const WJImageDownload &result)>;
    static constexpr int kMaxDownloads = 6;
    // The largest cover a download reads (WJHTTPRequest::maxAnswerBytes): a
    // larger answer fails the load as a download error, the placeholder stays.
    static constexpr qint64 kMaxImageBytes = 32 * 1024 * 1024;
    // The most pixels an image may declare (width x height, 4096 x 4096): a
    // larger one is not decoded (a null image, as bytes that are no image).
    // A small file can declare a huge picture: a 30000 x 30000 PNG of one
    // colour takes 2.6 MB, and decoding it some 3.6 GB and a minute of CPU.
    static constexpr qint64 kMaxImagePixels = qint64(4096) * 4096;

    struct Request
    {
        QUrl url;
        QString cacheKey;      // the key of the byte caches
        QSize size;            // decode to at most this many pixels (keeping the view's stretch); invalid: as is
        bool tryCache = false; // look in the byte caches first
        double cacheTime = -1; // seconds a downloaded image stays cached (whole minutes); -1 or less: not at all
    };

    // Starts a load; `completion` runs on the GUI thread after this returns.
    static Ticket load(const Request &request, Completion completion);
    // Drops a load: no completion, no cache write; its download, if running and
    // wanted by no other load, is ended.
    static void abort(Ticket ticket);
    // Loads started and neither completed nor aborted.
    static int loadsInFlight();

    // The decoded image shown for `cacheKey` at `size`, if still cached.
    static std::optional<QImage> cachedImage(const QString &cacheKey, const QSize &size);
    static void cacheImage(const QString &cacheKey, const QSize &size, const QImage &image);
    static void clearImageCache();

    // Decodes `bytes`, scaled to `size` when the image is larger (any thread).
    // The image comes in the format its pixmap takes (see forPainting). An
    // image declaring more than kMaxImagePixels is refused unread: null.
    static QImage decode(const QByteArray &bytes, const QSize &size);
    // The image in the format a raster pixmap of it would take (RGB32 when
    // opaque, else premultiplied ARGB32), so that showing it on the GUI
    // thread costs no conversion (any thread).
    static QImage forPainting(QImage image);

    // The pool decoding and cache writes run on: a few threads of its own, so
    // image work never queues behind other work of the global pool. When the
    // application object goes (its clean-up routines), the work not started
    // is dropped and the work running is waited for, so that no decode ends
    // after it (the result's queued call would have nowhere to go).
    static QThreadPool &pool();

    // Inactivity time-out of a download, 10 s by default; tests shorten it.
    static void setTransferTimeout(int milliseconds);
    static int transferTimeout();

    // Test hook: called on the decoding thread right after each decode.
    static void setDecodeObserver(std::function<void(QThread *)> observer);
};
