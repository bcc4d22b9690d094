// The web image view against the stand-in service over HTTPS: the request and
// cache key of an address with blanks, only the newest load shown, loads from
// the caches inside the call, failures, cache lifetimes, the decoding thread
// and the format it decodes to, painting as a stretching label, one
// download shared by every view asking for an address at once, and the caps
// on a cover's bytes and declared pixels.

#include "platform/Clock.h"
#include "tests/support/DevService.h"
#include "tests/toolkit/OversizedAnswer.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJImageDownload.h"
#include "toolkit/views/WJWebImageView.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>
#include <QNetworkReply>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <zlib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

// What a load's completion was told; nothing while it has not been called.
struct Outcome
{
    int calls = 0;
    WJError error;
};

WJWebImageView::Completion record(Outcome &outcome)
{
    return [&outcome](const WJError &error) {
        ++outcome.calls;
        outcome.error = error;
    };
}

QByteArray pngBytes(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += typed;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
    QByteArray crcBytes(4, '\0');
    qToBigEndian(quint32(crc), crcBytes.data());
    return chunk + crcBytes;
}

// `rows` rows of zeros compressed on their own (a raw deflate stream ended
// by a full flush): such a piece decompresses the same wherever it stands.
QByteArray zeroRows(qsizetype rowBytes, int rows)
{
    const QByteArray zeros(rowBytes * rows, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray piece(qsizetype(deflateBound(&stream, uLong(zeros.size()))) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.data());
    stream.avail_out = uInt(piece.size());
    deflate(&stream, Z_FULL_FLUSH);
    piece.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return piece;
}

// A valid black PNG of width x height 8-bit RGB pixels, as small as zlib
// makes it (a decompression bomb when large: 30000 x 30000 takes 2.6 MB and
// decodes to 2.7 GB). Its zlib stream is one compressed piece of 100 rows
// repeated, so making it costs a few milliseconds whatever its size.
QByteArray blackPng(int width, int height)
{
    QByteArray header(8, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header.append("\x08\x02\x00\x00\x00", 5); // depth 8, RGB, deflate, no filter, no interlace
    const qsizetype rowBytes = 1 + qsizetype(width) * 3; // filter byte 0, then black pixels
    constexpr int rowsPerPiece = 100;
    QByteArray stream("\x78\xda", 2);
    stream += zeroRows(rowBytes, rowsPerPiece).repeated(height / rowsPerPiece);
    if (height % rowsPerPiece)
        stream += zeroRows(rowBytes, height % rowsPerPiece);
    stream.append("\x03\x00", 2); // the last block: empty
    // Adler-32 of zeros: the low sum stays 1, the high one counts the bytes.
    const quint32 adler = quint32((qint64(rowBytes) * height % 65521) << 16 | 1);
    QByteArray checksum(4, '\0');
    qToBigEndian(adler, checksum.data());
    stream += checksum;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", stream) +
           pngChunk("IEND", QByteArray());
}

// Lets every load end (download, pool decode) and its result reach the views.
void drainLoads()
{
    QVERIFY(QTest::qWaitFor([] { return WJImageDownload::loadsInFlight() == 0; }, 10000));
    QVERIFY(WJImageDownload::pool().waitForDone(10000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TstViewWebImage : public QObject
{
    Q_OBJECT

private:
    DevService service;
    std::optional<QTemporaryDir> caches;

    QString imageAddress(const QString &name, int side)
    {
        return service.url(QStringLiteral("/test-images/%1.png?w=%2&h=%2").arg(name).arg(side))
            .toString(QUrl::FullyEncoded);
    }

private slots:
    void init()
    {
        QVERIFY(service.start());
        caches.emplace();
        WJFileDataCache::setCachesDirectory(caches->path());
        WJObjectCache::clearCache();
        WJImageDownload::clearImageCache();
    }
    void cleanup()
    {
        drainLoads();
        service.stop();
        WJFileDataCache::setCachesDirectory(QString());
        caches.reset();
        orvio::Clock::setSource({});
        WJImageDownload::setDecodeObserver({});
        WJImageDownload::setTransferTimeout(10000);
    }

    void blanksBecomePercent20InRequestAndCacheKey()
    {
        WJWebImageView view;
        Outcome outcome;
        const QString root = service.baseUrl().toString(QUrl::FullyEncoded);
        const QString written = root + "/test-images/my cover.png";
        const QString expected = root + "/test-images/my%20cover.png";
        view.loadFromURL(written, false, 60, record(outcome));
        QCOMPARE(view.imageURL(), expected);
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(outcome.error.isNull());
        QCOMPARE(view.image().size(), QSize(8, 6));
        QCOMPARE(service.requestsTo(QStringLiteral("/test-images/my%20cover.png")).size(), 1);
        QVERIFY(WJObjectCache::sharedInstance().retrieveObjectForKey(expected));
        QVERIFY(WJFileDataCache::retrieveDataForKey(expected));
    }

    // A view reused for another URL while its first download runs aborts that
    // download and shows the second cover only; the first is never cached.
    void reusedViewShowsOnlyTheSecondCover()
    {
        DevServiceOverride slow;
        slow.path = QStringLiteral("/test-images/a.png");
        slow.delayMs = 400;
        QVERIFY(service.overrideRoute(slow));

        WJWebImageView view;
        Outcome a, b;
        view.loadFromURL(imageAddress("a", 10), false, 60, record(a));
        QTRY_COMPARE(service.requests().size(), 1); // the first download is under way
        view.loadFromURL(imageAddress("b", 20), false, 60, record(b));
        QCOMPARE(WJImageDownload::loadsInFlight(), 1);
        QVERIFY(WJHTTPClient::shared().runningTasks().size() <= 1); // the first one is ended
        drainLoads();
        QTest::qWait(500); // past the moment the first answer would have come
        QCOMPARE(b.calls, 1);
        QVERIFY(b.error.isNull());
        QCOMPARE(a.calls, 0);
        QCOMPARE(view.image().size(), QSize(20, 20));
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(imageAddress("a", 10)));
        QVERIFY(!WJFileDataCache::keyExists(imageAddress("a", 10)));
    }

    void bytesInTheCachesAreDecodedOnThePool_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("memory cache") << true;
        QTest::newRow("disk cache") << false;
    }
    // Cached bytes are read and decoded on the image pool, never on the GUI
    // thread: the completion comes after the call, and nothing is downloaded.
    void bytesInTheCachesAreDecodedOnThePool()
    {
        QFETCH(bool, inMemory);
        const QString address = imageAddress("cached", 5);
        if (inMemory)
            WJObjectCache::sharedInstance().cacheObject(pngBytes(QSize(3, 3), Qt::blue), address);
        else
            WJFileDataCache::cacheData(pngBytes(QSize(3, 3), Qt::blue), address);
        QList<QThread *> decoders;
        WJImageDownload::setDecodeObserver([&decoders](QThread *thread) { decoders << thread; });
        WJWebImageView view;
        view.setShowLoader(true);
        Outcome outcome;
        view.loadFromURL(address, true, 60, record(outcome));
        QCOMPARE(outcome.calls, 0);
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(outcome.error.isNull());
        QCOMPARE(view.image().size(), QSize(3, 3));
        QVERIFY(!view.activityIndicatorView()->isAnimating());
        drainLoads();
        QVERIFY(service.requests().isEmpty());
        QCOMPARE(decoders.size(), 1);
        QVERIFY(decoders.first() != QThread::currentThread());
    }

    // An image a view of the same size already showed is shown, and the
    // completion called, before loadFromURL returns, without decoding again.
    void decodedImageShowsInsideTheCall()
    {
        const QString address = imageAddress("again", 12);
        QWidget row;
        WJWebImageView first(&row), second(&row);
        first.resize(40, 30);
        second.resize(40, 30);
        Outcome firstOutcome, secondOutcome;
        first.loadFromURL(address, true, 60, record(firstOutcome));
        QTRY_COMPARE(firstOutcome.calls, 1);
        int decodes = 0;
        WJImageDownload::setDecodeObserver([&decodes](QThread *) { ++decodes; });
        second.setShowLoader(true);
        second.loadFromURL(address, true, 60, record(secondOutcome));
        QCOMPARE(secondOutcome.calls, 1);
        QVERIFY(secondOutcome.error.isNull());
        QCOMPARE(second.image(), first.image());
        QVERIFY(!second.activityIndicatorView() || !second.activityIndicatorView()->isAnimating());
        drainLoads();
        QCOMPARE(decodes, 0);
        QCOMPARE(service.requests().size(), 1);
    }

    void decodedAtTheViewsSize_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("larger than the view") << QSize(40, 30) << 200 << QSize(40, 30);
        QTest::newRow("larger in one direction") << QSize(40, 300) << 100 << QSize(40, 100);
        QTest::newRow("smaller than the view") << QSize(40, 30) << 10 << QSize(10, 10);
    }
    // A cover is decoded at most at the view's size in device pixels (the view
    // stretches it as before), never larger.
    void decodedAtTheViewsSize()
    {
        QFETCH(QSize, view);
        QFETCH(int, side);
        QFETCH(QSize, shown);
        QWidget row;
        WJWebImageView cell(&row);
        cell.resize(view);
        Outcome outcome;
        cell.loadFromURL(imageAddress("big", side), false, 60, record(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(outcome.error.isNull());
        QCOMPARE(cell.image().size(), shown);
        // The caches keep the bytes as they came.
        const auto bytes = WJObjectCache::sharedInstance().retrieveObjectForKey(imageAddress("big", side));
        QVERIFY(bytes);
        QCOMPARE(QImage::fromData(*bytes).size(), QSize(side, side));
    }

    // A row of 30 covers shares the client's connections and TLS sessions:
    // it opens at most the client's per-host limit of connections, not 30.
    void thirtyCoversShareConnections()
    {
        const qint64 before = WJHTTPClient::shared().newConnectionCount();
        QWidget row;
        std::vector<std::unique_ptr<WJWebImageView>> cells;
        std::vector<Outcome> outcomes(30);
        for (int i = 0; i < 30; ++i) {
            cells.push_back(std::make_unique<WJWebImageView>(&row));
            cells.back()->resize(16, 16);
            cells.back()->loadFromURL(imageAddress(QStringLiteral("cover%1").arg(i), 32), false, -1,
                                      record(outcomes[i]));
        }
        drainLoads();
        for (const Outcome &outcome : outcomes) {
            QCOMPARE(outcome.calls, 1);
            QVERIFY(outcome.error.isNull());
        }
        const qint64 opened = WJHTTPClient::shared().newConnectionCount() - before;
        QVERIFY2(opened >= 1 && opened <= WJHTTPClient::kMaxConnectionsPerHost,
                 qPrintable(QString::number(opened)));
    }

    void undecodableCacheEntryIsFetchedAgain()
    {
        const QString address = imageAddress("stale", 4);
        WJObjectCache::sharedInstance().cacheObject(QByteArray("not an image"), address);
        WJWebImageView view;
        Outcome outcome;
        view.loadFromURL(address, true, 60, record(outcome));
        QCOMPARE(outcome.calls, 0);
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(view.image().size(), QSize(4, 4));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("an HTML page") << 200 << QByteArray("<html><body>Not here</body></html>")
                                      << "WJWebImageView" << 1 << "Invalid image format";
        QTest::newRow("an error page")
            << 404 << QByteArray("<html>404</html>") << "WJWebImageView" << 1 << "Invalid image format";
        QTest::newRow("no bytes") << 204 << QByteArray() << "WJWebImageView" << 0 << "Invalid URL";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, domain);
        QFETCH(int, code);
        QFETCH(QString, message);
        DevServiceOverride answer;
        answer.path = QStringLiteral("/test-images/page.png");
        answer.status = status;
        answer.body = body;
        answer.contentType = QStringLiteral("text/html");
        QVERIFY(service.overrideRoute(answer));

        const QImage placeholder = QImage::fromData(pngBytes(QSize(2, 2), Qt::green));
        WJWebImageView view;
        view.setDefaultImage(placeholder);
        Outcome outcome;
        view.loadFromURL(imageAddress("page", 8), false, 60, record(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.error.domain(), domain);
        QCOMPARE(outcome.error.code(), code);
        QCOMPARE(outcome.error.localizedDescription(), message);
        QCOMPARE(view.image(), placeholder);
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(imageAddress("page", 8)));
    }

    void oversizedCoverKeepsThePlaceholder_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("announced by its Content-Length") << false;
        QTest::newRow("chunked, its size unknown ahead") << true;
    }

    // A cover over the image cap fails as a download error: the placeholder
    // stays, nothing is cached, and the message says why.
    void oversizedCoverKeepsThePlaceholder()
    {
        QFETCH(bool, chunked);
        const QByteArray block("0123456789abcdef");
        QVERIFY(OversizedAnswer::serveRepeated(service, QStringLiteral("/test-images/huge.png"), block,
                                               WJImageDownload::kMaxImageBytes / block.size() + 1, chunked,
                                               QStringLiteral("image/png")));
        const QImage placeholder = QImage::fromData(pngBytes(QSize(2, 2), Qt::green));
        WJWebImageView view;
        view.setDefaultImage(placeholder);
        Outcome outcome;
        view.loadFromURL(imageAddress("huge", 8), false, 60, record(outcome));
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 20000);
        QCOMPARE(outcome.error.domain(), QStringLiteral("QNetworkReply"));
        QCOMPARE(outcome.error.code(), int(QNetworkReply::ProtocolFailure));
        QCOMPARE(outcome.error.localizedDescription(), QStringLiteral("The answer is too large (more than 32 MiB)"));
        QCOMPARE(view.image(), placeholder);
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(imageAddress("huge", 8)));
    }

    void declaredPixelsAreCapped_data()
    {
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<bool>("shown");
        QTest::newRow("30000 x 30000, a decompression bomb") << QSize(30000, 30000) << false;
        QTest::newRow("one row over the cap") << QSize(4096, 4097) << false;
        QTest::newRow("at the cap") << QSize(4096, 4096) << true;
    }

    // A cover declaring more pixels than the cap (a small file can declare a
    // huge picture) is refused before decoding, as bytes that are no image:
    // the placeholder stays and nothing is cached. Up to the cap it is
    // decoded at the view's size as usual.
    void declaredPixelsAreCapped()
    {
        QFETCH(QSize, declared);
        QFETCH(bool, shown);
        QVERIFY(OversizedAnswer::serveBytes(service, QStringLiteral("/test-images/bomb.png"),
                                            blackPng(declared.width(), declared.height()),
                                            QStringLiteral("image/png")));
        const QImage placeholder = QImage::fromData(pngBytes(QSize(2, 2), Qt::green));
        QWidget row;
        WJWebImageView cell(&row);
        cell.resize(40, 30);
        cell.setDefaultImage(placeholder);
        Outcome outcome;
        cell.loadFromURL(imageAddress("bomb", 8), false, 60, record(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        const std::optional<QByteArray> cached = WJObjectCache::sharedInstance().retrieveObjectForKey(imageAddress("bomb", 8));
        if (shown) {
            QVERIFY(outcome.error.isNull());
            QCOMPARE(cell.image().size(), QSize(40, 30));
            QVERIFY(cached);
        } else {
            QCOMPARE(outcome.error.domain(), QStringLiteral("WJWebImageView"));
            QCOMPARE(outcome.error.localizedDescription(), QStringLiteral("Invalid image format"));
            QCOMPARE(cell.image(), placeholder);
            QVERIFY(!cached);
        }
    }

    void networkFailuresArePassedOn()
    {
        WJWebImageView view;
        Outcome refused;
        view.loadFromURL(QStringLiteral("https://127.0.0.1:%1/x.png").arg(DevService::closedPort()), false,
                         60, record(refused));
        QTRY_COMPARE(refused.calls, 1);
        QCOMPARE(refused.error.code(), int(QNetworkReply::ConnectionRefusedError));

        DevServiceOverride stall;
        stall.path = QStringLiteral("/test-images/slow.png");
        stall.stall = true;
        QVERIFY(service.overrideRoute(stall));
        WJImageDownload::setTransferTimeout(200);
        Outcome stalled;
        view.loadFromURL(imageAddress("slow", 8), false, 60, record(stalled));
        QTRY_COMPARE(stalled.calls, 1);
        QCOMPARE(stalled.error.code(), int(QNetworkReply::TimeoutError));
    }

    void onlyWebAddressesAreLoaded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no URL") << QString();
        QTest::newRow("empty text") << QString("");
        QTest::newRow("a local file") << QString("file:///etc/passwd");
        QTest::newRow("ftp") << QString("ftp://127.0.0.1/x.png");
        QTest::newRow("data") << QString("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("no host") << QString("https:///x.png");
    }
    void onlyWebAddressesAreLoaded()
    {
        QFETCH(QString, address);
        WJWebImageView view;
        view.setImageURL(QStringLiteral("https://127.0.0.1/earlier.png"));
        Outcome outcome;
        view.loadFromURL(address, true, 60, record(outcome));
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.error.domain(), QStringLiteral("WJWebImageView"));
        QCOMPARE(outcome.error.code(), 0);
        QCOMPARE(outcome.error.localizedDescription(), QStringLiteral("Invalid URL"));
        QCOMPARE(view.imageURL(), QStringLiteral("https://127.0.0.1/earlier.png")); // nothing else changed
        drainLoads();
        QVERIFY(service.requests().isEmpty());
    }

    void removeImageDuringALoad()
    {
        DevServiceOverride slow;
        slow.path = QStringLiteral("/test-images/gone.png");
        slow.delayMs = 200;
        QVERIFY(service.overrideRoute(slow));
        WJWebImageView view;
        view.setShowLoader(true);
        Outcome outcome;
        view.loadFromURL(imageAddress("gone", 8), false, 60, record(outcome));
        QVERIFY(view.activityIndicatorView()->isAnimating());
        QTRY_COMPARE(service.requests().size(), 1);
        view.removeImage();
        QVERIFY(view.imageURL().isNull());
        QCOMPARE(WJImageDownload::loadsInFlight(), 0);
        drainLoads();
        QTest::qWait(300);
        QCOMPARE(outcome.calls, 0);
        QVERIFY(view.image().isNull());
        QVERIFY(!view.activityIndicatorView()->isAnimating());
    }

    void spinnerIsCentredInTheViewsOwnBounds()
    {
        QWidget window;
        WJWebImageView view(&window);
        view.setGeometry(100, 200, 60, 40);
        view.setShowLoader(true);
        view.loadFromURL(imageAddress("spin", 8), false, 60);
        QCOMPARE(view.activityIndicatorView()->parentWidget(), &view);
        QCOMPARE(view.activityIndicatorView()->geometry().center(), view.rect().center());
    }

    void cachingTime_data()
    {
        QTest::addColumn<double>("cachingTime");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<qint64>("memoryMinutes"); // -1: never expires
        QTest::newRow("-1 keeps nothing") << -1.0 << false << qint64(0);
        QTest::newRow("30 s: 0 minutes") << 30.0 << true << qint64(-1);
        QTest::newRow("30 days") << 2592000.0 << true << qint64(43200);
        QTest::newRow("fraction truncated") << 119.9 << true << qint64(1);
    }
    void cachingTime()
    {
        QFETCH(double, cachingTime);
        QFETCH(bool, stored);
        QFETCH(qint64, memoryMinutes);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
        orvio::Clock::setSource([now] { return now; });
        WJWebImageView view;
        Outcome outcome;
        const QString address = imageAddress("kept", 8);
        view.loadFromURL(address, false, cachingTime, record(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        const auto table = WJObjectCache::sharedInstance().cache();
        QCOMPARE(table.contains(address), stored);
        QCOMPARE(WJFileDataCache::keyExists(address), stored);
        if (!stored)
            return;
        const qint64 expected =
            memoryMinutes < 0 ? WJObjectCacheEntry::kNever : now.toMSecsSinceEpoch() + memoryMinutes * 60000;
        QCOMPARE(table.value(address).expireTime, expected);
    }

    void viewsAskingForOneAddressShareItsDownload_data()
    {
        QTest::addColumn<QList<QSize>>("views"); // an invalid size: a view never laid out
        QTest::addColumn<int>("decodes");
        QTest::newRow("three sizes") << QList<QSize>{{40, 30}, {20, 60}, {300, 300}} << 3;
        QTest::newRow("a row and a carousel") << QList<QSize>{{40, 30}, {40, 30}, {40, 30}, {90, 50}} << 2;
        QTest::newRow("one size") << QList<QSize>{{24, 24}, {24, 24}} << 1;
        QTest::newRow("not laid out") << QList<QSize>{QSize(), {10, 80}} << 2;
    }
    // Views asking for one address while it is being fetched cause one
    // request; each view shows the picture decoded at its own size (views of
    // one size share a decode) and is completed once.
    void viewsAskingForOneAddressShareItsDownload()
    {
        QFETCH(QList<QSize>, views);
        QFETCH(int, decodes);
        DevServiceOverride slow;
        slow.path = QStringLiteral("/test-images/shared.png");
        slow.delayMs = 300;
        QVERIFY(service.overrideRoute(slow));
        std::atomic<int> decoded{0};
        WJImageDownload::setDecodeObserver([&decoded](QThread *) { ++decoded; });

        const QString address = imageAddress("shared", 100);
        QWidget screen;
        std::vector<std::unique_ptr<WJWebImageView>> cells;
        std::vector<Outcome> outcomes(views.size());
        for (qsizetype i = 0; i < views.size(); ++i) {
            cells.push_back(std::make_unique<WJWebImageView>(&screen));
            if (views[i].isValid())
                cells.back()->resize(views[i]);
            // Mixed: the screens try the caches first, some loads do not.
            cells.back()->loadFromURL(address, i % 2 == 0, 60, record(outcomes[i]));
            if (i == 0)
                QTRY_COMPARE(service.requests().size(), 1); // the others join a running download
        }
        drainLoads();
        QCOMPARE(service.requestsTo(QStringLiteral("/test-images/shared.png")).size(), 1);
        for (qsizetype i = 0; i < views.size(); ++i) {
            QCOMPARE(outcomes[i].calls, 1);
            QVERIFY(outcomes[i].error.isNull());
            const QSize shown = views[i].isValid() ? QSize(100, 100).boundedTo(views[i]) : QSize(100, 100);
            QCOMPARE(cells[i]->image().size(), shown);
        }
        QCOMPARE(decoded.load(), decodes);
        QVERIFY(WJObjectCache::sharedInstance().retrieveObjectForKey(address));
        QVERIFY(WJFileDataCache::keyExists(address));
    }

    // A view that asks for an address while its answer is being decoded for
    // another view (the bytes not in the caches yet) gets those bytes: no
    // second request.
    void viewJoiningWhileTheAnswerIsDecodedGetsIt()
    {
        // Shared with the decoding thread, which may still be inside the observer when this returns.
        struct Hold
        {
            QSemaphore release;
            std::atomic<bool> held{false};
            std::atomic<int> decodes{0};
        };
        const auto hold = std::make_shared<Hold>();
        WJImageDownload::setDecodeObserver([hold](QThread *) {
            if (hold->decodes++ == 0) {
                hold->held = true;
                hold->release.acquire();
            }
        });
        // Lets the held decode go on whatever happens below.
        const std::shared_ptr<void> release(nullptr, [hold](void *) { hold->release.release(); });

        const QString address = imageAddress("late", 64);
        QWidget screen;
        WJWebImageView first(&screen), second(&screen);
        first.resize(40, 40);
        second.resize(16, 16);
        Outcome firstOutcome, secondOutcome;
        first.loadFromURL(address, true, 60, record(firstOutcome));
        QTRY_VERIFY(hold->held.load());
        second.loadFromURL(address, true, 60, record(secondOutcome));
        QTRY_COMPARE(secondOutcome.calls, 1);
        QVERIFY(secondOutcome.error.isNull());
        QCOMPARE(second.image().size(), QSize(16, 16));
        QCOMPARE(firstOutcome.calls, 0);
        hold->release.release();
        QTRY_COMPARE(firstOutcome.calls, 1);
        QCOMPARE(first.image().size(), QSize(40, 40));
        drainLoads();
        QCOMPARE(service.requests().size(), 1);
    }

    void viewLeavingASharedDownload_data()
    {
        QTest::addColumn<bool>("sameAddress");
        QTest::newRow("reused for another address") << false;
        QTest::newRow("asked again for the same address") << true;
    }
    // One of two views waiting for a download is reused: the other still gets
    // the picture, the download is not ended nor sent again, and the reused
    // view shows only what it was asked for last.
    void viewLeavingASharedDownload()
    {
        QFETCH(bool, sameAddress);
        DevServiceOverride slow;
        slow.path = QStringLiteral("/test-images/a.png");
        slow.delayMs = 400;
        QVERIFY(service.overrideRoute(slow));

        QWidget screen;
        WJWebImageView reused(&screen), waiting(&screen);
        reused.resize(30, 30);
        waiting.resize(50, 50);
        Outcome first, second, other;
        reused.loadFromURL(imageAddress("a", 10), true, 60, record(first));
        waiting.loadFromURL(imageAddress("a", 10), true, 60, record(other));
        QTRY_COMPARE(service.requests().size(), 1);
        const WJHTTPClient::TaskId download = WJHTTPClient::shared().runningTasks().value(0);
        reused.loadFromURL(sameAddress ? imageAddress("a", 10) : imageAddress("b", 20), true, 60, record(second));
        QVERIFY(WJHTTPClient::shared().runningTasks().contains(download));
        QCOMPARE(WJImageDownload::loadsInFlight(), 2);
        drainLoads();
        QTest::qWait(100);
        QCOMPARE(first.calls, 0);
        QCOMPARE(second.calls, 1);
        QVERIFY(second.error.isNull());
        QCOMPARE(other.calls, 1);
        QVERIFY(other.error.isNull());
        QCOMPARE(waiting.image().size(), QSize(10, 10));
        QCOMPARE(reused.image().size(), sameAddress ? QSize(10, 10) : QSize(20, 20));
        QCOMPARE(service.requestsTo(QStringLiteral("/test-images/a.png")).size(), 1);
    }

    // Every view waiting for a download leaves it (cleared, destroyed): the
    // transfer is ended, nothing is completed or cached, and the next view
    // asking for the address starts a download of its own.
    void downloadEndsWhenNoViewWaits()
    {
        DevServiceOverride stall;
        stall.path = QStringLiteral("/test-images/left.png");
        stall.stall = true;
        stall.times = 1;
        QVERIFY(service.overrideRoute(stall));
        const QString address = imageAddress("left", 6);
        Outcome cleared, destroyed, later;
        WJWebImageView kept;
        {
            WJWebImageView gone;
            kept.loadFromURL(address, true, 60, record(cleared));
            gone.loadFromURL(address, true, 60, record(destroyed));
            QTRY_COMPARE(service.requests().size(), 1);
            QCOMPARE(WJHTTPClient::shared().runningTasks().size(), 1);
            kept.removeImage();
            QCOMPARE(WJHTTPClient::shared().runningTasks().size(), 1); // still wanted
        }
        QVERIFY(WJHTTPClient::shared().runningTasks().isEmpty());
        QCOMPARE(WJImageDownload::loadsInFlight(), 0);
        kept.loadFromURL(address, true, 60, record(later));
        QTRY_COMPARE(later.calls, 1);
        QVERIFY(later.error.isNull());
        QCOMPARE(kept.image().size(), QSize(6, 6));
        QCOMPARE(cleared.calls, 0);
        QCOMPARE(destroyed.calls, 0);
        QCOMPARE(service.requestsTo(QStringLiteral("/test-images/left.png")).size(), 2);
    }

    void failureReachesEveryWaitingView_data()
    {
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::newRow("404 page") << 404 << "WJWebImageView" << 1;
        QTest::newRow("no bytes") << 204 << "WJWebImageView" << 0;
        QTest::newRow("connection refused") << 0 << "QNetworkReply" << int(QNetworkReply::ConnectionRefusedError);
    }
    // A download that fails reaches every view waiting for it as that
    // failure; the views keep their placeholder and nothing is cached.
    void failureReachesEveryWaitingView()
    {
        QFETCH(int, status);
        QFETCH(QString, domain);
        QFETCH(int, code);
        QString address = QStringLiteral("https://127.0.0.1:%1/x.png").arg(DevService::closedPort());
        if (status) {
            DevServiceOverride answer;
            answer.path = QStringLiteral("/test-images/missing.png");
            answer.status = status;
            answer.body = status == 204 ? QByteArray() : QByteArray("<html>404</html>");
            answer.contentType = QStringLiteral("text/html");
            answer.delayMs = 200;
            QVERIFY(service.overrideRoute(answer));
            address = imageAddress("missing", 8);
        }
        const QImage placeholder = QImage::fromData(pngBytes(QSize(2, 2), Qt::green));
        QWidget screen;
        std::vector<std::unique_ptr<WJWebImageView>> cells;
        std::vector<Outcome> outcomes(3);
        for (int i = 0; i < 3; ++i) {
            cells.push_back(std::make_unique<WJWebImageView>(&screen));
            cells.back()->resize(10 * (i + 1), 10);
            cells.back()->setDefaultImage(placeholder);
            cells.back()->loadFromURL(address, true, 60, record(outcomes[i]));
        }
        drainLoads();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(outcomes[i].calls, 1);
            QCOMPARE(outcomes[i].error.domain(), domain);
            QCOMPARE(outcomes[i].error.code(), code);
            QCOMPARE(cells[i]->image(), placeholder);
        }
        if (status)
            QCOMPARE(service.requestsTo(QStringLiteral("/test-images/missing.png")).size(), 1);
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(address));
    }

    void paintsAsAStretchingLabel_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("placeholder stretched smaller") << QSize(13, 18) << QSize(21, 30) << 0 << true;
        QTest::newRow("placeholder stretched larger") << QSize(40, 50) << QSize(21, 30) << 0 << true;
        QTest::newRow("placeholder inside a margin") << QSize(40, 50) << QSize(21, 30) << 3 << true;
        QTest::newRow("image of the view's size") << QSize(21, 30) << QSize(21, 30) << 0 << false;
        QTest::newRow("image stretched") << QSize(40, 20) << QSize(21, 30) << 0 << false;
    }
    // The view paints what a QLabel stretching its pixmap paints, also for a
    // placeholder shared with other views and shown again after an image.
    void paintsAsAStretchingLabel()
    {
        QFETCH(QSize, view);
        QFETCH(QSize, picture);
        QFETCH(int, margin);
        QFETCH(bool, placeholder);
        QImage image(picture, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                image.setPixel(x, y, qRgba(x * 12, y * 8, (x * y) % 256, 90 + (x + y) % 160));
        }
        const QImage other = QImage::fromData(pngBytes(QSize(5, 5), Qt::red));
        QWidget screen;
        std::vector<std::unique_ptr<WJWebImageView>> views;
        for (int i = 0; i < 2; ++i) {
            views.push_back(std::make_unique<WJWebImageView>(&screen));
            views.back()->resize(view);
            views.back()->setMargin(margin);
            if (placeholder)
                views.back()->setDefaultImage(image);
            views.back()->setImage(image);
        }
        // The second view shows another image, then the first one again (a reused cell).
        views[1]->setImage(other);
        views[1]->grab();
        views[1]->setImage(image);

        QLabel label(&screen);
        label.setScaledContents(true);
        label.resize(view);
        label.setMargin(margin);
        label.setPixmap(QPixmap::fromImage(image));
        const QImage expected = label.grab().toImage();
        for (const auto &shown : views)
            QCOMPARE(shown->grab().toImage(), expected);
    }

    void decodedInThePixmapsFormat_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QImage::Format>("format");
        QImage opaque(6, 4, QImage::Format_ARGB32);
        opaque.fill(QColor(10, 200, 30));
        QImage translucent = opaque;
        translucent.setPixel(2, 1, qRgba(200, 100, 50, 128));
        QImage gray(6, 4, QImage::Format_Grayscale16);
        gray.fill(Qt::gray);
        QTest::newRow("opaque") << opaque << QImage::Format_RGB32;
        QTest::newRow("translucent") << translucent << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("16-bit gray") << gray << QImage::Format_RGB32;
    }
    // Decoded images come in the format their pixmap takes, with the pixels
    // the pixmap of the plain decoding has.
    void decodedInThePixmapsFormat()
    {
        QFETCH(QImage, picture);
        QFETCH(QImage::Format, format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        const QImage decoded = WJImageDownload::decode(bytes, QSize());
        QCOMPARE(decoded.format(), format);
        QCOMPARE(QPixmap::fromImage(decoded).toImage(), QPixmap::fromImage(QImage::fromData(bytes)).toImage());
    }

    void decodingRunsOffTheGuiThread()
    {
        QThread *decoder = nullptr;
        WJImageDownload::setDecodeObserver([&decoder](QThread *thread) { decoder = thread; });
        WJWebImageView view;
        Outcome outcome;
        view.loadFromURL(imageAddress("thread", 8), false, -1, record(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(decoder);
        QVERIFY(decoder != QThread::currentThread());
    }
};

QTEST_MAIN(TstViewWebImage)
#include "tst_view_webimage.moc"
