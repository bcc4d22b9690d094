#include "toolkit/WJReplyDecoder.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>

namespace WJReplyDecoder {

QThreadPool &pool()
{
    Q_ASSERT(orvio::MainQueue::isMainThread());
    // Owned by the application, so it is gone (its work ended) before Qt is.
    static QPointer<QThreadPool> decoding;
    if (!decoding) {
        decoding = new QThreadPool(QCoreApplication::instance());
        decoding->setObjectName(QStringLiteral("WJReplyDecoder"));
        // One thread: tasks run one at a time in the order they were queued
        // (equal priorities run first in, first out), which keeps the replies'
        // order.
        decoding->setMaxThreadCount(1);
        // Ended while the application object is still there; the outcomes
        // queued to it then are dropped with its event queue.
        qAddPostRoutine([] {
            if (!decoding)
                return;
            decoding->clear();
            decoding->waitForDone();
        });
    }
    return *decoding;
}

void start(std::function<void()> task)
{
    orvio::MainQueue::startOnPool(&pool(), std::move(task));
}

} // namespace WJReplyDecoder
