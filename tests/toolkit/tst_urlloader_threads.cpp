// Requests started from a worker thread and from the GUI thread at the same
// time, against the stand-in over HTTPS. Built and run only in a build
// configured with -DORVIO_SANITIZE=thread, where the thread sanitizer fails
// the test on any data race of the call road (the loader's state, its hooks,
// the HTTP client).

#include "tests/support/DevService.h"
#include "toolkit/WJURLLoader.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>

class UrlLoaderThreadsTest : public QObject
{
    Q_OBJECT

private:
    DevService service;

private slots:
    void init() { QVERIFY(service.start()); }
    void cleanup() { service.stop(); }

    void startsFromTwoThreadsAtOnce()
    {
        constexpr int kPerThread = 40;
        QVERIFY(service.overrideRoute(QStringLiteral("/api/threads/call"), 200, R"({"ok":true})"));
        QVERIFY(service.overrideRoute(QStringLiteral("/api/threads/call"), 200, R"({"ok":true})",
                                      QStringLiteral("POST")));
        WJURLLoader *loader = WJURLLoader::sharedInstance();
        const QString address = service.url(QStringLiteral("/api/threads/call")).toString();
        std::atomic<int> done = 0;
        std::atomic<int> failed = 0;
        std::atomic<int> offMainThread = 0;
        const auto completion = [&](const WJResult &, int, const QString &, const WJError &error) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMainThread;
            if (!error.isNull())
                ++failed;
            ++done;
        };
        const auto startSome = [&](int from) {
            for (int i = 0; i < kPerThread; ++i) {
                // Shared state written by one thread while requests of the other are sent.
                loader->setURL(address, i, {{QStringLiteral("n"), from + i}}, {});
                WJURLLoader::setSessionHook([] { return true; }, [] { return QStringLiteral("token"); });
                WJURLLoader::setErrorReporter([](const QString &) {});
                loader->startAsynchronousWithURL(address, nullptr, i % 2, {{QStringLiteral("i"), i}}, completion);
                loader->getAsynchronousWithURL(address, true, completion);
            }
        };
        // Both threads start together, so their starts overlap.
        std::atomic<int> ready = 0;
        const auto together = [&ready] {
            ++ready;
            while (ready.load() < 2)
                QThread::yieldCurrentThread();
        };
        std::unique_ptr<QThread> worker(QThread::create([&] {
            together();
            startSome(1000);
        }));
        worker->start();
        together();
        startSome(0);
        QVERIFY(worker->wait(20000));
        QVERIFY(QTest::qWaitFor([&] { return done.load() == 4 * kPerThread; }, 60000));
        QCOMPARE(failed.load(), 0);
        QCOMPARE(offMainThread.load(), 0);
        QCOMPARE(service.requestsTo(QStringLiteral("/api/threads/call")).size(), 4 * kPerThread);
    }
};

QTEST_GUILESS_MAIN(UrlLoaderThreadsTest)
#include "tst_urlloader_threads.moc"
