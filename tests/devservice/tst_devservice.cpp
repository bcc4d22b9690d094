// The stand-in service over real HTTPS on 127.0.0.1: endpoint list, TLS trust,
// the request log, overrides and the control routes.
#include "tests/support/DevService.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lets DevServiceOverride be a QTest data column, since data cells are stored as QVariant.
Q_DECLARE_METATYPE(DevServiceOverride)

using Headers = QList<QPair<QByteArray, QByteArray>>;
using Fields = QList<QPair<QString, QString>>;

namespace {

// One bound for every reply and log wait, so a hung server fails a single check instead of
// stalling the run.
constexpr int replyTimeoutMs = 10000;

// Waits for the reply to finish (bounded); false when it did not.
bool finished(QNetworkReply *reply)
{
    // Checked first because an already finished reply never emits finished again, and the spy
    // would wait out the whole bound.
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &QNetworkReply::finished);
    // wait returns false when the bound passes without the signal.
    return spy.wait(replyTimeoutMs);
}

int statusOf(QNetworkReply *reply)
{
    // The status attribute is unset when no HTTP answer arrived, and toInt on that empty value
    // gives 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

class TestDevService : public QObject
{
    Q_OBJECT

private:
    // Sends any verb with a raw body and hand-set headers to the service address for pathAndQuery;
    // the caller owns the returned reply.
    QNetworkReply *send(const QByteArray &verb, const QString &pathAndQuery, const QByteArray &body = {},
                        const Headers &headers = {});
    QNetworkReply *get(const QString &pathAndQuery) { return send("GET", pathAndQuery); }
    // Waits until the log holds a request to `path`, while replies in flight progress.
    bool waitForLogged(const QString &path);

    // Started in init and stopped in cleanup, once per test function.
    DevService service;
    // Recreated for each test so no connection from an earlier test is reused.
    std::unique_ptr<QNetworkAccessManager> network;

private slots:
    void init();
    void cleanup();

    void servesEndpointListOverTrustedTls();
    void refusesClientThatDoesNotTrustItsCa();
    void answersUnknownRoutesWith404Json();
    void closedPortRefusesConnections();
    void secondServiceCannotTakeTheSamePort();

    void logsAndRefusesPlainHttp();
    void logsRawPathAndQuery_data();
    void logsRawPathAndQuery();
    void logsDecodedFormFields_data();
    void logsDecodedFormFields();
    void logsHeadersAsSent();
    void logsMultipartParts();
    void mirrorsLogToFile();

    void overrideAnswersInsteadOfRoute_data();
    void overrideAnswersInsteadOfRoute();
    void overridesServeInOrderForTheirTimes();
    void overrideDelaysTheRoutesAnswer();
    void overrideDropsConnectionAfterLogging();
    void stalledRequestHoldsUntilClientLeaves();
    void stopIsCleanWhileRequestIsStalled();
    void overrideAnswersSwitchingProtocols();
    void overrideTricklesTheAnswer_data();
    void overrideTricklesTheAnswer();
    void rejectsInvalidOverride();
    void controlRoutesClearLogAndOverrides();
};

QNetworkReply *TestDevService::send(const QByteArray &verb, const QString &pathAndQuery,
                                    const QByteArray &body, const Headers &headers)
{
    QNetworkRequest request(service.url(pathAndQuery));
    // Qt's cookie jar would replace a hand-set Cookie header.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // Raw headers, so names and values go out as given.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return network->sendCustomRequest(request, verb, body);
}

bool TestDevService::waitForLogged(const QString &path)
{
    // qWaitFor runs the event loop between polls, which lets replies in flight keep progressing
    // while the log is checked.
    return QTest::qWaitFor([&] { return !service.requestsTo(path).isEmpty(); }, replyTimeoutMs);
}

void TestDevService::init()
{
    QVERIFY(service.start());
    network = std::make_unique<QNetworkAccessManager>();
}

void TestDevService::cleanup()
{
    // The manager goes first so its connections are closed before the service stops.
    network.reset();
    service.stop();
}

void TestDevService::servesEndpointListOverTrustedTls()
{
    // A plain get with no TLS settings of its own; it gets through only because the default
    // configuration trusts the service's CA.
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(service.endpointsUrl())));
    QVERIFY(finished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(reply.get()), 200);
    QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("application/json"));

    const QJsonObject app = QJsonDocument::fromJson(reply->readAll())
                                .object()
                                .value("apps")
                                .toObject()
                                .value("appleiphone")
                                .toObject();
    const QString authority = QStringLiteral("//127.0.0.1:%1").arg(service.port());
    QCOMPARE(app.value("coreapi").toString(), authority + "/api");
    QCOMPARE(app.value("analytics").toString(), authority + "/analytics");
}

void TestDevService::refusesClientThatDoesNotTrustItsCa()
{
    // The default configuration was extended with the stand-in's CA; a client
    // that holds only the system CAs must not get through.
    QNetworkAccessManager untrusting;
    QNetworkRequest request(service.endpointsUrl());
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the whole CA list, dropping the extra CA the default
    // configuration carries.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates());
    request.setSslConfiguration(configuration);
    std::unique_ptr<QNetworkReply> reply(untrusting.get(request));
    QVERIFY(finished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    // The handshake failed before any HTTP request was read, so nothing is logged.
    QVERIFY(service.requests().isEmpty());
}

void TestDevService::answersUnknownRoutesWith404Json()
{
    std::unique_ptr<QNetworkReply> reply(send("POST", "/api/no/such/route?x=1", "a=b"));
    QVERIFY(finished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 404);
    // Qt maps the 404 to ContentNotFoundError, while the JSON body stays readable.
    QCOMPARE(reply->error(), QNetworkReply::ContentNotFoundError);
    QVERIFY(QJsonDocument::fromJson(reply->readAll()).isObject());

    std::unique_ptr<QNetworkReply> known(send("GET", "/prod.json", {}));
    QVERIFY(finished(known.get()));
    QCOMPARE(statusOf(known.get()), 200);

    // The log tells a request no route answers from one a route answers.
    const QList<DevServiceRequest> logged = service.requests();
    // Entries are in arrival order: the unrouted POST first, then the routed GET.
    QCOMPARE(logged.size(), 2);
    QCOMPARE(logged.first().method, "POST");
    // path holds the target without its query.
    QCOMPARE(logged.first().path, "/api/no/such/route");
    QVERIFY(!logged.first().routed);
    QVERIFY(logged.last().routed);
}

void TestDevService::closedPortRefusesConnections()
{
    const quint16 port = DevService::closedPort();
    // A zero port would not name a real port to connect to.
    QVERIFY(port != 0);
    std::unique_ptr<QNetworkReply> reply(
        network->get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/prod.json").arg(port)))));
    QVERIFY(finished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
}

void TestDevService::secondServiceCannotTakeTheSamePort()
{
    // Two services sharing a port would split a test's traffic between them.
    DevService second;
    // The failed start must log this warning; QTest fails the test if the expected message never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not come up"));
    QVERIFY(!second.start({"--port", QString::number(service.port())}));

    std::unique_ptr<QNetworkReply> reply(get("/prod.json"));
    QVERIFY(finished(reply.get()));
    // The request after the failed start reaches the first service, whose log holds just that
    // request.
    QCOMPARE(service.requests().size(), 1);
}

// A request sent as plain HTTP to the HTTPS port is logged (tls false) with
// its method, target and headers, and refused with 400; requests over TLS
// are logged with tls true.
void TestDevService::logsAndRefusesPlainHttp()
{
    std::unique_ptr<QNetworkReply> secure(get(QStringLiteral("/prod.json")));
    QVERIFY(finished(secure.get()));

    QTcpSocket socket;
    // A raw socket, so the request bytes reach the HTTPS port without any TLS.
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(service.port()));
    QVERIFY(socket.waitForConnected(replyTimeoutMs));
    socket.write("GET /api/user?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: idToken=abc\r\n\r\n");
    QByteArray reply;
    // Reads until the server closes or stays silent for the bound; the answer may come in several
    // chunks.
    while (socket.waitForReadyRead(replyTimeoutMs))
        reply += socket.readAll();
    QVERIFY2(reply.startsWith("HTTP/1.1 400 "), reply.constData());

    const QList<DevServiceRequest> logged = service.requests();
    QCOMPARE(logged.size(), 2);
    // Index 0 is the TLS request sent first, index 1 the plain one.
    QVERIFY(logged.at(0).tls);
    const DevServiceRequest &plain = logged.at(1);
    QVERIFY(!plain.tls);
    QCOMPARE(plain.method, QStringLiteral("GET"));
    QCOMPARE(plain.target, QStringLiteral("/api/user?x=1"));
    QCOMPARE(plain.path, QStringLiteral("/api/user"));
    QCOMPARE(plain.query, QStringLiteral("x=1"));
    // Header lookup ignores case: the request sent Cookie and the check asks for cookie.
    QCOMPARE(plain.header("cookie"), QByteArray("idToken=abc"));
}

void TestDevService::logsRawPathAndQuery_data()
{
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("decodedPath");
    QTest::addColumn<bool>("hasQuery");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Fields>("queryFields");

    QTest::newRow("no query") << "/api/user"
                              << "/api/user"
                              << "/api/user" << false << "" << Fields{};
    // A bare ? sets hasQuery with an empty query, unlike the row above with no ? at all.
    QTest::newRow("empty query") << "/api/user?"
                                 << "/api/user"
                                 << "/api/user" << true << "" << Fields{};
    QTest::newRow("paging") << "/api/videos/featured?p=0&pp=20"
                            << "/api/videos/featured"
                            << "/api/videos/featured" << true << "p=0&pp=20"
                            << Fields{{"p", "0"}, {"pp", "20"}};
    // The raw query keeps the empty piece between the two ampersands, while the parsed fields skip
    // it.
    QTest::newRow("doubled ampersand kept")
        << "/api/videos/related/7?p=0&&pp=30"
        << "/api/videos/related/7"
        << "/api/videos/related/7" << true << "p=0&&pp=30" << Fields{{"p", "0"}, {"pp", "30"}};
    // In the query, %2B decodes to +, %26 to &, and a bare + to a space.
    QTest::newRow("encoded plus and ampersand")
        << "/api/x?term=a%2Bb%26c&raw=a+b"
        << "/api/x"
        << "/api/x" << true << "term=a%2Bb%26c&raw=a+b" << Fields{{"term", "a+b&c"}, {"raw", "a b"}};
    // path stays percent-encoded, while decodedPath is its UTF-8 decoding.
    QTest::newRow("non-ASCII path and query")
        << "/api/videos/search/%C3%A9t%C3%A9%20yoga?p=1&q=%E2%9C%93"
        << "/api/videos/search/%C3%A9t%C3%A9%20yoga" << QString::fromUtf8("/api/videos/search/été yoga")
        << true << "p=1&q=%E2%9C%93" << Fields{{"p", "1"}, {"q", QString::fromUtf8("✓")}};
    // With no ? the encoded brackets stay in path, and decodedPath shows them decoded.
    QTest::newRow("unfilled template name stays")
        << "/api/user/guide/7/optin/%5Breset%5D"
        << "/api/user/guide/7/optin/%5Breset%5D"
        << "/api/user/guide/7/optin/[reset]" << false << "" << Fields{};
}

void TestDevService::logsRawPathAndQuery()
{
    QFETCH(QString, pathAndQuery);
    std::unique_ptr<QNetworkReply> reply(get(pathAndQuery));
    QVERIFY(finished(reply.get()));

    const QList<DevServiceRequest> logged = service.requests();
    QCOMPARE(logged.size(), 1);
    const DevServiceRequest &request = logged.first();
    QCOMPARE(request.method, "GET");
    // target is the path and query exactly as sent, with no normalisation.
    QCOMPARE(request.target, pathAndQuery);
    QTEST(request.path, "path");
    QTEST(request.decodedPath, "decodedPath");
    QTEST(request.hasQuery, "hasQuery");
    QTEST(request.query, "query");
    QTEST(request.queryFields, "queryFields");
    // A GET carries no body.
    QVERIFY(request.body.isEmpty());
}

void TestDevService::logsDecodedFormFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Fields>("form");

    QTest::newRow("plus and ampersand encoded") << QByteArray("term=a%2Bb%26c") << Fields{{"term", "a+b&c"}};
    QTest::newRow("plus is a space") << QByteArray("name=Jane+Doe") << Fields{{"name", "Jane Doe"}};
    QTest::newRow("UTF-8") << QByteArray("city=S%C3%A3o+Paulo&mark=%E2%9C%93")
                           << Fields{{"city", QString::fromUtf8("São Paulo")},
                                     {"mark", QString::fromUtf8("✓")}};
    // Repeated names keep every value in order; a bare name gets an empty value, the same as b=.
    QTest::newRow("repeated, empty and bare names")
        << QByteArray("a=1&a=2&b=&c") << Fields{{"a", "1"}, {"a", "2"}, {"b", ""}, {"c", ""}};
    // Only the first = splits name from value, so k=x=y gives the value x=y.
    QTest::newRow("equals sign in value")
        << QByteArray("JSON=%7B%22a%22%3A1%7D&k=x=y") << Fields{{"JSON", "{\"a\":1}"}, {"k", "x=y"}};
    // A % not followed by two hex digits is kept literally and the field is not dropped.
    QTest::newRow("stray percent kept") << QByteArray("x=100%&y=%zz") << Fields{{"x", "100%"}, {"y", "%zz"}};
    // 2000 copies of an 8-character item plus the wrapper give about 16 000 characters, more after
    // percent-encoding, so the body is well over 8 KB.
    const QString bigJson = "{\"events\":[" + QString("{\"t\":1},").repeated(2000) + "{}]}";
    QTest::newRow("body over 8 KB") << "JSON=" + QUrl::toPercentEncoding(bigJson)
                                    << Fields{{"JSON", bigJson}};
}

void TestDevService::logsDecodedFormFields()
{
    QFETCH(QByteArray, body);
    std::unique_ptr<QNetworkReply> reply(
        send("POST", "/api/s/login", body, {{"Content-Type", "application/x-www-form-urlencoded"}}));
    QVERIFY(finished(reply.get()));

    const QList<DevServiceRequest> logged = service.requests();
    QCOMPARE(logged.size(), 1);
    // The raw body is logged unchanged alongside the decoded fields.
    QCOMPARE(logged.first().body, body);
    QTEST(logged.first().form, "form");
}

void TestDevService::logsHeadersAsSent()
{
    const QByteArray userAgent = "iPad - 9.3 orvio-ipad-build: 2.4.117";
    const QByteArray cookie = "idToken=abc%2B/=";
    std::unique_ptr<QNetworkReply> reply(send("GET", "/api/user/plays", {},
                                              {{"Accept", "application/json"},
                                               {"User-Agent", userAgent},
                                               {"Cookie", cookie},
                                               {"X-Repeated", "one"}}));
    QVERIFY(finished(reply.get()));

    const DevServiceRequest request = service.requests().value(0);
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    QCOMPARE(request.header("USER-AGENT"), userAgent);
    // headerValues returns every value sent under a name; one Cookie header gives a one-element
    // list with its encoded characters untouched.
    QCOMPARE(request.headerValues("Cookie"), QList<QByteArray>{cookie});
    // Host is added by the client library, not by send, and still appears in the log.
    QCOMPARE(request.header("Host"), QStringLiteral("127.0.0.1:%1").arg(service.port()).toLatin1());
    // A GET with no body goes out with no Content-Type.
    QVERIFY(!request.hasHeader("Content-Type"));
    // The library's own bookkeeping is not something the client sent.
    QVERIFY(!request.hasHeader("REMOTE_ADDR"));
    QVERIFY(!request.hasHeader("LOCAL_PORT"));
}

void TestDevService::logsMultipartParts()
{
    // Bytes a careless parser would trip on: NUL, CR LF, and a boundary look-alike.
    const QByteArray image("\x89PNG\r\n\x1a\n\0\r\n--boundary-lookalike\r\n", 33);
    // Allocated on the heap because the upload reads it after post returns; the reparenting below
    // lets the reply own it.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart text;
    text.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"title\""));
    text.setBody(QString::fromUtf8("Été + hiver").toUtf8());
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"avatar\"; filename=\"me.png\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    file.setBody(image);
    multipart->append(text);
    multipart->append(file);

    std::unique_ptr<QNetworkReply> reply(
        network->post(QNetworkRequest(service.url("/api/upload")), multipart));
    // Parented to the reply so it is deleted with the reply, after the upload has used it.
    multipart->setParent(reply.get());
    QVERIFY(finished(reply.get()));

    const DevServiceRequest request = service.requests().value(0);
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // The raw body holds the file bytes unchanged, the NUL and the boundary-like text included.
    QVERIFY(request.body.contains(image));
    QCOMPARE(request.multipartError, QString());
    QCOMPARE(request.parts.size(), 2);
    QCOMPARE(request.parts[0].name, "title");
    // A part with no filename has an empty optional, not an empty string.
    QVERIFY(!request.parts[0].fileName.has_value());
    QCOMPARE(request.formValue("title"), QString::fromUtf8("Été + hiver"));

    // files yields one entry here: the avatar part, the one with a filename.
    const QList<DevServicePart> files = request.files();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].name, "avatar");
    QCOMPARE(files[0].fileName.value_or(QString()), "me.png");
    QCOMPARE(files[0].contentType, QByteArray("image/png"));
    QCOMPARE(files[0].data, image);
}

void TestDevService::mirrorsLogToFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString logFile = folder.filePath("requests.jsonl");
    // Started with --log-file; the manager is recreated right after, so the requests go out on
    // fresh connections.
    QVERIFY(service.start({"--log-file", logFile}));
    network = std::make_unique<QNetworkAccessManager>();

    std::unique_ptr<QNetworkReply> first(get("/api/first?a=1"));
    QVERIFY(finished(first.get()));
    std::unique_ptr<QNetworkReply> second(
        send("POST", "/api/second", "x=%C3%A9", {{"Content-Type", "application/x-www-form-urlencoded"}}));
    QVERIFY(finished(second.get()));

    QFile file(logFile);
    // The log holds sign-in tokens: the owner alone may read it.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One JSON object per line; trimmed drops the final newline, so the split gives exactly two
    // entries.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const DevServiceRequest logged = DevServiceRequest::fromJson(QJsonDocument::fromJson(lines[1]).object());
    // sequence counts from 1, so the second request is 2.
    QCOMPARE(logged.sequence, 2);
    QCOMPARE(logged.path, "/api/second");
    // The file entry keeps the decoded form fields: x=%C3%A9 reads back as é.
    QCOMPARE(logged.formValue("x"), QString::fromUtf8("é"));
}

void TestDevService::overrideAnswersInsteadOfRoute_data()
{
    QTest::addColumn<DevServiceOverride>("routeOverride");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("contentType");

    DevServiceOverride failure;
    failure.path = "/prod.json";
    failure.status = 500;
    failure.body = R"({"error":"boom"})";
    QTest::newRow("server error on a known route")
        << failure << QByteArray("GET") << "/prod.json" << 500 << failure.body << "application/json";

    DevServiceOverride noContent;
    noContent.path = "/api/user/plays";
    noContent.status = 204;
    QTest::newRow("204 with an empty body")
        << noContent << QByteArray("GET") << "/api/user/plays" << 204 << QByteArray() << QString();

    DevServiceOverride matchedWithoutQuery;
    matchedWithoutQuery.path = "/api/videos/featured";
    matchedWithoutQuery.status = 200;
    matchedWithoutQuery.body = "[]";
    // The override's path matches the request path with the query ignored.
    QTest::newRow("matched without the query")
        << matchedWithoutQuery << QByteArray("GET") << "/api/videos/featured?p=0&pp=20" << 200
        << QByteArray("[]") << "application/json";

    DevServiceOverride html;
    html.path = "/api/node/1";
    html.status = 200;
    html.body = "<html>maintenance</html>";
    html.contentType = "text/html";
    QTest::newRow("other content type")
        << html << QByteArray("GET") << "/api/node/1" << 200 << html.body << "text/html";

    DevServiceOverride post;
    post.method = "POST";
    post.path = "/api/s/login";
    post.status = 401;
    post.body = R"({"messages":["Wrong password"]})";
    QTest::newRow("POST route") << post << QByteArray("POST") << "/api/s/login" << 401 << post.body
                                << "application/json";

    // The override sets no method yet does not catch a POST, which falls through to the normal 404
    // answer.
    DevServiceOverride getOnly = failure;
    QTest::newRow("other method not matched") << getOnly << QByteArray("POST") << "/prod.json" << 404
                                              << QByteArray(R"({"error":"not found"})") << "application/json";
}

void TestDevService::overrideAnswersInsteadOfRoute()
{
    QFETCH(DevServiceOverride, routeOverride);
    QFETCH(QByteArray, verb);
    QFETCH(QString, pathAndQuery);
    QVERIFY(service.overrideRoute(routeOverride));

    std::unique_ptr<QNetworkReply> reply(
        send(verb, pathAndQuery, verb == "POST" ? QByteArray("a=1") : QByteArray()));
    QVERIFY(finished(reply.get()));
    QTEST(statusOf(reply.get()), "status");
    QTEST(reply->readAll(), "body");
    QTEST(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "contentType");
    // Each request is logged once, whether an override or a route answered it.
    QCOMPARE(service.requests().size(), 1);
}

void TestDevService::overridesServeInOrderForTheirTimes()
{
    DevServiceOverride first;
    first.path = "/prod.json";
    first.status = 500;
    // times caps how often an override answers, and overrides for one path take turns in the order
    // they were added.
    first.times = 1;
    DevServiceOverride second = first;
    second.status = 503;
    second.times = 2;
    QVERIFY(service.overrideRoute(first));
    QVERIFY(service.overrideRoute(second));

    QList<int> statuses;
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<QNetworkReply> reply(get("/prod.json"));
        QVERIFY(finished(reply.get()));
        statuses.append(statusOf(reply.get()));
    }
    // 500 once, 503 twice, then both are used up and the route answers 200.
    QCOMPARE(statuses, (QList<int>{500, 503, 503, 200}));
}

void TestDevService::overrideDelaysTheRoutesAnswer()
{
    DevServiceOverride delay;
    delay.path = "/prod.json";
    // With no status or body the override only delays; the route still gives its normal answer
    // after 1.5 s.
    delay.delayMs = 1500;
    QVERIFY(service.overrideRoute(delay));

    std::unique_ptr<QNetworkReply> reply(get("/prod.json"));
    // Logged on arrival, answered only after the delay.
    QVERIFY(waitForLogged("/prod.json"));
    // Checked right after logging, well inside the 1500 ms delay.
    QVERIFY(!reply->isFinished());
    QVERIFY(finished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 200);
    QVERIFY(reply->readAll().contains("coreapi"));
}

void TestDevService::overrideDropsConnectionAfterLogging()
{
    DevServiceOverride drop;
    drop.method = "POST";
    drop.path = "/api/user/node/5/vote";
    // The connection is closed without any answer, after the request is logged.
    drop.closeConnection = true;
    QVERIFY(service.overrideRoute(drop));

    std::unique_ptr<QNetworkReply> reply(send("POST", "/api/user/node/5/vote", "vote=4",
                                              {{"Content-Type", "application/x-www-form-urlencoded"}}));
    QVERIFY(finished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    // No HTTP answer came, so the status attribute is unset and reads 0.
    QCOMPARE(statusOf(reply.get()), 0);

    // Qt resends a request whose connection closed before any reply; every attempt is logged.
    const QList<DevServiceRequest> logged = service.requestsTo("/api/user/node/5/vote");
    QVERIFY(!logged.isEmpty());
    QCOMPARE(logged.first().formValue("vote"), "4");
}

void TestDevService::stalledRequestHoldsUntilClientLeaves()
{
    DevServiceOverride stall;
    stall.path = "/api/videos/carousel";
    // A stalled request gets no answer until the client goes away.
    stall.stall = true;
    stall.times = 1;
    QVERIFY(service.overrideRoute(stall));

    std::unique_ptr<QNetworkReply> stalled(get("/api/videos/carousel"));
    QVERIFY(waitForLogged("/api/videos/carousel"));
    QVERIFY(!stalled->isFinished());

    // Other requests are served meanwhile.
    std::unique_ptr<QNetworkReply> other(get("/prod.json"));
    QVERIFY(finished(other.get()));
    QCOMPARE(statusOf(other.get()), 200);
    // Still open after the other reply finished, so one stalled request does not hold up other
    // connections.
    QVERIFY(!stalled->isFinished());

    stalled->abort();
    // abort ends the reply at once with OperationCanceledError.
    QCOMPARE(stalled->error(), QNetworkReply::OperationCanceledError);
}

void TestDevService::stopIsCleanWhileRequestIsStalled()
{
    DevServiceOverride stall;
    stall.path = "/api/videos/carousel";
    stall.stall = true;
    QVERIFY(service.overrideRoute(stall));
    std::unique_ptr<QNetworkReply> idle(get("/prod.json")); // leaves a keep-alive connection open
    QVERIFY(finished(idle.get()));
    std::unique_ptr<QNetworkReply> stalled(get("/api/videos/carousel"));
    QVERIFY(waitForLogged("/api/videos/carousel"));

    // stop must report success with both a stalled request and an idle keep-alive connection open.
    QVERIFY(service.stop());
    QVERIFY(finished(stalled.get()));
    // Any error will do; what matters is that stopping ends the stalled reply.
    QVERIFY(stalled->error() != QNetworkReply::NoError);
}

void TestDevService::overrideAnswersSwitchingProtocols()
{
    DevServiceOverride switching;
    switching.path = "/api/node/9";
    switching.status = 101;
    switching.body = R"({"nid":"9"})";
    QVERIFY(service.overrideRoute(switching));

    std::unique_ptr<QNetworkReply> reply(get("/api/node/9"));
    QVERIFY(finished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 101);

    // The connection ends with the 101; the next request is served normally.
    std::unique_ptr<QNetworkReply> next(get("/prod.json"));
    QVERIFY(finished(next.get()));
    QCOMPARE(next->error(), QNetworkReply::NoError);
    // The next request is served on a fresh connection with no error carried over from the 101.
    QCOMPARE(statusOf(next.get()), 200);
}

void TestDevService::overrideTricklesTheAnswer_data()
{
    QTest::addColumn<bool>("bodyOnly");
    QTest::newRow("head and body") << false;
    QTest::newRow("body only") << true;
}

// A slow server for the client's time-outs: the answer comes a byte at a time,
// whole and as asked for, and the connection ends with it.
void TestDevService::overrideTricklesTheAnswer()
{
    QFETCH(bool, bodyOnly);
    // answer builds an override for one path with a status and body.
    DevServiceOverride trickle = DevServiceOverride::answer("/api/node/3", 200, R"({"nid":"3","title":"x"})");
    trickle.headers.insert("X-Trickled", "yes");
    // 20 ms between bytes, so the 23-byte body alone takes about 460 ms.
    trickle.trickleMs = 20;
    // true sends the head at once and trickles only the body; false trickles the head as well.
    trickle.trickleBodyOnly = bodyOnly;
    QVERIFY(service.overrideRoute(trickle));

    std::unique_ptr<QNetworkReply> reply(get("/api/node/3"));
    int pieces = 0;
    // Counts readyRead emissions; more than one shows the body did not come in a single chunk.
    connect(reply.get(), &QNetworkReply::readyRead, this, [&pieces] { ++pieces; });
    QVERIFY(finished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(reply.get()), 200);
    QCOMPARE(reply->rawHeader("X-Trickled"), QByteArray("yes"));
    // The override sets no content type, and the application/json default holds while trickling
    // too.
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("application/json"));
    QCOMPARE(reply->readAll(), trickle.body);
    QVERIFY2(pieces > 1, qPrintable(QString::number(pieces))); // the body came in pieces

    // The trickled answer closed its connection; the next request must still succeed.
    std::unique_ptr<QNetworkReply> next(get("/prod.json"));
    QVERIFY(finished(next.get()));
    QCOMPARE(statusOf(next.get()), 200);
}

void TestDevService::rejectsInvalidOverride()
{
    DevServiceOverride noSlash;
    // A path must start with /, so the service refuses this one and overrideRoute returns false
    // after a warning.
    noSlash.path = "api/videos/featured";
    noSlash.status = 500;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("control call POST /__dev/override failed.*path"));
    QVERIFY(!service.overrideRoute(noSlash));
}

void TestDevService::controlRoutesClearLogAndOverrides()
{
    DevServiceOverride failure;
    failure.path = "/prod.json";
    failure.status = 500;
    QVERIFY(service.overrideRoute(failure));
    std::unique_ptr<QNetworkReply> first(get("/prod.json"));
    QVERIFY(finished(first.get()));

    // clearLog empties the request log but leaves the overrides in place.
    QVERIFY(service.clearLog());
    QVERIFY(service.requests().isEmpty());
    std::unique_ptr<QNetworkReply> stillOverridden(get("/prod.json"));
    QVERIFY(finished(stillOverridden.get()));
    QCOMPARE(statusOf(stillOverridden.get()), 500);
    QCOMPARE(service.requests().size(), 1);
    QCOMPARE(service.requests().first().sequence, 2); // numbering is not reset

    // resetOverrides drops the overrides and leaves the log as it was.
    QVERIFY(service.resetOverrides());
    QCOMPARE(service.requests().size(), 1);
    std::unique_ptr<QNetworkReply> normal(get("/prod.json"));
    QVERIFY(finished(normal.get()));
    QCOMPARE(statusOf(normal.get()), 200);

    QVERIFY(service.overrideRoute(failure));
    // reset clears both the log and the overrides.
    QVERIFY(service.reset());
    QVERIFY(service.requests().isEmpty());
    std::unique_ptr<QNetworkReply> afterReset(get("/prod.json"));
    QVERIFY(finished(afterReset.get()));
    QCOMPARE(statusOf(afterReset.get()), 200);
}

QTEST_GUILESS_MAIN(TestDevService)
#include "tst_devservice.moc"
