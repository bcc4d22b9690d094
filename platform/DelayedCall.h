#pragma once

#include <memory>

namespace orvio {

struct DelayedCallState;

// Handle of a call scheduled with MainQueue::after(). Copies share the call.
// A default-made handle refers to no call and is never pending.
class DelayedCall
{
public:
    DelayedCall() = default;

    // Drops the call unless it has already started. Safe from any thread and
    // when called more than once.
    void cancel();
    // True until the call starts or is cancelled.
    bool isPending() const;

private:
    friend class DelayedCallScheduler;
    explicit DelayedCall(std::shared_ptr<DelayedCallState> state) : m_state(std::move(state)) {}

    std::shared_ptr<DelayedCallState> m_state;
};

} // namespace orvio
