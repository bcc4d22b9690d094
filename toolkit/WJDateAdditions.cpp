/*
 * Turns a date into English relative-time text by sorting the signed seconds between now and the
 * date into buckets.
 */
#include "WJDateAdditions.h"

#include "platform/Clock.h"

#include <QLocale>

#include <cmath>

namespace WJDateAdditions {

QString timeAgo(const QDateTime &date)
{
    // Seconds from now to the date, negative for past dates, to the nearest second.
    const double s = std::round(orvio::Clock::now().msecsTo(date) / 1000.0);
    // Future dates also land here, since every s above -5 counts as just now.
    if (s > -5)
        return QStringLiteral("just now");
    if (s > -55)
        return QString::asprintf("%.0f seconds ago", -s);
    if (s > -90)
        return QStringLiteral("about 1 minute ago");
    if (s >= -3300)
        return QString::asprintf("%.0f minutes ago", -s / 60);
    if (s >= -5400)
        return QStringLiteral("about 1 hour ago");
    // For example, s = -7000 gives 7000 / 3600 = 1.94, printed as "about 2 hours ago".
    if (s >= -84600)
        return QString::asprintf("about %.0f hours ago", -s / 3600);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date.toLocalTime(), QStringLiteral("dd MMM"));
}

} // namespace WJDateAdditions
