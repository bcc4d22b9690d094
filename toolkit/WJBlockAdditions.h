#pragma once

#include "platform/DelayedCall.h"

#include <functional>

class QThread;

// Running a callback later, or on another thread.
namespace WJBlockAdditions {

// Runs `block` on the main thread after `delay` seconds (truncated to whole
// nanoseconds); returns at once, also for a delay of 0. Callable from any thread.
orvio::DelayedCall performBlock(std::function<void()> block, double delay);
// Runs `block` on the main thread: at once when called there, otherwise queued
// without waiting.
void performBlockOnMainThread(std::function<void()> block);
// Runs `block` on `thread`: at once when the caller is that thread, otherwise
// queued to that thread's event loop without waiting. False (and nothing runs)
// when the thread has no event loop to queue to.
bool performBlock(QThread *thread, std::function<void()> block);
// The queued step: runs `block`.
void runBlock(const std::function<void()> &block);

} // namespace WJBlockAdditions
