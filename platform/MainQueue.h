#pragma once

#include "platform/DelayedCall.h"

#include <QtCore/qnamespace.h>

#include <functional>

class QObject;
class QThreadPool;

namespace orvio {

// Running work on the main (GUI) thread: at once through the event queue, or
// after a delay. Everything here may be called from any thread; the callbacks
// always run on the thread of the QCoreApplication, never before the call that
// scheduled them returns.
//
// Delayed calls run in the order of their due time, calls due at the same time
// in the order they were scheduled. A call with a delay of 0 (or less) runs on
// a later turn of the event loop, after the work already in the queue.
//
// Tests switch on virtual time: delays then pass only when the test says so
// with advanceTime(), which runs the calls that fall due, in order, on the
// spot. Calls due at once still run on the next event-loop turn.
class MainQueue
{
public:
    // Queues `callback` to the main thread (also when called from it).
    static void async(std::function<void()> callback);

    // Queues `call` to the thread of `receiver` (dropped if `receiver` is
    // destroyed first): every call the project hands to another thread's
    // event queue goes through here, marked for the thread sanitizer
    // (tsanHandOff). Inside it only Qt's posted-event list (under Qt's own
    // lock) and the call's own storage are touched: the sanitizer's
    // suppressions name it for that list (tests/toolkit/tsan.supp).
    // False when Qt refused the call.
    static bool invoke(QObject *receiver, std::function<void()> call,
                       Qt::ConnectionType type = Qt::QueuedConnection);

    // Starts `work` on `pool`, marked the same way: every task the project
    // hands to a thread pool goes through here. Inside it only Qt's queue of
    // the pool (under Qt's own lock) and the task's own storage are touched:
    // the suppressions name it for that queue.
    static void startOnPool(QThreadPool *pool, std::function<void()> work);

    // Runs `callback` on the main thread after `seconds` (turned into whole
    // nanoseconds by truncation).
    static DelayedCall after(double seconds, std::function<void()> callback);

    // Whether the caller runs on the main thread.
    static bool isMainThread();

    // Switches virtual time on or off. Pending calls keep their remaining delay.
    static void setVirtualTime(bool enabled);
    static bool isVirtualTime();
    // In virtual time: moves the clock `seconds` forward and runs, in order,
    // every call that falls due meanwhile, including calls they schedule.
    // Main thread only; does nothing in real time.
    static void advanceTime(double seconds);

    // Number of delayed calls not yet started.
    static int pendingCount();
};

} // namespace orvio
