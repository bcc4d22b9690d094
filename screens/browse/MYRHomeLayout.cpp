/*
 * Loads the home screen's row list for a signed-in or anonymous viewer, from a JSON bundle
 * resource or from a test override that read() checks first. parse() turns the JSON array into
 * entries, and expandFeaturedByChannel() later swaps the featured placeholder for one entry per
 * pillar.
 */
#include "screens/browse/MYRHomeLayout.h"

#include "platform/Bundle.h"
#include "service/model/MYRCategory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <optional>

namespace {

// One slot per kind of viewer, index 1 signed in and 0 anonymous; an empty optional means no
// override, so read() falls through to the bundle.
std::optional<QList<MYRHomeLayoutEntry>> &overridden(bool signedIn)
{
    static std::optional<QList<MYRHomeLayoutEntry>> lists[2];
    return lists[signedIn ? 1 : 0];
}

} // namespace

namespace MYRHomeLayout {

void overrideLayout(bool signedIn, const QList<MYRHomeLayoutEntry> &entries)
{
    overridden(signedIn) = entries;
}

void clearOverrides()
{
    overridden(false).reset();
    overridden(true).reset();
}

QString resourceName(bool signedIn)
{
    return signedIn ? QStringLiteral("authenticatedHome") : QStringLiteral("unauthenticatedHome");
}

QList<MYRHomeLayoutEntry> parse(const QByteArray &json)
{
    QList<MYRHomeLayoutEntry> entries;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return entries;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        // A non-object element becomes an empty object here, so the id check below drops it too.
        const QJsonObject object = value.toObject();
        if (!object.value(QStringLiteral("id")).isString())
            continue;
        MYRHomeLayoutEntry entry;
        entry.id = object.value(QStringLiteral("id")).toString();
        entry.title = object.value(QStringLiteral("title")).toString();
        const QJsonValue color = object.value(QStringLiteral("color"));
        // A missing or non-text colour leaves the QString null, which the home screen turns into
        // an invalid QColor.
        if (color.isString())
            entry.color = color.toString();
        entries.append(entry);
    }
    return entries;
}

QList<MYRHomeLayoutEntry> read(bool signedIn)
{
    if (overridden(signedIn))
        return *overridden(signedIn);
    const QString name = resourceName(signedIn);
    const std::optional<QByteArray> data = orvio::Bundle::dataForResource(name, QStringLiteral("json"));
    // Parsed once here only to check that it is an array, so a bad resource warns rather than
    // quietly giving an empty list.
    if (!data || !QJsonDocument::fromJson(*data).isArray()) {
        qWarning("MYRHomeLayout: the layout list %s is missing or not an array", qPrintable(name));
        return {};
    }
    return parse(*data);
}

MYRHomeLayoutEntry featuredEntryForChannel(const MYRCategory &channel)
{
    return {QStringLiteral("_FEATURED_|") + channel.uid(),
            QStringLiteral("Featured in %1").arg(channel.title()), QString()};
}

QList<MYRHomeLayoutEntry> expandFeaturedByChannel(QList<MYRHomeLayoutEntry> entries,
                                                  const QList<std::shared_ptr<MYRCategory>> &channels)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id != QLatin1String(kFeaturedByChannel))
            continue;
        // Example: [A, placeholder, B] with pillars c1 and c2 becomes [A, featured c1, featured
        // c2, B]; with no pillars the placeholder just disappears.
        entries.removeAt(i);
        for (int k = 0; k < channels.size(); ++k)
            entries.insert(i + k, featuredEntryForChannel(*channels.at(k)));
        break;
    }
    return entries;
}

} // namespace MYRHomeLayout
