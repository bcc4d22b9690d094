// Maps a 30-title page reply into model objects and compares the time with
// parsing the same bytes with QJsonDocument alone. Prints both times per page
// and their ratio. Usage: bench_wjobject_mapping [fixture.json] [rounds]

#include "BenchModels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace {
template <class Work>
double microsecondsPerRound(int rounds, Work work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        work();
    return timer.nsecsElapsed() / 1000.0 / rounds;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.value(1, QStringLiteral(ORVIO_SOURCE_DIR "/tests/data/toolkit/title-page.json"));
    const int rounds = args.value(2, QStringLiteral("300")).toInt();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();

    // Both sides parse the bytes; the mapped side also builds the objects.
    qsizetype parsedCount = 0;
    qsizetype mappedCount = 0;
    auto parseOnly = [&] {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        parsedCount += document.object().value(QLatin1String("items")).toArray().size();
    };
    auto parseAndMap = [&] {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        const auto page = WJObject::fromDictionary<BenchPage>(document.object());
        mappedCount += page->items().size();
    };

    // Warm-up: builds the property tables and the allocator's pools.
    parseOnly();
    parseAndMap();
    if (mappedCount != parsedCount || mappedCount == 0) {
        std::fprintf(stderr, "mapping lost titles: %lld of %lld\n", qlonglong(mappedCount), qlonglong(parsedCount));
        return 1;
    }

    const double parseUs = microsecondsPerRound(rounds, parseOnly);
    const double mapUs = microsecondsPerRound(rounds, parseAndMap);
    std::printf("page reply: %lld bytes, %lld titles, %d rounds\n", qlonglong(bytes.size()),
                qlonglong(mappedCount / (rounds + 1)), rounds);
    std::printf("QJsonDocument parse only:    %9.1f us per page\n", parseUs);
    std::printf("parse + WJObject mapping:    %9.1f us per page\n", mapUs);
    std::printf("ratio (mapping / parse):     %9.2f\n", mapUs / parseUs);
    return 0;
}
