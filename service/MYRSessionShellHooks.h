#pragma once

#include <QString>

#include <functional>

// What the session asks of the application controller. The shell fills these
// at launch; until then each does nothing (and the clock offset is 0), so the
// session runs without a screen in tests and tools.
struct MYRSessionShellHooks
{
    // Shows one alert (MYRAppController's displayAlertWithMessage:title:).
    std::function<void(const QString &message, const QString &title)> displayAlertWithMessage;
    // Asks the service for its time to refresh the clock offset; no answer is awaited.
    std::function<void()> getServerTime;
    // The offset between the service's clock and ours, in seconds (server − client).
    std::function<double()> serverTimeDelta;
    // Brings the interface back to the home screen after a sign-out.
    std::function<void()> logout;
};
