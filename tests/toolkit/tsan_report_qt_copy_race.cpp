// A race the thread sanitizer must report (toolkit/README.md, "Threads"): a
// buffer of ours written on one thread while Qt copies it on another (the copy
// is a memcpy made inside QtCore). The suppressions name Qt's own internal
// races by function, not Qt's libraries as a whole: a library-wide suppression
// ignored every memcpy and free Qt makes, on our memory too.
// Built and run only in a thread-sanitizer build; its test passes when the
// sanitizer reports the race between writeOnWorkerThread and the copy Qt
// makes in QByteArray's constructor.
#include <QByteArray>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

QByteArray g_buffer(64, 'a');       // ours; written and copied without a lock
std::atomic<bool> g_written{false}; // relaxed: it tells the time, it orders nothing

__attribute__((noinline)) void writeOnWorkerThread() { g_buffer.data()[0] = 'b'; }
__attribute__((noinline)) QByteArray copyOnMainThread() { return QByteArray(g_buffer.constData(), g_buffer.size()); }

} // namespace

int main()
{
    g_buffer.detach();
    std::thread worker([] {
        writeOnWorkerThread();
        g_written.store(true, std::memory_order_relaxed);
    });
    while (!g_written.load(std::memory_order_relaxed))
        QThread::yieldCurrentThread();

    const QByteArray copy = copyOnMainThread();
    worker.join();
    return copy.startsWith('b') ? 0 : 1;
}
