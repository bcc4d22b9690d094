#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace orvio::devservice {

// Raised once when the service shuts down, so that delayed and stalled
// requests let go of their threads at once instead of holding up the exit.
class StopSignal
{
public:
    void raise();
    bool raised() const;

    // Waits `duration` (for ever when nothing) unless the signal is raised or
    // `giveUp()` answers true first (asked every few milliseconds). True when the
    // full duration passed.
    bool wait(std::optional<std::chrono::milliseconds> duration, const std::function<bool()> &giveUp);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

} // namespace orvio::devservice
