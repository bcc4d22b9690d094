/*
 * Builds the viewing-analytics update bodies by string formatting instead of a JSON writer, so
 * field order and number formats stay fixed. fullBody appends the counters, the histogram, the
 * update time and the events in that order, reading the intervals from the session.
 */
#include "service/MYRAnalyticsBody.h"

#include "platform/Clock.h"
#include "service/model/MYRAnalytics.h"

#include <QJsonObject>

namespace MYRAnalyticsBody {

namespace {

// Rounds to a whole number with no exponent, e.g. 1699999999999.6 becomes "1700000000000".
QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

QString shortBody(const QString &lastPlayState, int position)
{
    return QStringLiteral("{\"lastPlayState\":\"%1\",\"position\":%2}").arg(lastPlayState).arg(position);
}

QString fullBody(const MYRAnalytics &session, const QString &lastPlayState, int position, int sleepCount,
                 int seekCount, const QList<int> &histogram, const QJsonArray &events)
{
    QString body = QStringLiteral("{\"lastPlayState\":\"%1\",\"position\":%2,\"sleepCount\":%3,\"seekCount\":%4")
                       .arg(lastPlayState)
                       .arg(position)
                       .arg(sleepCount)
                       .arg(seekCount);

    body += QStringLiteral(",\"histogram\":{\"timecodeHistory\":[");
    for (qsizetype i = 0; i < histogram.size(); ++i) {
        if (i > 0)
            body += QLatin1Char(',');
        // Zero buckets are written as null: [3,0,5] becomes [3,null,5].
        body += histogram[i] != 0 ? QString::number(histogram[i]) : QStringLiteral("null");
    }
    // Both values are scaled by 1000 into milliseconds, e.g. 5 becomes 5000.
    body += QStringLiteral("],\"histogramInterval\":%1,\"histogramResolution\":%2}")
                .arg(session.histogramInterval() * 1000)
                .arg(session.histogramResolution() * 1000);

    body += QStringLiteral(",\"lastEventUpd\":") + wholeNumber(orvio::Clock::secondsSinceEpoch() * 1000.0);

    body += QStringLiteral(",\"events\":[");
    for (qsizetype i = 0; i < events.size(); ++i) {
        const QJsonObject event = events[i].toObject();
        if (i > 0)
            body += QLatin1Char(',');
        body += QStringLiteral("{\"timestamp\":") + wholeNumber(event.value(QStringLiteral("timestamp")).toDouble())
            + QStringLiteral(",\"name\":\"") + event.value(QStringLiteral("name")).toString() + QLatin1Char('"');
        // The key appears only for events whose secondScreen is true.
        if (event.value(QStringLiteral("secondScreen")).toBool())
            body += QStringLiteral(",\"secondScreen\":1");
        body += QLatin1Char('}');
    }
    body += QStringLiteral("]}");
    return body;
}

} // namespace MYRAnalyticsBody
