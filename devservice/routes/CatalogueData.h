#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace orvio::devservice {

// The demo catalogue the catalogue routes serve, read once at start-up from
// the JSON files of the catalogue folder (see catalogue/README.md). Picture
// addresses written "{{base}}/..." point at this service. Read-only once
// loaded, so the handler threads share it without a lock.
class CatalogueData
{
public:
    // Loads the folder; `base` replaces "{{base}}" ("https://127.0.0.1:PORT").
    // A file that is missing or not JSON leaves its part empty (reported on stderr).
    static std::shared_ptr<const CatalogueData> load(const std::string &dataDir, const QString &base);

    // A title, series, collection, guide or guide day by node id; empty when unknown.
    QJsonObject node(const QString &nid) const;
    // The records of `nids` that exist, in that order.
    QJsonArray nodes(const QStringList &nids) const;

    QJsonArray pillars() const { return pillars_; }
    // The sub-category terms of a pillar; empty for another term.
    QJsonArray subcategories(const QString &tid) const { return subcategories_.value(tid); }
    // The term (pillar or sub-category) with this id or this name (any case); empty when none.
    QJsonObject term(const QString &idOrName) const;

    // Node ids of a row: a category's titles, "featured", "mostPopular",
    // "recentlyAdded", "carousel".
    QStringList category(const QString &tid) const { return categories_.value(tid); }
    QStringList row(const QString &name) const { return rows_.value(name); }
    QStringList seriesEpisodes(const QString &sid) const { return series_.value(sid); }
    QJsonArray topics(const QString &tid) const { return topics_.value(tid); }
    QStringList topicNodes(const QString &nid) const { return topicNodes_.value(nid); }
    // Titles sharing the title's first category, the title itself left out.
    QStringList related(const QString &nid) const;

    QJsonArray facetValues(const QString &facetId) const { return facetValues_.value(facetId).toArray(); }
    // The facet value of a title for a query key ("style"); null when it has none.
    QString facetOf(const QString &nid, const QString &key) const;

    QJsonArray guidesOfCategory(const QString &tid) const;
    QJsonArray guideDays(const QString &guideNid) const { return guideDays_.value(guideNid); }

    // Titles whose title, body or instructor contains `term` (any case).
    QStringList search(const QString &term) const;

private:
    QHash<QString, QJsonObject> nodes_;
    QStringList titleOrder_;
    QJsonArray pillars_;
    QHash<QString, QJsonArray> subcategories_;
    QHash<QString, QStringList> categories_;
    QHash<QString, QStringList> rows_;
    QHash<QString, QStringList> series_;
    QHash<QString, QJsonArray> topics_;
    QHash<QString, QStringList> topicNodes_;
    QJsonObject facetValues_;
    QJsonObject titleFacets_;
    QHash<QString, QStringList> guideCategories_;
    QHash<QString, QJsonArray> guideDays_;
};

} // namespace orvio::devservice
