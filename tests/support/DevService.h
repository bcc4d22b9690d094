#pragma once

#include "tests/support/DevServiceRequest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>


// What a test asks the stand-in service to do instead of (or before) a route's
// own answer. Matched on method and path (without the query).
struct DevServiceOverride
{
    QString method = QStringLiteral("GET");
    QString path;    // "/api/videos/featured"
    int status = 0;  // 0: the route answers as usual (after the delay)
    QByteArray body; // sent with `status`; empty sends an empty body
    QString contentType = QStringLiteral("application/json");
    QMap<QString, QString> headers; // extra reply headers sent with `status` ("Location"...)
    QByteArray bodyBase64;        // bytes that are no text (a media segment), sent as base64; replaces body
    int delayMs = 0;              // wait before answering
    bool stall = false;           // never answer; hold the connection until the client leaves
    bool closeConnection = false; // drop the connection without an HTTP reply
    bool closeAfterAnswer = false; // answer, then close the kept-alive connection (no "Connection: close")
    bool closeBeforeBody = false;  // close the connection once the head is read (not logged)
    int times = -1;               // how many matching requests it serves; -1 for all
    int trickleMs = 0;            // with `status`: the answer written a byte every trickleMs ms
    bool trickleBodyOnly = false; // with trickleMs: the head at once, only the body trickles

    // `status` with `body` for every `method` request to `path`.
    static DevServiceOverride answer(const QString &path, int status, const QByteArray &body = QByteArray(),
                                     const QString &method = QStringLiteral("GET"))
    {
        DevServiceOverride routeOverride;
        routeOverride.method = method;
        routeOverride.path = path;
        routeOverride.status = status;
        routeOverride.body = body;
        return routeOverride;
    }
};

// Runs the built orvio-devservice on a free loopback port for one test and
// trusts its throw-away CA for every QNetworkAccessManager of the process.
// Control calls are synchronous, each bounded to a few seconds: one TLS
// connection each, on the calling thread, with no event loop running
// meanwhile (so no Qt thread and none of the client's queued calls run inside
// them, which the thread sanitizer would have to take on trust).
//
// The service is started with posix_spawn (not QProcess, whose fork() of a
// multi-threaded process makes the thread sanitizer stop reporting races) and
// told this process's pid: it ends when the thread that started it ends,
// however it ends (a crash, SIGKILL), so a dead test or benchmark leaves no
// service behind. Start it on a thread that lives as long as the service is
// wanted (the main thread in every test).
//
//     DevService service;                  // a member of the test class
//     void init() { QVERIFY(service.start()); }
//     void cleanup() { service.stop(); }
class DevService
{
public:
    DevService();
    ~DevService();
    DevService(const DevService &) = delete;
    DevService &operator=(const DevService &) = delete;

    // Starts the service (stopping a running one first) with `extraArguments`
    // ("--log-file", path...), waits for it to listen and trusts its CA. False,
    // with a warning, when it did not come up.
    bool start(const QStringList &extraArguments = {});
    // Ends the service with SIGTERM (SIGKILL after a few seconds). True when it
    // was not running or exited by itself with status 0.
    bool stop();
    bool isRunning() const;
    // The service's process id; 0 when none was started.
    qint64 processId() const { return pid_; }

    int port() const { return port_; }
    QUrl baseUrl() const;      // https://127.0.0.1:PORT
    QUrl endpointsUrl() const; // https://127.0.0.1:PORT/prod.json
    // baseUrl() with `pathAndQuery` ("/api/node/1?x=y") appended as it is written.
    QUrl url(const QString &pathAndQuery) const;
    static QString caFile();

    // Every logged request since start or the last clear, in order of arrival.
    QList<DevServiceRequest> requests();
    // The logged requests whose raw path is `path`.
    QList<DevServiceRequest> requestsTo(const QString &path);
    bool clearLog();
    bool overrideRoute(const DevServiceOverride &routeOverride);
    // overrideRoute(DevServiceOverride::answer(...)): `status` with `body` for every such request.
    bool overrideRoute(const QString &path, int status, const QByteArray &body = QByteArray(),
                       const QString &method = QStringLiteral("GET"))
    {
        return overrideRoute(DevServiceOverride::answer(path, status, body, method));
    }
    bool resetOverrides();
    // Clears the log and the overrides.
    bool reset();
    // One request of the tests' own (a test-bed route such as
    // "/dev-accounts/expire-tokens"), beside the client under test: the
    // answer's body for a 2xx status, or nothing (after a warning). Made on
    // the calling thread, blocking (no event loop runs meanwhile), bounded to
    // a few seconds, like every control call.
    std::optional<QByteArray> sendRequest(const QByteArray &verb, const QString &pathAndQuery,
                                          const QByteArray &body, const QByteArray &contentType);

    // A loopback port nothing listens on (bound and closed again): a request
    // to it fails with "connection refused".
    static quint16 closedPort();

private:
    // One control call; the reply body, or nothing (after a warning) on any failure.
    std::optional<QByteArray> control(const QByteArray &verb, const QString &path,
                                      const QByteArray &body = QByteArray());

    // True when the service's process has ended (not reaping it).
    bool hasEnded() const;

    qint64 pid_ = 0;
    int output_ = -1; // the read end of the service's stdout, open while it runs
    int port_ = 0;
};
