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
#include <QTimer>
#include <QtDebug>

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

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--cert"), QStringLiteral(ORVIO_DEVSERVICE_CERT),
                                QStringLiteral("--key"),  QStringLiteral(ORVIO_DEVSERVICE_KEY)};
    process_->start(QStringLiteral(ORVIO_DEVSERVICE_EXECUTABLE), arguments + extraArguments);

    static const QRegularExpression listening(
        QStringLiteral("^orvio-devservice listening on https://127\\.0\\.0\\.1:(\\d+)\\s*$"));
    const QDeadlineTimer deadline(startTimeoutMs);
    for (;;) {
        while (process_->canReadLine()) {
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(process_->readLine()));
            if (match.hasMatch()) {
                port_ = match.captured(1).toInt();
                return true;
            }
        }
        if (deadline.hasExpired() || process_->state() == QProcess::NotRunning)
            break;
        process_->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    qWarning().noquote() << "orvio-devservice did not come up:" << process_->errorString();
    stop();
    return false;
}

bool DevService::stop()
{
    network_.reset();
    port_ = 0;
    if (!process_)
        return true;
    bool clean = true;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(stopTimeoutMs)) {
            qWarning() << "orvio-devservice ignored SIGTERM; killing it";
            process_->kill();
            process_->waitForFinished(stopTimeoutMs);
            clean = false;
        }
    }
    clean = clean && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
    process_.reset();
    return clean;
}

bool DevService::isRunning() const
{
    return process_ && process_->state() == QProcess::Running && port_ > 0;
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
