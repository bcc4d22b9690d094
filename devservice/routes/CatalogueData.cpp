/*
 * Builds the catalogue from five JSON files. readFile replaces the base placeholder in the raw
 * text before parsing and wraps a top-level array as an "items" object. load fills lookup tables
 * from those files; titles, guides and guide days all share one node table keyed by nid, so a
 * later record with the same nid replaces an earlier one. After loading, every query is a plain
 * lookup, and related() and search() return their results in a fixed order.
 */
#include "devservice/routes/CatalogueData.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace orvio::devservice {

namespace {

// Any failure gives an empty object, so every lookup that depends on that file later gives an
// empty result.
QJsonObject readFile(const QString &folder, const char *name, const QString &base)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvio-devservice: no catalogue file %s\n", qPrintable(file.fileName()));
        return {};
    }
    const QByteArray text = file.readAll().replace("{{base}}", base.toUtf8());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "orvio-devservice: %s is not JSON: %s\n", qPrintable(file.fileName()),
                     qPrintable(error.errorString()));
        return {};
    }
    // A file that is an object without "items" still loads, but yields no titles when read as the
    // titles file.
    return document.isArray() ? QJsonObject{{QStringLiteral("items"), document.array()}} : document.object();
}

// Elements that are not strings become empty strings.
QStringList texts(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &element : value.toArray())
        list.append(element.toString());
    return list;
}

QHash<QString, QStringList> textLists(const QJsonValue &value)
{
    QHash<QString, QStringList> lists;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        lists.insert(it.key(), texts(it.value()));
    return lists;
}

QHash<QString, QJsonArray> arrays(const QJsonValue &value)
{
    QHash<QString, QJsonArray> lists;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        lists.insert(it.key(), it.value().toArray());
    return lists;
}

bool containsText(const QJsonValue &value, const QString &term)
{
    return value.toString().contains(term, Qt::CaseInsensitive);
}

} // namespace

std::shared_ptr<const CatalogueData> CatalogueData::load(const std::string &dataDir, const QString &base)
{
    auto data = std::make_shared<CatalogueData>();
    const QString folder = QString::fromStdString(dataDir);

    // titleOrder_ keeps the file's order; search() reports its matches in that order.
    for (const QJsonValue &title :
         readFile(folder, "titles.json", base).value(QStringLiteral("items")).toArray()) {
        const QString nid = title.toObject().value(QStringLiteral("nid")).toString();
        data->nodes_.insert(nid, title.toObject());
        data->titleOrder_.append(nid);
    }

    const QJsonObject rows = readFile(folder, "rows.json", base);
    data->categories_ = textLists(rows.value(QStringLiteral("categories")));
    // Only these four named rows are read; any other key in rows.json is ignored.
    for (const char *row : {"featured", "mostPopular", "recentlyAdded", "carousel"})
        data->rows_.insert(QString::fromLatin1(row), texts(rows.value(QString::fromLatin1(row))));
    data->series_ = textLists(rows.value(QStringLiteral("series")));
    data->topics_ = arrays(rows.value(QStringLiteral("topics")));
    data->topicNodes_ = textLists(rows.value(QStringLiteral("topicNodes")));

    const QJsonObject terms = readFile(folder, "terms.json", base);
    data->pillars_ = terms.value(QStringLiteral("pillars")).toArray();
    data->subcategories_ = arrays(terms.value(QStringLiteral("subcategories")));

    const QJsonObject facets = readFile(folder, "facets.json", base);
    data->facetValues_ = facets.value(QStringLiteral("facetValues")).toObject();
    data->titleFacets_ = facets.value(QStringLiteral("titleFacets")).toObject();

    const QJsonObject guides = readFile(folder, "guides.json", base);
    // Guides go into the same node table as titles, so a guide whose nid equals a title's nid
    // replaces that title's record.
    for (const QJsonValue &guide : guides.value(QStringLiteral("guides")).toArray())
        data->nodes_.insert(guide.toObject().value(QStringLiteral("nid")).toString(), guide.toObject());
    for (const QJsonValue &day : guides.value(QStringLiteral("guideDays")).toArray()) {
        const QJsonObject record = day.toObject();
        data->nodes_.insert(record.value(QStringLiteral("nid")).toString(), record);
        const QString guide =
            record.value(QStringLiteral("parent_guide")).toObject().value(QStringLiteral("nid")).toString();
        // Days are grouped by the nid of their parent guide, in file order. A day without a parent
        // guide is grouped under the empty key.
        data->guideDays_[guide].append(record);
    }
    data->guideCategories_ = textLists(guides.value(QStringLiteral("guideCategories")));
    return data;
}

QJsonObject CatalogueData::node(const QString &nid) const
{
    return nodes_.value(nid);
}

// Unknown nids are skipped; order and duplicates are kept.
QJsonArray CatalogueData::nodes(const QStringList &nids) const
{
    QJsonArray records;
    for (const QString &nid : nids) {
        const auto found = nodes_.constFind(nid);
        if (found != nodes_.constEnd())
            records.append(*found);
    }
    return records;
}

QJsonObject CatalogueData::term(const QString &idOrName) const
{
    // The id must match exactly; the name matches in any case.
    auto matches = [&idOrName](const QJsonObject &term) {
        return term.value(QStringLiteral("tid")).toString() == idOrName ||
               term.value(QStringLiteral("name")).toString().compare(idOrName, Qt::CaseInsensitive) == 0;
    };
    // Pillars are checked before sub-categories. Sub-categories are read from a QHash, whose order
    // is unspecified, so if two of them match, which one is returned is not fixed.
    for (const QJsonValue &pillar : pillars_) {
        if (matches(pillar.toObject()))
            return pillar.toObject();
    }
    for (const QJsonArray &terms : subcategories_) {
        for (const QJsonValue &term : terms) {
            if (matches(term.toObject()))
                return term.toObject();
        }
    }
    return {};
}

QStringList CatalogueData::related(const QString &nid) const
{
    // The keys are sorted as strings, so the first matching category is always the same one. For
    // example, if a title is in "21" and "3", it is looked up in "21" first.
    QStringList tids = categories_.keys();
    tids.sort();
    for (const QString &tid : tids) {
        // The title's sub-category (a pillar holds every title of its sub-categories).
        const QStringList titles = categories_.value(tid);
        if (subcategories_.contains(tid) || !titles.contains(nid))
            continue;
        QStringList others = titles;
        // Removes every copy of the title, not just the first.
        others.removeAll(nid);
        return others;
    }
    return {};
}

QString CatalogueData::facetOf(const QString &nid, const QString &key) const
{
    // A value that is missing or not a string (a number, say) gives a null QString.
    const QJsonValue value = titleFacets_.value(nid).toObject().value(key);
    return value.isString() ? value.toString() : QString();
}

QJsonArray CatalogueData::guidesOfCategory(const QString &tid) const
{
    return nodes(guideCategories_.value(tid));
}

QStringList CatalogueData::search(const QString &term) const
{
    QStringList found;
    // A blank term gives no titles rather than every title. A term that is not blank is matched
    // untrimmed, so any leading space must also appear in the text.
    if (term.trimmed().isEmpty())
        return found;
    for (const QString &nid : titleOrder_) {
        const QJsonObject title = nodes_.value(nid);
        const QJsonObject fields = title.value(QStringLiteral("fields")).toObject();
        // Only the first entry's "value" is searched. A missing field converts to an empty string,
        // which cannot contain a non-blank term.
        const QJsonValue body =
            fields.value(QStringLiteral("body")).toArray().at(0).toObject().value("value");
        const QJsonValue instructor =
            fields.value(QStringLiteral("instructor")).toArray().at(0).toObject().value("value");
        if (containsText(title.value(QStringLiteral("title")), term) || containsText(body, term) ||
            containsText(instructor, term))
            found.append(nid);
    }
    return found;
}

} // namespace orvio::devservice
