#pragma once

#include <QString>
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
//
// Length: one rule for every link that comes from outside, whichever road it
// takes into the app (the command line of a first launch, or a later launch
// handing it to the running instance). A link's text may take at most
// kMaxLinkBytes bytes (UTF-8), measured before anything parses it, and so may
// its encoded form. A longer link is refused whole: it is not parsed, acted on
// or logged; the log says only its length.
class DeepLinkUrl
{
public:
    static constexpr const char *kScheme = "orvio";
    static constexpr qsizetype kMaxLinkBytes = 64 * 1024;
    // What the log shows of a link or of its parameters, at the most.
    static constexpr qsizetype kMaxLoggedCharacters = 200;

    // A link given as text (a launch's argument): the URL, or nothing when the
    // text, or its encoded form, is longer than kMaxLinkBytes (the text is
    // measured before it is parsed). A refused link is logged by its length.
    static std::optional<QUrl> fromText(const QString &text);
    // Whether a link of `bytes` bytes may be taken.
    static bool fitsLength(qsizetype bytes) { return bytes <= kMaxLinkBytes; }
    // "a link of <bytes> bytes is refused: a link may take at most 65536 bytes"
    static QString refusal(qsizetype bytes);
    // A link or its parameters as the log may show them: quoted, with control
    // characters escaped (outside input writes no lines of its own), cut after
    // kMaxLoggedCharacters characters with the whole length said.
    static QString forLog(const QVariantMap &params);
    static QString forLog(const QString &text);

    // Whether the URL is one of the app's links (scheme "orvio").
    static bool isDeepLink(const QUrl &url);
    // The link parameters; nothing when the URL is not an app link, is not
    // one of the two shapes, or carries an id that is not all digits.
    static std::optional<QVariantMap> parameters(const QUrl &url);
};

} // namespace orvio
