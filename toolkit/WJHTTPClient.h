#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <optional>
#include <memory>

// One HTTP request for WJHTTPClient.
struct WJHTTPRequest
{
    QUrl url;
    bool post = false;
    QByteArray body;                               // the POST body (a GET sends none)
    // Another method than GET and POST ("PUT", "DELETE", "HEAD"...), sent as it
    // stands, with `body` when there is one (a HEAD reads no body). Empty: `post`
    // picks GET or POST. Any method but GET and HEAD resends as a POST does.
    // curl keeps it on the redirects it follows itself.
    QByteArray method;
    QList<QPair<QByteArray, QByteArray>> headers;  // raw headers, sent as given
    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append({name, value}); }
    // Redirects are followed (never from https to http); with sameOriginRedirects
    // only to the request's own scheme, host and port (a request carrying the
    // sign-in cookie must not take it elsewhere). Any other redirect is read as
    // the answer.
    bool sameOriginRedirects = false;
    // Ends the request when nothing is sent or received for this long (0: never):
    // every byte that arrives restarts it, of the answer's head as of its body.
    double inactivitySeconds = 10.0;
    // Ends the request when it has not ended after this long, progress or not,
    // redirects and a resend included (0: never). Both time-outs end it with
    // `timedOut` set.
    int transferTimeoutMs = 0;
    // The largest answer body the request reads, in bytes. An answer whose
    // Content-Length announces more is refused before its body is read; one
    // that turns out longer as it comes is ended when it passes the cap. The
    // request then fails with ProtocolFailure, "The answer is too large..."
    // and no body. Service calls keep kMaxAPIAnswerBytes; cover downloads
    // take WJImageDownload::kMaxImageBytes.
    qint64 maxAnswerBytes = kMaxAPIAnswerBytes;
    // 8 MiB: the demo catalogue's largest answer is 87 KB (its whole title
    // file 0.2 MB), and decoding a JSON answer costs some 25 times its size
    // in memory.
    static constexpr qint64 kMaxAPIAnswerBytes = 8 * 1024 * 1024;
};

// How a request ended. `statusCode` > 0 when an HTTP answer came, whose body
// is in `body`; `error` says how a request without a complete answer failed,
// classified like Qt's network errors so callers share one reading of them
// (WJReplyReading). A time-out (of inactivity or of the whole request) ends as
// OperationCanceledError with `timedOut` set;
// an answer over the request's maxAnswerBytes as ProtocolFailure, its status kept.
struct WJHTTPResponse
{
    int statusCode = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    bool timedOut = false;
};

// The one HTTP client of the app (calls and images). Requests are handed to
// a WJHTTPEngine, a long-lived libcurl multi handle on a thread of its own
// (driven by that thread's event loop through socket notifiers and one timer),
// and answers come back to the GUI thread by a queued call. So handshakes,
// reads and writes go on while the GUI thread builds a screen, and none of
// them costs the GUI thread a frame.
// Connections and TLS sessions are reused across requests, up to
// kMaxConnectionsPerHost connections to a host at once.
//
// Resends: a request is never written to a kept-alive connection the service
// has already closed (its idle time-out): it goes on a fresh one instead. A
// request that failed on a kept-alive connection before any byte of the answer
// came is sent again once, on a fresh connection: a GET always, a POST only
// when the service certainly did not get it whole (never written, or not all
// written), so that nothing is applied twice. A failure on a fresh connection,
// or after part of the answer, is reported. libcurl's own retries are refused.
//
// TLS is always verified, against the system's CAs plus those added through
// orvio::TlsTrust. No cookie store: a server's Set-Cookie is never sent back.
//
// Called on the GUI thread only (asserted in debug builds). Completions run on
// the GUI thread, never from inside start(); a task counts as running until
// its completion is called or it is cancelled.
class WJHTTPEngine;
class QThreadPool;

class WJHTTPClient : public QObject
{
    Q_OBJECT
public:
    using TaskId = quint64;
    using Completion = std::function<void(const WJHTTPResponse &response)>;
    static constexpr long kMaxConnectionsPerHost = 6;

    // The shared client, made on first use; owned by the application object
    // and ended before Qt's own clean-up.
    static WJHTTPClient &shared();

    // Sends `request`; `completion` is called once, on the GUI thread, after this returns.
    TaskId start(const WJHTTPRequest &request, Completion completion);
    // Sends `request` and works its answer out off the GUI thread: `prepare`
    // runs on `pool`, handed the answer straight from the engine's thread,
    // and its outcome reaches `completion` once, on the GUI thread. So the
    // answer comes to a busy GUI thread ready, in one queued call, rather than
    // in one call that hands it to the pool and another that takes the
    // outcome back (between which the GUI thread would turn to a paint).
    // Outcomes of one pool of a single thread reach the GUI thread in the
    // order the answers came. `pool` must outlive the client. A cancel with
    // `notify` prepares the cancelled ending the same way.
    template <class Outcome>
    TaskId startPrepared(const WJHTTPRequest &request, QThreadPool *pool,
                         std::function<Outcome(const WJHTTPResponse &response)> prepare,
                         std::function<void(const Outcome &outcome)> completion)
    {
        auto erasedPrepare = [prepare = std::move(prepare)](const WJHTTPResponse &response) -> Prepared {
            return std::make_shared<const Outcome>(prepare(response));
        };
        auto erasedCompletion = [completion = std::move(completion)](const Prepared &outcome) {
            if (completion)
                completion(*std::static_pointer_cast<const Outcome>(outcome));
        };
        return startPreparing(request, std::make_shared<const Preparation>(Preparation{pool, erasedPrepare}),
                              erasedCompletion);
    }
    // Ends a running request. With `notify` its completion is called (queued)
    // with OperationCanceledError; otherwise it is dropped silently.
    void cancel(TaskId task, bool notify = true);
    // The requests not yet ended, oldest first.
    QList<TaskId> runningTasks() const;

    // New connections opened since the client was made (each one a TCP
    // connect and, for https, a TLS handshake), counted as requests end.
    qint64 newConnectionCount() const;
    // Times a request was written to a connection (first sends and resends).
    qint64 sendCount() const;

    ~WJHTTPClient() override;

private:
    // An outcome of startPrepared, its type erased.
    using Prepared = std::shared_ptr<const void>;
    using PreparedCompletion = std::function<void(const Prepared &outcome)>;
    struct Preparation
    {
        QThreadPool *pool = nullptr;
        std::function<Prepared(const WJHTTPResponse &response)> prepare;
    };
    // A running task: its completion, or for a prepared one its preparation
    // and the completion of its outcome.
    struct Running
    {
        Completion completion;
        std::shared_ptr<const Preparation> preparation;
        PreparedCompletion preparedCompletion;
    };

    WJHTTPClient();
    TaskId startPreparing(const WJHTTPRequest &request, std::shared_ptr<const Preparation> preparation,
                          PreparedCompletion completion);
    // Hands `request` to the engine's thread.
    void send(TaskId task, const WJHTTPRequest &request);
    // On the engine's thread: the answer of a prepared task goes to its pool.
    bool prepareAnswer(TaskId task, const WJHTTPResponse &response);
    // Runs `preparation` on its pool and queues the outcome to deliverPrepared (any thread).
    void prepareThenDeliver(TaskId task, const std::shared_ptr<const Preparation> &preparation,
                            const WJHTTPResponse &response, bool cancelled);
    void deliver(TaskId task, const WJHTTPResponse &response);
    void deliverPrepared(TaskId task, const Prepared &outcome, bool cancelled);
    // The running task, taken out (the task ends); nullopt when it is not running.
    std::optional<Running> takeRunning(TaskId task);

    QThread m_thread;
    WJHTTPEngine *m_engine = nullptr; // lives on m_thread; deleted there
    TaskId m_nextId = 1;
    QHash<TaskId, Running> m_running; // the running tasks
    // Cancelled prepared tasks whose cancelled ending is being prepared.
    QHash<TaskId, PreparedCompletion> m_cancelledPrepared;
    // The preparations of the running prepared tasks, read by the engine's thread.
    QMutex m_preparationsLock;
    QHash<TaskId, std::shared_ptr<const Preparation>> m_preparations;
    // This client, for outcomes queued from the pools: set once when made,
    // copied on the engine's and the pools' threads, dereferenced on the GUI
    // thread only.
    QPointer<WJHTTPClient> m_self;
};
