#pragma once

#include <functional>

// Whether a wireless playback route (the route button of the player's
// controls) is available. This desktop has no such route: the desktop source
// reports none, ever, so the controls keep their route area hidden. Tests
// install a source of their own to check the area follows availability.
class MYRAirPlayRoutes
{
public:
    virtual ~MYRAirPlayRoutes() = default;
    virtual bool isAvailable() const = 0;
    // `changed` is called with the new availability on every change.
    virtual void setChangeHandler(std::function<void(bool available)> changed) = 0;

    // The source the controls read (the desktop's until one is installed).
    static MYRAirPlayRoutes &current();
    // Installs `routes` (not owned; nullptr: back to the desktop's).
    static void install(MYRAirPlayRoutes *routes);
};
