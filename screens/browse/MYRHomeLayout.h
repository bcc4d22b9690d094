#pragma once

#include <QList>
#include <QString>

#include <memory>

class MYRCategory;

// One entry of a home layout list: a row of the home screen.
struct MYRHomeLayoutEntry
{
    // The row id given to the row, or kFeaturedByChannel.
    QString id;
    // The caption, shown upper-cased.
    QString title;
    // The row colour as six hex digits without "#"; a null QString when the entry has none.
    QString color;

    bool operator==(const MYRHomeLayoutEntry &other) const = default;
};

// The home layout lists: the bundle resources "authenticatedHome" (signed-in
// viewers) and "unauthenticatedHome" (anonymous viewers), each a JSON array
// of objects with "id", "title" and an optional "color".
namespace MYRHomeLayout {

// The entry that stands for one featured row per pillar.
inline constexpr const char *kFeaturedByChannel = "_FEATURED_BY_CHANNEL_";

// The name of the layout list for a signed-in or anonymous viewer.
QString resourceName(bool signedIn);
// The entries of that list, in order; empty (with a warning) when the
// resource is missing or not a JSON array. Elements that are not objects, or
// have no text "id", are left out.
QList<MYRHomeLayoutEntry> read(bool signedIn);
// Test bed: read() answers `entries` instead of the bundle's list for that
// kind of viewer, until clearOverrides().
void overrideLayout(bool signedIn, const QList<MYRHomeLayoutEntry> &entries);
void clearOverrides();
// The entries of a JSON array document (as read()).
QList<MYRHomeLayoutEntry> parse(const QByteArray &json);

// The featured row of one pillar: id "_FEATURED_|<uid>", title "Featured in <title>", no colour.
MYRHomeLayoutEntry featuredEntryForChannel(const MYRCategory &channel);
// Replaces the first kFeaturedByChannel entry by one featured entry per
// channel, in their order, at its place; later ones stay. Unchanged without one.
QList<MYRHomeLayoutEntry> expandFeaturedByChannel(QList<MYRHomeLayoutEntry> entries,
                                                  const QList<std::shared_ptr<MYRCategory>> &channels);

} // namespace MYRHomeLayout
