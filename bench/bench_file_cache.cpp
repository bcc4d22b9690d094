// The disk cache read by several threads at once, as at start-up: the GUI
// thread reads the home's stored pages (replies of about 30 KB) while the
// image threads read cached covers (records of about 100 KB). Prints, as
// medians of rounds:
// - a page read by the GUI thread alone, and the same read while four threads
//   read covers, then while they write covers (median and longest), with
//   their ratios: what the covers cost the GUI thread's reads;
// - 120 cover reads made by one thread and by four threads side by side,
//   with their ratio: how far the cover reads go on in parallel.
// The records are written once into a temporary caches folder; the files are
// then in the page cache, so the figures are of the cache's own work (open,
// read, record decoding) and of its lock, not of the disk.
// Usage: bench_file_cache [rounds]

#include "BenchFigures.h"
#include "toolkit/WJFileDataCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kPages = 6;
constexpr int kPageBytes = 30 * 1024;
constexpr int kCovers = 30;
constexpr int kCoverBytes = 100 * 1024;
constexpr int kCoverThreads = 4;
constexpr int kCoverReads = 120;

QString pageKey(int i) { return QStringLiteral("https://127.0.0.1/api/page/%1").arg(i); }
QString coverKey(int i) { return QStringLiteral("https://127.0.0.1/covers/%1.jpg").arg(i); }

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray pageBytes(int i)
{
    QByteArray page = "{\"titles\":[";
    while (page.size() < kPageBytes)
        page += "{\"nid\":\"" + QByteArray::number(i) + "\",\"title\":\"Morning Flow\",\"duration\":1800},";
    page.chop(1);
    return page + "]}";
}

double readMicroseconds(const QString &key)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<QByteArray> bytes = WJFileDataCache::retrieveDataForKey(key);
    const double spent = timer.nsecsElapsed() / 1000.0;
    if (!bytes)
        std::fprintf(stderr, "bench_file_cache: %s not read\n", qPrintable(key));
    return spent;
}

// `count` cover reads spread over `threads` threads, in milliseconds of wall time.
double coverReadsMilliseconds(int threads, int count)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back([t, threads, count] {
            for (int i = t; i < count; i += threads)
                WJFileDataCache::retrieveDataForKey(coverKey(i % kCovers));
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    return timer.nsecsElapsed() / 1e6;
}

// The median of the GUI thread's page reads while four threads read covers
// (or write them, as downloads do); the longest read goes to `longest`.
double pageReadBesideCovers(bool writing, QList<double> *longest)
{
    std::atomic<bool> stop = false;
    std::atomic<int> started = 0;
    std::vector<std::thread> others;
    for (int t = 0; t < kCoverThreads; ++t) {
        others.emplace_back([&, t] {
            ++started;
            const QByteArray cover = writing ? randomBytes(kCoverBytes + t) : QByteArray();
            for (int i = t; !stop; i = (i + kCoverThreads) % kCovers) {
                if (writing)
                    WJFileDataCache::cacheData(cover, coverKey(i));
                else
                    WJFileDataCache::retrieveDataForKey(coverKey(i));
            }
        });
    }
    while (started < kCoverThreads)
        std::this_thread::yield();
    QList<double> reads;
    for (int i = 0; i < kPages; ++i)
        reads.append(readMicroseconds(pageKey(i)));
    stop = true;
    for (std::thread &other : others)
        other.join();
    longest->append(*std::max_element(reads.cbegin(), reads.cend()));
    return BenchFigures::median(reads);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir caches;
    WJFileDataCache::setCachesDirectory(caches.path());
    // Written from this (the GUI) thread, the records land on the pool.
    for (int i = 0; i < kPages; ++i)
        WJFileDataCache::cacheData(pageBytes(i), pageKey(i));
    for (int i = 0; i < kCovers; ++i)
        WJFileDataCache::cacheData(randomBytes(kCoverBytes + i), coverKey(i));
    QThreadPool::globalInstance()->waitForDone();
    coverReadsMilliseconds(1, kCovers); // every file read once before the rounds

    QList<double> alone, beside, besideLongest, besideWriting, besideWritingLongest, oneThread, fourThreads;
    for (int round = 0; round < rounds; ++round) {
        QList<double> reads;
        for (int i = 0; i < kPages; ++i)
            reads.append(readMicroseconds(pageKey(i)));
        alone.append(BenchFigures::median(reads));

        beside.append(pageReadBesideCovers(false, &besideLongest));
        besideWriting.append(pageReadBesideCovers(true, &besideWritingLongest));

        oneThread.append(coverReadsMilliseconds(1, kCoverReads));
        fourThreads.append(coverReadsMilliseconds(kCoverThreads, kCoverReads));
    }
    WJFileDataCache::setCachesDirectory(QString());

    const double pageAlone = BenchFigures::median(alone);
    const double pageBeside = BenchFigures::median(beside);
    std::printf("page read (%d KB) by the GUI thread alone: %.0f us; beside %d threads reading covers: "
                "%.0f us (longest %.0f us), ratio %.2f\n",
                kPageBytes / 1024, pageAlone, kCoverThreads, pageBeside, BenchFigures::median(besideLongest),
                pageBeside / pageAlone);
    const double pageBesideWriting = BenchFigures::median(besideWriting);
    std::printf("page read beside %d threads writing covers: %.0f us (longest %.0f us), ratio %.2f\n",
                kCoverThreads, pageBesideWriting, BenchFigures::median(besideWritingLongest),
                pageBesideWriting / pageAlone);
    const double one = BenchFigures::median(oneThread);
    const double four = BenchFigures::median(fourThreads);
    std::printf("%d cover reads (%d KB): one thread %.1f ms, %d threads %.1f ms, speed-up %.2f\n", kCoverReads,
                kCoverBytes / 1024, one, kCoverThreads, four, one / four);
    std::printf("medians of %d rounds\n", rounds);
    return 0;
}
