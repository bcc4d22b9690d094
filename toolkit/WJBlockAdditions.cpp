/*
 * Routes callbacks to the main queue or to a given thread's event dispatcher, and runs them at
 * once when the caller is already on the target thread. Every inline or queued path ends in
 * runBlock, which skips an empty callback.
 */
#include "WJBlockAdditions.h"

#include "platform/MainQueue.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QThread>

namespace WJBlockAdditions {

orvio::DelayedCall performBlock(std::function<void()> block, double delay)
{
    return orvio::MainQueue::after(delay, std::move(block));
}

void performBlockOnMainThread(std::function<void()> block)
{
    if (orvio::MainQueue::isMainThread())
        runBlock(block);
    else
        orvio::MainQueue::async(std::move(block));
}

bool performBlock(QThread *thread, std::function<void()> block)
{
    if (!thread)
        return false;
    // Running inline skips a round trip through the event loop, so the block has finished before
    // this call returns.
    if (QThread::currentThread() == thread) {
        runBlock(block);
        return true;
    }
    // The thread's event dispatcher lives in that thread: a queued call to it
    // runs there.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread);
    if (!dispatcher)
        return false;
    return orvio::MainQueue::invoke(dispatcher, [block = std::move(block)] { runBlock(block); });
}

void runBlock(const std::function<void()> &block)
{
    if (block)
        block();
}

} // namespace WJBlockAdditions
