#include "MainQueue.h"

#include "platform/DelayedCallScheduler.h"
#include "platform/TsanAnnotations.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace orvio {

void DelayedCall::cancel()
{
    if (m_state)
        DelayedCallScheduler::instance().cancel(*m_state);
}

bool DelayedCall::isPending() const
{
    return m_state && m_state->status == DelayedCallState::Pending;
}

namespace {

// Qt's posting, one call below MainQueue::invoke: the sanitizer names a frame
// by the call made from it, so what Qt does here (its posted-event list) is
// seen as done from MainQueue::invoke. Never inlined, never a tail call.
__attribute__((noinline)) bool postToEventQueue(QObject *receiver, std::function<void()> &call,
                                                Qt::ConnectionType type)
{
    const bool queued = QMetaObject::invokeMethod(receiver, orvio::tsanHandOff(std::move(call)), type);
    asm volatile("" ::: "memory");
    return queued;
}

// As above, for a thread pool's queue, one call below MainQueue::startOnPool.
__attribute__((noinline)) void startOnThreadPool(QThreadPool *pool, std::function<void()> &work)
{
    pool->start(orvio::tsanPoolTask(std::move(work)));
    asm volatile("" ::: "memory");
}

} // namespace

void MainQueue::async(std::function<void()> callback)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("MainQueue: no application object; a queued call is dropped");
        return;
    }
    if (callback)
        invoke(app, std::move(callback));
}

void MainQueue::startOnPool(QThreadPool *pool, std::function<void()> work)
{
    startOnThreadPool(pool, work);
    asm volatile("" ::: "memory"); // no tail call: this frame stays on the stack below
}

bool MainQueue::invoke(QObject *receiver, std::function<void()> call, Qt::ConnectionType type)
{
    const bool queued = postToEventQueue(receiver, call, type);
    asm volatile("" ::: "memory"); // no tail call: this frame stays on the stack below
    return queued;
}

DelayedCall MainQueue::after(double seconds, std::function<void()> callback)
{
    return DelayedCallScheduler::instance().schedule(seconds, std::move(callback));
}

bool MainQueue::isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainQueue::setVirtualTime(bool enabled)
{
    DelayedCallScheduler::instance().setVirtualTime(enabled);
}

bool MainQueue::isVirtualTime()
{
    return DelayedCallScheduler::instance().isVirtualTime();
}

void MainQueue::advanceTime(double seconds)
{
    DelayedCallScheduler::instance().advanceTime(seconds);
}

int MainQueue::pendingCount()
{
    return DelayedCallScheduler::instance().pendingCount();
}

} // namespace orvio
