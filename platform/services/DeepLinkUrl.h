#pragma once

#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace orvio {

// The app's own links, "orvio:" URLs, and the link parameters they carry.
// Two shapes:
//
//   orvio://open?type=node&nid=42&play=true        every parameter in the query
//   orvio://node/42?play=true                      type and nid in the path
//
// The second shape takes the type from the host, one of "video", "node",
// "series", "guide", "category" or "channel", and the id from the one path
// segment; they win over "type" and "nid" in the query. Query parameters pass
// through as texts (facet keys among them; the first of repeated keys counts).
// The ids "nid" and "uid" come from outside and are accepted only when they
// are all ASCII digits. The clicked-link flag is set to true.
class DeepLinkUrl
{
public:
    static constexpr const char *kScheme = "orvio";

    // Whether the URL is one of the app's links (scheme "orvio").
    static bool isDeepLink(const QUrl &url);
    // The link parameters; nothing when the URL is not an app link, is not
    // one of the two shapes, or carries an id that is not all digits.
    static std::optional<QVariantMap> parameters(const QUrl &url);
};

} // namespace orvio
