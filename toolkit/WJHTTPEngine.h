#pragma once

#include "toolkit/WJHTTPClient.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>

// The libcurl side of WJHTTPClient: one multi handle, driven by the event loop
// of the thread the engine lives on (the client's network thread) through
// socket notifiers and one timer. Connections, TLS sessions, resends, redirects,
// time-outs and answer caps are all handled here (see WJHTTPClient for the
// rules); the client only hands requests over and answers back.
//
// Every member but the counters is called on the engine's own thread. A
// request that ends, whatever the way (answer, failure, time-out), is reported
// once through `finished`, on that thread; a cancelled one is not reported.
class WJHTTPEngine : public QObject
{
    Q_OBJECT
public:
    using TaskId = quint64;
    using Finished = std::function<void(TaskId task, const WJHTTPResponse &response)>;

    explicit WJHTTPEngine(Finished finished);
    ~WJHTTPEngine() override;

    // Sends `request` as task `id` (ids are the client's, never reused).
    void start(TaskId id, const WJHTTPRequest &request);
    // Ends a running request silently; an unknown or ended one is ignored.
    void cancel(TaskId task);

    // Read from any thread.
    qint64 newConnectionCount() const { return m_newConnections.load(std::memory_order_relaxed); }
    qint64 sendCount() const { return m_sends.load(std::memory_order_relaxed); }

private:
    struct Transfer;
    struct Socket;

    void setUpCurl();
    void startTransfer(const std::shared_ptr<Transfer> &transfer);
    void socketActivity(int socket, int events);
    void onCurlTimer();
    void sendNow();
    void collectFinished();
    void finish(const std::shared_ptr<Transfer> &transfer, int curlCode);
    void detach(const std::shared_ptr<Transfer> &transfer);
    void timeOut(TaskId task, bool deadline);
    static curl_socket_t openSocket(void *transfer, curlsocktype purpose, struct curl_sockaddr *address);
    static int socketCallback(void *easy, int socket, int what, void *engine, void *socketData);
    static int timerCallback(void *multi, long milliseconds, void *engine);
    static int prerequestCallback(void *transfer, char *, char *, int primaryPort, int localPort);
    static bool resendsOnFreshConnection(const Transfer &transfer, int curlCode);
    static bool changesState(const Transfer &transfer);
    void countConnections(Transfer &transfer);

    Finished m_finished;
    void *m_multi = nullptr;
    void *m_share = nullptr;
    QTimer m_curlTimer{this}; // a child, so that it moves to the engine's thread with it
    bool m_inCurl = false;           // inside a call into curl: nothing calls it again
    bool m_collectQueued = false;    // a collection of finished transfers is queued
    QHash<TaskId, std::shared_ptr<Transfer>> m_transfers;
    QHash<int, TaskId> m_sockets; // every socket curl has open, with the request that last used it
    std::atomic<qint64> m_newConnections{0};
    std::atomic<qint64> m_sends{0};
};
