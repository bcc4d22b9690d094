// WJHTTPClient against the stand-in service over HTTPS: requests going on
// while the GUI thread is busy, answers prepared off the GUI thread, and
// cancelled ones; what happens to a
// request whose kept-alive connection the service has closed, or closes; the
// cap on an answer's size; and the authorities it trusts (WJTrustStore).

#include "platform/TlsTrust.h"
#include "tests/support/DevService.h"
#include "tests/toolkit/OversizedAnswer.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJTrustStore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>
#include <QTest>

#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString kPath = QStringLiteral("/api/client/call");
const QString kWarmPath = QStringLiteral("/api/client/warm");

// Whether `store` verifies the first certificate of the PEM file `path`.
bool verifies(X509_STORE *store, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.readAll();
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    X509_STORE_CTX *context = X509_STORE_CTX_new();
    const bool verified = certificate && context && X509_STORE_CTX_init(context, store, certificate, nullptr) == 1 &&
                          X509_verify_cert(context) == 1;
    X509_STORE_CTX_free(context);
    X509_free(certificate);
    return verified;
}

struct Ended
{
    bool done = false;
    WJHTTPResponse response;
};

} // namespace

class TestHTTPClient : public QObject
{
    Q_OBJECT

    DevService service;

    std::shared_ptr<Ended> start(const QString &path, bool post, const QByteArray &body = "item=7&flag=1")
    {
        auto ended = std::make_shared<Ended>();
        WJHTTPRequest request;
        request.url = service.url(path);
        request.post = post;
        if (post)
            request.body = body;
        WJHTTPClient::shared().start(request, [ended](const WJHTTPResponse &response) {
            ended->done = true;
            ended->response = response;
        });
        return ended;
    }

    // Opens `count` kept-alive connections to the service (that many slow
    // requests at once), each closed by the service after its answer when
    // `closedAfterwards`, and waits until they are back in the client's pool.
    bool keepConnections(int count, bool closedAfterwards)
    {
        DevServiceOverride warm = DevServiceOverride::answer(kWarmPath, 200, "{}");
        warm.delayMs = 200;
        warm.closeAfterAnswer = closedAfterwards;
        if (!service.overrideRoute(warm))
            return false;
        std::vector<std::shared_ptr<Ended>> requests;
        for (int i = 0; i < count; ++i)
            requests.push_back(start(kWarmPath, false));
        const auto allDone = [&] {
            return std::all_of(requests.begin(), requests.end(), [](const auto &ended) { return ended->done; });
        };
        if (!QTest::qWaitFor(allDone, 10000))
            return false;
        // The service closes right after its answers; let the closes arrive.
        QTest::qWait(100);
        return std::all_of(requests.begin(), requests.end(),
                           [](const auto &ended) { return ended->response.statusCode == 200; });
    }

private slots:
    // The connection, its TLS handshake and the send go on while the GUI
    // thread is busy and never returns to its event loop (a screen building
    // its rows); the answer then comes on the GUI thread, after start() returned.
    void requestGoesOnWhileTheGuiThreadIsBusy()
    {
        WJHTTPClient &client = WJHTTPClient::shared();
        const qint64 sendsBefore = client.sendCount();
        auto ended = std::make_shared<Ended>();
        QThread *answeredOn = nullptr;
        WJHTTPRequest request;
        request.url = service.url(QStringLiteral("/prod.json"));
        request.addHeader("Connection", "close"); // no kept-alive connection to ride: a new handshake
        const WJHTTPClient::TaskId task = client.start(request, [&, ended](const WJHTTPResponse &response) {
            answeredOn = QThread::currentThread();
            ended->done = true;
            ended->response = response;
        });
        QVERIFY(!ended->done);
        QVERIFY(client.runningTasks().contains(task));
        // Busy without the event loop: only another thread can connect and send.
        QDeadlineTimer deadline(20000);
        while (client.sendCount() == sendsBefore && !deadline.hasExpired())
            QThread::msleep(1);
        QVERIFY2(client.sendCount() > sendsBefore, "nothing was sent while the GUI thread was busy");
        QVERIFY(!ended->done);
        QTRY_VERIFY_WITH_TIMEOUT(ended->done, 20000);
        QCOMPARE(answeredOn, QCoreApplication::instance()->thread());
        QCOMPARE(ended->response.statusCode, 200);
        QVERIFY(!client.runningTasks().contains(task));
    }

    // A prepared answer is worked out on its pool while the GUI thread is
    // busy, and reaches the GUI thread ready: one pass over the GUI thread's
    // queue delivers it (no second hop for a paint to get in before).
    void preparedAnswerComesReadyInOneQueuedCall()
    {
        WJHTTPClient &client = WJHTTPClient::shared();
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        std::atomic<QThread *> preparedOn = nullptr;
        int completions = 0;
        QByteArray delivered;
        WJHTTPRequest request;
        request.url = service.url(QStringLiteral("/prod.json"));
        const WJHTTPClient::TaskId task = client.startPrepared<QByteArray>(
            request, &pool,
            [&](const WJHTTPResponse &response) {
                preparedOn = QThread::currentThread();
                return QByteArray::number(response.statusCode) + ' ' + response.body.left(1);
            },
            [&](const QByteArray &outcome) {
                ++completions;
                delivered = outcome;
            });
        QVERIFY(client.runningTasks().contains(task));
        // Busy without the event loop until the answer has been prepared and queued.
        QDeadlineTimer deadline(20000);
        while (!preparedOn.load() && !deadline.hasExpired())
            QThread::msleep(1);
        QVERIFY2(preparedOn.load(), "the answer was not prepared while the GUI thread was busy");
        QVERIFY(pool.waitForDone(20000));
        QVERIFY(preparedOn.load() != QCoreApplication::instance()->thread());
        QCOMPARE(completions, 0); // never before the GUI thread takes its queue
        QVERIFY(client.runningTasks().contains(task));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(completions, 1);
        QCOMPARE(delivered, QByteArray("200 {"));
        QVERIFY(!client.runningTasks().contains(task));
    }

    // A task cancelled before its answer is back never calls its completion
    // with the answer: silently it is dropped, notified it ends as cancelled
    // (a prepared task's cancelled ending prepared on its pool too).
    void cancelledTaskGetsNoAnswer_data()
    {
        QTest::addColumn<bool>("notify");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("silent") << false << false;
        QTest::newRow("notified") << true << false;
        QTest::newRow("prepared, silent") << false << true;
        QTest::newRow("prepared, notified") << true << true;
    }

    void cancelledTaskGetsNoAnswer()
    {
        QFETCH(bool, notify);
        QFETCH(bool, prepared);
        DevServiceOverride slow = DevServiceOverride::answer(kPath, 200, "{}");
        slow.delayMs = 300;
        QVERIFY(service.overrideRoute(slow));
        WJHTTPClient &client = WJHTTPClient::shared();
        QThreadPool pool;
        std::atomic<QThread *> preparedOn = nullptr;
        int calls = 0;
        WJHTTPResponse last;
        WJHTTPRequest request;
        request.url = service.url(kPath);
        const auto record = [&](const WJHTTPResponse &response) {
            ++calls;
            last = response;
        };
        const WJHTTPClient::TaskId task =
            prepared ? client.startPrepared<WJHTTPResponse>(
                           request, &pool,
                           [&](const WJHTTPResponse &response) {
                               preparedOn = QThread::currentThread();
                               return response;
                           },
                           record)
                     : client.start(request, record);
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(kPath).size() == 1, 20000);
        client.cancel(task, notify);
        QVERIFY(!client.runningTasks().contains(task));
        QCOMPARE(calls, 0); // never from inside cancel()
        // Past the service's answer: it is dropped either way.
        const auto after = start(kWarmPath, false);
        QTRY_VERIFY_WITH_TIMEOUT(after->done, 20000);
        QTest::qWait(400);
        QCOMPARE(calls, notify ? 1 : 0);
        if (notify) {
            QCOMPARE(last.error, QNetworkReply::OperationCanceledError);
            QCOMPARE(last.statusCode, 0);
        }
        if (prepared && notify)
            QVERIFY(preparedOn.load() && preparedOn.load() != QCoreApplication::instance()->thread());
        else
            QVERIFY(!preparedOn.load()); // the answer was dropped before its preparation
    }

    void init() { QVERIFY(service.start()); }
    void cleanup() { service.stop(); }

    void deadKeptAliveConnectionIsLeftForAFreshOne_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("pooled");
        QTest::newRow("GET, one dead connection") << false << 1;
        QTest::newRow("GET, every pooled connection dead") << false << 3;
        QTest::newRow("POST, one dead connection") << true << 1;
        QTest::newRow("POST, every pooled connection dead") << true << 3;
    }

    // The service closed its kept-alive connections after answering (as it
    // does when they idle too long) without saying "Connection: close". The
    // next request is not written to a dead one: it goes once, on one fresh
    // connection, and is answered. Before, a GET went out on two dead pooled
    // connections in turn and failed with "Send failure: Broken pipe".
    void deadKeptAliveConnectionIsLeftForAFreshOne()
    {
        QFETCH(bool, post);
        QFETCH(int, pooled);
        QVERIFY(keepConnections(pooled, true));
        QVERIFY(service.overrideRoute(kPath, 200, "{\"ok\":1}", post ? "POST" : "GET"));
        const qint64 connections = WJHTTPClient::shared().newConnectionCount();
        const qint64 sends = WJHTTPClient::shared().sendCount();

        const auto ended = start(kPath, post);
        QVERIFY(QTest::qWaitFor([&] { return ended->done; }, 20000));
        QCOMPARE(ended->response.error, QNetworkReply::NoError);
        QCOMPARE(ended->response.statusCode, 200);
        QCOMPARE(ended->response.body, QByteArray("{\"ok\":1}"));
        QCOMPARE(service.requestsTo(kPath).size(), 1);
        QCOMPARE(WJHTTPClient::shared().sendCount() - sends, 1);
        QCOMPARE(WJHTTPClient::shared().newConnectionCount() - connections, 1);
        if (post)
            QCOMPARE(service.requestsTo(kPath).first().body, QByteArray("item=7&flag=1"));
    }

    void connectionClosedWithoutAnswer_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("answered");
        // A GET written whole to a kept-alive connection that then closes
        // unanswered goes again once, on a fresh connection.
        QTest::newRow("GET, kept-alive, closed once") << false << true << 1 << 2 << true;
        QTest::newRow("GET, kept-alive, closed every time") << false << true << -1 << 2 << false;
        // On a fresh connection the close is the service's answer: no resend.
        QTest::newRow("GET, fresh, closed once") << false << false << 1 << 1 << false;
        // The service got the POST (it is in its log) and may have applied
        // it before the close: it is never sent again.
        QTest::newRow("POST, kept-alive, closed once") << true << true << 1 << 1 << false;
        QTest::newRow("POST, fresh, closed once") << true << false << 1 << 1 << false;
    }

    // The service reads the request and closes the connection without a reply.
    void connectionClosedWithoutAnswer()
    {
        QFETCH(bool, post);
        QFETCH(bool, reused);
        QFETCH(int, times);
        QFETCH(int, received);
        QFETCH(bool, answered);
        if (reused)
            QVERIFY(keepConnections(1, false));
        DevServiceOverride closing = DevServiceOverride::answer(kPath, 0, QByteArray(), post ? "POST" : "GET");
        closing.closeConnection = true;
        closing.times = times;
        QVERIFY(service.overrideRoute(closing));
        QVERIFY(service.overrideRoute(kPath, 200, "{\"ok\":1}", post ? "POST" : "GET"));
        const qint64 sends = WJHTTPClient::shared().sendCount();

        const auto ended = start(kPath, post);
        QVERIFY(QTest::qWaitFor([&] { return ended->done; }, 20000));
        QCOMPARE(service.requestsTo(kPath).size(), received);
        QCOMPARE(WJHTTPClient::shared().sendCount() - sends, received);
        if (answered) {
            QCOMPARE(ended->response.error, QNetworkReply::NoError);
            QCOMPARE(ended->response.statusCode, 200);
        } else {
            QCOMPARE(ended->response.error, QNetworkReply::RemoteHostClosedError);
            QCOMPARE(ended->response.statusCode, 0);
            QVERIFY(!ended->response.errorString.isEmpty());
            QVERIFY2(!ended->response.errorString.contains(QStringLiteral("callback")),
                     qPrintable(ended->response.errorString));
        }
    }

    // The service closes a kept-alive connection while a large POST body is
    // being written to it: the service cannot have read the request to its end,
    // so the POST goes again on a fresh connection and arrives whole, once.
    void postCutShortOnKeptAliveConnectionGoesAgain()
    {
        QVERIFY(keepConnections(1, false));
        DevServiceOverride cut = DevServiceOverride::answer(kPath, 0, QByteArray(), "POST");
        cut.closeBeforeBody = true;
        cut.times = 1;
        QVERIFY(service.overrideRoute(cut));
        QVERIFY(service.overrideRoute(kPath, 200, "{\"ok\":1}", "POST"));
        // Far more than the connection's buffers on both sides hold.
        const QByteArray body(16 * 1024 * 1024, 'x');
        const qint64 connections = WJHTTPClient::shared().newConnectionCount();
        const qint64 sends = WJHTTPClient::shared().sendCount();

        const auto ended = start(kPath, true, body);
        QVERIFY(QTest::qWaitFor([&] { return ended->done; }, 30000));
        QCOMPARE(ended->response.error, QNetworkReply::NoError);
        // The service answers only a request it has read to its end (the log,
        // 16 MB in base64, is too large to fetch here).
        QCOMPARE(ended->response.statusCode, 200);
        QCOMPARE(WJHTTPClient::shared().sendCount() - sends, 2);
        QCOMPARE(WJHTTPClient::shared().newConnectionCount() - connections, 1);
    }

    // The authorities are read once into a store every handshake shares: a
    // server whose certificate none of them signed is refused before any
    // request reaches it, and is accepted once its authority is added (the
    // store is read again). The player's file holds the system's and the
    // extra authorities, and is written anew only when they change.
    void answerOverTheCapIsRefused_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<qint64>("copies"); // of a 16-byte block; the cap is 4096 of them
        for (const bool chunked : {false, true}) {
            const char *kind = chunked ? "chunked" : "announced";
            QTest::addRow("%s, at the cap", kind) << chunked << qint64(4096);
            QTest::addRow("%s, one byte over", kind) << chunked << qint64(4096) + 1;
            QTest::addRow("%s, a gigabyte", kind) << chunked << qint64(64) * 1024 * 1024;
        }
    }

    // A request reads at most its maxAnswerBytes: an answer announcing more
    // (Content-Length) or bringing more (chunked) fails with ProtocolFailure,
    // its status kept and no body, and is not sent again.
    void answerOverTheCapIsRefused()
    {
        QFETCH(bool, chunked);
        QFETCH(qint64, copies);
        const QByteArray block("0123456789abcdef");
        QVERIFY(OversizedAnswer::serveRepeated(service, kPath, block, copies, chunked));
        constexpr qint64 cap = 4096 * 16;
        auto ended = std::make_shared<Ended>();
        WJHTTPRequest request;
        request.url = service.url(kPath);
        request.maxAnswerBytes = cap;
        WJHTTPClient::shared().start(request, [ended](const WJHTTPResponse &response) {
            ended->done = true;
            ended->response = response;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended->done, 20000);
        const WJHTTPResponse &response = ended->response;
        QCOMPARE(response.statusCode, 200);
        if (copies * block.size() <= cap) {
            QCOMPARE(response.error, QNetworkReply::NoError);
            QCOMPARE(response.body, block.repeated(copies));
        } else {
            QCOMPARE(response.error, QNetworkReply::ProtocolFailure);
            QCOMPARE(response.errorString, QStringLiteral("The answer is too large (more than 65536 bytes)"));
            QVERIFY(response.body.isEmpty());
        }
        QCOMPARE(service.requestsTo(kPath).size(), 1);
    }

    // The store holds the extra authorities and reaches the system's through
    // their hashed folder, one by one as a verification asks for an issuer,
    // instead of parsing the whole bundle before the first handshake.
    void storeReachesSystemAndExtraAuthorities()
    {
        X509_STORE *store = WJTrustStore::acquireStore();
        QVERIFY(store);
        QVERIFY(verifies(store, service.caFile()));
        // A root of the system's bundle: the file names a hashed copy of it.
        const QString systemRoot = QFileInfo(QStringLiteral("/etc/ssl/certs/ISRG_Root_X1.pem")).exists()
                                       ? QStringLiteral("/etc/ssl/certs/ISRG_Root_X1.pem")
                                       : QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
        QVERIFY(verifies(store, systemRoot));
        // What the store holds before any look-up: the extra authorities, not the ~140 system ones.
        QVERIFY(sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) < 10);
        X509_STORE_free(store);

        QTemporaryDir folder;
        const QString other = folder.filePath(QStringLiteral("other.pem"));
        QCOMPARE(QProcess::execute(QStringLiteral("openssl"),
                                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                    "-nodes", "-days", "1", "-subj", "/CN=stranger", "-keyout",
                                    folder.filePath(QStringLiteral("other.key")), "-out", other}),
                 0);
        store = WJTrustStore::acquireStore();
        QVERIFY(!verifies(store, other));
        X509_STORE_free(store);
    }

    void serverOfAnUntrustedAuthorityIsRefused()
    {
        QTemporaryDir folder;
        const QString cert = folder.filePath(QStringLiteral("other.pem"));
        const QString key = folder.filePath(QStringLiteral("other.key"));
        QCOMPARE(QProcess::execute(QStringLiteral("openssl"),
                                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                    "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                    "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert}),
                 0);
        const QString caFileBefore = WJTrustStore::caFile();
        QVERIFY(!caFileBefore.isEmpty()); // the stand-in's CA is an extra one
        QCOMPARE(WJTrustStore::caFile(), caFileBefore);
        QVERIFY(service.start({"--cert", cert, "--key", key}));

        // (The stand-in's own control calls trust its usual CA only: only the
        // route it answers by itself is asked here.)
        const QString path = QStringLiteral("/prod.json");
        const auto refused = start(path, false);
        QVERIFY(QTest::qWaitFor([&] { return refused->done; }, 10000));
        QCOMPARE(refused->response.error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(refused->response.statusCode, 0);

        QVERIFY(orvio::TlsTrust::addCaCertificatesFromFile(cert));
        const auto accepted = start(path, false);
        QVERIFY(QTest::qWaitFor([&] { return accepted->done; }, 10000));
        QCOMPARE(accepted->response.errorString, QString());
        QCOMPARE(accepted->response.error, QNetworkReply::NoError);
        QCOMPARE(accepted->response.statusCode, 200);

        const QString caFileAfter = WJTrustStore::caFile();
        QVERIFY(caFileAfter != caFileBefore);
        QFile pem(caFileAfter);
        QVERIFY(pem.open(QIODevice::ReadOnly));
        const QByteArray authorities = pem.readAll();
        QVERIFY(authorities.contains(orvio::TlsTrust::extraCaCertificatesPem()));
        QVERIFY(authorities.count("BEGIN CERTIFICATE") > 2); // the system's too
    }
};

QTEST_GUILESS_MAIN(TestHTTPClient)
#include "tst_httpclient.moc"
