#pragma once

#include <functional>

// Asking the platform for permission to show notifications (badge, sound and
// alert) and registering for remote notifications; a device token that comes
// of it reaches the push-notification client through the application
// delegate. The desktop has neither a permission dialog nor a push service:
// the default registrar writes one line to the log. Tests install their own.
class MYRRemoteNotifications
{
public:
    using Registrar = std::function<void()>;

    static void registerForRemoteNotifications();
    // An empty registrar returns to the desktop one.
    static void setRegistrar(Registrar registrar);
};
