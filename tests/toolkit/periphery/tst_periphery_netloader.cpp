// The connection loader against the stand-in service over HTTPS (bytes,
// redirects, HTTP errors, cancel, refused and untrusted connections, other
// schemes) and the network monitor on a fake reachability source.

#include "platform/Reachability.h"
#include "platform/services/testing/FakeReachabilitySource.h"
#include "tests/support/DevService.h"
#include "toolkit/periphery/WJNetURLLoader.h"
#include "toolkit/periphery/WJNetworkMonitor.h"

#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTest>

namespace {

// Records what a loader reported.
class RecordingDelegate : public WJNetURLLoaderDelegate
{
public:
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
    DevService service;

    QNetworkRequest request(const QString &path) const { return QNetworkRequest(service.url(path)); }

private slots:
    void init() { QVERIFY(service.start()); }
    void cleanup()
    {
        service.stop();
        orvio::Reachability::setSharedSource(nullptr);
    }

    void deliversTheBytesAndLivesUntilTheEnd()
    {
        QVERIFY(service.overrideRoute(QStringLiteral("/plain"), 200, "hello bytes", QStringLiteral("GET")));
        auto delegate = std::make_shared<RecordingDelegate>();
        std::weak_ptr<WJNetURLLoader> watched;
        {
            auto loader = WJNetURLLoader::loadDataFromURL(request("/plain"), delegate);
            loader->setTag(7);
            QVERIFY(loader->conn());
            watched = loader;
        } // the caller lets go: the running load keeps it
        QVERIFY(!watched.expired());
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->completions, 1);
        QCOMPARE(delegate->data, QByteArray("hello bytes"));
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
        QCOMPARE(loader->conn(), nullptr);
    }

    void onlyTheLastResponsesBytesAreDelivered()
    {
        DevServiceOverride moved = DevServiceOverride::answer(QStringLiteral("/old"), 302, "stale bytes");
        moved.contentType = QStringLiteral("text/plain");
        moved.headers.insert(QStringLiteral("Location"), QStringLiteral("/new"));
        QVERIFY(service.overrideRoute(moved));
        QVERIFY(service.overrideRoute(QStringLiteral("/new"), 200, "fresh"));
        auto delegate = std::make_shared<RecordingDelegate>();
        auto loader = WJNetURLLoader::loadDataFromURL(request("/old"), delegate);
        QTRY_COMPARE(delegate->calls(), 1);
        QCOMPARE(delegate->data, QByteArray("fresh"));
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
        QCOMPARE(loader->conn(), nullptr);
        QVERIFY(loader->receiveData().isEmpty());

        // A later load on the same road completes; the cancelled one stays silent.
        QVERIFY(service.overrideRoute(QStringLiteral("/after"), 200, "after"));
        auto other = std::make_shared<RecordingDelegate>();
        auto second = WJNetURLLoader::loadDataFromURL(request("/after"), other);
        QTRY_COMPARE(other->calls(), 1);
        QCOMPARE(delegate->calls(), 0);
    }

    void transferFailuresKeepNoBytes_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("code");
        QTest::newRow("connection refused") << "refused" << int(QNetworkReply::ConnectionRefusedError);
        QTest::newRow("certificate not trusted") << "untrusted" << int(QNetworkReply::SslHandshakeFailedError);
        QTest::newRow("connection dropped") << "dropped" << int(QNetworkReply::RemoteHostClosedError);
    }
    void transferFailuresKeepNoBytes()
    {
        QFETCH(QString, what);
        QFETCH(int, code);
        QNetworkRequest sent = request("/drop");
        if (what == "refused") {
            sent.setUrl(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(DevService::closedPort())));
        } else if (what == "untrusted") {
            // Only the system's authorities: the stand-in's throw-away CA is not among them.
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(QSslConfiguration::systemCaCertificates());
            sent.setSslConfiguration(tls);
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
        QCOMPARE(delegate->error.domain(), QStringLiteral("QNetworkReply"));
        QCOMPARE(delegate->error.code(), code);
        QVERIFY(delegate->data.isEmpty());
        QCOMPARE(loader->conn(), nullptr);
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
        QCOMPARE(delegate->failures, 1); // at once, inside the call
        QCOMPARE(delegate->error.domain(), QString::fromLatin1(WJNetURLLoader::kErrorDomain));
        QCOMPARE(delegate->error.code(), 0);
        QCOMPARE(loader->conn(), nullptr);
        QVERIFY(service.requests().isEmpty());
    }

    void monitorFlag_data()
    {
        QTest::addColumn<int>("reachability");
        QTest::addColumn<int>("medium");
        QTest::addColumn<bool>("connected");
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
        QVERIFY(!WJNetworkMonitor::hasConnection()); // no monitor yet
        WJNetworkMonitor monitor;
        QVERIFY(!WJNetworkMonitor::hasConnection());
        QFETCH(int, reachability);
        QFETCH(int, medium);
        QFETCH(bool, connected);
        source->set(QNI::Reachability(reachability), QNI::TransportMedium(medium));
        QCOMPARE(monitor.connected(), connected);
        QCOMPARE(WJNetworkMonitor::hasConnection(), connected);
    }

    void latestMonitorIsShared()
    {
        auto source = std::make_shared<orvio::FakeReachabilitySource>(QNI::Reachability::Online);
        orvio::Reachability::setSharedSource(source);
        auto first = std::make_unique<WJNetworkMonitor>();
        QVERIFY(WJNetworkMonitor::hasConnection()); // computed at once
        auto second = std::make_unique<WJNetworkMonitor>();
        second->setConnected(false);
        QVERIFY(!WJNetworkMonitor::hasConnection()); // the newest one answers
        first.reset();
        QVERIFY(!WJNetworkMonitor::hasConnection());
        second->setConnected(true);
        QVERIFY(WJNetworkMonitor::hasConnection());
        second.reset();
        QVERIFY(!WJNetworkMonitor::hasConnection()); // none left
    }
};

QTEST_MAIN(TstPeripheryNetLoader)
#include "tst_periphery_netloader.moc"
