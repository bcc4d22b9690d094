#include "tests/support/DevService.h"

#include "platform/TlsTrust.h"
#include "platform/TsanAnnotations.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

#ifdef ORVIO_TSAN
// In the thread-sanitizer build Qt's global thread pool runs one task at a
// time in the tests against the stand-in. Qt splits a large QImage
// conversion or scaling into tasks of its own on that pool; between them its
// pool threads keep the pool's lists in internal functions of Qt that no
// suppression can name (tests/toolkit/tsan.supp). With one pool thread they
// never do so at once; the GUI, HTTP, decoding and image threads still run
// beside it.
const bool g_globalPoolSerial = [] {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    return true;
}();
#endif

constexpr int startTimeoutMs = 10000;
constexpr int stopTimeoutMs = 3000;
constexpr int controlTimeoutMs = 5000;

// Adds the CA to the default TLS configuration once per process, however many
// test cases start a service.
bool trustOnce(const QString &caFile)
{
    static QMutex mutex;
    static QSet<QString> trusted;
    QMutexLocker lock(&mutex);
    if (trusted.contains(caFile))
        return true;
    if (!orvio::TlsTrust::addCaCertificatesFromFile(caFile))
        return false;
    // The tests' own Qt clients (QNetworkAccessManager) trust it too.
    orvio::TlsTrust::applyToQtDefaultConfiguration();
    trusted.insert(caFile);
    return true;
}

} // namespace

DevService::DevService() = default;

DevService::~DevService()
{
    stop();
}

bool DevService::start(const QStringList &extraArguments)
{
    stop();
    if (!trustOnce(caFile()))
        return false;

    QList<QByteArray> arguments{ORVIO_DEVSERVICE_EXECUTABLE,
                                "--port", "0",
                                "--cert", ORVIO_DEVSERVICE_CERT,
                                "--key", ORVIO_DEVSERVICE_KEY,
                                "--parent-pid", QByteArray::number(getpid())};
    for (const QString &argument : extraArguments)
        arguments.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Its stdout comes here (for the "listening" line); its stderr is ours.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        qWarning().noquote() << "orvio-devservice: no pipe:" << qt_error_string(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The service takes its stop signals itself; nothing blocked here reaches it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawnError != 0) {
        close(out[0]);
        qWarning().noquote() << "orvio-devservice did not start:" << qt_error_string(spawnError);
        return false;
    }
    pid_ = pid;
    output_ = out[0];

    // "orvio-devservice listening on https://127.0.0.1:PORT", the only line it writes.
    static const QRegularExpression listening(
        QStringLiteral("^orvio-devservice listening on https://127\\.0\\.0\\.1:(\\d+)\\s*$"));
    const QDeadlineTimer deadline(startTimeoutMs);
    QByteArray received;
    for (;;) {
        const qsizetype newline = received.indexOf('\n');
        if (newline >= 0) {
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(received.left(newline + 1)));
            if (match.hasMatch()) {
                port_ = match.captured(1).toInt();
                return true;
            }
            received.remove(0, newline + 1);
            continue;
        }
        pollfd ready{output_, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break; // the deadline, or a failed poll
        char chunk[256];
        const ssize_t count = read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break; // it closed its stdout: it has ended
        received.append(chunk, count);
    }
    qWarning().noquote() << "orvio-devservice did not come up";
    stop();
    return false;
}

bool DevService::stop()
{
    port_ = 0;
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    if (pid_ <= 0)
        return true;
    const pid_t pid = static_cast<pid_t>(pid_);
    pid_ = 0;

    // Reaps it when it ends within `timeoutMs`; its wait status, or nothing.
    const auto reap = [pid](int timeoutMs) -> std::optional<int> {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid)
                return status;
            if (ended < 0 && errno == ECHILD)
                return 0; // reaped elsewhere (SIGCHLD ignored): it has ended, how is unknown
            if (deadline.hasExpired())
                return std::nullopt;
            QThread::msleep(5);
        }
    };
    kill(pid, SIGTERM);
    std::optional<int> status = reap(stopTimeoutMs);
    if (!status) {
        qWarning() << "orvio-devservice ignored SIGTERM; killing it";
        kill(pid, SIGKILL);
        reap(stopTimeoutMs);
        return false;
    }
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool DevService::hasEnded() const
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

bool DevService::isRunning() const
{
    return pid_ > 0 && port_ > 0 && !hasEnded();
}

QUrl DevService::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_));
}

QUrl DevService::endpointsUrl() const
{
    return url(QStringLiteral("/prod.json"));
}

QUrl DevService::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery, QUrl::StrictMode);
}

QString DevService::caFile()
{
    return QStringLiteral(ORVIO_DEVSERVICE_CA);
}

QList<DevServiceRequest> DevService::requests()
{
    QList<DevServiceRequest> result;
    const std::optional<QByteArray> log = control("GET", QStringLiteral("/__dev/log"));
    if (!log)
        return result;
    for (const QJsonValue &entry : QJsonDocument::fromJson(*log).array())
        result.append(DevServiceRequest::fromJson(entry.toObject()));
    return result;
}

QList<DevServiceRequest> DevService::requestsTo(const QString &path)
{
    QList<DevServiceRequest> result;
    for (const DevServiceRequest &request : requests()) {
        if (request.path == path)
            result.append(request);
    }
    return result;
}

bool DevService::clearLog()
{
    return control("DELETE", QStringLiteral("/__dev/log")).has_value();
}

bool DevService::overrideRoute(const DevServiceOverride &routeOverride)
{
    QJsonObject headers;
    for (auto it = routeOverride.headers.cbegin(); it != routeOverride.headers.cend(); ++it)
        headers.insert(it.key(), it.value());
    QJsonObject object{
        {"method", routeOverride.method},
        {"path", routeOverride.path},
        {"status", routeOverride.status},
        {"body", QString::fromUtf8(routeOverride.body)},
        {"contentType", routeOverride.contentType},
        {"headers", headers},
        {"delayMs", routeOverride.delayMs},
        {"stall", routeOverride.stall},
        {"closeConnection", routeOverride.closeConnection},
        {"closeAfterAnswer", routeOverride.closeAfterAnswer},
        {"closeBeforeBody", routeOverride.closeBeforeBody},
        {"times", routeOverride.times},
        {"trickleMs", routeOverride.trickleMs},
        {"trickleBodyOnly", routeOverride.trickleBodyOnly},
    };
    if (!routeOverride.bodyBase64.isEmpty())
        object.insert(QStringLiteral("bodyBase64"), QString::fromLatin1(routeOverride.bodyBase64));
    return control("POST", QStringLiteral("/__dev/override"), QJsonDocument(object).toJson()).has_value();
}

bool DevService::resetOverrides()
{
    return control("DELETE", QStringLiteral("/__dev/override")).has_value();
}

bool DevService::reset()
{
    return control("POST", QStringLiteral("/__dev/reset")).has_value();
}

quint16 DevService::closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

std::optional<QByteArray> DevService::control(const QByteArray &verb, const QString &path,
                                              const QByteArray &body)
{
    return sendRequest(verb, path, body, "application/json");
}

// One HTTP/1.1 request over TLS on the calling thread, blocking for at most
// controlTimeoutMs. Not QNetworkAccessManager: its HTTP thread and nested event
// loop would run Qt's own cross-thread machinery (invisible to the thread
// sanitizer) and the client's queued calls inside every control call.
std::optional<QByteArray> DevService::sendRequest(const QByteArray &verb, const QString &pathAndQuery,
                                                  const QByteArray &body, const QByteArray &contentType)
{
    const auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        qWarning().noquote() << "orvio-devservice control call" << verb << pathAndQuery << "failed:" << why;
        return std::nullopt;
    };
    if (!isRunning()) {
        qWarning().noquote() << "orvio-devservice is not running; cannot" << verb << pathAndQuery;
        return std::nullopt;
    }
    const QDeadlineTimer deadline(controlTimeoutMs);
    const auto remaining = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    QSslSocket socket; // the default TLS configuration trusts the stand-in's CA (trustOnce)
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port_));
    if (!socket.waitForEncrypted(remaining()))
        return fail(socket.errorString());
    socket.write(verb + ' ' + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port_) +
                 "\r\nConnection: close\r\nContent-Type: " + contentType +
                 "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The service ends the connection after its answer ("Connection: close").
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(remaining());
        answer += socket.readAll();
    }
    answer += socket.readAll();

    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        qWarning().noquote() << "orvio-devservice did not answer" << verb << pathAndQuery;
        return std::nullopt;
    }
    const QList<QByteArray> headLines = answer.left(headEnd).split('\n');
    const int status = headLines.first().split(' ').value(1).toInt();
    QByteArray reply = answer.mid(headEnd + 4);
    for (const QByteArray &line : headLines) {
        const QByteArray header = line.trimmed().toLower();
        if (header.startsWith("transfer-encoding:") && header.contains("chunked"))
            return fail(QStringLiteral("a chunked answer"));
        if (header.startsWith("content-length:")) {
            const qsizetype length = header.mid(15).trimmed().toLongLong();
            if (reply.size() < length)
                return fail(QStringLiteral("the answer was cut short"));
            reply.truncate(length);
        }
    }
    if (status < 200 || status > 299)
        return fail(QStringLiteral("status %1: %2").arg(status).arg(QString::fromUtf8(reply)));
    return reply;
}
