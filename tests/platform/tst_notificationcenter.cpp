/*
 * Tests NotificationCenter, a name-keyed hub. addObserver registers a handler for a name,
 * optionally tied to an owning QObject and filtered by sender, and returns an id. postNotification
 * calls the matching handlers synchronously on the posting thread, in registration order. A
 * registration is removed by id, by observer, by observer and name, or when its observer QObject
 * is destroyed. The delivery cases fix what happens when a handler removes, deletes, adds or posts
 * during a post. Each case builds its own center, so no state is shared between cases.
 */
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>

using orvio::Notification;
using orvio::NotificationCenter;

namespace {
// Only the addresses of these two ints are used, as two distinct sender identities.
int senderA = 1;
int senderB = 2;
} // namespace

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void deliversInRegistrationOrderToMatchingNames();
    void senderFilter_data();
    void senderFilter();
    void passesSenderAndUserInfo();
    void removal_data();
    void removal();
    void destroyedObserverIsRemoved();
    void observerRemovedDuringDeliveryIsNotCalled();
    void observerDeletedDuringDeliveryIsNotCalled();
    void observerAddedDuringDeliveryWaitsForNextPost();
    void handlerMayPostReentrantly();
    void emptyHandlerRegistersNothing();
    void deliversOnPostingThread();
};

void TestNotificationCenter::deliversInRegistrationOrderToMatchingNames()
{
    NotificationCenter center;
    QObject a, b;
    QStringList calls;
    // Calls follow registration order, not grouping by observer: b's two handlers are split by
    // a's.
    center.addObserver(&b, "N", nullptr, [&](const Notification &) { calls << "b1"; });
    center.addObserver(&a, "N", nullptr, [&](const Notification &) { calls << "a"; });
    // Registered for another name, so it must not be called when "N" is posted.
    center.addObserver(&a, "Other", nullptr, [&](const Notification &) { calls << "other"; });
    center.addObserver(&b, "N", nullptr, [&](const Notification &) { calls << "b2"; });
    // A null observer is accepted. Such a handler has no owning object to be removed with.
    center.addObserver(nullptr, "N", nullptr, [&](const Notification &) { calls << "free"; });

    center.postNotification("N");
    QCOMPARE(calls, QStringList({"b1", "a", "b2", "free"}));

    calls.clear();
    center.postNotification("n"); // names are case-sensitive
    center.postNotification("Nobody");
    QVERIFY(calls.isEmpty());
}

void TestNotificationCenter::senderFilter_data()
{
    QTest::addColumn<const void *>("filter");
    QTest::addColumn<const void *>("sender");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("no filter, no sender") << (const void *)nullptr << (const void *)nullptr << true;
    // A null filter accepts posts from any sender.
    QTest::newRow("no filter, any sender") << (const void *)nullptr << (const void *)&senderA << true;
    QTest::newRow("filter matches") << (const void *)&senderA << (const void *)&senderA << true;
    QTest::newRow("filter, other sender") << (const void *)&senderA << (const void *)&senderB << false;
    // A filter passes only posts from that exact sender, and a post without a sender does not
    // match a non-null filter.
    QTest::newRow("filter, no sender") << (const void *)&senderA << (const void *)nullptr << false;
}

void TestNotificationCenter::senderFilter()
{
    QFETCH(const void *, filter);
    QFETCH(const void *, sender);
    QFETCH(bool, delivered);

    NotificationCenter center;
    QObject observer;
    int calls = 0;
    center.addObserver(&observer, "N", filter, [&](const Notification &) { ++calls; });
    center.postNotification("N", sender);
    QCOMPARE(calls, delivered ? 1 : 0);
}

void TestNotificationCenter::passesSenderAndUserInfo()
{
    NotificationCenter center;
    Notification seen;
    center.addObserver(nullptr, "NOTIFICATION_NETWORK_STATUS_CHANGED", nullptr,
                       [&](const Notification &n) { seen = n; });
    // The userInfo map reaches the handler unchanged, together with the name and the sender
    // pointer.
    center.postNotification("NOTIFICATION_NETWORK_STATUS_CHANGED", &senderA,
                            {{"connected", true}});
    QCOMPARE(seen.name, QString("NOTIFICATION_NETWORK_STATUS_CHANGED"));
    QCOMPARE(seen.sender, (const void *)&senderA);
    QCOMPARE(seen.userInfo, QVariantMap({{"connected", true}}));
}

void TestNotificationCenter::removal_data()
{
    // Registrations: a/"N" (1), a/"M" (2), b/"N" (3). Which survive each removal.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("remaining");

    // Removing registration 1 by its id leaves a's "M" handler in place.
    QTest::newRow("by id") << "id" << QStringList({"aM", "bN"});
    QTest::newRow("all of an observer") << "observer" << QStringList({"bN"});
    // Observer plus name removes only a/"N". The next row shows that an unknown name removes
    // nothing.
    QTest::newRow("observer and name") << "observer+name" << QStringList({"aM", "bN"});
    QTest::newRow("observer and unknown name") << "observer+unknown" << QStringList({"aN", "aM", "bN"});
    // An id that was never issued is ignored.
    QTest::newRow("unknown id") << "unknown id" << QStringList({"aN", "aM", "bN"});
}

void TestNotificationCenter::removal()
{
    QFETCH(QString, how);
    QFETCH(QStringList, remaining);

    NotificationCenter center;
    QObject a, b;
    QStringList calls;
    const auto first = center.addObserver(&a, "N", nullptr, [&](const Notification &) { calls << "aN"; });
    center.addObserver(&a, "M", nullptr, [&](const Notification &) { calls << "aM"; });
    center.addObserver(&b, "N", nullptr, [&](const Notification &) { calls << "bN"; });

    if (how == "id")
        center.removeObserver(first);
    else if (how == "observer")
        center.removeObserver(&a);
    else if (how == "observer+name")
        center.removeObserver(&a, "N");
    else if (how == "observer+unknown")
        center.removeObserver(&a, "X");
    else
        center.removeObserver(NotificationCenter::ObserverId(9999));

    center.postNotification("N");
    center.postNotification("M");
    // Both lists are sorted, so the check looks only at which handlers survived, not the order
    // they ran in.
    calls.sort();
    remaining.sort();
    QCOMPARE(calls, remaining);
    // observerCount counts registrations, not observers: there are three before any removal.
    QCOMPARE(center.observerCount(), remaining.size());
}

void TestNotificationCenter::destroyedObserverIsRemoved()
{
    NotificationCenter center;
    int calls = 0;
    auto observer = std::make_unique<QObject>();
    center.addObserver(observer.get(), "N", nullptr, [&](const Notification &) { ++calls; });
    center.addObserver(observer.get(), "M", nullptr, [&](const Notification &) { ++calls; });
    // Destroying the QObject drops both of its registrations before anything is posted.
    observer.reset();

    QCOMPARE(center.observerCount(), 0);
    center.postNotification("N");
    center.postNotification("M");
    QCOMPARE(calls, 0);

    // A new object, possibly at the same address, starts with no registrations.
    QObject fresh;
    center.addObserver(&fresh, "N", nullptr, [&](const Notification &) { ++calls; });
    center.postNotification("N");
    QCOMPARE(calls, 1);
}

void TestNotificationCenter::observerRemovedDuringDeliveryIsNotCalled()
{
    NotificationCenter center;
    QObject first, second, third;
    QStringList calls;
    center.addObserver(&first, "N", nullptr, [&](const Notification &) {
        calls << "first";
        // Removing an observer that comes later stops it from being called in this same post.
        center.removeObserver(&second);
    });
    center.addObserver(&second, "N", nullptr, [&](const Notification &) { calls << "second"; });
    center.addObserver(&third, "N", nullptr, [&](const Notification &) {
        calls << "third";
        center.removeObserver(&third); // removing itself while running
    });

    center.postNotification("N");
    // "second" is skipped. "third" has already run by the time it removes itself, so it is
    // recorded.
    QCOMPARE(calls, QStringList({"first", "third"}));
    calls.clear();
    center.postNotification("N");
    // Both removals last, so on the next post only "first" remains.
    QCOMPARE(calls, QStringList({"first"}));
}

void TestNotificationCenter::observerDeletedDuringDeliveryIsNotCalled()
{
    NotificationCenter center;
    QObject killer;
    auto *victim = new QObject;
    QStringList calls;
    center.addObserver(&killer, "N", nullptr, [&](const Notification &) {
        calls << "killer";
        // Deleting the victim's QObject during delivery removes its registration at once, so its
        // handler is skipped in this post.
        delete victim;
    });
    center.addObserver(victim, "N", nullptr, [&](const Notification &) { calls << "victim"; });

    center.postNotification("N");
    QCOMPARE(calls, QStringList({"killer"}));
    // Only the killer's registration is left.
    QCOMPARE(center.observerCount(), 1);
}

void TestNotificationCenter::observerAddedDuringDeliveryWaitsForNextPost()
{
    NotificationCenter center;
    QObject observer, late;
    QStringList calls;
    bool added = false;
    center.addObserver(&observer, "N", nullptr, [&](const Notification &) {
        calls << "observer";
        if (!added) {
            added = true;
            // The flag makes this add happen once. The new handler is not called by the post in
            // progress, only from the next one.
            center.addObserver(&late, "N", nullptr, [&](const Notification &) { calls << "late"; });
        }
    });

    center.postNotification("N");
    QCOMPARE(calls, QStringList({"observer"}));
    calls.clear();
    center.postNotification("N");
    QCOMPARE(calls, QStringList({"observer", "late"}));
}

void TestNotificationCenter::handlerMayPostReentrantly()
{
    NotificationCenter center;
    QStringList calls;
    center.addObserver(nullptr, "outer", nullptr, [&](const Notification &) {
        calls << "outer";
        // A nested post runs to completion inside the outer handler, so "inner" is recorded
        // straight after "outer".
        center.postNotification("inner");
    });
    center.addObserver(nullptr, "inner", nullptr, [&](const Notification &) { calls << "inner"; });
    center.postNotification("outer");
    QCOMPARE(calls, QStringList({"outer", "inner"}));
}

void TestNotificationCenter::emptyHandlerRegistersNothing()
{
    NotificationCenter center;
    QObject observer;
    // An empty std::function registers nothing, and addObserver returns id 0.
    QCOMPARE(center.addObserver(&observer, "N", nullptr, {}), NotificationCenter::ObserverId(0));
    QCOMPARE(center.observerCount(), 0);
}

void TestNotificationCenter::deliversOnPostingThread()
{
    NotificationCenter center;
    QObject observer;
    QThread *deliveredOn = nullptr;
    center.addObserver(&observer, "N", nullptr,
                       [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    // The post comes from a worker thread while the observer belongs to the main thread.
    std::unique_ptr<QThread> worker(QThread::create([&] { center.postNotification("N"); }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // The handler ran on the worker: delivery is a direct call on the posting thread, with no
    // switch to the observer's thread.
    QCOMPARE(deliveredOn, worker.get());
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
