#pragma once

// Waits of the benchmarks that run the event loop as the application does.
//
// QTest::qWaitFor (and the test beds' waitFor built on it) sleeps up to 10 ms
// between its passes over the event loop. In a benchmark that times event
// hops or measures GUI-thread stalls (the gap between two turns of a 1 ms
// probe timer), those sleeps are measured as the client's own: every wait
// added 10 ms gaps and delayed what was timed by 10-100 ms at random. These
// waits never sleep while events are pending.

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace BenchEventLoop {

// Runs the event loop until `condition` holds (checked each time the loop has
// handled what was waiting and is about to wait) or `timeoutMs` passes.
inline bool runUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    if (condition())
        return true;
    QEventLoop loop;
    const QMetaObject::Connection check = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (condition())
                loop.quit();
        });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(check);
    return condition();
}

// Runs the event loop for `ms` milliseconds.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace BenchEventLoop
