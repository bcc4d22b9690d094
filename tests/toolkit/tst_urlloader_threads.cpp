// Requests started from a worker thread and from the GUI thread at the same
// time, against the stand-in over HTTPS. Built and run only in a build
// configured with -DORVIO_SANITIZE=thread, where the thread sanitizer fails
// the test on any data race of the call road (the loader's state, its hooks,
// the HTTP client).
//
// The stand-in is started with posix_spawn, not QProcess: after a fork() of a
// multi-threaded process the sanitizer stops reporting races in the parent,
// which would make this test pass whatever happens.

#include "platform/TlsTrust.h"
#include "toolkit/WJURLLoader.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <cstdio>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The stand-in service on a free loopback port, for the life of the object.
class SpawnedService
{
public:
    SpawnedService()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char executable[] = ORVIO_DEVSERVICE_EXECUTABLE;
        char port[] = "--port=0";
        char cert[] = "--cert=" ORVIO_DEVSERVICE_CERT;
        char key[] = "--key=" ORVIO_DEVSERVICE_KEY;
        char *arguments[] = {executable, port, cert, key, nullptr};
        const bool spawned = posix_spawn(&m_pid, executable, &actions, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!spawned) {
            m_pid = 0;
            close(out[0]);
            return;
        }
        // "orvio-devservice listening on https://127.0.0.1:PORT"
        // Kept open while the service runs, so a later line of it never meets a closed pipe.
        m_output = fdopen(out[0], "r");
        char line[256] = {};
        if (m_output && fgets(line, sizeof line, m_output)) {
            const QByteArray text(line);
            const int colon = text.lastIndexOf(':');
            m_port = colon > 0 ? text.mid(colon + 1).trimmed().toInt() : 0;
        }
    }
    ~SpawnedService()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output)
            fclose(m_output);
    }
    int port() const { return m_port; }

private:
    pid_t m_pid = 0;
    FILE *m_output = nullptr;
    int m_port = 0;
};

} // namespace

class UrlLoaderThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void startsFromTwoThreadsAtOnce()
    {
        constexpr int kPerThread = 40;
        SpawnedService service;
        QVERIFY(service.port() > 0);
        QVERIFY(orvio::TlsTrust::addCaCertificatesFromFile(QStringLiteral(ORVIO_DEVSERVICE_CA)));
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
