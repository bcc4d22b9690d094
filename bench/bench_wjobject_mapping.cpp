// Maps a 30-title page reply into title objects (through MYRNode's createList,
// as the list calls do) and compares the time with parsing the same bytes with
// QJsonDocument alone. Prints both times per page
// and their ratio: medians of rounds that alternate between the two sides,
// so a change of the machine's load touches both alike. The page is made
// of the first 30 titles of the stand-in's
// demo catalogue, in the reply shape of the title lists ("titles",
// "currentPage", "totalCount").
// Usage: bench_wjobject_mapping [catalogue-titles.json] [rounds]

#include "BenchFigures.h"
#include "service/model/MYRNode.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace {
template <class Work>
double microseconds(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1000.0;
}

// The page parsed, its array of titles read: the work any reader of the reply does.
Q_NEVER_INLINE qsizetype parsePage(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.object().value(QLatin1String("titles")).toArray().size();
}

// The same, then each title built into a MYRNode (the objects are freed with the list).
Q_NEVER_INLINE qsizetype parseAndMapPage(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonArray page = document.object().value(QLatin1String("titles")).toArray();
    return MYRNode::staticClass().createList(page).size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.value(1, QStringLiteral(ORVIO_SOURCE_DIR "/devservice/catalogue/titles.json"));
    const int rounds = args.value(2, QStringLiteral("300")).toInt();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QJsonArray catalogue = QJsonDocument::fromJson(file.readAll()).array();
    QJsonArray titles;
    for (qsizetype i = 0; i < catalogue.size() && titles.size() < 30; ++i)
        titles.append(catalogue.at(i));
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("titles"), titles},
                                                       {QStringLiteral("currentPage"), 0},
                                                       {QStringLiteral("totalCount"), catalogue.size()}})
                                 .toJson(QJsonDocument::Compact);

    // Both sides parse the bytes and read the page's array; the mapped side
    // also builds the titles the way the list calls do (the element class's
    // createList, as MYRListReading::builtList). Each side is a function of
    // its own so that a profiler tells them apart.
    qsizetype parsedCount = 0;
    qsizetype mappedCount = 0;
    auto parseOnly = [&] { parsedCount += parsePage(bytes); };
    auto parseAndMap = [&] { mappedCount += parseAndMapPage(bytes); };

    // Warm-up: builds the property tables and the allocator's pools.
    parseOnly();
    parseAndMap();
    if (mappedCount != parsedCount || mappedCount == 0) {
        std::fprintf(stderr, "mapping lost titles: %lld of %lld\n", qlonglong(mappedCount), qlonglong(parsedCount));
        return 1;
    }

    // The two sides alternate round by round, so a change of the machine's
    // load touches both alike; medians leave out the rounds a stall hit.
    QList<double> parseTimes;
    QList<double> mapTimes;
    for (int i = 0; i < rounds; ++i) {
        parseTimes.append(microseconds(parseOnly));
        mapTimes.append(microseconds(parseAndMap));
    }
    const double parseUs = BenchFigures::median(parseTimes);
    const double mapUs = BenchFigures::median(mapTimes);
    const qsizetype titlesPerPage = mappedCount / (rounds + 1);
    std::printf("page reply: %lld bytes, %lld titles, %d rounds\n", qlonglong(bytes.size()), qlonglong(titlesPerPage),
                rounds);
    std::printf("QJsonDocument parse only:    %9.1f us per page (median)\n", parseUs);
    std::printf("parse + WJObject mapping:    %9.1f us per page (median)\n", mapUs);
    // The mapping's own share, in time: what the ratio's excess over 1 stands for.
    std::printf("mapping alone:               %9.1f us per page, %.2f us per title (difference of the medians)\n",
                mapUs - parseUs, (mapUs - parseUs) / double(titlesPerPage));
    std::printf("ratio (mapping / parse):     %9.2f\n", mapUs / parseUs);
    return 0;
}
