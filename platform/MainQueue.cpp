#include "MainQueue.h"

#include "platform/DelayedCallScheduler.h"
#include "platform/TsanAnnotations.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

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

void MainQueue::async(std::function<void()> callback)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("MainQueue: no application object; a queued call is dropped");
        return;
    }
    if (callback)
        QMetaObject::invokeMethod(app, orvio::tsanHandOff(std::move(callback)), Qt::QueuedConnection);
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
