// The connection loader against the stand-in service over HTTPS (bytes,
// the request's method and body, redirects, HTTP errors, cancel, owners other
// than a shared_ptr, refused and untrusted connections, other schemes) and the
// network monitor on a fake reachability source.

#include "platform/Reachability.h"
#include "platform/services/testing/FakeReachabilitySource.h"
#include "tests/support/DevService.h"
#include "tests/toolkit/OversizedAnswer.h"
#include "toolkit/periphery/WJNetURLLoader.h"
#include "toolkit/periphery/WJNetworkMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTest>

namespace {

// Records what a loader reported.
class RecordingDelegate : public WJNetURLLoaderDelegate
{
public:
    // Counts completions and failures separately; the tests wait for their sum to reach 1 and then
    // check which kind occurred.
    int completions = 0;
    int failures = 0;
    QByteArray data;
    WJError error;

    int calls() const { return completions + failures; }

    void loaderDidCompleteWithData(WJNetURLLoader *, const QByteArray &bytes) override
    {
        ++completions;
        data = bytes;
    }
    // Keeps the loader's received bytes at the moment of failure, so a test can check that a
    // failure leaves no bytes.
    void loaderDidFailWithErrorName(WJNetURLLoader *loader, const WJError &failure) override
    {
        ++failures;
        error = failure;
        data = loader->receiveData();
    }
};

using QNI = QNetworkInformation;

} // namespace

class TstPeripheryNetLoader : public QObject
{
    Q_OBJECT

private:
    // Started before each test and stopped after it, so each test's route overrides and request
    // log begin afresh.
    DevService service;

    QNetworkRequest request(const QString &path) const { return QNetworkRequest(service.url(path)); }

private slots:
    void init() { QVERIFY(service.start()); }
    void cleanup()
    {
        service.stop();
        // Clears any fake reachability source set by a monitor test, so it does not carry over
        // into the next test.
        orvio::Reachability::setSharedSource(nullptr);
    }

    void deliversTheBytesAndLivesUntilTheEnd()
    {
        // Only a GET to /plain receives this answer.
        QVERIFY(service.overrideRoute(QStringLiteral("/plain"), 200, "hello bytes", QStringLiteral("GET")));
        auto delegate = std::make_shared<RecordingDelegate>();
        std::weak_ptr<WJNetURLLoader> watched;
        {
            auto loader = WJNetURLLoader::loadDataFromURL(request("/plain"), delegate);
            loader->setTag(7);
            // A non-zero connection id means a load is running.
            QVERIFY(loader->conn() != 0);
            watched = loader;
        } // the caller lets go: the running load keeps it
        // After the caller's shared_ptr is gone, the running load is still keeping the loader
        // alive.
        QVERIFY(!watched.expired());
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->completions, 1);
        QCOMPARE(delegate->data, QByteArray("hello bytes"));
        // Once the delegate has been called, the load lets go of the loader, and the weak pointer
        // expires.
        QTRY_VERIFY(watched.expired());
    }

    void anHttpErrorIsAnAnswer()
    {
        QVERIFY(service.overrideRoute(QStringLiteral("/gone"), 404, "{\"error\":\"gone\"}"));
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(request("/gone"), delegate);
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->completions, 1);
        QCOMPARE(delegate->data, QByteArray("{\"error\":\"gone\"}"));
        // An HTTP error status arrives as a completion carrying the body. Afterwards the
        // connection id is reset to 0, just as after a success.
        QCOMPARE(loader->conn(), WJHTTPClient::TaskId(0));
    }

    // The request's method, headers and body reach the service as they stand.
    void sendsTheRequestsMethodAndBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray() << QByteArray("got");
        QTest::newRow("POST with a body") << QByteArray("POST") << QByteArray("a=1&b=2") << QByteArray("posted");
        QTest::newRow("PUT with a body") << QByteArray("PUT") << QByteArray("{\"x\":1}") << QByteArray("put");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray() << QByteArray("deleted");
        // The service expects the upper-cased form, so a lower-case method must reach it as
        // "POST".
        QTest::newRow("lower-case post") << QByteArray("post") << QByteArray("c=3") << QByteArray("posted");
    }
    void sendsTheRequestsMethodAndBody()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        const QString sentMethod = QString::fromLatin1(method.toUpper());
        QVERIFY(service.overrideRoute(QStringLiteral("/thing"), 200, answer, sentMethod));
        QNetworkRequest sent = request("/thing");
        sent.setRawHeader("X-Orvio-Test", "kept");
        sent.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        auto delegate = std::make_shared<RecordingDelegate>();
        // WJNetURLRequest carries the request, its method and its body together.
        auto loader = WJNetURLLoader::loadDataFromURL(WJNetURLRequest(sent, method, body), delegate);
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->completions, 1);
        QCOMPARE(delegate->data, answer);
        const QList<DevServiceRequest> received = service.requestsTo(QStringLiteral("/thing"));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].method, sentMethod);
        QCOMPARE(received[0].body, body);
        QCOMPARE(received[0].header("X-Orvio-Test"), QByteArray("kept"));
        QCOMPARE(received[0].header("Content-Type"), QByteArray("application/json"));
    }

    // A method that is no HTTP token would change the request line: never sent.
    void malformedMethodIsNotSent()
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(
            WJNetURLRequest(request("/thing"), "GET /other HTTP/1.1\r\nX:"), delegate);
        // The failure is checked straight away, without waiting, so it is reported inside the
        // call.
        QCOMPARE(delegate->failures, 1);
        QCOMPARE(delegate->error.domain(), QString::fromLatin1(WJNetURLLoader::kErrorDomain));
        // The test waits briefly so that any request that did go out would have reached the
        // service.
        QTest::qWait(50);
        QVERIFY(service.requests().isEmpty());
    }

    // A loader that no shared_ptr owns loads as well, and ends its load
    // silently when its owner destroys it.
    void ownedWithoutASharedPointer()
    {
        QVERIFY(service.overrideRoute(QStringLiteral("/plain"), 200, "plain bytes", QStringLiteral("GET")));
        auto delegate = std::make_shared<RecordingDelegate>();
        WJNetURLLoader onStack;
        onStack.loadData(request("/plain"), delegate);
        QVERIFY(onStack.conn() != 0);
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->data, QByteArray("plain bytes"));
        // The connection id returns to 0 after completion, even on a loader that no shared_ptr
        // owns.
        QCOMPARE(onStack.conn(), WJHTTPClient::TaskId(0));

        DevServiceOverride stall;
        stall.path = QStringLiteral("/stall");
        stall.stall = true;
        // A stalled route never answers, so the load stays open until something ends it.
        QVERIFY(service.overrideRoute(stall));
        auto silent = std::make_shared<RecordingDelegate>();
        auto owned = std::make_unique<WJNetURLLoader>();
        owned->loadData(request("/stall"), silent);
        // The test waits until the service has seen the request, so the loader is destroyed in the
        // middle of the load.
        QTRY_COMPARE(service.requestsTo(QStringLiteral("/stall")).size(), 1);
        const WJHTTPClient::TaskId task = owned->conn();
        owned.reset();
        // Destroying the loader removes its task from the shared client's running tasks.
        QVERIFY(!WJHTTPClient::shared().runningTasks().contains(task));
        QTest::qWait(50);
        QCOMPARE(silent->calls(), 0);
    }

    void onlyTheLastResponsesBytesAreDelivered()
    {
        // The body of the redirect response, "stale bytes", must not reach the delegate.
        DevServiceOverride moved = DevServiceOverride::answer(QStringLiteral("/old"), 302, "stale bytes");
        moved.contentType = QStringLiteral("text/plain");
        moved.headers.insert(QStringLiteral("Location"), QStringLiteral("/new"));
        QVERIFY(service.overrideRoute(moved));
        QVERIFY(service.overrideRoute(QStringLiteral("/new"), 200, "fresh"));
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(request("/old"), delegate);
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->data, QByteArray("fresh"));
        // The redirect is followed exactly once, to /new.
        QCOMPARE(service.requestsTo(QStringLiteral("/new")).size(), 1);
    }

    void cancelEndsWithoutACall()
    {
        DevServiceOverride stall;
        stall.path = QStringLiteral("/stall");
        stall.stall = true;
        QVERIFY(service.overrideRoute(stall));
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(request("/stall"), delegate);
        QTRY_COMPARE(service.requestsTo(QStringLiteral("/stall")).size(), 1);
        loader->cancelLoad();
        // Cancelling clears the connection id and the received bytes at once, without waiting.
        QCOMPARE(loader->conn(), WJHTTPClient::TaskId(0));
        QVERIFY(loader->receiveData().isEmpty());

        // A later load on the same road completes; the cancelled one stays silent.
        QVERIFY(service.overrideRoute(QStringLiteral("/after"), 200, "after"));
        auto other = std::make_shared<RecordingDelegate>();
        auto second = WJNetURLLoader::loadDataFromURL(request("/after"), other);
        QTRY_COMPARE(other->calls(), 1);
        // The second load has completed, yet the cancelled delegate has still not been called.
        QCOMPARE(delegate->calls(), 0);
    }

    void transferFailuresKeepNoBytes_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        QTest::newRow("connection refused") << "refused" << int(QNetworkReply::ConnectionRefusedError);
        QTest::newRow("certificate not trusted") << "untrusted" << int(QNetworkReply::SslHandshakeFailedError);
        QTest::newRow("connection dropped") << "dropped" << int(QNetworkReply::RemoteHostClosedError);
        // The call road's cap on an answer holds for this loader too.
        QTest::newRow("answer over 8 MiB") << "oversized" << int(QNetworkReply::ProtocolFailure);
    }
    void transferFailuresKeepNoBytes()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        QNetworkRequest sent = request("/drop");
        // This service is started only in the untrusted case and stops when it goes out of scope.
        DevService otherName;
        if (what == "refused") {
            // The URL points at the port reported by DevService::closedPort().
            sent.setUrl(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(DevService::closedPort())));
        } else if (what == "untrusted") {
            // A stand-in presenting its CA's own certificate, which names no
            // host: trusted issuer, wrong name, so verification fails.
            const QString ca = DevService::caFile();
            // The CA's private key is expected in the same folder as the CA file.
            const QString caKey = QFileInfo(ca).dir().filePath(QStringLiteral("ca.key"));
            QVERIFY(otherName.start({QStringLiteral("--cert"), ca, QStringLiteral("--key"), caKey}));
            sent.setUrl(otherName.url(QStringLiteral("/drop")));
        } else if (what == "oversized") {
            const QByteArray block(1024, 'x');
            // Serves one more 1 KiB block than fits in kMaxAPIAnswerBytes; (cap / 1024 + 1) × 1024
            // is always above the cap.
            QVERIFY(OversizedAnswer::serveRepeated(service, QStringLiteral("/drop"), block,
                                                   WJHTTPRequest::kMaxAPIAnswerBytes / block.size() + 1, false));
        } else {
            DevServiceOverride drop;
            drop.path = QStringLiteral("/drop");
            drop.closeConnection = true;
            QVERIFY(service.overrideRoute(drop));
        }
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(sent, delegate);
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->failures, 1);
        // Transfer failures are reported in the "QNetworkReply" domain with the reply's error
        // code.
        QCOMPARE(delegate->error.domain(), QStringLiteral("QNetworkReply"));
        QCOMPARE(delegate->error.code(), code);
        if (what == "oversized")
            QCOMPARE(delegate->error.message(), QStringLiteral("The answer is too large (more than 8 MiB)"));
        QVERIFY(delegate->data.isEmpty());
        QCOMPARE(loader->conn(), WJHTTPClient::TaskId(0));
    }

    void onlyWebAddressesAreSent_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/hostname"));
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
        QTest::newRow("data") << QUrl(QStringLiteral("data:text/plain,hi"));
        QTest::newRow("no host") << QUrl(QStringLiteral("https:///path"));
        QTest::newRow("empty") << QUrl();
    }
    void onlyWebAddressesAreSent()
    {
        QFETCH(QUrl, url);
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(QNetworkRequest(url), delegate);
        // Each of these addresses is rejected inside the call, in the loader's own error domain
        // with code 0, and nothing reaches the service.
        QCOMPARE(delegate->failures, 1); // at once, inside the call
        QCOMPARE(delegate->error.domain(), QString::fromLatin1(WJNetURLLoader::kErrorDomain));
        QCOMPARE(delegate->error.code(), 0);
        QCOMPARE(loader->conn(), WJHTTPClient::TaskId(0));
        QVERIFY(service.requests().isEmpty());
    }

    void monitorFlag_data()
    {
        QTest::addColumn<int>("reachability");
        QTest::addColumn<int>("medium");
        QTest::addColumn<bool>("connected");
        // The monitor counts as connected when the source is Online over any medium, or Local over
        // Wi-Fi. Local over Ethernet and Disconnected do not count.
        QTest::newRow("online over ethernet") << int(QNI::Reachability::Online) << int(QNI::TransportMedium::Ethernet)
                                              << true;
        QTest::newRow("local Wi-Fi only") << int(QNI::Reachability::Local) << int(QNI::TransportMedium::WiFi) << true;
        QTest::newRow("local, not Wi-Fi") << int(QNI::Reachability::Local) << int(QNI::TransportMedium::Ethernet)
                                          << false;
        QTest::newRow("disconnected") << int(QNI::Reachability::Disconnected) << int(QNI::TransportMedium::WiFi)
                                      << false;
    }
    void monitorFlag()
    {
        auto source = std::make_shared<orvio::FakeReachabilitySource>(QNI::Reachability::Disconnected);
        orvio::Reachability::setSharedSource(source);
        // With no monitor alive, hasConnection() reports false.
        QVERIFY(!WJNetworkMonitor::hasConnection()); // no monitor yet
        WJNetworkMonitor monitor;
        QVERIFY(!WJNetworkMonitor::hasConnection());
        QFETCH(int, reachability);
        QFETCH(int, medium);
        QFETCH(bool, connected);
        // The change is checked without waiting, so the fake source's update reaches the monitor
        // at once.
        source->set(QNI::Reachability(reachability), QNI::TransportMedium(medium));
        QCOMPARE(monitor.connected(), connected);
        QCOMPARE(WJNetworkMonitor::hasConnection(), connected);
    }

    void latestMonitorIsShared()
    {
        auto source = std::make_shared<orvio::FakeReachabilitySource>(QNI::Reachability::Online);
        orvio::Reachability::setSharedSource(source);
        auto first = std::make_unique<WJNetworkMonitor>();
        // The new monitor reads the Online source while it is being constructed.
        QVERIFY(WJNetworkMonitor::hasConnection()); // computed at once
        auto second = std::make_unique<WJNetworkMonitor>();
        second->setConnected(false);
        // hasConnection() follows the newest monitor alive, and setConnected overrides what the
        // source reports.
        QVERIFY(!WJNetworkMonitor::hasConnection()); // the newest one answers
        first.reset();
        // Destroying the older monitor leaves the newer one answering.
        QVERIFY(!WJNetworkMonitor::hasConnection());
        second->setConnected(true);
        QVERIFY(WJNetworkMonitor::hasConnection());
        second.reset();
        QVERIFY(!WJNetworkMonitor::hasConnection()); // none left
    }
};

QTEST_MAIN(TstPeripheryNetLoader)
#include "tst_periphery_netloader.moc"
