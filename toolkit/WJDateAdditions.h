#pragma once

#include <QDateTime>
#include <QString>

namespace WJDateAdditions {

// Relative-time text of `date` against orvio::Clock::now(): "just now",
// "N seconds ago", "about 1 minute ago", "N minutes ago", "about 1 hour ago",
// "about N hours ago" up to 84,600 s, then the local date as "dd MMM" (en_US).
QString timeAgo(const QDateTime &date);

} // namespace WJDateAdditions
