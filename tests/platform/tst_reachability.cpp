/*
 * Checks that a Reachability monitor turns the shared source's reachability and transport medium
 * into a NetworkStatus. It also checks that the monitor posts a change notification on the default
 * NotificationCenter only while its notifier runs, and only when the status really changes. init
 * installs a source the test controls as the shared one and subscribes to the change notification,
 * recording each sender in m_senders. cleanup unsubscribes and clears the shared source, so every
 * case starts online with no recorded senders. The last case clears the shared source to try the
 * system-backed one.
 */
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/services/testing/FakeReachabilitySource.h"

#include <QTest>

using namespace orvio;
using Net = QNetworkInformation;

// Registering both enums lets them serve as QTest data columns.
Q_DECLARE_METATYPE(orvio::NetworkStatus)
Q_DECLARE_METATYPE(orvio::Reachability::Target)

// Reachability monitors over a fake source that the test flips, and one look
// at the system source.
class TestReachability : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusFollowsTheNetworkInformation_data();
    void statusFollowsTheNetworkInformation();
    void postsOnEachChangeAndNotOnARepeat();
    void nothingIsPostedBeforeStartOrAfterStop();
    void senderIsKnownWhileTheMonitorLives();
    void systemSourceAnswersWithOrWithoutABackend();

private:
    // Senders of every reachability notification seen in the current case, in arrival order; cases
    // compare them with monitor addresses.
    QList<const void *> m_senders;
    // Kept so a case can flip reachability after its monitors exist; the same object is installed
    // as the shared source.
    std::shared_ptr<FakeReachabilitySource> m_source;
};

void TestReachability::init()
{
    m_senders.clear();
    // Each case starts Online, so the first change a case makes is a real change.
    m_source = std::make_shared<FakeReachabilitySource>(Net::Reachability::Online);
    Reachability::setSharedSource(m_source);
    // Subscribed before any monitor exists, so nothing a case triggers can be missed.
    NotificationCenter::defaultCenter().addObserver(
        this, kWJNetworkReachabilityChangedNotification, nullptr,
        [this](const Notification &notification) { m_senders.append(notification.sender); });
}

void TestReachability::cleanup()
{
    // Unsubscribes so the lambda that captures this stops being called once the case ends.
    NotificationCenter::defaultCenter().removeObserver(this);
    Reachability::setSharedSource(nullptr);
}

void TestReachability::statusFollowsTheNetworkInformation_data()
{
    QTest::addColumn<Reachability::Target>("target");
    QTest::addColumn<Net::Reachability>("reachability");
    QTest::addColumn<Net::TransportMedium>("medium");
    QTest::addColumn<NetworkStatus>("status");

    // For the internet target, Online maps by medium: Cellular gives WWAN and Ethernet gives the
    // WiFi status. Local and Site count as not reachable.
    const auto internet = Reachability::Target::InternetConnection;
    const auto wifi = Reachability::Target::LocalWiFi;
    QTest::newRow("online over ethernet")
        << internet << Net::Reachability::Online << Net::TransportMedium::Ethernet
        << NetworkStatus::ReachableViaWiFi;
    QTest::newRow("online over cellular")
        << internet << Net::Reachability::Online << Net::TransportMedium::Cellular
        << NetworkStatus::ReachableViaWWAN;
    QTest::newRow("local network only")
        << internet << Net::Reachability::Local << Net::TransportMedium::WiFi << NetworkStatus::NotReachable;
    QTest::newRow("site network only")
        << internet << Net::Reachability::Site << Net::TransportMedium::WiFi << NetworkStatus::NotReachable;
    QTest::newRow("disconnected") << internet << Net::Reachability::Disconnected
                                  << Net::TransportMedium::Unknown << NetworkStatus::NotReachable;
    // An undetermined state is treated as reachable, like the no-backend case further down.
    QTest::newRow("unknown counts as reachable")
        << internet << Net::Reachability::Unknown << Net::TransportMedium::Unknown
        << NetworkStatus::ReachableViaWiFi;
    // A host-name target follows the same mapping as the internet target.
    QTest::newRow("host follows the internet")
        << Reachability::Target::HostName << Net::Reachability::Online << Net::TransportMedium::Ethernet
        << NetworkStatus::ReachableViaWiFi;
    // For LocalWiFi the medium decides: local reachability over WiFi is enough, while online over
    // Ethernet is not.
    QTest::newRow("wifi: local over wifi")
        << wifi << Net::Reachability::Local << Net::TransportMedium::WiFi << NetworkStatus::ReachableViaWiFi;
    QTest::newRow("wifi: online over ethernet")
        << wifi << Net::Reachability::Online << Net::TransportMedium::Ethernet << NetworkStatus::NotReachable;
    QTest::newRow("wifi: disconnected") << wifi << Net::Reachability::Disconnected
                                        << Net::TransportMedium::WiFi << NetworkStatus::NotReachable;
}

void TestReachability::statusFollowsTheNetworkInformation()
{
    QFETCH(Reachability::Target, target);
    QFETCH(Net::Reachability, reachability);
    QFETCH(Net::TransportMedium, medium);
    QFETCH(NetworkStatus, status);

    // The state is set before the monitor is built, so the status comes from the initial read, not
    // from a change.
    m_source->set(reachability, medium);
    Reachability monitor(target, m_source);
    QCOMPARE(monitor.currentReachabilityStatus(), status);
    // isReachable must agree with the status, so it is true for either reachable kind.
    QCOMPARE(monitor.isReachable(), status != NetworkStatus::NotReachable);
}

void TestReachability::postsOnEachChangeAndNotOnARepeat()
{
    const std::unique_ptr<Reachability> monitor = Reachability::reachabilityForInternetConnection();
    QVERIFY(monitor->startNotifier());
    // The notifier does not post the current state when it starts.
    QVERIFY(m_senders.isEmpty()); // starting reports nothing by itself

    m_source->set(Net::Reachability::Disconnected);
    // The sender is the monitor's own address, which fromNotificationSender maps back to the
    // monitor.
    QCOMPARE(m_senders, QList<const void *>({monitor.get()}));
    QCOMPARE(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);

    // Disconnected again, then Local, both leave the status NotReachable, so neither posts.
    m_source->set(Net::Reachability::Disconnected); // the same state again
    m_source->set(Net::Reachability::Local);        // still not reachable for the internet
    QCOMPARE(m_senders.size(), 1);

    m_source->set(Net::Reachability::Online);
    QCOMPARE(m_senders.size(), 2);
    // Moving between reachable kinds (the WiFi status to WWAN) is a change, even though
    // isReachable stays true.
    m_source->set(Net::Reachability::Online, Net::TransportMedium::Cellular); // another reachable kind
    QCOMPARE(m_senders.size(), 3);
    QCOMPARE(monitor->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
}

void TestReachability::nothingIsPostedBeforeStartOrAfterStop()
{
    Reachability monitor(Reachability::Target::InternetConnection, m_source);
    // A change made before startNotifier posts nothing.
    m_source->set(Net::Reachability::Disconnected);
    QVERIFY(monitor.startNotifier());
    // A second start must not subscribe twice; the single post after going Online shows only one
    // delivery.
    QVERIFY(monitor.startNotifier()); // a second start adds no second delivery
    m_source->set(Net::Reachability::Online);
    QCOMPARE(m_senders.size(), 1);

    // After stopNotifier, source changes no longer post.
    monitor.stopNotifier();
    QVERIFY(!monitor.isNotifierRunning());
    m_source->set(Net::Reachability::Disconnected);
    QCOMPARE(m_senders.size(), 1);
}

void TestReachability::senderIsKnownWhileTheMonitorLives()
{
    // Held as an untyped pointer so it can still be passed, never dereferenced, after the monitor
    // is destroyed.
    const void *sender = nullptr;
    {
        Reachability monitor(Reachability::Target::InternetConnection, m_source);
        sender = &monitor;
        QCOMPARE(Reachability::fromNotificationSender(sender), &monitor);
        // Pointers that were never monitors, null included, map to nullptr.
        QCOMPARE(Reachability::fromNotificationSender(this), nullptr);
        QCOMPARE(Reachability::fromNotificationSender(nullptr), nullptr);
    }
    // Once the monitor leaves scope its address is no longer known, so a stale sender never comes
    // back as a dangling monitor.
    QCOMPARE(Reachability::fromNotificationSender(sender), nullptr);
}

void TestReachability::systemSourceAnswersWithOrWithoutABackend()
{
    // Clears the source installed by init, so the monitor falls back to the system source.
    Reachability::setSharedSource(nullptr);
    const std::unique_ptr<Reachability> monitor = Reachability::reachabilityForInternetConnection();
    QVERIFY(monitor->startNotifier());
    // Whether a network-information backend loads depends on the machine, so both outcomes are
    // accepted.
    if (!QNetworkInformation::instance()) {
        // No backend: the network is taken as reachable.
        QCOMPARE(monitor->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
    } else {
        QVERIFY(QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability));
    }
    // Two calls must give the same object: the system source is created once and then reused.
    QCOMPARE(Reachability::sharedSource(), Reachability::sharedSource()); // made once
}

QTEST_GUILESS_MAIN(TestReachability)
#include "tst_reachability.moc"
