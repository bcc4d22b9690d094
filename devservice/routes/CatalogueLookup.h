#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <string>

namespace orvio::devservice {

// What the viewer's routes need to know of the demo catalogue: the record of a
// title or guide by node id, the days of a guide, and which media may be
// played without a subscription (previews and free features). It reads every
// JSON file under the catalogue folder once, on first use, and indexes each
// object that carries a "nid", whatever file or nesting it sits in, so it does
// not depend on how the catalogue files are laid out. A node id the catalogue
// does not know gets a small made-up record, so the viewer's routes always
// answer.
class CatalogueLookup
{
public:
    explicit CatalogueLookup(std::string dataDir);

    QJsonObject title(const QString &nid);
    // A guide's record; "total_days" is filled from its days when missing.
    QJsonObject guide(const QString &nid);
    // The days of a guide ordered by "order" (1, 2, ...).
    QList<QJsonObject> guideDays(const QString &guideNid);
    // Whether the media node is a preview or a free feature.
    bool isOpenMedia(const QString &mediaNid);

private:
    void load();
    void index(const QJsonValue &value);

    QMutex lock_;
    std::string dataDir_;
    bool loaded_ = false;
    QHash<QString, QJsonObject> nodes_;
    QHash<QString, QList<QJsonObject>> daysOfGuide_;
    QSet<QString> openMedia_;
};

} // namespace orvio::devservice
