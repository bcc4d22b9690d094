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
    : m_self(this)
{
    // The engine reports on its thread; the answer is queued to this object,
    // which outlives the engine (the destructor ends the engine first), or
    // for a prepared task handed to its pool.
    m_engine = new WJHTTPEngine([this](TaskId task, const WJHTTPResponse &response) {
        if (prepareAnswer(task, response))
            return;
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
    m_running.insert(task, Running{std::move(completion), nullptr, nullptr});
    send(task, request);
    return task;
}

void WJHTTPClient::send(TaskId task, const WJHTTPRequest &request)
{
    orvio::MainQueue::invoke(m_engine, [engine = m_engine, task, request]() { engine->start(task, request); });
}

WJHTTPClient::TaskId WJHTTPClient::startPreparing(const WJHTTPRequest &request,
                                                  std::shared_ptr<const Preparation> preparation,
                                                  PreparedCompletion completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_ASSERT(preparation && preparation->pool && preparation->prepare);
    const TaskId task = m_nextId++;
    {
        // Before the engine can answer.
        QMutexLocker locker(&m_preparationsLock);
        m_preparations.insert(task, preparation);
    }
    m_running.insert(task, Running{nullptr, std::move(preparation), std::move(completion)});
    send(task, request);
    return task;
}

bool WJHTTPClient::prepareAnswer(TaskId task, const WJHTTPResponse &response)
{
    std::shared_ptr<const Preparation> preparation;
    {
        QMutexLocker locker(&m_preparationsLock);
        preparation = m_preparations.take(task);
    }
    if (!preparation)
        return false; // a plain task, or a prepared one cancelled meanwhile
    prepareThenDeliver(task, preparation, response, false);
    return true;
}

void WJHTTPClient::prepareThenDeliver(TaskId task, const std::shared_ptr<const Preparation> &preparation,
                                      const WJHTTPResponse &response, bool cancelled)
{
    // The pool's task holds only the answer and the preparation; the
    // completion (and what it holds) stays on the GUI thread.
    orvio::MainQueue::startOnPool(preparation->pool, [self = m_self, task, preparation, response, cancelled]() {
        const Prepared outcome = preparation->prepare(response);
        orvio::MainQueue::async([self, task, outcome, cancelled]() {
            if (self)
                self->deliverPrepared(task, outcome, cancelled);
        });
    });
}

void WJHTTPClient::cancel(TaskId task, bool notify)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::optional<Running> running = takeRunning(task);
    if (!running)
        return;
    if (running->preparation) {
        QMutexLocker locker(&m_preparationsLock);
        m_preparations.remove(task);
    }
    orvio::MainQueue::invoke(m_engine, [engine = m_engine, task]() { engine->cancel(task); });
    if (!notify)
        return;
    WJHTTPResponse response;
    response.error = QNetworkReply::OperationCanceledError;
    response.errorString = QStringLiteral("Operation canceled");
    if (running->preparation) {
        if (!running->preparedCompletion)
            return;
        m_cancelledPrepared.insert(task, std::move(running->preparedCompletion));
        prepareThenDeliver(task, running->preparation, response, true);
        return;
    }
    if (!running->completion)
        return;
    QMetaObject::invokeMethod(
        this, [completion = std::move(running->completion), response]() { completion(response); },
        Qt::QueuedConnection);
}

void WJHTTPClient::deliver(TaskId task, const WJHTTPResponse &response)
{
    // A task cancelled meanwhile is no longer running: its answer is dropped.
    const std::optional<Running> running = takeRunning(task);
    if (running && running->completion)
        running->completion(response);
}

void WJHTTPClient::deliverPrepared(TaskId task, const Prepared &outcome, bool cancelled)
{
    PreparedCompletion completion;
    if (cancelled) {
        completion = m_cancelledPrepared.take(task);
    } else {
        // A task cancelled while its answer was being prepared is dropped.
        std::optional<Running> running = takeRunning(task);
        if (!running)
            return;
        completion = std::move(running->preparedCompletion);
    }
    if (completion)
        completion(outcome);
}

std::optional<WJHTTPClient::Running> WJHTTPClient::takeRunning(TaskId task)
{
    const auto found = m_running.find(task);
    if (found == m_running.end())
        return std::nullopt;
    Running running = std::move(*found);
    m_running.erase(found);
    return running;
}

QList<WJHTTPClient::TaskId> WJHTTPClient::runningTasks() const
{
    QList<TaskId> tasks = m_running.keys();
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
