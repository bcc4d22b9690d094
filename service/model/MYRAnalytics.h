#pragma once

#include "toolkit/WJObject.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A viewing-analytics session as the service grants it: its verdict, its
// record (whose "id" is the session id), the token that every update's path
// carries, and the intervals in seconds that pace the updates.
class MYRAnalytics : public WJObject
{
    WJ_OBJECT(MYRAnalytics, WJObject)
public:
    // The value under "id" in `row`, as the service sent it (a number or a
    // text); undefined when there is none.
    QJsonValue analyticsId() const;
    // `analyticsId` as path text: a number through its integer value.
    QString analyticsIdText() const;

    WJ_PROPERTY(int, status, setStatus)
    WJ_PROPERTY(QJsonObject, row, setRow)
    WJ_SECRET_PROPERTY(QString, token, setToken)
    WJ_PROPERTY(int, histogramInterval, setHistogramInterval)
    WJ_PROPERTY(int, histogramResolution, setHistogramResolution)
    WJ_PROPERTY(int, beaconInterval, setBeaconInterval)
    WJ_PROPERTY(int, eventInterval, setEventInterval)
};
