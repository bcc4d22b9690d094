/*
 * Tests MainQueue, which runs callbacks on the main thread. async queues a call at once; after
 * schedules one after a delay in seconds and returns a DelayedCall handle that can report and
 * cancel it. In virtual time, switched on by init, delayed calls fire only as advanceTime moves
 * the clock: in due order, with ties kept in scheduling order. cleanup drains everything and
 * asserts nothing is left before returning to real time. Some cases switch to real time to check
 * the timer path and that a remaining delay survives the switch.
 */
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using orvio::DelayedCall;
using orvio::MainQueue;

// Delayed calls are checked in virtual time: the test moves the clock, nothing
// waits on the wall clock. Only the "due at once" rules run on the real loop.
class TestMainQueue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firesInDueOrder_data();
    void firesInDueOrder();
    void firesOnlyWhenDue();
    void cancel();
    void callsScheduledWhileAdvancingRunInTheSameAdvance();
    void zeroDelayRunsLaterAfterQueuedWork();
    void zeroDelayAlsoRunsInRealTime();
    void realTimeTimerKeepsDueOrderAndCancels();
    void asyncFromWorkerRunsOnMainThread();
    void afterFromWorkerRunsOnMainThread();
    void switchingTimeKeepsRemainingDelay();
};

void TestMainQueue::init()
{
    MainQueue::setVirtualTime(true);
}

void TestMainQueue::cleanup()
{
    // Leave no call behind for the next case.
    MainQueue::advanceTime(1e7);
    // The 1e7-second advance above passes every delay these cases use, the hour-long one included.
    // processEvents then runs async and zero-delay calls, which wait for the loop, not the clock.
    QCoreApplication::processEvents();
    QCOMPARE(MainQueue::pendingCount(), 0);
    MainQueue::setVirtualTime(false);
}

void TestMainQueue::firesInDueOrder_data()
{
    // Delays in scheduling order; the expected order of the calls by index.
    QTest::addColumn<QList<double>>("delays");
    QTest::addColumn<QList<int>>("order");

    // Calls scheduled 3, 2 and 1 seconds out fire in the reverse of their scheduling order.
    QTest::newRow("reverse") << QList<double>{3, 2, 1} << QList<int>{2, 1, 0};
    QTest::newRow("equal due times keep scheduling order")
        << QList<double>{1, 1, 1} << QList<int>{0, 1, 2};
    // The delays 0.5, 0.2, 0.5, 0.2, 1.5 give due times 0.2 for calls 1 and 3 (in that order), 0.5
    // for calls 0 and 2, then 1.5 for call 4.
    QTest::newRow("mixed") << QList<double>{0.5, 0.2, 0.5, 0.2, 1.5} << QList<int>{1, 3, 0, 2, 4};
    // A negative delay fires no later than a zero one, and both come before the 0.1 call.
    QTest::newRow("zero and negative come first")
        << QList<double>{0.1, -3, 0} << QList<int>{1, 2, 0};
    // Due times only a tenth of a millisecond apart are still told apart and ordered.
    QTest::newRow("sub-millisecond apart") << QList<double>{0.0002, 0.0001} << QList<int>{1, 0};
}

void TestMainQueue::firesInDueOrder()
{
    QFETCH(QList<double>, delays);
    QFETCH(QList<int>, order);

    QList<int> fired;
    for (int i = 0; i < delays.size(); ++i)
        MainQueue::after(delays[i], [&fired, i] { fired << i; });
    // Ten seconds covers every delay in the table. advanceTime runs the due calls itself, with no
    // processEvents.
    MainQueue::advanceTime(10);
    QCOMPARE(fired, order);
}

void TestMainQueue::firesOnlyWhenDue()
{
    int fired = 0;
    const DelayedCall call = MainQueue::after(0.3, [&] { ++fired; });
    QVERIFY(call.isPending());

    MainQueue::advanceTime(0.2);
    // Only 0.2 of 0.3 seconds have passed in virtual time, so even running the event loop must not
    // fire the call.
    QCoreApplication::processEvents();
    QCOMPARE(fired, 0);
    QVERIFY(call.isPending());

    // 0.2 plus 0.1 reaches the due time of 0.3, and the call fires within this advance.
    MainQueue::advanceTime(0.1);
    QCOMPARE(fired, 1);
    QVERIFY(!call.isPending());
    // A call that has fired never fires again, however far the clock moves.
    MainQueue::advanceTime(10);
    QCOMPARE(fired, 1);
}

void TestMainQueue::cancel()
{
    QStringList fired;
    DelayedCall a = MainQueue::after(1, [&] { fired << "a"; });
    DelayedCall b = MainQueue::after(1, [&] { fired << "b"; });
    // Copies of a DelayedCall refer to the same scheduled call, so cancelling the copy also makes
    // b non-pending.
    DelayedCall copyOfB = b;
    DelayedCall c = MainQueue::after(2, [&] {
        fired << "c";
    });
    // A call may cancel a later one while the batch runs.
    MainQueue::after(1.5, [&] { c.cancel(); });

    copyOfB.cancel();
    QVERIFY(!b.isPending());
    b.cancel(); // twice: no effect
    // At 1 second a fires, and at 1.5 the canceller removes c, so nothing is left for 2 seconds.
    // Only "a" is recorded.
    MainQueue::advanceTime(3);
    QCOMPARE(fired, QStringList({"a"}));
    QVERIFY(!c.isPending());

    a.cancel(); // after it ran: no effect
    // A default-constructed DelayedCall refers to no call: it reports not pending, and cancel does
    // nothing.
    DelayedCall none;
    QVERIFY(!none.isPending());
    none.cancel();
}

void TestMainQueue::callsScheduledWhileAdvancingRunInTheSameAdvance()
{
    QStringList fired;
    DelayedCall tooLate;
    MainQueue::after(1, [&] {
        fired << "first";
        MainQueue::after(0.5, [&] { fired << "nested"; });
        tooLate = MainQueue::after(5, [&] { fired << "too late"; });
    });
    MainQueue::after(1.2, [&] { fired << "second"; });

    // Due times: "first" at 1, "second" at 1.2, and "nested" at 1 + 0.5 = 1.5. All fall within 2,
    // so "nested" runs in this advance, after "second". "too late" is due at 6 and stays pending.
    MainQueue::advanceTime(2);
    QCOMPARE(fired, QStringList({"first", "second", "nested"}));
    QCOMPARE(MainQueue::pendingCount(), 1);
    QVERIFY(tooLate.isPending());
    tooLate.cancel();
    // Cancelling removes the call from the pending count at once, not when its time would have
    // come.
    QCOMPARE(MainQueue::pendingCount(), 0);
}

void TestMainQueue::zeroDelayRunsLaterAfterQueuedWork()
{
    QStringList fired;
    MainQueue::async([&] { fired << "queued before"; });
    MainQueue::after(0, [&] { fired << "zero"; });
    MainQueue::async([&] { fired << "queued after"; });
    MainQueue::after(0, [&] { fired << "zero again"; });
    // Even with no delay, neither after nor async calls its function before returning.
    QVERIFY(fired.isEmpty()); // never before returning

    QTRY_COMPARE(fired.size(), 4);
    // Zero-delay calls run interleaved with async work, in the order both were made.
    QCOMPARE(fired, QStringList({"queued before", "zero", "queued after", "zero again"}));
}

void TestMainQueue::zeroDelayAlsoRunsInRealTime()
{
    MainQueue::setVirtualTime(false);
    QStringList fired;
    MainQueue::after(0, [&] { fired << "zero"; });
    MainQueue::async([&] { fired << "queued after"; });
    QVERIFY(fired.isEmpty());
    // In real time too, a zero-delay call runs before async work queued after it.
    QTRY_COMPARE(fired, QStringList({"zero", "queued after"}));
    MainQueue::setVirtualTime(true);
}

void TestMainQueue::realTimeTimerKeepsDueOrderAndCancels()
{
    // The timer path of real time: only the order is checked, not how long it took.
    MainQueue::setVirtualTime(false);
    QStringList fired;
    MainQueue::after(0.03, [&] { fired << "third"; });
    DelayedCall cancelled = MainQueue::after(0.02, [&] { fired << "cancelled"; });
    MainQueue::after(0.01, [&] { fired << "first"; });
    MainQueue::after(0.01, [&] { fired << "second"; });
    cancelled.cancel();
    // Only the order is checked. The two 0.01 calls keep their scheduling order, and the cancelled
    // 0.02 call never appears.
    QTRY_COMPARE(fired, QStringList({"first", "second", "third"}));
    QCOMPARE(MainQueue::pendingCount(), 0);
    MainQueue::setVirtualTime(true);
}

void TestMainQueue::asyncFromWorkerRunsOnMainThread()
{
    QThread *ranOn = nullptr;
    bool mainThreadSeen = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Queued from a worker thread, yet the callback must run on the application's thread,
        // where isMainThread is true.
        MainQueue::async([&] {
            ranOn = QThread::currentThread();
            mainThreadSeen = MainQueue::isMainThread();
        });
    }));
    worker->start();
    // The worker only queues the call and has finished before the callback runs. QTRY_COMPARE
    // below waits for the callback on the main loop.
    QVERIFY(worker->wait(5000));
    QVERIFY(MainQueue::isMainThread());
    QTRY_COMPARE(ranOn, qApp->thread());
    QVERIFY(mainThreadSeen);
}

void TestMainQueue::afterFromWorkerRunsOnMainThread()
{
    QThread *ranOn = nullptr;
    DelayedCall call;
    // A plain thread, joined: the thread sanitizer sees the join (QThread::wait's is inside Qt).
    std::thread worker([&] { call = MainQueue::after(2, [&] { ranOn = QThread::currentThread(); }); });
    worker.join();
    QVERIFY(call.isPending());
    // In virtual time the call fires inside advanceTime, on the main thread the test runs on.
    MainQueue::advanceTime(2);
    QCOMPARE(ranOn, qApp->thread());
}

void TestMainQueue::switchingTimeKeepsRemainingDelay()
{
    int fired = 0;
    MainQueue::after(3600, [&] { ++fired; });
    MainQueue::advanceTime(1000);
    // 1000 of 3600 seconds have passed in virtual time. Switching to real time must keep the
    // remaining 2600 seconds instead of treating the call as overdue.
    MainQueue::setVirtualTime(false); // an hour-long call must not fire now
    QCoreApplication::processEvents();
    MainQueue::setVirtualTime(true);
    // 1000 + 2599 = 3599, one second short of the due time. The next advance of 2 passes 3600.
    MainQueue::advanceTime(2599);
    QCOMPARE(fired, 0);
    MainQueue::advanceTime(2);
    QCOMPARE(fired, 1);
}

QTEST_GUILESS_MAIN(TestMainQueue)
#include "tst_mainqueue.moc"
