/*
 * Pins the behaviour of the toolkit's helper functions through Qt Test slots: string predicates,
 * trimming, formatting and URL encoding, hex colour parsing, device codes, free memory, list
 * reshaping, relative time texts, and calls put off onto the main or another thread. Most checks
 * are data-driven: each `_data` slot declares columns and rows, and its partner slot fetches one
 * row per run. Time-dependent checks replace `orvio::Clock`'s source with a fixed moment or switch
 * `orvio::MainQueue` to virtual time, and set the real source back before returning.
 * `initTestCase` pins the zone to UTC before any date is printed.
 */
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "toolkit/WJArrayAdditions.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/WJColorAdditions.h"
#include "toolkit/WJDateAdditions.h"
#include "toolkit/WJDeviceAdditions.h"
#include "toolkit/WJStringAdditions.h"

#include <QSemaphore>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <memory>

using namespace WJStringAdditions;

class TestAdditions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void emptinessTests_data();
    void emptinessTests();
    void isEmailTable_data();
    void isEmailTable();
    void urlEncodeTable_data();
    void urlEncodeTable();
    void trimmingAndCapitalising();
    void formatAndDigits();
    void colorWithHexString_data();
    void colorWithHexString();
    void deviceCodes_data();
    void deviceCodes();
    void availableMemory();
    void arrays();
    void timeAgo_data();
    void timeAgo();
    void delayedCallRunsLaterOnMainThread();
    void performBlockOnMainThread();
    void performBlockOnAnotherThread();
};

void TestAdditions::initTestCase()
{
    // timeAgo prints local dates: pin the zone.
    qputenv("TZ", "UTC");
}

void TestAdditions::emptinessTests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("notEmpty");
    QTest::addColumn<QString>("notNilText");
    QTest::addColumn<bool>("containsA");

    // Null and empty text are told apart: null text is neither empty nor not-empty, yet `notNil`
    // still turns it into a non-null empty string.
    QTest::newRow("no text") << QString() << false << false << "" << false;
    QTest::newRow("empty text") << "" << true << false << "" << false;
    QTest::newRow("one letter") << "a" << false << true << "a" << true;
    // A lone blank counts as content, not as emptiness.
    QTest::newRow("blank") << " " << false << true << " " << false;
    // The search is case-sensitive, so "A" does not contain "a".
    QTest::newRow("upper case") << "A" << false << true << "A" << false;
}

void TestAdditions::emptinessTests()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QFETCH(bool, notEmpty);
    QFETCH(QString, notNilText);
    QFETCH(bool, containsA);

    QCOMPARE(isEmpty(text), empty);
    QCOMPARE(isNotEmpty(text), notEmpty);
    QCOMPARE(notNil(text), notNilText);
    QVERIFY(!notNil(text).isNull());
    QCOMPARE(myContainsString(text, "a"), containsA);
    // An empty or null needle never counts as found, even inside text that holds letters.
    QVERIFY(!myContainsString(text, ""));
    QVERIFY(!myContainsString(text, QString()));
}

void TestAdditions::isEmailTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("email");

    // The shortest accepted address has one letter before the at sign, one after it, and two
    // letters after the point; the rows below move one of these edges at a time.
    QTest::newRow("shortest") << "a@b.cd" << true;
    QTest::newRow("one letter after the point") << "a@b.c" << false;
    QTest::newRow("nothing before the at sign") << "@b.cd" << false;
    QTest::newRow("two at signs") << "a@b@c.com" << true;
    QTest::newRow("digit after final letters") << "a@b.cd1" << false;
    QTest::newRow("leading blank") << " a@b.cd" << true;
    QTest::newRow("no at sign") << "ab.cd" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no text") << QString() << false;
    QTest::newRow("newline inside") << "a\n@b.cd" << false;
}

void TestAdditions::isEmailTable()
{
    QFETCH(QString, text);
    QFETCH(bool, email);
    QCOMPARE(isEmail(text), email);
}

void TestAdditions::urlEncodeTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    // Everything outside letters, digits and `-._~` becomes `%` plus upper-case hex of its UTF-8
    // bytes, so "é" gives two escapes and a blank gives `%20`, not `+`.
    QTest::newRow("blank ampersand slash") << "a b&c/d" << "a%20b%26c%2Fd";
    QTest::newRow("diacritic") << QString::fromUtf8("é") << "%C3%A9";
    QTest::newRow("reserved") << "!*'();:@&=+$,/?%#[]\"" << "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22";
    QTest::newRow("unreserved stay") << "AZaz09-._~" << "AZaz09-._~";
    QTest::newRow("not allowed in a URL") << "<>{}|\\^`" << "%3C%3E%7B%7D%7C%5C%5E%60";
    QTest::newRow("empty") << "" << "";
}

void TestAdditions::urlEncodeTable()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(urlEncode(text), encoded);
    QCOMPARE(urlDecode(encoded), encoded);
}

void TestAdditions::trimmingAndCapitalising()
{
    QCOMPARE(stringByTrimmingTrailingWhitespace(" 123 \t"), " 123");
    QCOMPARE(stringByTrimmingLeadingWhitespace("\t 123 "), "123 ");
    // Plain white space stops at a newline; the newline set takes it too.
    QCOMPARE(stringByTrimmingTrailingWhitespace("123\n "), "123\n");
    QCOMPARE(stringByTrimmingTrailingWhitespaceAndNewline("123 \n\r\t"), "123");
    QCOMPARE(stringByTrimmingLeadingWhitespaceAndNewline("\n\u00a0 x"), "x");
    QCOMPARE(stringByTrimmingTrailingWhitespace("   "), "");
    // The predicate decides which leading characters are dropped; the first character it rejects
    // stops the trim.
    QCOMPARE(stringByTrimmingLeadingCharactersInSet("0012", [](QChar c) { return c == u'0'; }), "12");

    QCOMPARE(stringByCapitalizingFirstCharacter("coverart_image"), "Coverart_image");
    // Only the first character changes case, and a letter outside ASCII is raised as well.
    QCOMPARE(stringByCapitalizingFirstCharacter("éa"), "Éa");
    QCOMPARE(stringByCapitalizingFirstCharacter(""), "");
    // A null input stays null, unlike the empty input above, which comes back empty.
    QVERIFY(stringByCapitalizingFirstCharacter(QString()).isNull());
}

void TestAdditions::formatAndDigits()
{
    // Each `%@` takes the next argument in order and `%%` prints one `%`.
    QCOMPARE(stringWithFormat("%@ of %@ (100%%)", {"3", "7"}), "3 of 7 (100%)");
    // A `%@` with no argument left prints nothing, and surplus arguments are dropped.
    QCOMPARE(stringWithFormat("%@-%@", {"a"}), "a-");
    QCOMPARE(stringWithFormat("%@", {"a", "b"}), "a");
    // A lone `%` not followed by `@` or `%` stays in the text as it is.
    QCOMPARE(stringWithFormat("50%", {}), "50%");
    // Every non-digit is dropped, so "+1 (555) 010-99" keeps 9 digits.
    QCOMPARE(stringWithJustNumbers("+1 (555) 010-99"), "155501099");
    QCOMPARE(stringWithJustNumbers("abc"), "");
}

void TestAdditions::colorWithHexString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    // Parsed colours are always fully opaque, while any rejected text yields fully transparent
    // black.
    const QColor orange(255, 128, 0, 255);
    const QColor clear(0, 0, 0, 0);
    QTest::newRow("plain") << "FF8000" << orange;
    QTest::newRow("hash") << "#FF8000" << orange;
    QTest::newRow("lower-case 0x") << "0xff8000" << orange;
    QTest::newRow("blanks around") << "  ff8000\n" << orange;
    // Only six hex digits are accepted after an optional `#` or `0x` and trimming; three or seven
    // digits are rejected rather than expanded.
    QTest::newRow("three digits") << "F80" << clear;
    QTest::newRow("hash and three digits") << "#F80" << clear;
    QTest::newRow("seven digits") << "FF80001" << clear;
    QTest::newRow("empty") << "" << clear;
    // Each two-digit pair is read alone: "ZZ" reads as 0, while the other pairs keep their values.
    QTest::newRow("pair without hex digit") << "ZZ8000" << QColor(0, 128, 0, 255);
    // A pair reads as far as its first non-hex character: "8G" gives 8, not 0x80.
    QTest::newRow("pair with one leading digit") << "FF8G00" << QColor(255, 8, 0, 255);
}

void TestAdditions::colorWithHexString()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    // Comparing `rgba()` also checks alpha, which `QColor`'s own equality would weigh through its
    // colour spec.
    QCOMPARE(WJColorAdditions::colorWithHexString(text).rgba(), color.rgba());
}

void TestAdditions::deviceCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("podTouch");
    QTest::addColumn<bool>("simulator");
    QTest::addColumn<bool>("bluetooth");

    // Bluetooth networking is false only for the first-generation phone and iPod; every other
    // code, including an unknown one, reports true.
    QTest::newRow("iPhone1,1") << "iPhone1,1" << "iPhone 1G" << false << false << false;
    QTest::newRow("iPhone1,2") << "iPhone1,2" << "iPhone 3G" << false << false << true;
    QTest::newRow("iPhone2,1") << "iPhone2,1" << "iPhone 3GS" << false << false << true;
    QTest::newRow("iPod1,1") << "iPod1,1" << "iPod Touch 1G" << true << false << false;
    QTest::newRow("iPod2,1") << "iPod2,1" << "iPod Touch 2G" << true << false << true;
    QTest::newRow("i386") << "i386" << "iPhone Simulator" << false << true << true;
    // An unknown code passes through as its own model name.
    QTest::newRow("unknown") << "x86_64" << "x86_64" << false << false << true;
}

void TestAdditions::deviceCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, model);
    QFETCH(bool, podTouch);
    QFETCH(bool, simulator);
    QFETCH(bool, bluetooth);

    QCOMPARE(WJDeviceAdditions::platformModel(code), model);
    QCOMPARE(WJDeviceAdditions::iPodTouch(code), podTouch);
    QCOMPARE(WJDeviceAdditions::iPhoneSimulator(code), simulator);
    QCOMPARE(WJDeviceAdditions::supportsBluetoothNetworking(code), bluetooth);
    // `platform()` reads the running machine, so only its non-emptiness can be pinned.
    QVERIFY(!WJDeviceAdditions::platform().isEmpty());
}

void TestAdditions::availableMemory()
{
    QTemporaryFile meminfo;
    QVERIFY(meminfo.open());
    meminfo.write("MemTotal:       16384000 kB\nMemFree:         2097152 kB\nMemAvailable:    8000000 kB\n");
    meminfo.close();
    // Only the MemFree line counts, divided from kB to MB: 2097152 / 1024 = 2048; MemTotal and
    // MemAvailable are ignored.
    QCOMPARE(WJDeviceAdditions::availableMemory(meminfo.fileName()), 2048.0);

    QTemporaryFile broken;
    QVERIFY(broken.open());
    broken.write("MemFree: lots\n");
    broken.close();
    // A MemFree value that does not parse gives the largest int as a double, the same as a missing
    // file.
    QCOMPARE(WJDeviceAdditions::availableMemory(broken.fileName()), 2147483647.0);
    QCOMPARE(WJDeviceAdditions::availableMemory("/nonexistent/meminfo"), 2147483647.0);
    // With no path given, the machine's own file is read and gives a real figure below that
    // ceiling.
    QVERIFY(WJDeviceAdditions::availableMemory() < 2147483647.0);
}

void TestAdditions::arrays()
{
    using namespace WJArrayAdditions;
    const QList<int> five = {1, 2, 3, 4, 5};
    QCOMPARE(reversedArray(five), QList<int>({5, 4, 3, 2, 1}));
    // Segments are taken from the front, so the last one holds the remainder: 5 in twos gives 2, 2
    // and 1.
    QCOMPARE(segmentIntoSegments(five, 2), QList<QList<int>>({{1, 2}, {3, 4}, {5}}));
    QCOMPARE(segmentIntoSegments(five, 5), QList<QList<int>>({{1, 2, 3, 4, 5}}));
    // A segment size of zero yields no segments at all, not one whole list.
    QVERIFY(segmentIntoSegments(five, 0).isEmpty());

    QList<int> moved = five;
    moveObjectAtIndex(moved, 0, 3); // lands before the element that was at 3
    QCOMPARE(moved, QList<int>({2, 3, 1, 4, 5}));
    moved = five;
    // Moving towards the front inserts at the target index itself: 5 is taken from index 4 and put
    // in at index 1.
    moveObjectAtIndex(moved, 4, 1);
    QCOMPARE(moved, QList<int>({1, 5, 2, 3, 4}));
    moved = five;
    // A target of the list's size appends: 2 is taken out, leaving four items, and goes on the
    // end.
    moveObjectAtIndex(moved, 1, 5);
    QCOMPARE(moved, QList<int>({1, 3, 4, 5, 2}));
    // An out-of-range source or target leaves the list as it was.
    moveObjectAtIndex(moved, 7, 0);
    moveObjectAtIndex(moved, 0, 9);
    QCOMPARE(moved, QList<int>({1, 3, 4, 5, 2}));

    QList<int> reversed = five;
    reverse(reversed);
    QCOMPARE(reversed, QList<int>({5, 4, 3, 2, 1}));
    QList<int> one = {7};
    reverse(one);
    QCOMPARE(one, QList<int>({7}));
}

void TestAdditions::timeAgo_data()
{
    QTest::addColumn<qint64>("msecsAgo");
    QTest::addColumn<QString>("text");

    // A moment in the future reads as "just now" rather than as a negative count.
    QTest::newRow("future") << -60000LL << "just now";
    QTest::newRow("4 s") << 4000LL << "just now";
    // Seconds are rounded to the nearest whole before the 5-second threshold is applied.
    QTest::newRow("4.4 s rounds to 4") << 4400LL << "just now";
    QTest::newRow("4.6 s rounds to 5") << 4600LL << "5 seconds ago";
    QTest::newRow("30 s") << 30000LL << "30 seconds ago";
    QTest::newRow("54 s") << 54000LL << "54 seconds ago";
    // From 55 s the text switches to minutes; 90 s is 1.5 minutes and prints as 2.
    QTest::newRow("55 s") << 55000LL << "about 1 minute ago";
    QTest::newRow("60 s") << 60000LL << "about 1 minute ago";
    QTest::newRow("89 s") << 89000LL << "about 1 minute ago";
    QTest::newRow("90 s") << 90000LL << "2 minutes ago";
    QTest::newRow("3,300 s") << 3300000LL << "55 minutes ago";
    // One second past 55 minutes switches to hours.
    QTest::newRow("3,301 s") << 3301000LL << "about 1 hour ago";
    QTest::newRow("5,400 s") << 5400000LL << "about 1 hour ago";
    QTest::newRow("2 hours") << 7200000LL << "about 2 hours ago";
    QTest::newRow("84,600 s") << 84600000LL << "about 24 hours ago";
    // Past 84,600 s the text becomes the day and month of that moment, 23.5 hours before the
    // pinned noon, printed in UTC because of `initTestCase`.
    QTest::newRow("84,601 s: the date") << 84601000LL << "28 Feb";
}

void TestAdditions::timeAgo()
{
    QFETCH(qint64, msecsAgo);
    QFETCH(QString, text);
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // The capture holds its own copy of `now`, so the source outlives this row's local.
    orvio::Clock::setSource([now] { return now; });
    QCOMPARE(WJDateAdditions::timeAgo(now.addMSecs(-msecsAgo)), text);
    // The source is cleared with an empty function so later rows and slots do not see the fixed
    // moment.
    orvio::Clock::setSource({});
}

void TestAdditions::delayedCallRunsLaterOnMainThread()
{
    // With virtual time, delayed calls fire only when `advanceTime` moves the queue's clock, which
    // keeps the delays below independent of wall time.
    orvio::MainQueue::setVirtualTime(true);
    QList<QString> ran;
    WJBlockAdditions::performBlock([&] { ran.append("later"); }, 1.5);
    WJBlockAdditions::performBlock([&] { ran.append("zero"); }, 0);
    QVERIFY(ran.isEmpty()); // never before returning, not even with 0
    // One pass of the event loop runs the zero-delay call but not the 1.5-second one.
    QCoreApplication::processEvents();
    QCOMPARE(ran, QList<QString>({"zero"}));
    // 1.4 of the 1.5 seconds is not enough; the next 0.1 brings the total to exactly 1.5, and the
    // call fires then.
    orvio::MainQueue::advanceTime(1.4);
    QCOMPARE(ran.size(), 1);
    orvio::MainQueue::advanceTime(0.1);
    QCOMPARE(ran, QList<QString>({"zero", "later"}));

    // `performBlock` returns a handle whose `cancel` stops a call that has not yet fired, even
    // once its delay has passed.
    auto cancelled = WJBlockAdditions::performBlock([&] { ran.append("cancelled"); }, 1);
    cancelled.cancel();
    orvio::MainQueue::advanceTime(2);
    QCOMPARE(ran.size(), 2);
    // Real time is set back so other slots see normal timers.
    orvio::MainQueue::setVirtualTime(false);
}

void TestAdditions::performBlockOnMainThread()
{
    bool ranAtOnce = false;
    // Called on the main thread, the block runs before the call returns.
    WJBlockAdditions::performBlockOnMainThread([&] { ranAtOnce = true; });
    QVERIFY(ranAtOnce);

    QThread *ranOn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        WJBlockAdditions::performBlockOnMainThread([&] { ranOn = QThread::currentThread(); });
    }));
    worker->start();
    // The worker has finished before the check, so a block run on the worker would already have
    // set `ranOn`.
    QVERIFY(worker->wait());
    QCOMPARE(ranOn, nullptr); // queued, not run on the worker
    // Only the main thread's event loop runs the queued block.
    QCoreApplication::processEvents();
    QCOMPARE(ranOn, QThread::currentThread());
}

void TestAdditions::performBlockOnAnotherThread()
{
    QThread worker;
    QSemaphore started;
    // The worker's event dispatcher exists once `started` is emitted in the worker.
    connect(&worker, &QThread::started, &worker, [&] { started.release(); }, Qt::DirectConnection);
    worker.start();
    QVERIFY(started.tryAcquire(1, 10000));
    QSemaphore done;
    QThread *ranOn = nullptr;
    // `performBlock` returns true when the block has been handed to the target thread.
    QVERIFY(WJBlockAdditions::performBlock(&worker, [&] {
        ranOn = QThread::currentThread();
        // From the target thread itself the block runs at once.
        bool inline_ = false;
        WJBlockAdditions::performBlock(QThread::currentThread(), [&] { inline_ = true; });
        // `done` is released only if the nested block ran before `performBlock` returned; a nested
        // block that was queued instead makes the wait below time out.
        if (inline_)
            done.release();
    }));
    QVERIFY(done.tryAcquire(1, 10000));
    QCOMPARE(ranOn, &worker);
    worker.quit();
    worker.wait();

    QThread neverStarted;
    // A thread that was never started, or a null thread, refuses the block and returns false.
    QVERIFY(!WJBlockAdditions::performBlock(&neverStarted, [] {}));
    QVERIFY(!WJBlockAdditions::performBlock(nullptr, [] {}));
}

QTEST_GUILESS_MAIN(TestAdditions)
#include "tst_additions.moc"
