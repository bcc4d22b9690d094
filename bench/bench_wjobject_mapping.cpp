// Reads a 30-title page reply into title objects two ways and compares each
// with parsing the same bytes with QJsonDocument alone:
// - the list calls' road: the reply read from its bytes with its list built
//   in the same pass (WJListReply, what the call road does for a list call);
// - a decoded dictionary's list mapped (MYRNode's createList, as
//   MYRListReading::builtList does for a reply the reader leaves to
//   QJsonDocument).
// Prints the three times per page and the two ratios: medians of rounds that
// alternate between the sides, so a change of the machine's load touches all
// alike. The page is made of the first 30 titles of the stand-in's demo
// catalogue, in the reply shape of the title lists ("titles", "currentPage",
// "totalCount").
// Usage: bench_wjobject_mapping [catalogue-titles.json] [rounds]

#include "BenchFigures.h"
#include "service/model/MYRNode.h"
#include "toolkit/WJListReply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace {
template <class Work> double microseconds(Work work)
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

// The list reply read straight from its bytes (WJListReply), as the list calls'
// replies are decoded: the titles built in the same pass.
Q_NEVER_INLINE qsizetype readListPage(const QByteArray &bytes)
{
    const auto reply = WJListReply::read(bytes, {QStringLiteral("titles"), &MYRNode::staticClass()});
    return reply ? reply->list().size() : 0;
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

    // Each side reads the bytes and the page's array; the two others also
    // build the titles. Each side is a function of its own so that a profiler
    // tells them apart.
    qsizetype parsedCount = 0;
    qsizetype mappedCount = 0;
    auto parseOnly = [&] { parsedCount += parsePage(bytes); };
    auto parseAndMap = [&] { mappedCount += parseAndMapPage(bytes); };
    qsizetype readCount = 0;
    auto readList = [&] { readCount += readListPage(bytes); };

    // Warm-up: builds the property tables and the allocator's pools.
    parseOnly();
    parseAndMap();
    readList();
    if (mappedCount != parsedCount || readCount != parsedCount || mappedCount == 0) {
        std::fprintf(stderr, "mapping lost titles: %lld and %lld of %lld\n", qlonglong(mappedCount),
                     qlonglong(readCount), qlonglong(parsedCount));
        return 1;
    }

    // The two sides alternate round by round, so a change of the machine's
    // load touches both alike; medians leave out the rounds a stall hit.
    QList<double> parseTimes;
    QList<double> mapTimes;
    QList<double> readTimes;
    for (int i = 0; i < rounds; ++i) {
        parseTimes.append(microseconds(parseOnly));
        mapTimes.append(microseconds(parseAndMap));
        readTimes.append(microseconds(readList));
    }
    const double readUs = BenchFigures::median(readTimes);
    const double parseUs = BenchFigures::median(parseTimes);
    const double mapUs = BenchFigures::median(mapTimes);
    const qsizetype titlesPerPage = mappedCount / (rounds + 1);
    std::printf("page reply: %lld bytes, %lld titles, %d rounds\n", qlonglong(bytes.size()),
                qlonglong(titlesPerPage), rounds);
    std::printf("QJsonDocument parse only:            %9.1f us per page (median)\n", parseUs);
    std::printf("list reply read from its bytes:      %9.1f us per page (median; the list calls' road)\n",
                readUs);
    std::printf("parse + mapping of the dictionary:   %9.1f us per page (median)\n", mapUs);
    // The mapping's own share, in time: what the second ratio's excess over 1 stands for.
    std::printf("dictionary mapping alone:            %9.1f us per page, %.2f us per title (difference of "
                "the medians)\n",
                mapUs - parseUs, (mapUs - parseUs) / double(titlesPerPage));
    std::printf("ratio (list reply read / parse):     %9.2f\n", readUs / parseUs);
    std::printf("ratio (parse + mapping / parse):     %9.2f\n", mapUs / parseUs);
    return 0;
}
