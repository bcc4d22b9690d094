// The image accessor against the stand-in service over HTTPS: view-mode loads
// that a newer call on the same view overrides, the queue that loads one
// address at a time, answers from its table, and every failure it announces.
// (The activity and blocker overlays are tested with the view factory.)

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "tests/support/DevService.h"
#include "toolkit/periphery/WJBlockingDownload.h"
#include "toolkit/periphery/WJImageAccessor.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QLabel>
#include <QTest>
#include <QThreadPool>

namespace {

// One notification as heard: `success` records whether it came under the success name or the
// failed name, and the accessors read its userInfo by key.
struct Announcement
{
    bool success = false;
    QVariantMap userInfo;

    QString imagePath() const { return userInfo.value(QStringLiteral("imagePath")).toString(); }
    QImage image() const { return userInfo.value(QStringLiteral("image")).value<QImage>(); }
    WJError error() const { return userInfo.value(QStringLiteral("error")).value<WJError>(); }
    // Present only for code 103 in failuresAreAnnounced.
    WJError additional() const { return userInfo.value(QStringLiteral("aditionalError")).value<WJError>(); }
};

// Lets every download of the accessor end and its result reach the GUI thread.
void drainLoads()
{
    // Waits up to 15 s for the accessor's pool. A failed QVERIFY returns only from this helper.
    // The second pass of posted events catches those posted while the first pass ran.
    QVERIFY(WJImageAccessor::pool().waitForDone(15000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TstPeripheryAccessor : public QObject
{
    Q_OBJECT

private:
    // Started in init() and stopped in cleanup(), so each test gets a fresh service.
    DevService service;
    QObject observer;
    // Filled by the observers that initTestCase() registers, in the order the notifications
    // arrive.
    QList<Announcement> heard;
    // A shared instance whose image table and queue outlive each test, hence the freeUpMemory() in
    // init().
    WJImageAccessor &accessor = WJImageAccessor::sharedInstance();

    // For ("first", 3) this gives /test-images/first.png?w=3&h=4. The tests read the w value back
    // as the loaded image's width.
    QString address(const QString &name, int width)
    {
        return service.url(QStringLiteral("/test-images/%1.png?w=%2&h=4").arg(name).arg(width)).toString();
    }

    // The override path carries no query, so every width of `name` is delayed.
    void delay(const QString &name, int ms)
    {
        DevServiceOverride slow;
        slow.path = QStringLiteral("/test-images/%1.png").arg(name);
        slow.delayMs = ms;
        QVERIFY(service.overrideRoute(slow));
    }

private slots:
    // A duration scale of 0 makes fades end at once. The observers are registered once for the
    // whole run, and every notification must come with a null sender.
    void initTestCase()
    {
        WJAnimationTiming::setDurationScale(0);
        auto &centre = orvio::NotificationCenter::defaultCenter();
        for (const char *name : {WJImageAccessor::kSuccessNotification, WJImageAccessor::kFailedNotification}) {
            const bool success = name == WJImageAccessor::kSuccessNotification;
            centre.addObserver(&observer, QString::fromLatin1(name), nullptr,
                               [this, success](const orvio::Notification &note) {
                                   QCOMPARE(note.sender, nullptr);
                                   heard.append({success, note.userInfo});
                               });
        }
    }
    void init()
    {
        QVERIFY(service.start());
        heard.clear();
        accessor.freeUpMemory();
    }
    // The loads are drained before the service stops, so no download still runs against it when
    // the next test starts.
    void cleanup()
    {
        drainLoads();
        orvio::MainQueue::setVirtualTime(false);
        service.stop();
    }

    // "first" is delayed by 400 ms, so it arrives after "second". The view's tag holds the newest
    // call's id; the older answer is neither shown, announced nor entered in the table.
    void onlyTheNewestCallOnAViewIsShown()
    {
        delay(QStringLiteral("first"), 400);
        QLabel view;
        const unsigned firstCall = accessor.loadImage(address("first", 3), &view);
        const unsigned secondCall = accessor.loadImage(address("second", 5), &view);
        QCOMPARE(secondCall, firstCall + 1);
        QCOMPARE(WJView::tag(&view), int(secondCall));
        QTRY_COMPARE(heard.size(), 1);
        drainLoads();
        QCOMPARE(view.pixmap().width(), 5);
        QCOMPARE(heard.size(), 1); // the first arrived later and was dropped
        QVERIFY(heard.first().success);
        QCOMPARE(heard.first().image().width(), 5);
        const auto table = accessor.imageCache();
        QVERIFY(table.contains(address("second", 5)));
        QVERIFY(!table.contains(address("first", 3)));
    }

    // A load without a view sets the accessor's imagePath; a load for a view announces its own
    // address and leaves imagePath unchanged.
    void viewModeAnnouncesItsOwnAddress()
    {
        accessor.loadImage(address("queued", 2)); // the queue's last address
        QTRY_COMPARE(heard.size(), 1);
        QTRY_VERIFY(!accessor.isLoading());
        QLabel view;
        accessor.loadImage(address("shown", 6), &view);
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard.at(1).imagePath(), address("shown", 6));
        QCOMPARE(accessor.imagePath(), address("queued", 2));
    }

    // A table hit is set inside the call, and its fade to alpha 1 ends at once at scale 0. Passing
    // false forces one network request, whose answer is announced. Once the table is freed, an
    // empty address returns call id 0.
    void cachedImageIsSetInsideTheCallAndFadedIn()
    {
        QLabel view;
        accessor.loadImage(address("cover", 4), &view);
        QTRY_COMPARE(heard.size(), 1);
        service.clearLog();

        QLabel other;
        WJView::setAlpha(&other, 0);
        accessor.loadImage(address("cover", 4), &other);
        QCOMPARE(other.pixmap().width(), 4);
        QCOMPARE(WJView::alpha(&other), 1.0);
        accessor.loadImage(address("cover", 4), &other, false); // the table is skipped
        drainLoads();
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(heard.size(), 2); // a table answer is not announced

        accessor.freeUpMemory();
        QVERIFY(accessor.imageCache().isEmpty());
        QCOMPARE(accessor.loadImage(QString(), &other), 0u);
    }

    // Virtual time lets the test step the queue's 0.1 s retry. "next" stays pending while "slow"
    // loads, and starts only on the step after "slow" has ended.
    void queueLoadsOneAtATime()
    {
        orvio::MainQueue::setVirtualTime(true);
        delay(QStringLiteral("slow"), 300);
        accessor.loadImage(address("slow", 3));
        QVERIFY(accessor.isLoading());
        accessor.loadImage(address("next", 7));
        QCOMPARE(accessor.pendingImages(), QStringList{address("next", 7)});
        orvio::MainQueue::advanceTime(0.1); // still loading: tried again later
        QCOMPARE(accessor.pendingImages().size(), 1);

        QTRY_VERIFY(!accessor.isLoading());
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().imagePath(), address("slow", 3));
        QVERIFY(service.requestsTo(QStringLiteral("/test-images/next.png")).isEmpty());
        orvio::MainQueue::advanceTime(0.1); // within 0.1 s of the first ending
        QVERIFY(accessor.isLoading());
        QVERIFY(accessor.pendingImages().isEmpty());
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard.at(1).imagePath(), address("next", 7));
        QCOMPARE(heard.at(1).image().width(), 7);
        QTRY_VERIFY(!accessor.isLoading());
    }

    // A queued address already in the table is announced inside the call and starts no load.
    void cachedAddressInTheQueueIsAnnouncedAtOnce()
    {
        accessor.loadImage(address("known", 2));
        QTRY_COMPARE(heard.size(), 1);
        QTRY_VERIFY(!accessor.isLoading());
        accessor.loadImage(address("known", 2));
        QCOMPARE(heard.size(), 2); // inside the call
        QVERIFY(heard.at(1).success);
        QVERIFY(!accessor.isLoading());
    }

    // Four cases for each mode plus two cases for one mode only: ten rows, each with the error
    // code it expects.
    void failuresAreAnnounced_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("queueMode");
        QTest::addColumn<int>("code");
        for (const bool queue : {false, true}) {
            const char *mode = queue ? "queue: " : "view: ";
            QTest::addRow("%snot an image", mode) << "html" << queue << 102;
            QTest::addRow("%sno bytes", mode) << "empty" << queue << 101;
            QTest::addRow("%snot a web address", mode) << "file" << queue << 101;
            QTest::addRow("%sconnection refused", mode) << "refused" << queue << 103;
        }
        QTest::newRow("view: no view") << "noview" << false << 104;
        QTest::newRow("queue: no address") << "null" << true << 101;
    }
    // "null" matches no key, so `path` is a null QString. Its failure then carries no imagePath
    // key, and imagePath() reads back null. "noview" passes no view in view mode.
    void failuresAreAnnounced()
    {
        QFETCH(QString, what);
        QFETCH(bool, queueMode);
        QFETCH(int, code);
        QVERIFY(service.overrideRoute(QStringLiteral("/page.html"), 200, "<html><body>hello</body></html>"));
        QVERIFY(service.overrideRoute(QStringLiteral("/nothing"), 200, QByteArray()));
        const QHash<QString, QString> addresses{
            {"html", service.url("/page.html").toString()},
            {"empty", service.url("/nothing").toString()},
            {"file", QStringLiteral("file:///etc/hostname")},
            {"refused", QStringLiteral("https://127.0.0.1:%1/a.png").arg(DevService::closedPort())},
            {"noview", address("any", 2)},
        };
        const QString path = addresses.value(what);
        QLabel view;
        if (queueMode)
            accessor.loadImage(path);
        else
            accessor.loadImage(path, what == "noview" ? nullptr : &view);
        QTRY_COMPARE(heard.size(), 1);
        const Announcement &failure = heard.first();
        QVERIFY(!failure.success);
        QCOMPARE(failure.error().domain(), QString::fromLatin1(WJImageAccessor::kErrorDomain));
        QCOMPARE(failure.error().code(), code);
        QCOMPARE(failure.userInfo.contains("imagePath"), !path.isNull());
        QCOMPARE(failure.imagePath(), path);
        // Only the refused connection, code 103, adds a second error, and that error comes from
        // the QNetworkReply domain.
        QCOMPARE(failure.userInfo.contains("aditionalError"), code == 103);
        if (code == 103)
            QCOMPARE(failure.additional().domain(), QStringLiteral("QNetworkReply"));
        // A failed load leaves the view without a pixmap and puts nothing in the table.
        QVERIFY(view.pixmap().isNull());
        QTRY_VERIFY(!accessor.isLoading());
        QVERIFY(accessor.imageCache().isEmpty());
    }
};

QTEST_MAIN(TstPeripheryAccessor)
#include "tst_periphery_accessor.moc"
