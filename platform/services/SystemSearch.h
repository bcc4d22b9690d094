#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace orvio {

// One entry published to the system search: what the search shows and the
// link parameters it hands back through the deep-link client when opened.
struct SearchEntry
{
    QString title;
    QString contentDescription;
    QUrl thumbnailUrl;  // may be empty
    QVariantMap params; // {"type": "node", "nid": ...} or {"type": "category", "uid": ...}
    bool publiclyIndexable = true;
};

// The system search of the device.
class SystemSearch
{
public:
    virtual ~SystemSearch() = default;

    virtual void publish(const SearchEntry &entry) = 0;
};

// The desktop has no system search to feed: a publication is a line in the log.
class DesktopSystemSearch : public SystemSearch
{
public:
    void publish(const SearchEntry &entry) override;
};

} // namespace orvio
