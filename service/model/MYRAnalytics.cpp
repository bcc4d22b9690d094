/*
 * Reads the session id from the granted session's record and gives it as text for update paths.
 */
#include "service/model/MYRAnalytics.h"

#include "toolkit/WJJsonText.h"

QJsonValue MYRAnalytics::analyticsId() const
{
    if (!row().contains(QStringLiteral("id")))
        return QJsonValue(QJsonValue::Undefined);
    return row().value(QStringLiteral("id"));
}

QString MYRAnalytics::analyticsIdText() const
{
    return WJJsonText::text(analyticsId());
}
