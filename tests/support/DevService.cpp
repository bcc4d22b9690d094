#include "tests/support/DevService.h"

#include "platform/TlsTrust.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QThread>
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
    network_.reset();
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
    const QJsonObject object{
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
    if (!isRunning()) {
        qWarning().noquote() << "orvio-devservice is not running; cannot" << verb << path;
        return std::nullopt;
    }
    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network_->sendCustomRequest(request, verb, body);

    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(controlTimeoutMs);
    if (!reply->isFinished())
        loop.exec();

    std::optional<QByteArray> result;
    if (!reply->isFinished()) {
        reply->abort();
        qWarning().noquote() << "orvio-devservice did not answer" << verb << path;
    } else if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "orvio-devservice control call" << verb << path
                             << "failed:" << reply->errorString() << reply->readAll();
    } else {
        result = reply->readAll();
    }
    delete reply;
    return result;
}
