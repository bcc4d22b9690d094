// The web image view against the stand-in service over HTTPS: the request and
// cache key of an address with blanks, only the newest load shown, loads from
// the caches inside the call, failures, cache lifetimes and the decoding thread.

#include "platform/Clock.h"
#include "tests/support/DevService.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJImageDownload.h"
#include "toolkit/views/WJWebImageView.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <optional>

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

// Lets every download of the image pool end and its result reach the views.
void drainLoads()
{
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

    void onlyTheNewestLoadIsShown_data()
    {
        QTest::addColumn<QString>("slowPath");
        QTest::newRow("A finishes last") << "/test-images/a.png";
        QTest::newRow("B finishes last") << "/test-images/b.png";
    }
    void onlyTheNewestLoadIsShown()
    {
        QFETCH(QString, slowPath);
        DevServiceOverride slow;
        slow.path = slowPath;
        slow.delayMs = 300;
        QVERIFY(service.overrideRoute(slow));

        WJWebImageView view;
        Outcome a, b;
        view.loadFromURL(imageAddress("a", 10), false, 60, record(a));
        view.loadFromURL(imageAddress("b", 20), false, 60, record(b));
        QTRY_COMPARE(service.requests().size(), 2);
        drainLoads();
        QCOMPARE(b.calls, 1);
        QVERIFY(b.error.isNull());
        QCOMPARE(a.calls, 0);
        QCOMPARE(view.image().size(), QSize(20, 20));
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(imageAddress("a", 10)));
        QVERIFY(!WJFileDataCache::keyExists(imageAddress("a", 10)));
    }

    void cachedImageCompletesInsideTheCall_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("memory cache") << true;
        QTest::newRow("disk cache") << false;
    }
    void cachedImageCompletesInsideTheCall()
    {
        QFETCH(bool, inMemory);
        const QString address = imageAddress("cached", 5);
        if (inMemory)
            WJObjectCache::sharedInstance().cacheObject(pngBytes(QSize(3, 3), Qt::blue), address);
        else
            WJFileDataCache::cacheData(pngBytes(QSize(3, 3), Qt::blue), address);
        WJWebImageView view;
        view.setShowLoader(true);
        Outcome outcome;
        view.loadFromURL(address, true, 60, record(outcome));
        QCOMPARE(outcome.calls, 1);
        QVERIFY(outcome.error.isNull());
        QCOMPARE(view.image().size(), QSize(3, 3));
        QVERIFY(!view.activityIndicatorView()->isAnimating());
        drainLoads();
        QVERIFY(service.requests().isEmpty());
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
        view.removeImage();
        QVERIFY(view.imageURL().isNull());
        QTRY_COMPARE(service.requests().size(), 1);
        drainLoads();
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
