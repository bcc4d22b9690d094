// The call road of WJURLLoader against the stand-in service over HTTPS: the
// headers and bodies the service sees, the reply table, and which failures
// show the connection popup, after the completion.

#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "tests/support/DevService.h"
#include "tests/toolkit/OversizedAnswer.h"
#include "toolkit/WJAPICall.h"
#include "toolkit/WJObject.h"
#include "toolkit/WJReplyDecoder.h"
#include "toolkit/WJURLLoader.h"

#include <QCoreApplication>
#include "toolkit/WJHTTPClient.h"

#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class LoaderItem : public WJObject
{
    WJ_OBJECT(LoaderItem, WJObject)
public:
    WJ_PROPERTY(QString, title, setTitle)
};

// An item that notes the thread its dictionary was mapped on.
class ThreadNotingItem : public WJObject
{
    WJ_OBJECT(ThreadNotingItem, WJObject)
public:
    WJ_PROPERTY(QString, title, setTitle)

    static inline std::atomic<QThread *> mappedOn{nullptr};

    void initWithDictionary(const QJsonObject &dictionary) override
    {
        mappedOn = QThread::currentThread();
        WJObject::initWithDictionary(dictionary);
    }
};

// A list element that notes the thread it was made on.
class ThreadNotingListItem : public WJObject
{
    WJ_OBJECT(ThreadNotingListItem, WJObject)
public:
    ThreadNotingListItem() { madeOn = QThread::currentThread(); }

    WJ_PROPERTY(QString, title, setTitle)

    static inline std::atomic<QThread *> madeOn{nullptr};
};

const QString kPath = QStringLiteral("/api/loader/call");

// What one completion received, and whether it ran on the main thread.
struct Outcome
{
    bool done = false;
    bool onMainThread = false;
    WJResult result;
    int statusCode = -1;
    QString responseString;
    WJError error;
};

QString unexpectedErrorText()
{
    return orvio::localizedString(QStringLiteral("UNEXPECTED_ERROR"));
}

QString popupText()
{
    return orvio::localizedString(QStringLiteral("A connection failure occurred"));
}

// Records what a delegate start delivers.
class RecordingDelegate : public WJURLLoaderDelegate
{
public:
    QStringList calls;
    WJResult lastArray;
    std::shared_ptr<WJObject> lastObject;
    QJsonObject lastDictionary;
    QString lastFailure;

    void URLLoaderRequestFinishedObject(WJURLLoader *, QNetworkReply *,
                                        const std::shared_ptr<WJObject> &object, int statusCode,
                                        const QString &) override
    {
        calls << QStringLiteral("object %1").arg(statusCode);
        lastObject = object;
    }
    void URLLoaderRequestFinishedDictionary(WJURLLoader *, QNetworkReply *, const QJsonObject &dictionary,
                                            int statusCode, const QString &) override
    {
        calls << QStringLiteral("dictionary %1").arg(statusCode);
        lastDictionary = dictionary;
    }
    void URLLoaderRequestFinishedArray(WJURLLoader *, QNetworkReply *, const WJResult &array, int statusCode,
                                       const QString &) override
    {
        calls << QStringLiteral("array %1").arg(statusCode);
        lastArray = array;
    }
    void URLLoaderRequestFailed(WJURLLoader *, QNetworkReply *, int statusCode, const QString &error) override
    {
        calls << QStringLiteral("failed %1").arg(statusCode);
        lastFailure = error;
    }
};

} // namespace

class UrlLoaderTest : public QObject
{
    Q_OBJECT

private:
    DevService service;
    WJURLLoader *loader = WJURLLoader::sharedInstance();
    // "completion" and "popup: <text>", in the order they happened.
    QStringList events;

    QString url(const QString &pathAndQuery = kPath) const { return service.url(pathAndQuery).toString(); }

    // A completion that records into `outcome` and `events`.
    WJURLLoaderCompletion recorder(const std::shared_ptr<Outcome> &outcome)
    {
        return [this, outcome](const WJResult &result, int statusCode, const QString &text,
                               const WJError &error) {
            outcome->done = true;
            outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            outcome->result = result;
            outcome->statusCode = statusCode;
            outcome->responseString = text;
            outcome->error = error;
            events << QStringLiteral("completion");
        };
    }

    // Runs `start` with a recording completion and waits for it.
    std::shared_ptr<Outcome> run(const std::function<void(WJURLLoaderCompletion)> &start)
    {
        auto outcome = std::make_shared<Outcome>();
        start(recorder(outcome));
        if (!QTest::qWaitFor([&]() { return outcome->done; }, 20000))
            qWarning("the completion never came");
        // Whatever the same request still does after its completion happens now.
        QCoreApplication::processEvents();
        return outcome;
    }

    std::shared_ptr<Outcome> get(const QString &address, WJResponseClass responseClass = nullptr)
    {
        return run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousWithURL(address, responseClass, 0, {}, std::move(completion));
        });
    }

    std::shared_ptr<Outcome> post(const QVariantMap &parameters, bool useToken = true)
    {
        return run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(useToken, true, url(), nullptr, 1, parameters,
                                                           std::move(completion));
        });
    }

    DevServiceRequest onlyRequest()
    {
        const QList<DevServiceRequest> requests = service.requestsTo(kPath);
        if (requests.size() != 1) {
            qWarning() << "expected one request to" << kPath << "got" << requests.size();
            return DevServiceRequest();
        }
        return requests.first();
    }

    void answer(int status, const QByteArray &body, const QString &method = QStringLiteral("GET"))
    {
        DevServiceOverride routeOverride;
        routeOverride.method = method;
        routeOverride.path = kPath;
        routeOverride.status = status;
        routeOverride.body = body;
        QVERIFY(service.overrideRoute(routeOverride));
    }

private slots:
    void init()
    {
        QVERIFY(service.start());
        events.clear();
        WJURLLoader::setErrorReporter(
            [this](const QString &message) { events << QStringLiteral("popup: ") + message; });
        WJURLLoader::setSessionHook(nullptr, nullptr);
        WJURLLoader::resetTimeOutIntervals();
        loader->setPostValues({});
        loader->setDelegate({});
        orvio::DeviceProfile::resetCurrent();
    }

    void cleanup() { service.stop(); }

    void replyTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withClass");
        QTest::addColumn<int>("errorCode"); // 0: success
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("titles");

        const auto none = int(WJResult::Kind::Nothing);
        const QByteArray three = R"([{"id":1,"title":"A"},{"id":2,"title":"B"},{"id":3,"title":"C"}])";
        QTest::newRow("204, empty body") << 204 << QByteArray() << true << 100 << none << QStringList();
        QTest::newRow("200, [] with a response class")
            << 200 << QByteArray("[]") << true << 0 << int(WJResult::Kind::ObjectArray) << QStringList();
        QTest::newRow("200, array with a response class")
            << 200 << three << true << 0 << int(WJResult::Kind::ObjectArray) << QStringList{"A", "B", "C"};
        QTest::newRow("200, array with a non-object element")
            << 200 << QByteArray(R"([{"title":"A"},7,{"title":"C"}])") << true << 0
            << int(WJResult::Kind::ObjectArray) << QStringList{"A", "C"};
        QTest::newRow("200, array without a class")
            << 200 << three << false << 0 << int(WJResult::Kind::Array) << QStringList();
        QTest::newRow("201, object with a response class")
            << 201 << QByteArray(R"({"id":9,"title":"Z"})") << true << 0 << int(WJResult::Kind::Object)
            << QStringList{"Z"};
        QTest::newRow("200, object without a class") << 200 << QByteArray(R"({"title":"Z"})") << false << 0
                                                     << int(WJResult::Kind::Dictionary) << QStringList();
        QTest::newRow("200, not JSON") << 200 << QByteArray("<html>") << true << 100 << none << QStringList();
        QTest::newRow("200, JSON scalar") << 200 << QByteArray("42") << false << 100 << none << QStringList();
        QTest::newRow("404 with JSON")
            << 404 << QByteArray(R"({"error":"x"})") << false << 100 << none << QStringList();
        QTest::newRow("500 with JSON")
            << 500 << QByteArray(R"({"error":"boom"})") << true << 100 << none << QStringList();
        QTest::newRow("101") << 101 << QByteArray() << false << 101 << none << QStringList();
    }

    // Success is a 2xx status with a JSON object or array; everything else
    // fails with code 100 (101 for status 101) and the unexpected-error text,
    // the reply text still delivered, and no popup.
    void replyTable()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, withClass);
        QFETCH(int, errorCode);
        QFETCH(int, kind);
        QFETCH(QStringList, titles);
        answer(status, body);

        const auto outcome = get(url(), withClass ? &LoaderItem::staticClass() : nullptr);
        QVERIFY(outcome->done);
        QVERIFY(outcome->onMainThread);
        QCOMPARE(outcome->statusCode, status);
        QCOMPARE(int(outcome->result.kind()), kind);
        QCOMPARE(events, QStringList{"completion"});
        if (status != 101)
            QCOMPARE(outcome->responseString, QString::fromUtf8(body));
        if (errorCode == 0) {
            QVERIFY(outcome->error.isNull());
        } else {
            QCOMPARE(outcome->error.domain(), QStringLiteral("WJURLLoader"));
            QCOMPARE(outcome->error.code(), errorCode);
            QCOMPARE(outcome->error.localizedDescription(), unexpectedErrorText());
            QVERIFY(outcome->error.message() != QStringLiteral("UNEXPECTED_ERROR"));
        }
        QStringList built;
        for (const auto &item : outcome->result.objectsAs<LoaderItem>())
            built << item->title();
        if (const auto item = outcome->result.objectAs<LoaderItem>())
            built << item->title();
        QCOMPARE(built, titles);
        if (titles.size() == 3) {
            const auto items = outcome->result.objectsAs<LoaderItem>();
            QCOMPARE(items.at(0)->identifier(), QStringLiteral("1"));
            QCOMPARE(items.at(2)->identifier(), QStringLiteral("3"));
        }
        if (kind == int(WJResult::Kind::Array))
            QCOMPARE(outcome->result.array().size(), 3);
        if (kind == int(WJResult::Kind::Dictionary))
            QCOMPARE(outcome->result.dictionary().value("title").toString(), QStringLiteral("Z"));
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("hidden");

        for (const char *failure : {"refused", "closed", "stalled"}) {
            QTest::addRow("%s", failure) << QString::fromLatin1(failure) << false;
            QTest::addRow("%s, popup hidden", failure) << QString::fromLatin1(failure) << true;
        }
    }

    // A refused or dropped connection and a reply that does not come within
    // the inactivity time-out complete with code 100, status 0 and no text,
    // then show the connection popup once, unless that request hid it.
    void connectionFailures()
    {
        QFETCH(QString, failure);
        QFETCH(bool, hidden);

        QString address = url();
        if (failure == "refused") {
            address = QStringLiteral("https://127.0.0.1:%1/api/x").arg(DevService::closedPort());
        } else {
            DevServiceOverride routeOverride;
            routeOverride.path = kPath;
            routeOverride.closeConnection = failure == "closed";
            routeOverride.delayMs = failure == "stalled" ? 5000 : 0;
            QVERIFY(service.overrideRoute(routeOverride));
            WJURLLoader::setTimeOutIntervals(0.5, 0.5);
        }

        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(true, true, address, nullptr, WJFileData(),
                                                           QString(), QString(), QString(), hidden, 0, {},
                                                           std::move(completion));
        });
        QVERIFY(outcome->done);
        QVERIFY(outcome->onMainThread);
        QCOMPARE(outcome->statusCode, 0);
        QVERIFY(outcome->responseString.isNull());
        QCOMPARE(outcome->error.domain(), QStringLiteral("WJURLLoader"));
        QCOMPARE(outcome->error.code(), 100);
        QVERIFY(!outcome->error.message().isEmpty());
        QVERIFY(outcome->error.message() != unexpectedErrorText());
        if (failure == "stalled")
            QCOMPARE(outcome->error.message(), QStringLiteral("The request timed out"));
        const QStringList expected = hidden
                                         ? QStringList{"completion"}
                                         : QStringList{"completion", QStringLiteral("popup: ") + popupText()};
        QCOMPARE(events, expected);
    }

    void oversizedAnswerFails_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("announced by its Content-Length") << false;
        QTest::newRow("chunked, its size unknown ahead") << true;
    }

    // An answer over the call cap (a catalogue answer of hundreds of MB would
    // take gigabytes to decode) fails the call with a message saying so; it
    // is no connection failure, so no popup follows.
    void oversizedAnswerFails()
    {
        QFETCH(bool, chunked);
        const QByteArray item("{\"title\":\"x\"},"); // 16 bytes
        const qint64 copies = WJHTTPRequest::kMaxAPIAnswerBytes / item.size() + 1;
        QVERIFY(OversizedAnswer::serveRepeated(service, kPath, item, copies, chunked));

        const auto outcome = get(url(), &LoaderItem::staticClass());
        QVERIFY(outcome->done);
        QCOMPARE(outcome->statusCode, 200);
        QVERIFY(outcome->responseString.isEmpty());
        QCOMPARE(outcome->result.kind(), WJResult::Kind::Nothing);
        QCOMPARE(outcome->error.domain(), QStringLiteral("WJURLLoader"));
        QCOMPARE(outcome->error.code(), 100);
        QCOMPARE(outcome->error.message(), QStringLiteral("The answer is too large (more than 8 MiB)"));
        QCOMPARE(events, QStringList{"completion"});
    }

    void closedConnectionIsNotResent_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("maxSends");
        QTest::newRow("POST") << 1 << 1;
        QTest::newRow("GET") << 0 << 2;
    }

    // A request whose connection closes before any answer: a POST reaches the
    // service exactly once, a GET at most twice (once more only because the
    // kept-alive connection it went out on was found closed). Either fails with
    // the connection error and shows the popup once.
    void closedConnectionIsNotResent()
    {
        QFETCH(int, method);
        QFETCH(int, maxSends);
        // Three kept-alive connections to the service (three slow requests at
        // once), so the request, and any resend, can go out on reused ones.
        DevServiceOverride slow = DevServiceOverride::answer(QStringLiteral("/api/loader/warm"), 200, "{}");
        slow.delayMs = 300;
        QVERIFY(service.overrideRoute(slow));
        std::vector<std::shared_ptr<Outcome>> warm;
        for (int i = 0; i < 3; ++i) {
            warm.push_back(std::make_shared<Outcome>());
            loader->getAsynchronousWithURL(url(QStringLiteral("/api/loader/warm")), recorder(warm.back()));
        }
        QVERIFY(QTest::qWaitFor([&]() { return warm[0]->done && warm[1]->done && warm[2]->done; }, 10000));
        DevServiceOverride closing;
        closing.method = method == 1 ? QStringLiteral("POST") : QStringLiteral("GET");
        closing.path = kPath;
        closing.closeConnection = true;
        QVERIFY(service.overrideRoute(closing));
        events.clear();

        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(true, true, url(), nullptr, method, {{"a", "1"}},
                                                           std::move(completion));
        });
        QVERIFY(outcome->done);
        const int sends = service.requestsTo(kPath).size();
        QVERIFY2(sends >= 1 && sends <= maxSends, qPrintable(QString::number(sends)));
        QCOMPARE(outcome->statusCode, 0);
        QCOMPARE(outcome->error.code(), 100);
        QVERIFY(outcome->error.message() != unexpectedErrorText());
        QCOMPARE(events, (QStringList{"completion", QStringLiteral("popup: ") + popupText()}));
    }

    // An upload waits for the upload time-out, other requests for the shorter one.
    void uploadsGetTheLongerTimeOut()
    {
        DevServiceOverride slow;
        slow.method = QStringLiteral("POST");
        slow.path = kPath;
        slow.status = 200;
        slow.body = "{}";
        slow.delayMs = 1500;
        QVERIFY(service.overrideRoute(slow));
        WJURLLoader::setTimeOutIntervals(0.5, 30);

        const auto upload = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(true, true, url(), nullptr, QByteArray("data"),
                                                           "a.txt", "text/plain", "file", 1, {},
                                                           std::move(completion));
        });
        QVERIFY(upload->error.isNull());
        QCOMPARE(events, QStringList{"completion"});

        const auto plain = post({});
        QCOMPARE(plain->error.message(), QStringLiteral("The request timed out"));
    }

    void trickledAnswers_data()
    {
        QTest::addColumn<bool>("bodyOnly"); // the head comes at once, only the body trickles
        QTest::addColumn<int>("padding");   // more bytes of body
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("cut");      // by the deadline

        QTest::newRow("head trickles, within the deadline") << false << 0 << false << false;
        QTest::newRow("body trickles, within the deadline") << true << 0 << false << false;
        QTest::newRow("head trickles past the deadline") << false << 0 << false << true;
        QTest::newRow("body trickles past the deadline") << true << 100 << false << true;
        QTest::newRow("upload, past the calls' deadline, within its own") << true << 100 << true << false;
    }

    // One inactivity time-out for an answer's head and its body: every byte that
    // arrives restarts it, so an answer that keeps coming is not cut for
    // inactivity, whichever part of it trickles (a head that trickled was cut,
    // as curl tells of it line by line). The call's deadline ends any answer
    // still coming, head or body, as a time-out the caller hears of (and then
    // the popup): a server sending a byte now and then cannot hold a call.
    void trickledAnswers()
    {
        QFETCH(bool, bodyOnly);
        QFETCH(int, padding);
        QFETCH(bool, upload);
        QFETCH(bool, cut);
        const QByteArray body = "{\"title\":\"trickled\",\"padding\":\"" + QByteArray(padding, 'x') + "\"}";
        DevServiceOverride trickle = DevServiceOverride::answer(kPath, 200, body, upload ? "POST" : "GET");
        trickle.trickleMs = 20; // the head alone is some 90 bytes: about 2 s
        trickle.trickleBodyOnly = bodyOnly;
        QVERIFY(service.overrideRoute(trickle));
        // Many times the gap between two bytes, far less than the whole answer's time.
        WJURLLoader::setTimeOutIntervals(0.3, 0.3);
        // Cut rows: well under the answer's time; the others: well over it.
        WJURLLoader::setDeadlines(cut || upload ? 1.0 : 60.0, 60.0);

        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            if (upload)
                loader->startAsynchronousUsingTokenUsingBlocks(true, true, url(), nullptr, QByteArray("data"),
                                                               "a.txt", "text/plain", "file", 1, {},
                                                               std::move(completion));
            else
                loader->startAsynchronousWithURL(url(), nullptr, 0, {}, std::move(completion));
        });
        QVERIFY(outcome->done);
        if (!cut) {
            QVERIFY2(outcome->error.isNull(), qPrintable(outcome->error.message()));
            QCOMPARE(outcome->statusCode, 200);
            QCOMPARE(outcome->result.dictionary().value("title").toString(), QStringLiteral("trickled"));
            QCOMPARE(events, QStringList{"completion"});
            return;
        }
        QCOMPARE(outcome->result.kind(), WJResult::Kind::Nothing);
        QCOMPARE(outcome->error.domain(), QStringLiteral("WJURLLoader"));
        QCOMPARE(outcome->error.code(), 100);
        QCOMPARE(outcome->error.message(), QStringLiteral("The request timed out"));
        QCOMPARE(events, (QStringList{"completion", QStringLiteral("popup: ") + popupText()}));
    }

    // Each request keeps the popup choice of its own start: a later start that
    // shows the popup does not make an earlier hidden one show it.
    void popupDecidedPerRequest()
    {
        const QString refused = QStringLiteral("https://127.0.0.1:%1/api/x").arg(DevService::closedPort());
        auto hiddenOutcome = std::make_shared<Outcome>();
        auto shownOutcome = std::make_shared<Outcome>();
        loader->startAsynchronousUsingTokenUsingBlocks(true, true, refused, nullptr, WJFileData(), QString(),
                                                       QString(), QString(), true, 0, {},
                                                       recorder(hiddenOutcome));
        loader->startAsynchronousUsingTokenUsingBlocks(true, true, refused, nullptr, WJFileData(), QString(),
                                                       QString(), QString(), false, 0, {},
                                                       recorder(shownOutcome));
        QVERIFY(QTest::qWaitFor([&]() { return hiddenOutcome->done && shownOutcome->done; }, 20000));
        QCoreApplication::processEvents();
        QCOMPARE(events.count(QStringLiteral("popup: ") + popupText()), 1);

        // And the other way round: a later hidden start does not hide an earlier request's popup.
        events.clear();
        auto first = std::make_shared<Outcome>();
        auto second = std::make_shared<Outcome>();
        loader->getAsynchronousWithURL(refused, false, recorder(first));
        loader->getAsynchronousWithURL(refused, true, recorder(second));
        QVERIFY(QTest::qWaitFor([&]() { return first->done && second->done; }, 20000));
        QCoreApplication::processEvents();
        QCOMPARE(events.count(QStringLiteral("popup: ") + popupText()), 1);
    }

    // A request cancelled while it waits fails without the popup: a cancel is
    // not a time-out, although Qt reports both the same way.
    void cancelledRequestShowsNoPopup()
    {
        DevServiceOverride routeOverride;
        routeOverride.path = kPath;
        routeOverride.stall = true;
        QVERIFY(service.overrideRoute(routeOverride));

        auto outcome = std::make_shared<Outcome>();
        loader->startAsynchronousWithURL(url(), nullptr, 0, {}, recorder(outcome));
        QVERIFY(QTest::qWaitFor([&]() { return !service.requestsTo(kPath).isEmpty(); }, 10000));
        const auto running = WJURLLoader::httpClient().runningTasks();
        QCOMPARE(running.size(), 1);
        WJURLLoader::httpClient().cancel(running.first());
        QVERIFY(QTest::qWaitFor([&]() { return outcome->done; }, 10000));
        QCoreApplication::processEvents();

        QCOMPARE(outcome->error.code(), 100);
        QVERIFY(!outcome->error.message().isEmpty());
        QCOMPARE(events, QStringList{"completion"});
    }

    // Requests that cannot be sent fail without reaching the network and without the popup.
    void requestsThatCannotBeSent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("missingFile");

        QTest::newRow("file URL") << QStringLiteral("file:///etc/hostname") << QString();
        QTest::newRow("data URL") << QStringLiteral("data:text/plain,hello") << QString();
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1/api") << QString();
        QTest::newRow("upload of a missing file") << QString() << QStringLiteral("no-such-file.bin");
    }

    void requestsThatCannotBeSent()
    {
        QFETCH(QString, address);
        QFETCH(QString, missingFile);
        QTemporaryDir dir;
        const WJFileData file =
            missingFile.isEmpty() ? WJFileData() : WJFileData(QUrl::fromLocalFile(dir.filePath(missingFile)));
        if (address.isEmpty())
            address = url();

        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(true, true, address, nullptr, file, "a.bin",
                                                           "application/octet-stream", "file", 1, {},
                                                           std::move(completion));
        });
        QVERIFY(outcome->done);
        QVERIFY(outcome->onMainThread);
        QCOMPARE(outcome->error.code(), 100);
        QCOMPARE(outcome->statusCode, 0);
        QVERIFY(outcome->result.isNull());
        QCOMPARE(events, QStringList{"completion"});
        QVERIFY(service.requests().isEmpty());
    }

    void cookieHeader_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("useToken");
        QTest::addColumn<QByteArray>("cookie"); // null: no Cookie header

        QTest::newRow("signed out, token start") << false << true << QByteArray();
        QTest::newRow("signed in, token start") << true << true << QByteArray("idToken=tok.EN-1+2/3=");
        QTest::newRow("signed in, anonymous start") << true << false << QByteArray();
    }

    // The only cookie is "idToken=<token>", sent when a viewer is signed in and the start uses the token.
    void cookieHeader()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, useToken);
        QFETCH(QByteArray, cookie);
        WJURLLoader::setSessionHook([signedIn]() { return signedIn; },
                                    []() { return QStringLiteral("tok.EN-1+2/3="); });

        for (int method : {0, 1}) {
            QVERIFY(service.clearLog());
            const auto outcome = run([&](WJURLLoaderCompletion completion) {
                loader->startAsynchronousUsingTokenUsingBlocks(useToken, true, url(), nullptr, method, {},
                                                               std::move(completion));
            });
            QVERIFY(outcome->done);
            const DevServiceRequest request = onlyRequest();
            QCOMPARE(request.headerValues("Cookie").size(), cookie.isNull() ? 0 : 1);
            QCOMPARE(request.header("Cookie"), cookie);
        }
    }

    void tokenRedirect_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("followed");

        QTest::newRow("same origin") << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("other origin") << QStringLiteral("localhost") << false;
    }

    // A request carrying the sign-in token follows a redirect only on its own
    // origin: Qt would copy the hand-set Cookie header to any other host.
    void tokenRedirect()
    {
        QFETCH(QString, host);
        QFETCH(bool, followed);
        WJURLLoader::setSessionHook([]() { return true; }, []() { return QStringLiteral("secret"); });
        DevServiceOverride redirect = DevServiceOverride::answer(kPath, 302);
        redirect.headers.insert(QStringLiteral("Location"),
                                QStringLiteral("https://%1:%2/elsewhere").arg(host).arg(service.port()));
        QVERIFY(service.overrideRoute(redirect));
        QVERIFY(service.overrideRoute(DevServiceOverride::answer(QStringLiteral("/elsewhere"), 200, "{}")));

        const auto outcome = get(url());
        QVERIFY(outcome->done);
        QCOMPARE(outcome->error.isNull(), followed);
        const QList<DevServiceRequest> moved = service.requestsTo(QStringLiteral("/elsewhere"));
        QCOMPARE(moved.size(), followed ? 1 : 0);
        if (followed)
            QCOMPARE(moved.first().header("Cookie"), QByteArray("idToken=secret"));
    }

    // Every service request says it wants JSON, who sends it, and that it takes
    // the body unencoded (so the inactivity timer sees chunked data as it comes).
    void serviceHeaders()
    {
        orvio::DeviceProfile phone = orvio::DeviceProfile::desktop();
        phone.setIdiom(orvio::DeviceProfile::Idiom::Phone);
        phone.setModel(QStringLiteral("iPhone"));
        phone.setSystemVersion(QStringLiteral("9.3"));
        phone.setShortVersion(QStringLiteral("2.4"));
        phone.setBuildNumber(QStringLiteral("117"));
        orvio::DeviceProfile::setCurrent(phone);

        QVERIFY(post({})->done);
        const DevServiceRequest request = onlyRequest();
        QCOMPARE(request.header("User-Agent"), QByteArray("iPhone - 9.3 orvio-ipad-build: 2.4.117"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
    }

    // The plain GET sends none of the service's headers, not even the cookie of
    // a signed-in viewer, and its reply is read like any other.
    void plainGetSendsNoServiceHeaders()
    {
        WJURLLoader::setSessionHook([]() { return true; }, []() { return QStringLiteral("secret"); });
        answer(200, R"({"ok":true})");

        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->getAsynchronousWithURL(url(), std::move(completion));
        });
        QVERIFY(outcome->error.isNull());
        QCOMPARE(outcome->result.dictionary().value("ok").toBool(), true);
        const DevServiceRequest request = onlyRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(request.header("Accept") != QByteArray("application/json"));
        QVERIFY(!request.header("User-Agent").contains("orvio-ipad-build"));
    }

    // A GET sends no body and no form fields, whatever its parameters and the
    // loader's extra fields: they must already be in the URL.
    void getSendsNoBody()
    {
        loader->setURL(url(), 3, {{"extra", "x"}}, {});
        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousWithURL(url(kPath + "?p=0&pp=30"), nullptr, 0, {{"a", "1"}},
                                             std::move(completion));
        });
        QVERIFY(outcome->done);
        const DevServiceRequest request = onlyRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.query, QStringLiteral("p=0&pp=30"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(request.form.isEmpty());
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    // Form values reach the service exactly: "+", "&", "=", spaces and non-ASCII
    // text; numbers as their decimal text, flags as 1/0; fields in key order.
    void formFieldsArriveIntact()
    {
        const QVariantMap parameters{
            {"plus", "a+b"},        {"amp", "x&y=z"},  {"accent", QStringLiteral("é ü")},
            {"number", 42000000.0}, {"fraction", 1.5}, {"flag", true},
            {"empty", ""}};
        QVERIFY(post(parameters)->done);
        const DevServiceRequest request = onlyRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        const DevServiceFields expected{{"accent", QStringLiteral("é ü")},
                                        {"amp", "x&y=z"},
                                        {"empty", ""},
                                        {"flag", "1"},
                                        {"fraction", "1.5"},
                                        {"number", "42000000"},
                                        {"plus", "a+b"}};
        QCOMPARE(request.form, expected);
    }

    // The loader's extra form fields replace parameters of the same name.
    void postValuesReplaceParameters()
    {
        loader->setURL(url(), 3, {{"b", "replaced"}, {"c", "added"}}, {});
        QVERIFY(post({{"a", "1"}, {"b", "2"}})->done);
        const DevServiceRequest request = onlyRequest();
        QCOMPARE(request.formValues("b"), QStringList{"replaced"});
        QCOMPARE(request.formValue("a"), QStringLiteral("1"));
        QCOMPARE(request.formValue("c"), QStringLiteral("added"));
    }

    void filePart_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("bytes") << false;
        QTest::newRow("local file URL") << true;
    }

    // A file part makes the body multipart: the fields as plain parts, the file
    // under its field name with its file name and content type.
    void filePart()
    {
        QFETCH(bool, fromFile);
        const QByteArray content("\x89PNG\r\n\x1a\n--not-a-boundary\r\n\0end", 31);
        QTemporaryDir dir;
        WJFileData data = content;
        if (fromFile) {
            QFile file(dir.filePath("upload.png"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            data = QUrl::fromLocalFile(file.fileName());
        }

        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(
                true, true, url(), nullptr, data, QStringLiteral("photo é.png"), "image/png", "picture", 1,
                {{"caption", "a+b & c"}}, std::move(completion));
        });
        QVERIFY(outcome->done);
        const DevServiceRequest request = onlyRequest();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(request.multipartError, QString());
        QCOMPARE(request.formValue("caption"), QStringLiteral("a+b & c"));
        const QList<DevServicePart> files = request.files();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().name, QStringLiteral("picture"));
        QCOMPARE(files.first().fileName, std::optional<QString>(QStringLiteral("photo é.png")));
        QCOMPARE(files.first().contentType, QByteArray("image/png"));
        QCOMPARE(files.first().data, content);
    }

    // Without a completion the result goes to the delegate's operation for its kind.
    void delegateReceivesResults()
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        loader->setURL(QString(), 0, {}, delegate);
        const QString objectPath = kPath + "/object", arrayPath = kPath + "/array",
                      failPath = kPath + "/fail";
        for (const auto &[path, status, body] : {std::tuple{objectPath, 200, QByteArray(R"({"title":"O"})")},
                                                 std::tuple{arrayPath, 200, QByteArray(R"([{"title":"A"}])")},
                                                 std::tuple{failPath, 500, QByteArray(R"({"e":1})")}}) {
            DevServiceOverride routeOverride;
            routeOverride.path = path;
            routeOverride.status = status;
            routeOverride.body = body;
            QVERIFY(service.overrideRoute(routeOverride));
        }

        const auto waitForCalls = [&](int count) {
            return QTest::qWaitFor([&]() { return delegate->calls.size() == count; }, 20000);
        };
        loader->startAsynchronousWithURL(url(objectPath), 0, {}, &LoaderItem::staticClass());
        QVERIFY(waitForCalls(1));
        loader->startAsynchronousAnonymousWithURL(url(objectPath), 0, {}, nullptr);
        QVERIFY(waitForCalls(2));
        loader->startAsynchronousUsingToken(true, url(arrayPath), &LoaderItem::staticClass(), 0, {});
        QVERIFY(waitForCalls(3));
        loader->startAsynchronousWithURL(url(failPath), 0, {}, nullptr);
        QVERIFY(waitForCalls(4));

        QCOMPARE(delegate->calls, (QStringList{"object 200", "dictionary 200", "array 200", "failed 500"}));
        QCOMPARE(std::dynamic_pointer_cast<LoaderItem>(delegate->lastObject)->title(), QStringLiteral("O"));
        QCOMPARE(delegate->lastDictionary.value("title").toString(), QStringLiteral("O"));
        QCOMPARE(delegate->lastArray.objectsAs<LoaderItem>().first()->title(), QStringLiteral("A"));
        QCOMPARE(delegate->lastFailure, unexpectedErrorText());
        QVERIFY(events.isEmpty());
    }

    // A new call record may be answered from the caches, is sent without the
    // cookie, and is stamped with the (injected) clock.
    void callRecordDefaults()
    {
        orvio::Clock::setSource([]() { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); });
        const WJAPICall call;
        orvio::Clock::setSource(nullptr);
        QCOMPARE(call.timeDataWasReceived(), 1700000000.0);
        QVERIFY(call.tryToUseCache());
        QVERIFY(call.anonimous());
        QVERIFY(!call.success() && !call.wasCached() && !call.hideConnectivityError());
        QCOMPARE(call.method(), 0);
        QCOMPARE(call.statusCode(), 0);
        QVERIFY(call.url().isNull() && call.responseString().isNull() && call.identifier().isNull());
        QVERIFY(call.data().isNull() && call.error().isNull());
        QVERIFY(std::holds_alternative<std::monostate>(call.fileData()));
        QCOMPARE(call.responseClass(), nullptr);
        QVERIFY(call.description().startsWith(QStringLiteral("[WJAPICall]")));
    }

    // The reply's JSON is parsed and mapped off the GUI thread (a page of
    // titles cost the GUI thread frames); the completion still runs on it.
    void repliesAreDecodedOffTheGuiThread()
    {
        answer(200, R"([{"id":1,"title":"A"},{"id":2,"title":"B"}])");
        ThreadNotingItem::mappedOn = nullptr;
        const auto outcome = get(url(), &ThreadNotingItem::staticClass());
        QVERIFY(outcome->onMainThread);
        QVERIFY(outcome->error.isNull());
        QCOMPARE(outcome->result.objectsAs<ThreadNotingItem>().size(), 2);
        QCOMPARE(outcome->result.objectsAs<ThreadNotingItem>().last()->title(), QStringLiteral("B"));
        QVERIFY(ThreadNotingItem::mappedOn.load() != nullptr);
        QVERIFY(ThreadNotingItem::mappedOn.load() != QCoreApplication::instance()->thread());
    }

    // A list call's list is built from the reply's bytes as the reply is
    // decoded, off the GUI thread; the page values stay at hand.
    void listRepliesAreBuiltAsTheyAreDecoded()
    {
        answer(200, R"({"items":[{"title":"A"},{"title":"B"}],"totalCount":2})");
        ThreadNotingListItem::madeOn = nullptr;
        const WJListReading reading{QStringLiteral("items"), &ThreadNotingListItem::staticClass()};
        const auto outcome = run([&](WJURLLoaderCompletion completion) {
            loader->startAsynchronousUsingTokenUsingBlocks(true, true, url(), nullptr, WJFileData(), QString(),
                                                           QString(), QString(), false, 0, {},
                                                           std::move(completion), reading);
        });
        QVERIFY(outcome->onMainThread);
        QVERIFY(outcome->error.isNull());
        const WJListReply *reply = outcome->result.listReply();
        QVERIFY(reply);
        QCOMPARE(reply->list().size(), 2);
        QCOMPARE(std::static_pointer_cast<ThreadNotingListItem>(reply->list().last())->title(), QStringLiteral("B"));
        QCOMPARE(outcome->result.value(QStringLiteral("totalCount")).toInt(), 2);
        QVERIFY(ThreadNotingListItem::madeOn.load() != nullptr);
        QVERIFY(ThreadNotingListItem::madeOn.load() != QCoreApplication::instance()->thread());
    }

    // Outcomes come back to the GUI thread in the order the work was handed
    // in, however long each took: the callers hear of their replies in the
    // order the replies arrived.
    void decodedOutcomesKeepTheirOrder()
    {
        QList<int> delivered;
        for (int i = 0; i < 4; ++i) {
            WJReplyDecoder::decode<int>(
                [i] {
                    // The first hand-ins take the longest.
                    std::this_thread::sleep_for(std::chrono::milliseconds(30 - 10 * i));
                    return i;
                },
                [&delivered](const int &index) { delivered << index; });
        }
        QVERIFY(QTest::qWaitFor([&] { return delivered.size() == 4; }, 10000));
        QCOMPARE(delivered, (QList<int>{0, 1, 2, 3}));
    }

    // A start from another thread still sends from, and completes on, the main thread.
    void startFromAnotherThread()
    {
        answer(200, "[]");
        auto outcome = std::make_shared<Outcome>();
        std::unique_ptr<QThread> thread(QThread::create(
            [&]() { loader->startAsynchronousWithURL(url(), nullptr, 0, {}, recorder(outcome)); }));
        thread->start();
        QVERIFY(thread->wait(5000));
        QVERIFY(QTest::qWaitFor([&]() { return outcome->done; }, 20000));
        QVERIFY(outcome->onMainThread);
        QVERIFY(outcome->error.isNull());
    }
};

QTEST_GUILESS_MAIN(UrlLoaderTest)
#include "tst_urlloader.moc"
