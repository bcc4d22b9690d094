#pragma once

#include <QString>
#include <QVariantMap>

namespace orvio {

// One notification as delivered to observers: its name, the object that posted
// it (or nullptr; only compared, never dereferenced by the centre) and its
// user information.
struct Notification
{
    QString name;
    const void *sender = nullptr;
    QVariantMap userInfo;
};

} // namespace orvio
