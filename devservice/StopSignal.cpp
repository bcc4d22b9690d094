/*
 * Lets waiting request threads give up early at shutdown. raise sets a flag under the mutex and
 * wakes all waiters. wait sleeps in slices of at most 20 ms, so it can poll giveUp between them.
 */
#include "devservice/StopSignal.h"

namespace orvio::devservice {

void StopSignal::raise()
{
    {
        std::lock_guard lock(mutex_);
        raised_ = true;
    }
    // Notifying after the lock is released means woken waiters do not block on it again right
    // away.
    changed_.notify_all();
}

bool StopSignal::raised() const
{
    std::lock_guard lock(mutex_);
    return raised_;
}

bool StopSignal::wait(std::optional<std::chrono::milliseconds> duration, const std::function<bool()> &giveUp)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds pollInterval(20);
    const std::optional<Clock::time_point> deadline =
        duration ? std::optional(Clock::now() + *duration) : std::nullopt;
    std::unique_lock lock(mutex_);
    while (!raised_) {
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline)
            return true;
        const Clock::time_point next =
            deadline ? std::min(*deadline, now + pollInterval) : now + pollInterval;
        changed_.wait_until(lock, next);
        // giveUp runs with the lock released. The mutex is not recursive, so a callback that calls
        // raised() would otherwise deadlock.
        if (giveUp && !raised_) {
            lock.unlock();
            const bool stop = giveUp();
            lock.lock();
            if (stop)
                return false;
        }
    }
    // Returning because the signal was raised counts as not having waited the full time.
    return false;
}

} // namespace orvio::devservice
