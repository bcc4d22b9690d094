#pragma once

#include "service/MYROptionalValueTraits.h"
#include "toolkit/WJObject.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MYRFeatureGeorestrictions;

// The signed-in viewer's account as the session holds it, and the two rights
// questions about a title's feature. The session fills it field by field from
// a sign-in reply or from the stored state; it is never built from JSON.
class MYRUser : public WJObject
{
    WJ_OBJECT(MYRUser, WJObject)
public:
    // Whether one of the account's subscriptions includes a feature with these
    // offerings (ids compared by their integer value).
    bool isAuthorizedToPlayVideo(const QJsonArray &offerings) const;
    // Whether the account's country may watch a feature with these region rules.
    bool isInViewRegionForVideo(const std::shared_ptr<MYRFeatureGeorestrictions> &georestrictions) const;

    // The account's user id: the key of the own ratings and the account
    // attribute of both secret-store items.
    WJ_PROPERTY(QString, uid, setUid)
    // Role ids, kept and stored, not interpreted.
    WJ_PROPERTY(std::optional<QJsonArray>, roleIds, setRoleIds)
    // Ids of the subscriptions held (numbers or decimal texts); missing or empty: not subscribed.
    WJ_PROPERTY(std::optional<QJsonArray>, subscriptions, setSubscriptions)
    // Expiry of the token, seconds since 1970 on the service's clock.
    WJ_PROPERTY(std::optional<double>, idExpires, setIdExpires)
    // The session token (Cookie "idToken=..." and the form field "idToken").
    WJ_SECRET_PROPERTY(QString, idToken, setIdToken)
    // The service's messages of the last sign-in reply.
    WJ_PROPERTY(std::optional<QStringList>, messages, setMessages)
    WJ_SECRET_PROPERTY(QString, passwordHash, setPasswordHash)
    // Also the product-analytics user id.
    WJ_PROPERTY(QString, username, setUsername)
    WJ_PROPERTY(QString, email, setEmail)
    // Declared for the account screens; nothing fills them yet.
    WJ_PROPERTY(QString, firstName, setFirstName)
    WJ_PROPERTY(QString, lastName, setLastName)
    // Country code, compared with the region rules' codes ignoring letter case.
    WJ_PROPERTY(QString, country, setCountry)
};
