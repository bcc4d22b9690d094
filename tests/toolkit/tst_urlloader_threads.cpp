// Requests started from a worker thread and from the GUI thread at the same
// time, against the stand-in over HTTPS. Built and run only in a build
// configured with -DORVIO_SANITIZE=thread, where the thread sanitizer fails
// the test on any data race of the call road (the loader's state, its hooks,
// the HTTP client).
//
// The stand-in is started by DevService, with posix_spawn: after a fork() of
// a multi-threaded process (what QProcess does) the sanitizer stops reporting
// races in the parent, which would make this test pass whatever happens.

#include "tests/support/DevService.h"
#include "toolkit/WJURLLoader.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

class UrlLoaderThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void startsFromTwoThreadsAtOnce()
    {
        constexpr int kPerThread = 40;
        DevService service;
        QVERIFY(service.start());
        WJURLLoader *loader = WJURLLoader::sharedInstance();
        const QString endpoints = QStringLiteral("https://127.0.0.1:%1/prod.json").arg(service.port());
        const QString missing = QStringLiteral("https://127.0.0.1:%1/api/threads/none").arg(service.port());
        std::atomic<int> done = 0;
        std::atomic<int> answered = 0;
        std::atomic<int> offMainThread = 0;
        const auto completion = [&](const WJResult &, int statusCode, const QString &, const WJError &) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMainThread;
            if (statusCode > 0)
                ++answered;
            ++done;
        };
        const auto startSome = [&](int from) {
            for (int i = 0; i < kPerThread; ++i) {
                // Shared state written by one thread while requests of the other are sent.
                loader->setURL(missing, i, {{QStringLiteral("n"), from + i}}, {});
                WJURLLoader::setSessionHook([] { return true; }, [] { return QStringLiteral("token"); });
                WJURLLoader::setErrorReporter([](const QString &) {});
                loader->startAsynchronousWithURL(missing, nullptr, 1, {{QStringLiteral("i"), i}}, completion);
                loader->getAsynchronousWithURL(endpoints, true, completion);
            }
        };
        // Both threads start together, so their starts overlap.
        std::atomic<int> ready = 0;
        const auto together = [&ready] {
            ++ready;
            while (ready.load() < 2)
                QThread::yieldCurrentThread();
        };
        // A plain thread: its join is seen by the sanitizer (QThread::wait's locking is inside Qt).
        std::thread worker([&] {
            together();
            startSome(1000);
        });
        together();
        startSome(0);
        worker.join();
        QVERIFY(QTest::qWaitFor([&] { return done.load() == 4 * kPerThread; }, 60000));
        QCOMPARE(answered.load(), 4 * kPerThread);
        QCOMPARE(offMainThread.load(), 0);
    }
};

QTEST_GUILESS_MAIN(UrlLoaderThreadsTest)
#include "tst_urlloader_threads.moc"
