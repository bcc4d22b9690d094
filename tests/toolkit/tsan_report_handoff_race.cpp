// A race the thread sanitizer must report (toolkit/README.md, "Threads"): an
// unlocked write on a pool thread and an unlocked read on the GUI thread, with
// an unrelated hand-off made on the GUI thread between them. Each hand-off
// orders only what it hands over, so nothing orders the write before the read.
// Built and run only in a thread-sanitizer build; its test passes when the
// sanitizer reports the race between the two functions below.
#include "platform/TsanAnnotations.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

int g_value = 0;                    // written and read without a lock
std::atomic<bool> g_written{false}; // relaxed: it tells the time, it orders nothing

__attribute__((noinline)) void writeOnPoolThread() { g_value = 42; }
__attribute__((noinline)) int readOnGuiThread() { return g_value; }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QThreadPool pool;
    pool.start(orvio::tsanHandOff([] {
        writeOnPoolThread();
        g_written.store(true, std::memory_order_relaxed);
    }));
    while (!g_written.load(std::memory_order_relaxed))
        QThread::yieldCurrentThread();
    QThread::msleep(100); // the pool's call has ended

    // An unrelated hand-off, run here on the GUI thread.
    QMetaObject::invokeMethod(&application, orvio::tsanHandOff([] {}), Qt::QueuedConnection);
    QCoreApplication::processEvents();

    const int seen = readOnGuiThread();
    pool.waitForDone();
    return seen == 42 ? 0 : 1;
}
