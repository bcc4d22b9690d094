#pragma once

#include "service/MYROptionalValueTraits.h"
#include "toolkit/WJObject.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// The reply of the sign-in, sign-in by hash and token renewal calls. The lists
// and the expiry stay empty (std::nullopt) when the service did not send them,
// so that the session can keep what it stored before.
class MYRLoginAPIResponse : public WJObject
{
    WJ_OBJECT(MYRLoginAPIResponse, WJObject)
public:
    // The service accepted the credentials or the token.
    WJ_PROPERTY(bool, success, setSuccess)
    WJ_PROPERTY(QString, uid, setUid)
    // Role ids as sent.
    WJ_PROPERTY(std::optional<QJsonArray>, roleIds, setRoleIds)
    // Ids of the subscriptions the account holds (numbers or decimal texts).
    WJ_PROPERTY(std::optional<QJsonArray>, subscriptions, setSubscriptions)
    // Expiry of the token, seconds since 1970 on the service's clock.
    WJ_PROPERTY(std::optional<double>, idExpires, setIdExpires)
    WJ_SECRET_PROPERTY(QString, idToken, setIdToken)
    // Messages for the viewer.
    WJ_PROPERTY(std::optional<QStringList>, messages, setMessages)
    WJ_SECRET_PROPERTY(QString, passwordHash, setPasswordHash)
    // Country code of the account.
    WJ_PROPERTY(QString, country, setCountry)
    WJ_PROPERTY(QString, username, setUsername)
    WJ_PROPERTY(QString, email, setEmail)
};
