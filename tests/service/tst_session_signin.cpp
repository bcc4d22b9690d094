// The sign-in family of the service client against the stand-in over HTTPS:
// form fields, the device word, the client key pair from the configuration,
// reply decoding, and the one error every failure becomes.

#include "platform/DeviceProfile.h"
#include "platform/UserDefaults.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRLoginAPIResponse.h"
#include "service/MYRResetPasswordResponse.h"
#include "service/MYRServiceClientKeys.h"
#include "service/MYRSignUpAPIResponse.h"
#include "tests/service/SessionTestBed.h"

#include <QTest>

namespace {

// Used both to pick recorded requests out of the test bed and to override the route's reply.
const QString kLoginPath = QStringLiteral("/api/s/login");
// The configuration's default client keys. signUpSendsTheConfiguredKeyPair checks that requests
// carry them and that logs never contain them.
const QString kDefaultPublicKey = QStringLiteral("Qh7PwXn3Lr5Ue0Kc9Bd2Vs6Ya1Mz4Gt8Jk0Nf5Rp2Lx7");
const QString kDefaultPrivateKey = QStringLiteral("Hd6Kc1Cf5Ii9Uh2Dq8Uu3Ym2Uw1Hi0Tj6Ed8Lu2Ed8Il");

// Records what one completion callback received. calls counts invocations, so a test can require
// exactly one.
struct ObjectOutcome
{
    bool done = false;
    int calls = 0;
    std::shared_ptr<WJObject> object;
    WJError error;

    MYRAPIObjectCompletion completion()
    {
        // The lambda captures this, so the outcome must outlive the request. Each test waits for
        // done before the outcome goes out of scope.
        return [this](const std::shared_ptr<WJObject> &o, const WJError &e) {
            done = true;
            ++calls;
            object = o;
            error = e;
        };
    }
};

// Returns the request's form field names sorted, so comparisons ignore the order in which fields
// were sent. Duplicate names are kept.
QStringList fieldNames(const DevServiceRequest &request)
{
    QStringList names;
    for (const auto &field : request.form)
        names << field.first;
    names.sort();
    return names;
}

// Collects every message the process logs while it lives.
class LogCapture
{
public:
    // The list is cleared on construction. The handler is a lambda with no captures, because
    // QtMessageHandler is a plain function pointer, so it can only write to the static list.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { s_lines << text; });
    }
    // Restores whichever handler was installed before, so logging goes back to normal when the
    // capture leaves scope.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Sign-in, hash sign-in, token renewal, sign-up and password reset calls of MYRAPIAccessor, run
// against the test bed's service. The test bed records each request so its form and headers can be
// checked.
class TestSessionSignIn : public QObject
{
    Q_OBJECT

    SessionTestBed bed;

private slots:
    // Each test starts from a fresh test bed, and the test stops if setUp fails.
    void init() { QVERIFY(bed.setUp()); }
    void cleanup()
    {
        // Resets the device profile so that an idiom set by one test does not carry over into the
        // next.
        orvio::DeviceProfile::resetCurrent();
        bed.tearDown();
    }

    void loginSendsTheFormAndDecodesTheReply_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("deviceWord");
        QTest::newRow("tablet") << true << QStringLiteral("iPad");
        QTest::newRow("phone") << false << QStringLiteral("iPhone");
    }

    void loginSendsTheFormAndDecodesTheReply()
    {
        QFETCH(bool, tablet);
        QFETCH(QString, deviceWord);
        // Only the idiom changes on the desktop profile. The expected device word, "iPad" for
        // tablet and "iPhone" for phone, comes from it.
        orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
        profile.setIdiom(tablet ? orvio::DeviceProfile::Idiom::Tablet : orvio::DeviceProfile::Idiom::Phone);
        orvio::DeviceProfile::setCurrent(profile);

        // Twice: the sign-in family never answers from the caches.
        for (int round = 0; round < 2; ++round) {
            ObjectOutcome outcome;
            MYRAPIAccessor::loginWithUsername(QStringLiteral("demo@orvio.tv"), QStringLiteral("demo1234"),
                                              outcome.completion());
            // The QVERIFY fails the test if waitFor reports that the completion never arrived.
            QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
            QVERIFY(outcome.error.isNull());
            const auto reply = std::dynamic_pointer_cast<MYRLoginAPIResponse>(outcome.object);
            QVERIFY(reply);
            QVERIFY(reply->success());
            QCOMPARE(reply->uid(), QStringLiteral("1001"));
            QCOMPARE(reply->username(), QStringLiteral("demo"));
            QCOMPARE(reply->country(), QStringLiteral("US"));
            QCOMPARE(reply->subscriptions(), std::optional<QJsonArray>(QJsonArray{40}));
            QVERIFY(!reply->idToken().isEmpty());
            QVERIFY(!reply->passwordHash().isEmpty());
            QVERIFY(reply->idExpires().has_value());
            // The reply's messages are present as an empty list, not absent.
            QCOMPARE(reply->messages(), std::optional<QStringList>(QStringList()));
            // Secrets never show in an object's printed form.
            QVERIFY(!reply->description().contains(reply->idToken()));
            QVERIFY(!reply->description().contains(reply->passwordHash()));
        }
        const QList<DevServiceRequest> sent = bed.requestsTo(kLoginPath);
        // Two recorded requests prove that both rounds reached the service instead of a cache.
        QCOMPARE(sent.size(), 2);
        const DevServiceRequest &request = sent.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(fieldNames(request), (QStringList{"device", "password", "username"}));
        QCOMPARE(request.formValue("username"), QStringLiteral("demo@orvio.tv"));
        QCOMPARE(request.formValue("password"), QStringLiteral("demo1234"));
        QCOMPARE(request.formValue("device"), deviceWord);
        // Sign-in requests carry no Cookie header.
        QVERIFY(!request.hasHeader("Cookie"));
    }

    // A reply that says no is an answered call; a failed call is one error.
    void answersAndFailures_data()
    {
        QTest::addColumn<int>("status"); // 0: the stand-in answers by itself
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("replyObject");

        // Status 0 skips the override, so the service's own reply to a wrong password, success
        // false, is decoded as a normal answer.
        QTest::newRow("wrong password: success false") << 0 << QByteArray() << true;
        // A 401 becomes an error even though its body is valid JSON.
        QTest::newRow("401") << 401 << QByteArray(R"({"success":false})") << false;
        QTest::newRow("500 with JSON") << 500 << QByteArray(R"({"error":1})") << false;
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << false;
        // A JSON array is not an object, so even a 200 reply becomes an error.
        QTest::newRow("200 array") << 200 << QByteArray("[]") << false;
    }

    void answersAndFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, replyObject);
        if (status) {
            // The override is keyed by path and method, and the test stops if the test bed refuses
            // it.
            QVERIFY(bed.service.overrideRoute(kLoginPath, status, body, QStringLiteral("POST")));
        }
        ObjectOutcome outcome;
        MYRAPIAccessor::loginWithUsername(QStringLiteral("demo"), QStringLiteral("wrong"),
                                          outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        // The completion must run exactly once, whether the call ends in an answer or in an error.
        QCOMPARE(outcome.calls, 1);
        if (replyObject) {
            QVERIFY(outcome.error.isNull());
            const auto reply = std::dynamic_pointer_cast<MYRLoginAPIResponse>(outcome.object);
            QVERIFY(reply);
            QVERIFY(!reply->success());
            // The refused sign-in carries one message. value_or treats absent messages as an empty
            // list, which then fails the count.
            QCOMPARE(reply->messages().value_or(QStringList()).size(), 1);
        } else {
            QVERIFY(!outcome.object);
            // Every failure row, whatever its status or body, ends as this one error: domain
            // WJAPIAccessor, code 102.
            QCOMPARE(outcome.error.domain(), QStringLiteral("WJAPIAccessor"));
            QCOMPARE(outcome.error.code(), 102);
        }
    }

    void hashSignInAndRenewalTakeTheirFields()
    {
        ObjectOutcome login;
        MYRAPIAccessor::loginWithUsername(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                          login.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return login.done; }));
        const auto first = std::dynamic_pointer_cast<MYRLoginAPIResponse>(login.object);
        QVERIFY(first);

        ObjectOutcome hashLogin;
        // The uid and password hash come from the first sign-in's reply, so the hash sign-in
        // depends on that call having succeeded.
        MYRAPIAccessor::md5LoginWithUID(first->uid(), first->passwordHash(), hashLogin.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return hashLogin.done; }));
        const auto byHash = std::dynamic_pointer_cast<MYRLoginAPIResponse>(hashLogin.object);
        QVERIFY(byHash && byHash->success());
        // value(0) yields a default-constructed request if nothing was recorded, so the field
        // check fails instead of crashing.
        const DevServiceRequest hashRequest = bed.requestsTo(QStringLiteral("/api/s/md5login")).value(0);
        QCOMPARE(fieldNames(hashRequest), (QStringList{"passwordHash", "uid"}));
        QCOMPARE(hashRequest.formValue("uid"), QStringLiteral("1001"));

        ObjectOutcome renewal;
        MYRAPIAccessor::loginRenewWithToken(first->idToken(), renewal.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return renewal.done; }));
        const auto renewed = std::dynamic_pointer_cast<MYRLoginAPIResponse>(renewal.object);
        QVERIFY(renewed && renewed->success());
        // Renewal issues a new token rather than returning the one it was given.
        QVERIFY(renewed->idToken() != first->idToken());
        const DevServiceRequest renewRequest = bed.requestsTo(QStringLiteral("/api/s/renew")).value(0);
        // Renewal sends the device word along with the token.
        QCOMPARE(fieldNames(renewRequest), (QStringList{"device", "idToken"}));
        QCOMPARE(renewRequest.formValue("idToken"), first->idToken());
        QVERIFY(!renewRequest.hasHeader("Cookie"));
    }

    // The key pair comes from the configuration (a setting overrides the
    // default) and never reaches the log, also when the reset logs its reply.
    void signUpSendsTheConfiguredKeyPair()
    {
        // Before any setting is written, both keys equal the configuration's defaults.
        QCOMPARE(MYRServiceClientKeys::publicKey(), kDefaultPublicKey);
        QCOMPARE(MYRServiceClientKeys::privateKey(), kDefaultPrivateKey);

        // The capture starts before the first call, so everything either request logs is
        // collected.
        LogCapture log;
        ObjectOutcome signUp;
        MYRAPIAccessor::signUpWithUsername(QStringLiteral("newviewer"), QStringLiteral("new@orvio.tv"),
                                           QStringLiteral("secret99"), signUp.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return signUp.done; }));
        const auto reply = std::dynamic_pointer_cast<MYRSignUpAPIResponse>(signUp.object);
        QVERIFY(reply && reply->success());
        const DevServiceRequest request = bed.requestsTo(QStringLiteral("/api/s/apple/user")).value(0);
        QCOMPARE(fieldNames(request),
                 (QStringList{"device", "email", "password", "private_key", "public_key", "username"}));
        QCOMPARE(request.formValue("public_key"), kDefaultPublicKey);
        QCOMPARE(request.formValue("private_key"), kDefaultPrivateKey);

        // Writing this setting after sign-up shows the key is read at each request, because the
        // reset below sends the new value.
        orvio::UserDefaults::standard().setValue(QStringLiteral("config/serviceClientPrivateKey"),
                                                 QStringLiteral("another-private-key"));
        ObjectOutcome reset;
        // The reset passes a user name and a null e-mail.
        MYRAPIAccessor::resetPasswordForUsername(QStringLiteral("newviewer"), QString(), reset.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return reset.done; }));
        // The recorded reset form carries the private key from the setting rather than the
        // default.
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/s/apple/user/forgot_password"))
                     .value(0)
                     .formValue("private_key"),
                 QStringLiteral("another-private-key"));
        // The service does not know that key: the reset is refused (403), one error.
        QCOMPARE(reset.error.code(), 102);

        // None of the keys, old or new, and not the password may appear in any logged line.
        QVERIFY(!log.text().contains(kDefaultPrivateKey));
        QVERIFY(!log.text().contains(kDefaultPublicKey));
        QVERIFY(!log.text().contains(QStringLiteral("another-private-key")));
        QVERIFY(!log.text().contains(QStringLiteral("secret99")));
    }

    void resetSendsOneIdentity_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("known");

        // With no identity given, only the key pair is sent.
        const QStringList keys{"private_key", "public_key"};
        // When both a user name and an e-mail are given, only the user name is sent.
        QTest::newRow("both: only the user name")
            << QStringLiteral("demo") << QStringLiteral("x@orvio.tv")
            << (QStringList{"private_key", "public_key", "username"}) << true;
        QTest::newRow("e-mail") << QString() << QStringLiteral("demo@orvio.tv")
                                << (QStringList{"email", "private_key", "public_key"}) << true;
        // With neither identity, the request still goes out and comes back decoded with success
        // false, not as an error.
        QTest::newRow("neither: only the key pair") << QString() << QString() << keys << false;
    }

    void resetSendsOneIdentity()
    {
        QFETCH(QString, username);
        QFETCH(QString, email);
        QFETCH(QStringList, fields);
        QFETCH(bool, known);

        LogCapture log;
        ObjectOutcome outcome;
        MYRAPIAccessor::resetPasswordForUsername(username, email, outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        const DevServiceRequest request =
            bed.requestsTo(QStringLiteral("/api/s/apple/user/forgot_password")).value(0);
        // The sorted field names must match the row exactly, so an extra identity field fails the
        // row.
        QCOMPARE(fieldNames(request), fields);
        const auto reply = std::dynamic_pointer_cast<MYRResetPasswordResponse>(outcome.object);
        QVERIFY(reply);
        // known sets the expected success flag: true for the demo account, false when no identity
        // was sent.
        QCOMPARE(reply->success(), known);
        // The decoded reply is written to the log.
        QVERIFY(log.text().contains(QStringLiteral("MYRResetPasswordResponse")));
    }
};

QTEST_GUILESS_MAIN(TestSessionSignIn)
#include "tst_session_signin.moc"
