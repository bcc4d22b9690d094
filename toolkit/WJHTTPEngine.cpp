#include "toolkit/WJHTTPEngine.h"

#include "toolkit/WJCurl.h"
#include "toolkit/WJTrustStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <openssl/ssl.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kMaxSameOriginRedirects = 20;
constexpr long kMaxRedirects = 50;

// libcurl's functions (opened on first use, WJCurl.h).
const WJCurl::Api &curl()
{
    return WJCurl::api();
}

CURLM *multiOf(void *handle)
{
    return static_cast<CURLM *>(handle);
}

// Gives a connection's TLS context the authorities WJTrustStore has read
// (parsed once, off the GUI thread, and shared by every handshake).
CURLcode useTrustStore(CURL *, void *context, void *)
{
    x509_store_st *store = WJTrustStore::acquireStore();
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set_cert_store(static_cast<SSL_CTX *>(context), store); // takes the reference
    return CURLE_OK;
}

// Qt's classification of a transport failure, so that the loader, the image
// road and the JSON client read curl's failures as they read Qt's.
QNetworkReply::NetworkError classify(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return QNetworkReply::NoError;
    case CURLE_COULDNT_CONNECT:
        return QNetworkReply::ConnectionRefusedError;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_ABORTED_BY_CALLBACK: // a send refused by the send counter (see prerequestCallback)
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_OPERATION_TIMEDOUT:
        return QNetworkReply::TimeoutError;
    case CURLE_TOO_MANY_REDIRECTS:
        return QNetworkReply::TooManyRedirectsError;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QNetworkReply::InsecureRedirectError; // only https -> http gets here: URLs are checked first
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The port of a socket's local or remote address; 0 when unknown.
int portOf(int socket, bool local)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int got = local ? ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length)
                          : ::getpeername(socket, reinterpret_cast<sockaddr *>(&address), &length);
    if (got != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return 0;
}

// True when something waits to be read on an idle kept-alive connection: the
// service's FIN or its TLS close_notify (it has closed the connection), or
// anything else an HTTP/1.1 client cannot expect between an answer and its
// next request. curl 7.88 reads a waiting close_notify as "alive" and writes
// the next request to the dead connection.
bool hasInputWaiting(int socket)
{
    pollfd descriptor{socket, POLLIN | POLLRDHUP, 0};
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR));
}

using SocketTasks = QHash<int, quint64>;

int closeSocket(void *sockets, curl_socket_t socket)
{
    static_cast<SocketTasks *>(sockets)->remove(socket);
    return ::close(socket);
}

// The socket among `sockets` with these local and remote ports; -1 when none.
int socketOf(const SocketTasks &sockets, int localPort, int remotePort)
{
    for (auto it = sockets.cbegin(); it != sockets.cend(); ++it) {
        if (portOf(it.key(), true) == localPort && portOf(it.key(), false) == remotePort)
            return it.key();
    }
    return -1;
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The failure text of an answer over `cap` bytes.
QString tooLargeText(qint64 cap)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    const QString size = cap % mebibyte == 0 ? QStringLiteral("%1 MiB").arg(cap / mebibyte)
                                             : QStringLiteral("%1 bytes").arg(cap);
    return QStringLiteral("The answer is too large (more than %1)").arg(size);
}

} // namespace

// One request in flight: what was asked, the easy handle sending it, and what came back.
struct WJHTTPEngine::Transfer
{
    WJHTTPEngine *engine = nullptr;
    TaskId id = 0;
    WJHTTPRequest request;
    QUrl url;         // the address of the current hop
    bool post = false; // the method of the current hop
    QByteArray method; // the request's own method for the current hop (empty: by `post`)
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    QByteArray received;
    int sameOriginRedirects = 0;
    long hop = -1;      // curl's redirect count when the last send was seen
    int sendsOfHop = 0; // sends of the current hop curl asked for (its own retries count)
    long connectsSeen = 0; // curl's count of new connections at the last send
    // The last send curl made (or was refused) on this easy handle.
    struct Send
    {
        bool reusedConnection = false; // on a kept-alive connection, not a new one
        bool closedBeforeSend = false; // refused: the service had closed that connection already
        bool answerStarted = false;    // a byte of the answer arrived
    } send;
    bool curlRetryRefused = false; // curl wanted to send the request again itself (refused)
    bool freshConnection = false;  // this easy handle must open a new connection
    bool resent = false;           // sent again once already, on a fresh connection
    curl_off_t progress = -1;
    bool timedOut = false;
    bool switchingProtocols = false;
    bool tooLarge = false; // the answer passed, or announced more than, request.maxAnswerBytes
    // Deleted later: either may be the timer whose signal ends the transfer.
    QTimer *inactivity = nullptr; // restarted by every byte that comes or goes
    QTimer *deadline = nullptr;   // the whole request's time, never restarted
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy)
            curl().easy_cleanup(easy);
        curl().slist_free_all(headers);
        for (QTimer *timer : {inactivity, deadline}) {
            if (timer) {
                timer->stop();
                timer->deleteLater();
            }
        }
    }

    void touch()
    {
        if (inactivity)
            inactivity->start();
    }
};

// A request that may change something on the service: a POST, or any method
// but GET and HEAD. Such a request is never sent twice unless it certainly
// did not arrive whole.
bool WJHTTPEngine::changesState(const Transfer &transfer)
{
    return transfer.post || (!transfer.method.isEmpty() && transfer.method != "GET" && transfer.method != "HEAD");
}

// The notifiers of one socket curl watches.
struct WJHTTPEngine::Socket
{
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;

    ~Socket()
    {
        // Curl may drop a socket from inside the notifier's own signal.
        for (auto *notifier : {read.release(), write.release()}) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
};

WJHTTPEngine::WJHTTPEngine(Finished finished) : m_finished(std::move(finished))
{
    WJTrustStore::prepare(); // normally under way since launch
    m_curlTimer.setSingleShot(true);
    connect(&m_curlTimer, &QTimer::timeout, this, &WJHTTPEngine::onCurlTimer);
}

// The multi handle is made on the engine's thread for its first transfer:
// the engine is made on the GUI thread, which must not wait for libcurl to
// be opened.
void WJHTTPEngine::setUpCurl()
{
    if (m_multi)
        return;
    m_multi = curl().multi_init();
    curl().multi_setopt(multiOf(m_multi), CURLMOPT_SOCKETFUNCTION, &WJHTTPEngine::socketCallback);
    curl().multi_setopt(multiOf(m_multi), CURLMOPT_SOCKETDATA, this);
    curl().multi_setopt(multiOf(m_multi), CURLMOPT_TIMERFUNCTION, &WJHTTPEngine::timerCallback);
    curl().multi_setopt(multiOf(m_multi), CURLMOPT_TIMERDATA, this);
    curl().multi_setopt(multiOf(m_multi), CURLMOPT_MAX_HOST_CONNECTIONS, WJHTTPClient::kMaxConnectionsPerHost);
    curl().multi_setopt(multiOf(m_multi), CURLMOPT_MAXCONNECTS, 4 * WJHTTPClient::kMaxConnectionsPerHost);
    // TLS sessions (and name look-ups) are shared by every request; the
    // connection cache is the multi handle's own.
    CURLSH *share = curl().share_init();
    curl().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    m_share = share;
}

WJHTTPEngine::~WJHTTPEngine()
{
    const auto transfers = m_transfers;
    for (const auto &transfer : transfers)
        detach(transfer);
    m_transfers.clear();
    if (m_multi) {
        curl().multi_cleanup(multiOf(m_multi));
        curl().share_cleanup(static_cast<CURLSH *>(m_share));
    }
}

void WJHTTPEngine::start(TaskId id, const WJHTTPRequest &request)
{
    Q_ASSERT(QThread::currentThread() == thread());
    setUpCurl();
    auto transfer = std::make_shared<Transfer>();
    transfer->engine = this;
    transfer->id = id;
    transfer->request = request;
    transfer->url = request.url;
    transfer->post = request.post;
    transfer->method = request.method;
    m_transfers.insert(transfer->id, transfer);
    const auto makeTimer = [this, id](double milliseconds, bool deadline) {
        auto *timer = new QTimer();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(int(std::clamp(std::ceil(milliseconds), 1.0, double(INT_MAX))));
        connect(timer, &QTimer::timeout, this, [this, id, deadline]() { timeOut(id, deadline); });
        timer->start();
        return timer;
    };
    if (request.inactivitySeconds > 0)
        transfer->inactivity = makeTimer(request.inactivitySeconds * 1000.0, false);
    // Across every hop and resend: a server that keeps sending a byte now and
    // then (never idle) cannot hold the request beyond it.
    if (request.transferTimeoutMs > 0)
        transfer->deadline = makeTimer(request.transferTimeoutMs, true);
    startTransfer(transfer);
    sendNow();
}

// Lets curl write a new request at once rather than at the event loop's next
// turn (after whatever else is queued to this thread). What curl finished
// meanwhile is collected at the next turn.
void WJHTTPEngine::sendNow()
{
    if (m_inCurl)
        return;
    m_inCurl = true;
    int running = 0;
    curl().multi_socket_action(multiOf(m_multi), CURL_SOCKET_TIMEOUT, 0, &running);
    m_inCurl = false;
    if (m_collectQueued)
        return;
    m_collectQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_collectQueued = false;
            collectFinished();
        },
        Qt::QueuedConnection);
}

void WJHTTPEngine::startTransfer(const std::shared_ptr<Transfer> &transfer)
{
    if (transfer->easy) {
        curl().multi_remove_handle(multiOf(m_multi), transfer->easy);
        curl().easy_cleanup(transfer->easy);
    }
    curl().slist_free_all(transfer->headers);
    transfer->headers = nullptr;
    transfer->received.clear();
    transfer->hop = -1;
    transfer->sendsOfHop = 0;
    transfer->connectsSeen = 0;
    transfer->send = {};
    transfer->curlRetryRefused = false;
    transfer->progress = -1;
    transfer->tooLarge = false;
    transfer->errorText[0] = 0;

    CURL *easy = curl().easy_init();
    transfer->easy = easy;
    Transfer *raw = transfer.get();
    const QByteArray url = transfer->url.toEncoded();
    curl().easy_setopt(easy, CURLOPT_URL, url.constData());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, raw);
    curl().easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH *>(m_share));
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, raw->errorText);
    curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Verification is never switched off; the extra CAs join the system ones.
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system's and the extra CAs, already parsed (WJTrustStore): curl
    // reads no CA file or folder itself.
    curl().easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl().easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &useTrustStore);
    // curl 7.88 calls the function above before it sets up a store of its own,
    // and with its store cache on would put the first store it met back into
    // every later connection (so authorities added later were never seen).
    curl().easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);

    // Redirects: curl follows them itself unless the request must stay on its
    // origin, in which case finish() follows same-origin ones by hand.
    const bool secure = transfer->url.scheme() == QLatin1String("https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, transfer->request.sameOriginRedirects ? 0L : 1L);
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");

    for (const auto &[name, value] : std::as_const(transfer->request.headers))
        transfer->headers = curl().slist_append(transfer->headers, (name + ": " + value).constData());
    // The body goes at once: no "Expect: 100-continue" round trip.
    transfer->headers = curl().slist_append(transfer->headers, "Expect:");
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    const QByteArray &method = transfer->method;
    if (method == "HEAD") {
        curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (transfer->post || (!method.isEmpty() && !transfer->request.body.isEmpty())) {
        curl().easy_setopt(easy, CURLOPT_POST, 1L);
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->request.body.size()));
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->request.body.constData());
    } else {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (!method.isEmpty() && method != "HEAD")
        curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData()); // curl copies the text
    // A resend never rides a kept-alive connection (see resendsOnFreshConnection).
    if (transfer->freshConnection)
        curl().easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    // The engine knows every socket curl opens, to look at a kept-alive one
    // before a request is written to it (prerequestCallback), and which
    // request a byte read on it belongs to (socketActivity).
    curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &WJHTTPEngine::openSocket);
    curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, raw);
    curl().easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &closeSocket);
    curl().easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &m_sockets);

    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION,
                     +[](char *data, size_t size, size_t count, void *user) -> size_t {
                         auto *t = static_cast<Transfer *>(user);
                         t->send.answerStarted = true;
                         t->touch();
                         // An answer longer than the cap ends here, whatever it announced
                         // (a chunked one announces nothing): its bytes are dropped.
                         if (qint64(t->received.size()) + qint64(size * count) > t->request.maxAnswerBytes) {
                             t->tooLarge = true;
                             t->received = QByteArray();
                             return 0;
                         }
                         t->received.append(data, qsizetype(size * count));
                         return size * count;
                     });
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, raw);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION,
                     +[](char *line, size_t size, size_t count, void *user) -> size_t {
                         auto *t = static_cast<Transfer *>(user);
                         t->send.answerStarted = true;
                         // A redirect's body is dropped: only the last answer's body is kept.
                         t->received.clear();
                         t->touch();
                         // "101 Switching Protocols" to a request that asked for no
                         // protocol switch ends the request at its blank line: what
                         // follows is no HTTP body, so it is not waited for.
                         long status = 0;
                         curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
                         const bool headersEnd = size * count <= 2 && (line[0] == '\r' || line[0] == '\n');
                         if (status == 101 && headersEnd) {
                             t->switchingProtocols = true;
                             return 0;
                         }
                         // An answer announcing more than the cap is refused before its
                         // body is read. A redirect curl follows is not read at all.
                         curl_off_t announced = -1;
                         if (headersEnd && status >= 200 && t->method != "HEAD" &&
                             !(isRedirect(status) && !t->request.sameOriginRedirects) &&
                             curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
                             announced > t->request.maxAnswerBytes) {
                             t->tooLarge = true;
                             return 0;
                         }
                         return size * count;
                     });
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, raw);
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION,
                     +[](void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) -> int {
                         auto *t = static_cast<Transfer *>(user);
                         if (downloaded + uploaded != t->progress) {
                             t->progress = downloaded + uploaded;
                             t->touch();
                         }
                         return 0;
                     });
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, raw);
    curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &WJHTTPEngine::prerequestCallback);
    curl().easy_setopt(easy, CURLOPT_PREREQDATA, raw);

    curl().multi_add_handle(multiOf(m_multi), easy);
}

// Called by curl on the connection chosen for a send, before a byte of the
// request is written: the send counter, and the look at a kept-alive connection.
int WJHTTPEngine::prerequestCallback(void *data, char *, char *, int primaryPort, int localPort)
{
    auto *transfer = static_cast<Transfer *>(data);
    long redirects = 0;
    curl().easy_getinfo(transfer->easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (redirects != transfer->hop) {
        transfer->hop = redirects;
        transfer->sendsOfHop = 0;
    }
    // curl sends a request once more by itself when the kept-alive connection
    // it went out on gave no answer, on whatever pooled connection comes next
    // (perhaps as dead), up to five times, whatever the method: a POST the
    // service did get would be applied twice. Its retries are refused; the
    // engine decides a resend itself (resendsOnFreshConnection). The send
    // state is left as it was: it tells how the refused send's forerunner failed.
    if (++transfer->sendsOfHop > 1) {
        transfer->curlRetryRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    long connects = 0;
    curl().easy_getinfo(transfer->easy, CURLINFO_NUM_CONNECTS, &connects);
    transfer->send = {};
    transfer->send.reusedConnection = connects == transfer->connectsSeen;
    transfer->connectsSeen = connects;
    const int socket = socketOf(transfer->engine->m_sockets, localPort, primaryPort);
    if (socket >= 0)
        transfer->engine->m_sockets[socket] = transfer->id; // the answer comes on it
    // A kept-alive connection the service has closed meanwhile (its idle
    // time-out) is not written to: the request is refused here, certainly
    // unsent, and goes again on a fresh connection.
    if (transfer->send.reusedConnection) {
        if (socket >= 0 && hasInputWaiting(socket)) {
            transfer->send.closedBeforeSend = true;
            return CURL_PREREQFUNC_ABORT;
        }
    }
    transfer->engine->m_sends.fetch_add(1, std::memory_order_relaxed);
    return CURL_PREREQFUNC_OK;
}

bool WJHTTPEngine::resendsOnFreshConnection(const Transfer &transfer, int curlCode)
{
    const auto code = CURLcode(curlCode);
    // Once only, and only what failed on a kept-alive connection before any
    // byte of the answer came: a failure on a fresh connection, or after part
    // of the answer, is the service's (or the network's) and is reported.
    if (transfer.resent || !transfer.send.reusedConnection || transfer.send.answerStarted)
        return false;
    const bool neverWritten = transfer.send.closedBeforeSend;
    const bool curlRetried = code == CURLE_ABORTED_BY_CALLBACK && transfer.curlRetryRefused;
    if (!neverWritten && !curlRetried && code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR &&
        code != CURLE_GOT_NOTHING)
        return false;
    if (!changesState(transfer))
        return true; // a GET changes nothing: sending it again is harmless
    // A POST changes something and must never be applied twice: it goes again
    // only when the service certainly did not get it whole, for a service acts
    // on no request it has not read to its end. That is certain when no byte
    // was written (the connection was found closed first), when writing it
    // failed (part of it never left), or when not all of its body was written
    // (curl counts the body bytes the connection took). A POST written whole
    // and then met by a closed connection may have been read and applied just
    // before the close: it fails, as does one whose retry by curl was refused
    // (curl has forgotten how much of the first send went out).
    // Only on its first hop: after a redirect curl followed, the first hop
    // was answered, and sending from the start would repeat it.
    if (curlRetried || transfer.hop != 0)
        return false;
    if (neverWritten || code == CURLE_SEND_ERROR)
        return true;
    curl_off_t uploaded = 0;
    return curl().easy_getinfo(transfer.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK &&
           uploaded < curl_off_t(transfer.request.body.size());
}

void WJHTTPEngine::countConnections(Transfer &transfer)
{
    long connects = 0;
    if (transfer.easy && curl().easy_getinfo(transfer.easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK)
        m_newConnections.fetch_add(connects, std::memory_order_relaxed);
}

void WJHTTPEngine::cancel(TaskId task)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (const auto transfer = m_transfers.value(task))
        detach(transfer);
}

void WJHTTPEngine::detach(const std::shared_ptr<Transfer> &transfer)
{
    if (transfer->easy) {
        countConnections(*transfer);
        curl().multi_remove_handle(multiOf(m_multi), transfer->easy);
        curl().easy_cleanup(transfer->easy);
        transfer->easy = nullptr;
    }
    for (QTimer *timer : {transfer->inactivity, transfer->deadline}) {
        if (timer)
            timer->stop();
    }
    m_transfers.remove(transfer->id);
}

void WJHTTPEngine::timeOut(TaskId task, bool deadline)
{
    const auto transfer = m_transfers.value(task);
    if (!transfer)
        return;
    long status = 0;
    curl().easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    detach(transfer);
    WJHTTPResponse response;
    response.statusCode = int(status);
    response.error = QNetworkReply::OperationCanceledError;
    response.errorString =
        deadline ? QStringLiteral("Operation timed out: the request did not end within %1 ms")
                       .arg(transfer->request.transferTimeoutMs)
                 : QStringLiteral("Operation timed out");
    response.timedOut = true;
    m_finished(transfer->id, response);
}

curl_socket_t WJHTTPEngine::openSocket(void *data, curlsocktype, curl_sockaddr *address)
{
    auto *transfer = static_cast<Transfer *>(data);
    const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket < 0)
        return CURL_SOCKET_BAD;
    transfer->engine->m_sockets.insert(socket, transfer->id);
    return socket;
}

int WJHTTPEngine::socketCallback(void *easy, int socket, int what, void *engine, void *socketData)
{
    auto *self = static_cast<WJHTTPEngine *>(engine);
    auto *watch = static_cast<Socket *>(socketData);
    if (what == CURL_POLL_REMOVE) {
        delete watch;
        curl().multi_assign(multiOf(self->m_multi), socket, nullptr);
        return 0;
    }
    // The request curl watches the socket for (a connection is one request's at a time).
    Transfer *transfer = nullptr;
    if (self->m_sockets.contains(socket) && curl().easy_getinfo(easy, CURLINFO_PRIVATE, &transfer) == CURLE_OK &&
        transfer)
        self->m_sockets[socket] = transfer->id;
    if (!watch) {
        watch = new Socket;
        watch->read = std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Read);
        watch->write = std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Write);
        connect(watch->read.get(), &QSocketNotifier::activated, self,
                [self, socket]() { self->socketActivity(socket, CURL_CSELECT_IN); });
        connect(watch->write.get(), &QSocketNotifier::activated, self,
                [self, socket]() { self->socketActivity(socket, CURL_CSELECT_OUT); });
        curl().multi_assign(multiOf(self->m_multi), socket, watch);
    }
    watch->read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch->write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    return 0;
}

int WJHTTPEngine::timerCallback(void *, long milliseconds, void *engine)
{
    auto *self = static_cast<WJHTTPEngine *>(engine);
    if (milliseconds < 0)
        self->m_curlTimer.stop();
    else
        self->m_curlTimer.start(int(std::min<long>(milliseconds, INT_MAX)));
    return 0;
}

void WJHTTPEngine::socketActivity(int socket, int events)
{
    // Every byte that comes restarts its request's inactivity time-out, the
    // head's as well as the body's: curl tells of a head only line by line, so a
    // head trickling a byte at a time would otherwise look idle.
    if (events & CURL_CSELECT_IN) {
        if (const auto transfer = m_transfers.value(m_sockets.value(socket)))
            transfer->touch();
    }
    int running = 0;
    m_inCurl = true;
    curl().multi_socket_action(multiOf(m_multi), socket, events, &running);
    m_inCurl = false;
    collectFinished();
}

void WJHTTPEngine::onCurlTimer()
{
    int running = 0;
    m_inCurl = true;
    curl().multi_socket_action(multiOf(m_multi), CURL_SOCKET_TIMEOUT, 0, &running);
    m_inCurl = false;
    collectFinished();
}

void WJHTTPEngine::collectFinished()
{
    QList<QPair<std::shared_ptr<Transfer>, int>> finished;
    int left = 0;
    while (CURLMsg *message = curl().multi_info_read(multiOf(m_multi), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer *raw = nullptr;
        curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        if (raw && m_transfers.contains(raw->id))
            finished.append({m_transfers.value(raw->id), int(message->data.result)});
    }
    // Reported after curl is done with its own calls (a redirect or resend starts the transfer again).
    for (const auto &[transfer, code] : std::as_const(finished))
        if (m_transfers.contains(transfer->id) && transfer->easy)
            finish(transfer, code);
}

void WJHTTPEngine::finish(const std::shared_ptr<Transfer> &transfer, int curlCode)
{
    const auto code = CURLcode(curlCode);
    long status = 0;
    curl().easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);

    if (code == CURLE_OK && transfer->request.sameOriginRedirects && isRedirect(status)) {
        const char *location = nullptr;
        curl().easy_getinfo(transfer->easy, CURLINFO_REDIRECT_URL, &location);
        const QUrl next = location ? QUrl::fromEncoded(location) : QUrl();
        if (next.isValid() && sameOrigin(next, transfer->url) &&
            transfer->sameOriginRedirects < kMaxSameOriginRedirects) {
            countConnections(*transfer);
            ++transfer->sameOriginRedirects;
            transfer->url = next;
            // As browsers do: 307 and 308 repeat the method and body, the others become a GET.
            if (status != 307 && status != 308) {
                transfer->post = false;
                transfer->method.clear();
            }
            transfer->touch();
            startTransfer(transfer);
            return;
        }
    }

    if (code != CURLE_OK && resendsOnFreshConnection(*transfer, code)) {
        countConnections(*transfer);
        transfer->resent = true;
        transfer->freshConnection = true;
        transfer->touch();
        startTransfer(transfer);
        return;
    }

    WJHTTPResponse response;
    response.statusCode = int(status);
    response.body = transfer->received;
    if (transfer->tooLarge) {
        response.error = QNetworkReply::ProtocolFailure;
        response.errorString = tooLargeText(transfer->request.maxAnswerBytes);
    } else if (code != CURLE_OK && !(transfer->switchingProtocols && code == CURLE_WRITE_ERROR)) {
        response.error = classify(code);
        if (code == CURLE_ABORTED_BY_CALLBACK && transfer->curlRetryRefused) // curl's text names the refusal
            response.errorString = QStringLiteral("The connection closed before any answer came");
        else
            response.errorString = transfer->errorText[0] ? QString::fromUtf8(transfer->errorText)
                                                          : QString::fromUtf8(curl().easy_strerror(code));
    }
    detach(transfer);
    m_finished(transfer->id, response);
}
