/*
 * Builds the catalogue indexes lazily: each public query takes the mutex and then calls load. On
 * its first run, load walks every JSON file under the data folder and hands each parsed document
 * to the recursive index. index fills three tables from any nested object: the fullest record per
 * nid, the day records per parent guide, and the media nids that are open. After all files are
 * read, each guide's days are sorted by "order". guide takes no lock itself, because title and
 * guideDays each lock in turn.
 */
#include "devservice/routes/CatalogueLookup.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>

namespace orvio::devservice {

namespace {

// Number of placeholder days guideDays invents for a guide with no known days.
constexpr int kMadeUpGuideDays = 5;

// Renders a value as text so numeric and string ids compare alike: 42 gives "42", 42.7 is
// truncated to "42", and non-string, non-number values give an empty string.
QString textOf(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
}

// A day's "order" as an int, whether it is stored as a number or as text; unparsable text gives 0.
int orderOf(const QJsonObject &day)
{
    return textOf(day.value("order")).toInt();
}

} // namespace

CatalogueLookup::CatalogueLookup(std::string dataDir) : dataDir_(std::move(dataDir)) {}

void CatalogueLookup::load()
{
    if (loaded_)
        return;
    // Set before reading, so a file that fails to open or parse is not retried on later calls.
    loaded_ = true;
    QDirIterator files(QString::fromStdString(dataDir_), {QStringLiteral("*.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Unreadable files are skipped without an error.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A document that fails to parse is neither an array nor an object, so it arrives as an
        // empty object and index adds nothing.
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        index(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    }
    // Sorting once, after every file is merged, makes the order of the directory walk irrelevant;
    // days with equal orders have no fixed relative order, since std::sort is not stable.
    for (QList<QJsonObject> &days : daysOfGuide_)
        std::sort(days.begin(), days.end(),
                  [](const auto &a, const auto &b) { return orderOf(a) < orderOf(b); });
}

void CatalogueLookup::index(const QJsonValue &value)
{
    // Arrays are flattened so that nodes nested in lists at any depth are reached.
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            index(element);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const QString nid = textOf(object.value("nid"));
    // The fullest record of a node wins (the same title appears in many lists).
    if (!nid.isEmpty() && object.contains("title") && object.size() > nodes_.value(nid).size())
        nodes_.insert(nid, object);
    const QString parent = textOf(object.value("parent_guide").toObject().value("nid"));
    // Days are kept per guide, one record per nid; unlike nodes_, the first copy seen stays rather
    // than the fullest one.
    if (!nid.isEmpty() && !parent.isEmpty() && object.contains("order")) {
        QList<QJsonObject> &days = daysOfGuide_[parent];
        const auto known = std::find_if(days.begin(), days.end(), [&nid](const QJsonObject &day) {
            return textOf(day.value("nid")) == nid;
        });
        if (known == days.end())
            days.append(object);
    }
    // A preview is open whatever flags it has; a feature is open only when its isFree converts to
    // true.
    const QJsonObject preview = object.value("preview").toObject();
    if (!textOf(preview.value("nid")).isEmpty())
        openMedia_.insert(textOf(preview.value("nid")));
    const QJsonObject feature = object.value("feature").toObject();
    if (!textOf(feature.value("nid")).isEmpty() && feature.value("isFree").toVariant().toBool())
        openMedia_.insert(textOf(feature.value("nid")));
    // Every member value is indexed as well, so a nested object counts both as part of its
    // parent's record and on its own.
    for (const QJsonValue &child : object)
        index(child);
}

QJsonObject CatalogueLookup::title(const QString &nid)
{
    QMutexLocker locker(&lock_);
    load();
    const auto found = nodes_.constFind(nid);
    if (found != nodes_.constEnd())
        return *found;
    // Unknown ids still answer, e.g. nid "7" gives {"nid":"7","type":"video","title":"Title 7"}.
    return QJsonObject{{"nid", nid}, {"type", "video"}, {"title", QStringLiteral("Title %1").arg(nid)}};
}

QJsonObject CatalogueLookup::guide(const QString &nid)
{
    QJsonObject record = title(nid);
    // A record that already has total_days keeps it; otherwise the count comes from guideDays,
    // which gives 5 for an unknown guide.
    if (!record.contains("total_days"))
        record.insert("total_days", int(guideDays(nid).size()));
    return record;
}

QList<QJsonObject> CatalogueLookup::guideDays(const QString &guideNid)
{
    QMutexLocker locker(&lock_);
    load();
    const QList<QJsonObject> known = daysOfGuide_.value(guideNid);
    if (!known.isEmpty())
        return known;
    QList<QJsonObject> madeUp;
    for (int order = 1; order <= kMadeUpGuideDays; ++order) {
        // Made-up day ids are the guide id times 100 plus the order: guide "12" gives "1201" to
        // "1205". A non-numeric guide id converts to 0, giving "1" to "5".
        madeUp.append(QJsonObject{{"nid", QString::number(guideNid.toLongLong() * 100 + order)},
                                  {"title", QStringLiteral("Day %1").arg(order)},
                                  {"order", QString::number(order)}});
    }
    return madeUp;
}

bool CatalogueLookup::isOpenMedia(const QString &mediaNid)
{
    QMutexLocker locker(&lock_);
    load();
    // Unknown ids, and ids never seen as a preview or free feature, are not open.
    return openMedia_.contains(mediaNid);
}

} // namespace orvio::devservice
