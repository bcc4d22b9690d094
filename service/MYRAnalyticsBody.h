#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

class MYRAnalytics;

// The two update bodies of a viewing-analytics session, composed by hand as
// the service expects them, byte for byte. The state and event names are
// plain words of the player's session and go in as they are.
namespace MYRAnalyticsBody {

// {"lastPlayState":"<state>","position":<position>}
QString shortBody(const QString &lastPlayState, int position);

// The full update: counters, the histogram ("null" for empty buckets,
// intervals in milliseconds), the time of this update (ms since 1970, from
// orvio::Clock) and every event of the playback: {"timestamp":<ms>,"name":"<name>"}
// with ,"secondScreen":1 for an event that happened while casting.
QString fullBody(const MYRAnalytics &session, const QString &lastPlayState, int position, int sleepCount,
                 int seekCount, const QList<int> &histogram, const QJsonArray &events);

} // namespace MYRAnalyticsBody
