// Quitting with cover decodes still queued on the image pool: the decodes not
// started are dropped and the running ones end while the application object
// is still there, so none hands its result to a queued call that has nowhere
// to go ("MainQueue: no application object; a queued call is dropped", and the
// exit held up while every queued decode ran).
//
// Its own main(): what is tested is the end of the application object, as
// the app's main() ends it.

#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJImageDownload.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kCovers = 40; // ten times the pool's threads

QMutex g_lock;
QStringList g_dropped; // the queued calls dropped for want of an application object

void recordDrops(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("MainQueue: no application object"))) {
        QMutexLocker lock(&g_lock);
        g_dropped.append(message);
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A cover that takes the pool some milliseconds to decode.
QByteArray coverBytes()
{
    QImage image(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 7 + y, x ^ y, y * 3);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(recordDrops);
    std::atomic<int> decoded{0};
    int decodedAtQuit = 0;
    {
        QCoreApplication application(argc, argv);
        WJImageDownload::setDecodeObserver([&decoded](QThread *) { ++decoded; });
        const QByteArray bytes = coverBytes();
        // Covers whose bytes are in the memory cache: each load is one decode on the pool.
        for (int i = 0; i < kCovers; ++i) {
            const QString key = QStringLiteral("https://127.0.0.1:9/cover-%1.png").arg(i);
            WJObjectCache::sharedInstance().cacheObject(bytes, key);
            WJImageDownload::load({QUrl(key), key, QSize(), true, -1}, [](const WJImageDownload &) {});
        }
        decodedAtQuit = decoded.load();
        // The application object goes here, as at the end of the app's main().
    }
    WJImageDownload::setDecodeObserver({});
    std::fprintf(stderr, "%d covers queued, %d decoded when the application object went, %d in all\n", kCovers,
                 decodedAtQuit, decoded.load());
    if (decodedAtQuit >= kCovers) {
        std::fprintf(stderr, "FAIL: every decode had ended before the quit; nothing was tested\n");
        return 1;
    }
    if (!g_dropped.isEmpty()) {
        std::fprintf(stderr, "FAIL: %lld results of decodes were dropped after the application object went\n",
                     qlonglong(g_dropped.size()));
        return 1;
    }
    std::fprintf(stderr, "PASS\n");
    return 0;
}
