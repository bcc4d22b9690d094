#pragma once

#include "toolkit/WJError.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QThreadPool;

// The process-wide image downloader with a table of decoded images by
// address. It loads an image straight into an image view (a QLabel), keeping
// the result only when the view still waits for that call, or loads images one
// at a time through a queue. Each result and failure is announced on the
// default notification centre (no sender):
//
//   "WJ_IMAGE_ACCESSOR_NOTIFICATION_SUCCESS"  {"imagePath": address, "image": QImage}
//   "WJ_IMAGE_ACCESSOR_NOTIFICATION_FAILED"   {"imagePath": address, "error": WJError,
//                                              "aditionalError": WJError of the download, when there is one}
//
// "imagePath" is the address of the load the notification is about, absent
// when there is none. Downloads and decoding run on the accessor's own thread
// pool; images are set, the table written and notifications posted on the GUI
// thread. GUI thread only.
class WJImageAccessor : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kSuccessNotification = "WJ_IMAGE_ACCESSOR_NOTIFICATION_SUCCESS";
    static constexpr const char *kFailedNotification = "WJ_IMAGE_ACCESSOR_NOTIFICATION_FAILED";
    static constexpr const char *kErrorDomain = "tv.orvio.toolkit.WJImageAccessor";

    enum ErrorCode {
        InvalidAddress = 101, // no address, not an http(s) URL, or no bytes came
        NotAnImage = 102,
        DownloadFailed = 103, // the download's own error is "aditionalError"
        NoImageView = 104,
    };

    // The one accessor, made on first use.
    static WJImageAccessor &sharedInstance();

    // View mode: loads `imagePath` into `imageView`, from the table first when
    // `shouldUseCache`. Returns the call number, which the view takes as its
    // tag; 0 (and nothing done) for a null address.
    unsigned loadImage(const QString &imagePath, QLabel *imageView, bool shouldUseCache = true);
    // Queue mode: loads `imagePath` when no other queue load runs, else queues it.
    void loadImage(const QString &imagePath, bool shouldUseCache = true);
    // Starts the first queued address, or tries again in 0.1 s while a queue load runs.
    void loadPendingImages();
    // Empties the table of images.
    void freeUpMemory();

    QHash<QString, QImage> imageCache() const;
    QString imagePath() const { return m_imagePath; }
    QStringList pendingImages() const { return m_pendingImages; }
    // Whether a queue-mode load is under way.
    bool isLoading() const { return m_underWay; }

    // The threads the downloads run on (tests wait for them).
    static QThreadPool &pool();

private:
    WJImageAccessor();

    struct Download
    {
        QImage image;
        int code = 0; // 0, or the error code
        WJError downloadError;
    };
    static Download download(const QString &imagePath);

    void startQueueLoad(const QString &imagePath);
    void finishViewLoad(const Download &result, const QString &imagePath, QPointer<QLabel> view, unsigned callNumber);
    void postNotificationAboutSuccessWithImage(const QImage &image, const QString &imagePath);
    void postNotificationAboutError(int code, const WJError &otherError, const QString &imagePath);
    void showImage(QLabel *view, const QImage &image);
    void cacheImage(const QString &imagePath, const QImage &image);
    QImage cachedImage(const QString &imagePath) const;

    mutable QMutex m_cacheMutex;
    QHash<QString, QImage> m_imageCache;
    QString m_imagePath;
    QStringList m_pendingImages;
    unsigned m_callCount = 0;
    bool m_underWay = false;
};
