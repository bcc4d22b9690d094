// The cap on the allocator's arenas: threads that all allocate at once share
// the capped arenas instead of each taking one of its own.

#include "platform/MemoryArenas.h"

#include <QSemaphore>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The arenas the allocator has made so far (its report lists one heap each).
int arenaCount()
{
#if defined(__GLIBC__)
    char *text = nullptr;
    size_t size = 0;
    FILE *report = open_memstream(&text, &size);
    if (!report)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    const int count = QByteArray(text, qsizetype(size)).count("<heap nr=");
    std::free(text);
    return count;
#else
    return -1;
#endif
}

} // namespace

class TestMemoryArenas : public QObject
{
    Q_OBJECT

private slots:
    // Sixteen threads alive and allocating at once, as a playback's engine
    // threads are: together they use no more than the capped arenas.
    void threadsShareTheCappedArenas()
    {
        if (!orvio::MemoryArenas::limit())
            QSKIP("the allocator in use has no arena setting (a sanitizer's)");
        constexpr int kThreads = 16;
        QSemaphore allocated;
        QSemaphore release;
        // Kept and written to, so that the compiler cannot drop an allocation that nothing reads.
        std::vector<char *> blocks(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                // Below the size the allocator maps on its own: from an arena.
                blocks[i] = static_cast<char *>(std::malloc(64 * 1024));
                if (blocks[i])
                    std::memset(blocks[i], i, 64 * 1024);
                allocated.release();
                release.acquire();
                std::free(blocks[i]);
            });
        }
        allocated.acquire(kThreads);
        const int arenas = arenaCount();
        release.release(kThreads);
        for (std::thread &thread : threads)
            thread.join();
        QVERIFY2(arenas >= 1, "no allocator report");
        QVERIFY2(arenas <= orvio::MemoryArenas::kMaxArenas, qPrintable(QStringLiteral("%1 arenas").arg(arenas)));
    }
};

QTEST_GUILESS_MAIN(TestMemoryArenas)
#include "tst_memoryarenas.moc"
