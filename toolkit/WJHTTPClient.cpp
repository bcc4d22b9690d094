#include "toolkit/WJHTTPClient.h"

#include "platform/MainQueue.h"
#include "toolkit/WJHTTPEngine.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <optional>

WJHTTPClient &WJHTTPClient::shared()
{
    static QPointer<WJHTTPClient> client;
    Q_ASSERT(orvio::MainQueue::isMainThread());
    if (!client) {
        client = new WJHTTPClient();
        client->setParent(QCoreApplication::instance());
        // Ended while the event loop's objects still exist.
        qAddPostRoutine([]() { delete client.data(); });
    }
    return *client;
}

WJHTTPClient::WJHTTPClient()
{
    // The engine reports on its thread; the answer is queued to this object,
    // which outlives the engine (the destructor ends the engine first).
    m_engine = new WJHTTPEngine([this](TaskId task, const WJHTTPResponse &response) {
        orvio::MainQueue::invoke(this, [this, task, response]() { deliver(task, response); });
    });
    m_engine->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("orvio-http"));
    m_thread.start();
}

WJHTTPClient::~WJHTTPClient()
{
    // The engine goes on its own thread (its notifiers and timers live there),
    // dropping what is still running; answers already queued here go with this object.
    orvio::MainQueue::invoke(m_engine, [engine = m_engine]() { delete engine; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

WJHTTPClient::TaskId WJHTTPClient::start(const WJHTTPRequest &request, Completion completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const TaskId task = m_nextId++;
    m_completions.insert(task, std::move(completion));
    orvio::MainQueue::invoke(m_engine, [engine = m_engine, task, request]() { engine->start(task, request); });
    return task;
}

void WJHTTPClient::cancel(TaskId task, bool notify)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::optional<Completion> completion = takeCompletion(task);
    if (!completion)
        return;
    orvio::MainQueue::invoke(m_engine, [engine = m_engine, task]() { engine->cancel(task); });
    if (!notify || !*completion)
        return;
    WJHTTPResponse response;
    response.error = QNetworkReply::OperationCanceledError;
    response.errorString = QStringLiteral("Operation canceled");
    QMetaObject::invokeMethod(
        this, [completion = std::move(*completion), response]() { completion(response); }, Qt::QueuedConnection);
}

void WJHTTPClient::deliver(TaskId task, const WJHTTPResponse &response)
{
    // A task cancelled meanwhile has no completion left: its answer is dropped.
    const std::optional<Completion> completion = takeCompletion(task);
    if (completion && *completion)
        (*completion)(response);
}

std::optional<WJHTTPClient::Completion> WJHTTPClient::takeCompletion(TaskId task)
{
    const auto found = m_completions.find(task);
    if (found == m_completions.end())
        return std::nullopt;
    Completion completion = std::move(*found);
    m_completions.erase(found);
    return completion;
}

QList<WJHTTPClient::TaskId> WJHTTPClient::runningTasks() const
{
    QList<TaskId> tasks = m_completions.keys();
    std::sort(tasks.begin(), tasks.end());
    return tasks;
}

qint64 WJHTTPClient::newConnectionCount() const
{
    return m_engine->newConnectionCount();
}

qint64 WJHTTPClient::sendCount() const
{
    return m_engine->sendCount();
}
