// The viewer's session against the stand-in over HTTPS: what a sign-in keeps
// and where, reading it back, sign-out, the renewal rule on an injected clock
// and random draw, the renewal timer, and how renewals that are refused or get
// no answer end.

#include "platform/FileSecretStore.h"
#include "platform/KeychainItem.h"
#include "platform/MainQueue.h"
#include "platform/MemorySecretStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRAPICallType.h"
#include "service/MYRSessionHooks.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRUserGuide.h"
#include "tests/service/SessionTestBed.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJURLLoader.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QTest>

namespace {

// Renewal route on the test bed's service. requestsTo(kRenewPath) counts the renewal requests that
// reached it, so tests can tell one renewal from none or two.
const QString kRenewPath = QStringLiteral("/api/s/renew");

// Records what a session call reports through its completion. waitFor polls done, and calls lets a
// test check that the completion ran exactly once. The completion captures this object by pointer,
// so it has to outlive the call it is handed to.
struct SignInOutcome
{
    bool done = false;
    int calls = 0;
    bool success = false;
    // Stays nullopt when the call reports no messages at all, which is kept apart from an empty
    // list. signInFailures maps nullopt to -1.
    std::optional<QStringList> messages;

    MYRUserAccessorSuccessCompletion completion()
    {
        // Each invocation overwrites success and messages, so after several calls only the last
        // report is kept.
        return [this](bool s, const std::optional<QStringList> &m) {
            done = true;
            ++calls;
            success = s;
            messages = m;
        };
    }
};

// Reads the INI file from disk rather than from memory, so it shows what a new launch would find.
// The keys are sorted so they can be compared with a literal list written in QString's
// case-sensitive order: "LoggedIn" and "PassedFirstTime" sort before "kUser…".
QStringList settingsKeys(const QString &file)
{
    QSettings settings(file, QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    return keys;
}

// Every byte the client wrote to the settings file and the caches folder.
QByteArray writtenToDisk(const SessionTestBed &bed)
{
    // All files are concatenated into one buffer, so a single contains() finds a secret in any
    // file. Files that cannot be opened are skipped.
    QByteArray bytes;
    QFile settings(bed.settingsFile());
    if (settings.open(QIODevice::ReadOnly))
        bytes += settings.readAll();
    QDirIterator files(bed.cachesFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

// Whether a call of `type` is in flight: the service client keeps each call's
// record until it has completed.
bool inFlight(int type)
{
    // Each record's callType is compared with the MYRAPICallType value, passed as an int so the
    // data columns can carry it.
    const auto calls = MYRAPIAccessor::sharedInstance().callStore();
    return std::any_of(calls.begin(), calls.end(),
                       [type](const auto &call) { return call->callType() == type; });
}

// A store whose writes and deletions each wait for a pass through the gate,
// like a Secret Service that is slow to answer.
class GatedSecretStore : public orvio::MemorySecretStore
{
public:
    // Releases far more permits than the test could leave blocked, so any write or removal still
    // waiting can pass. It then waits for the store's queue. Without the release,
    // waitForPendingJobs would wait on a job stuck in acquire.
    ~GatedSecretStore() override
    {
        gate.release(1000);
        waitForPendingJobs();
    }

    // A QSemaphore starts with no permits, so every write and removal blocks until the test calls
    // release.
    QSemaphore gate;

protected:
    bool writeItem(const QString &service, const QString &account, const QByteArray &data) override
    {
        // Each write takes one permit, so release(n) lets exactly n more writes or removals
        // through, in the order they were queued.
        gate.acquire();
        return MemorySecretStore::writeItem(service, account, data);
    }
    bool removeItem(const QString &service, const QString &account) override
    {
        gate.acquire();
        return MemorySecretStore::removeItem(service, account);
    }
};

bool isStored(const std::shared_ptr<orvio::SecretStore> &store, const char *item)
{
    // Any status other than Missing counts as stored, so an item that is present but unreadable
    // also reads as stored.
    return store->read(QString::fromLatin1(item), orvio::KeychainItem::kItemAccount).status
        != orvio::SecretRead::Missing;
}

QJsonObject renewalReply(const QStringList &messages)
{
    // A successful renewal body whose token "t-2" and hash "h-2" differ from the sign-in's. This
    // lets a test see that the renewal's reply was taken over; the messages are whatever the test
    // passes in.
    return QJsonObject{{"success", true},
                       {"uid", "1001"},
                       {"idToken", "t-2"},
                       {"passwordHash", "h-2"},
                       {"username", "demo"},
                       {"subscriptions", QJsonArray{40}},
                       {"messages", QJsonArray::fromStringList(messages)}};
}

} // namespace

class TestSessionUser : public QObject
{
    Q_OBJECT

    SessionTestBed bed;

    // Looked up on every call, so after resetSharedInstance the tests talk to the new instance,
    // which reads the stored state again. A pointer kept from before the reset would still reach
    // the old one.
    std::shared_ptr<MYRUserAccessor> session() { return MYRUserAccessor::sharedInstance(); }

    bool signIn(const QString &password = QStringLiteral("demo1234"))
    {
        SignInOutcome outcome;
        session()->loginWithUsername(QStringLiteral("demo@orvio.tv"), password, outcome.completion());
        // True only if the completion ran before waitFor gave up and reported success.
        return SessionTestBed::waitFor([&] { return outcome.done; }) && outcome.success;
    }

    // The viewer's lists at the service: title 77 in the playlist, guide 5 joined.
    bool putListsAtTheService()
    {
        // No completion is passed, so only the guide join below is waited on.
        MYRAPIAccessor::setFlagValue(true, QStringLiteral("77"), nullptr);
        auto joinedGuide = std::make_shared<MYRGuide>();
        joinedGuide->setNid(QStringLiteral("5"));
        bool joined = false;
        // The completion ignores its arguments, so joined becomes true whether or not the join
        // succeeded.
        MYRAPIAccessor::setOptInValue(true, false, joinedGuide, [&](bool, const WJError &) { joined = true; });
        return SessionTestBed::waitFor([&] { return joined; });
    }

    // Runs the timed renewal and waits until the request it sent (if any) has ended.
    void renewAndWait()
    {
        // The count is taken before, so the final check sees whether renewToken sent a request of
        // its own.
        const int before = bed.requestsTo(kRenewPath).size();
        session()->renewToken();
        SignInOutcome joined; // a renewal asked for while one is in flight ends with it
        // If there is no signed-in user, no completion is handed over, done stays false and the
        // waitFor below fails.
        if (session()->loggedIn() && session()->user())
            session()->loginRenewWithToken(session()->user()->idToken(), joined.completion());
        // Waiting on the joined renewal's completion shows that the in-flight request has ended,
        // whatever its outcome.
        QVERIFY(SessionTestBed::waitFor([&] { return joined.done; }));
        QVERIFY(bed.requestsTo(kRenewPath).size() > before);
    }

    void overrideRoute(const QString &method, const QString &path, int status, const QByteArray &body,
                       bool closeConnection = false, bool stall = false)
    {
        // A status of 0 is used with closeConnection for a connection dropped without an HTTP
        // answer. stall is used by the time-out case.
        DevServiceOverride routeOverride = DevServiceOverride::answer(path, status, body, method);
        routeOverride.closeConnection = closeConnection;
        routeOverride.stall = stall;
        QVERIFY(bed.service.overrideRoute(routeOverride));
    }

private slots:
    // Runs before every test function and every data row, so each starts from a freshly set-up
    // bed.
    void init() { QVERIFY(bed.setUp()); }
    void cleanup()
    {
        // Reset before tearDown, because renewalWithoutAnswerKeepsTheSession shortens the loader's
        // time-outs to 0.5 s and later tests would otherwise inherit them.
        WJURLLoader::resetTimeOutIntervals();
        bed.tearDown();
    }

    void signInKeepsTheListedKeysAndItems()
    {
        // A password sign-in should leave the token and the password hash only in the secret
        // store's items, each under account uid 1001, and leave the settings file with these six
        // keys only.
        QVERIFY(signIn());
        const std::shared_ptr<MYRUser> user = session()->user();
        QVERIFY(session()->loggedIn());
        QCOMPARE(user->uid(), QStringLiteral("1001"));
        const QString token = user->idToken();
        const QString hash = user->passwordHash();
        QVERIFY(!token.isEmpty() && !hash.isEmpty());

        QCOMPARE(settingsKeys(bed.settingsFile()),
                 (QStringList{"LoggedIn", "PassedFirstTime", "kUserIdExpires", "kUserMessages",
                              "kUserRoleIDS", "kUserSubscriptions"}));
        const orvio::KeychainItem credentials(QStringLiteral("KeychainUserCredentials"));
        QCOMPARE(credentials.account(), QStringLiteral("1001"));
        QCOMPARE(credentials.data(), hash.toUtf8());
        const orvio::KeychainItem tokenItem(QStringLiteral("KeychainUserToken"));
        QCOMPARE(tokenItem.account(), QStringLiteral("1001"));
        QCOMPARE(tokenItem.data(), token.toUtf8());

        // The loader's and the service client's hooks read the session.
        QVERIFY(MYRSessionHooks::loggedIn());
        QCOMPARE(MYRSessionHooks::idToken(), token);
        // The shell refreshes its clock offset; the analytics know the viewer.
        QCOMPARE(bed.serverTimeRequests, 1);
        QCOMPARE(bed.services.productAnalyticsClient->log()->callsOf("productAnalytics").last().arguments,
                 (QVariantList{QStringLiteral("demo")}));
        // The renewal timer exists once signed in; signOutKeepsOnlyWhatOutlivesTheSession expects
        // it gone after logout.
        QVERIFY(session()->tokenRenewTimer());

        // A cached reply and a rating later, still nothing secret on disk.
        WJFileDataCache::cacheData(QByteArray("{\"titles\":[]}"),
                                   QStringLiteral("https://example/videos/featured"));
        // A cache write, the first-time flag, a rating and the device id each write to disk. The
        // whole disk content is then searched for the token and the hash.
        session()->setPassedFistTime(true);
        session()->saveRating(4, QStringLiteral("77"));
        // Called for its side effect: afterwards the settings file holds AppUDID.
        session()->UDID();
        const QByteArray disk = writtenToDisk(bed);
        QVERIFY(!disk.contains(token.toUtf8()));
        QVERIFY(!disk.contains(hash.toUtf8()));
        QVERIFY(settingsKeys(bed.settingsFile()).contains(QStringLiteral("AppUDID")));
        QVERIFY(settingsKeys(bed.settingsFile()).contains(QStringLiteral("kUserRates")));
    }

    void aNewSessionReadsTheStoredStateBack()
    {
        // The session is saved, then resetSharedInstance drops it from memory. The new instance
        // can only match the old one field by field if each field went to the settings file or the
        // secret store.
        QVERIFY(signIn());
        const std::shared_ptr<MYRUser> before = session()->user();
        session()->saveRating(3, QStringLiteral("77"));
        session()->setPassedFistTime(true);
        session()->saveToUserDefaults();
        const QString udid = session()->UDID();

        MYRUserAccessor::resetSharedInstance();
        const auto reread = session();
        QVERIFY(reread->loggedIn());
        QVERIFY(reread->passedFistTime());
        QCOMPARE(reread->UDID(), udid);
        const std::shared_ptr<MYRUser> user = reread->user();
        QCOMPARE(user->uid(), before->uid());
        QCOMPARE(user->idToken(), before->idToken());
        QCOMPARE(user->passwordHash(), before->passwordHash());
        QCOMPARE(user->subscriptions(), before->subscriptions());
        QCOMPARE(user->roleIds(), before->roleIds());
        QCOMPARE(user->idExpires(), before->idExpires());
        QCOMPARE(user->messages(), before->messages());
        QCOMPARE(reread->ratingForNodeid(QStringLiteral("77")), 3);
        // A title that was never rated reads as 0.
        QCOMPARE(reread->ratingForNodeid(QStringLiteral("78")), 0);
        QVERIFY(MYRSessionHooks::loggedIn());
    }

    // Lists and numbers come back from the user defaults as they were sent.
    void storedListsRoundTrip_data()
    {
        QTest::addColumn<QJsonArray>("list");
        // The rows check that element types survive storage. QJsonArray comparison tells 40 from
        // "40", so "one number" and "one text" would fail if numbers were stored as text or the
        // reverse. "mixed" keeps each element's own type.
        QTest::newRow("one number") << QJsonArray{40};
        QTest::newRow("one text") << QJsonArray{"40"};
        QTest::newRow("texts") << QJsonArray{"40", "41"};
        QTest::newRow("mixed") << QJsonArray{"40", 41};
        QTest::newRow("empty") << QJsonArray();
    }

    void storedListsRoundTrip()
    {
        QFETCH(QJsonArray, list);
        auto user = std::make_shared<MYRUser>();
        // Set directly with no sign-in, so this test does not depend on the service.
        user->setSubscriptions(list);
        user->setRoleIds(list);
        // The fractional half second checks that the expiry is stored as a double, not truncated
        // to whole seconds.
        user->setIdExpires(1700000000.5);
        QStringList messages;
        for (const QJsonValue &value : list)
            messages << value.toVariant().toString();
        user->setMessages(messages);
        session()->setUser(user);
        session()->saveToUserDefaults();

        MYRUserAccessor::resetSharedInstance();
        const std::shared_ptr<MYRUser> reread = session()->user();
        QCOMPARE(reread->subscriptions(), std::optional<QJsonArray>(list));
        QCOMPARE(reread->roleIds(), std::optional<QJsonArray>(list));
        QCOMPARE(reread->idExpires(), std::optional<double>(1700000000.5));
        QCOMPARE(reread->messages(), std::optional<QStringList>(messages));
    }

    void signOutKeepsOnlyWhatOutlivesTheSession()
    {
        // The sign-in is followed by writes to the settings file, the cache and the device id.
        // logout then has to sort out which of these outlive the session.
        QVERIFY(signIn());
        session()->setPassedFistTime(true);
        session()->saveRating(5, QStringLiteral("77"));
        const QString udid = session()->UDID();
        WJFileDataCache::cacheData(QByteArray("{}"), QStringLiteral("https://example/node/77"));

        session()->logout();

        QVERIFY(!session()->loggedIn());
        QVERIFY(!session()->user());
        QVERIFY(!session()->tokenRenewTimer());
        QVERIFY(session()->playlist().isEmpty() && session()->guides().isEmpty());
        // Logout returns the shell to its home screen once.
        QCOMPARE(bed.homeReturns, 1);
        // After sign-out only the first-time flag and the ratings remain in the settings file;
        // LoggedIn, the kUser… keys and AppUDID are gone. Sorted, 'P' comes before 'k'.
        QCOMPARE(settingsKeys(bed.settingsFile()), (QStringList{"PassedFirstTime", "kUserRates"}));
        QCOMPARE(bed.secrets->read(QStringLiteral("KeychainUserCredentials"), orvio::KeychainItem::kItemAccount).status, orvio::SecretRead::Missing);
        QCOMPARE(bed.secrets->read(QStringLiteral("KeychainUserToken"), orvio::KeychainItem::kItemAccount).status, orvio::SecretRead::Missing);
        // The cached reply stored before logout has been erased.
        QVERIFY(!WJFileDataCache::keyExists(QStringLiteral("https://example/node/77")));
        QVERIFY(!MYRSessionHooks::loggedIn());
        QCOMPARE(session()->UDID(), udid); // kept in memory, stored again with the next save

        // Without an account a rating is not kept.
        session()->saveRating(2, QStringLiteral("78"));
        // Rating 78 is dropped, while rates() still holds the one rating for 77 made while signed
        // in.
        QCOMPARE(session()->ratingForNodeid(QStringLiteral("78")), 0);
        QCOMPARE(session()->rates().size(), 1);

        // A new launch after sign-out is not signed in but remembers the first-time flag. It gets
        // a non-null user with no token, unlike the null user right after logout.
        MYRUserAccessor::resetSharedInstance();
        QVERIFY(!session()->loggedIn());
        QVERIFY(session()->passedFistTime());
        QVERIFY(session()->user()); // an empty account
        QVERIFY(session()->user()->idToken().isNull());
    }

    // Start-up with a stored flag but a lost token item, or the reverse.
    void storedFlagAndTokenDisagree_data()
    {
        QTest::addColumn<bool>("storedFlag");
        QTest::addColumn<bool>("tokenItem");
        QTest::addColumn<bool>("signedIn");
        // Each row stores exactly one of the two. The flag alone still counts as signed in. The
        // token item alone is ignored.
        QTest::newRow("flag without token item: signed in, empty token") << true << false << true;
        QTest::newRow("token item without flag: token dropped") << false << true << false;
    }

    void storedFlagAndTokenDisagree()
    {
        QFETCH(bool, storedFlag);
        QFETCH(bool, tokenItem);
        QFETCH(bool, signedIn);
        // Written straight to the user defaults and the secret store, with no sign-in, to mimic a
        // launch with partly lost state.
        orvio::UserDefaults::standard().setValue(QStringLiteral("LoggedIn"), storedFlag);
        if (tokenItem)
            QVERIFY(orvio::KeychainItem(QStringLiteral("KeychainUserToken"))
                        .write(QStringLiteral("1001"), "tok"));

        QCOMPARE(session()->loggedIn(), signedIn);
        QCOMPARE(session()->user()->idToken(), signedIn ? QStringLiteral("") : QString());
        SignInOutcome outcome;
        // In both rows the automatic sign-in completes synchronously, fails, reports no messages
        // and sends no renewal request. A signed-in session without a usable token has nothing to
        // renew.
        session()->autoLoginWithSuccess(outcome.completion());
        QVERIFY(outcome.done); // at once, without a request
        QVERIFY(!outcome.success);
        QVERIFY(!outcome.messages);
        QCOMPARE(bed.requestsTo(kRenewPath).size(), 0);
    }

    void automaticSignInRenewsAndLoadsTheLists()
    {
        QVERIFY(signIn());
        // The token from the password sign-in is kept so the automatic sign-in can be seen to
        // replace it.
        const QString oldToken = session()->user()->idToken();
        // The viewer's lists at the service.
        MYRAPIAccessor::setFlagValue(true, QStringLiteral("77"), nullptr);
        bool joined = false;
        auto guide = std::make_shared<MYRGuide>();
        guide->setNid(QStringLiteral("5"));
        MYRAPIAccessor::setOptInValue(true, false, guide, [&](bool, const WJError &) { joined = true; });
        QVERIFY(SessionTestBed::waitFor([&] { return joined; }));

        // The new instance starts with an empty playlist. The automatic sign-in has to renew the
        // token, load both lists and write the new token to its item.
        MYRUserAccessor::resetSharedInstance();
        QVERIFY(session()->playlist().isEmpty());
        SignInOutcome outcome;
        session()->autoLoginWithSuccess(outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(outcome.success);
        QVERIFY(session()->user()->idToken() != oldToken);
        QCOMPARE(session()->playlistIds(), QStringList{QStringLiteral("77")});
        QVERIFY(session()->isActiveGuide(QStringLiteral("5")));
        QCOMPARE(orvio::KeychainItem(QStringLiteral("KeychainUserToken")).data(),
                 session()->user()->idToken().toUtf8());
    }

    // The messages of an automatic sign-in are shown 0.5 s after it completes.
    void automaticSignInShowsTheMessagesLater()
    {
        QVERIFY(signIn());
        // The renewal reply carries two messages, so the alert text's joining can be checked.
        overrideRoute(
            "POST", kRenewPath, 200,
            QJsonDocument(renewalReply({QStringLiteral("Welcome back"), QStringLiteral("New titles")}))
                .toJson(QJsonDocument::Compact));
        SignInOutcome outcome;
        session()->autoLoginWithSuccess(outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(outcome.success);
        QCOMPARE(outcome.messages, std::optional<QStringList>({"Welcome back", "New titles"}));
        // 0.49 s leaves the alert unshown. The next 0.01 s reaches the 0.5 s delay and shows
        // exactly one alert, with the messages prefixed by "- " and separated by "\r".
        orvio::MainQueue::advanceTime(0.49);
        QVERIFY(bed.alerts.isEmpty());
        orvio::MainQueue::advanceTime(0.01);
        QCOMPARE(bed.alerts.size(), 1);
        QCOMPARE(bed.alerts.first().message, QStringLiteral("- Welcome back\r- New titles"));
        QCOMPARE(bed.alerts.first().title, QStringLiteral("Orvio TV"));
    }

    void refusedAutomaticSignInLeavesTheStoredSession()
    {
        QVERIFY(signIn());
        // Makes the service refuse every token issued so far, so the renewal inside the automatic
        // sign-in is refused.
        QVERIFY(bed.expireAllTokens());
        MYRUserAccessor::resetSharedInstance();
        SignInOutcome outcome;
        session()->autoLoginWithSuccess(outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.messages.value_or(QStringList()).size(), 1);
        // Unlike a refused timed renewal in refusedRenewalSignsOut, this refusal keeps the flag
        // and the token item and does not return home. The viewer gets one message through the
        // completion.
        QVERIFY(session()->loggedIn());
        QVERIFY(orvio::UserDefaults::standard().boolValue(QStringLiteral("LoggedIn")));
        QVERIFY(!orvio::KeychainItem(QStringLiteral("KeychainUserToken")).data().isEmpty());
        QCOMPARE(bed.homeReturns, 0);
    }

    // The viewer signs out while a renewal is on its way: its reply belongs
    // to the ended session and changes nothing, and a renewal that joined it
    // ends without signing in.
    void signOutDuringADelayedRenewalStaysSignedOut()
    {
        QVERIFY(signIn());
        // The renewal reply is delayed by 1500 ms, so logout can happen while the request is on
        // its way.
        DevServiceOverride slow;
        slow.method = QStringLiteral("POST");
        slow.path = kRenewPath;
        slow.delayMs = 1500;
        QVERIFY(bed.service.overrideRoute(slow));
        // Moving the injected clock 12 hours on makes the renewal due, so renewToken sends a
        // request.
        bed.now = bed.now.addSecs(43200);
        session()->renewToken();
        QVERIFY(inFlight(MYRCallRenew));
        SignInOutcome joined;
        session()->loginRenewWithToken(session()->user()->idToken(), joined.completion());

        session()->logout();
        QVERIFY(SessionTestBed::waitFor([&] { return joined.done; }));
        QVERIFY(!inFlight(MYRCallRenew));
        // The single request shows the reply did arrive. Its token was not taken over, because the
        // session stays signed out below.
        QCOMPARE(bed.requestsTo(kRenewPath).size(), 1); // it was answered, and ignored
        QVERIFY(!joined.success);
        QVERIFY(!joined.messages);

        QVERIFY(!session()->loggedIn());
        QVERIFY(!session()->user());
        QVERIFY(!session()->tokenRenewTimer());
        // No renewal timer and no delayed alert remain queued. advanceTime(1) below passes the 0.3
        // s and 0.5 s alert delays used elsewhere, and nothing is shown.
        QCOMPARE(orvio::MainQueue::pendingCount(), 0);
        QVERIFY(!MYRSessionHooks::loggedIn());
        QVERIFY(!orvio::UserDefaults::standard().contains(QStringLiteral("LoggedIn")));
        QVERIFY(!isStored(bed.secrets, "KeychainUserCredentials"));
        QVERIFY(!isStored(bed.secrets, "KeychainUserToken"));
        // Still the sign-in's single request. A renewal reply that is taken over would have added
        // a second.
        QCOMPARE(bed.serverTimeRequests, 1); // the sign-in's only
        QCOMPARE(bed.homeReturns, 1);
        orvio::MainQueue::advanceTime(1);
        QVERIFY(bed.alerts.isEmpty());

        // A renewal asked for after a new sign-in sends its own request.
        QVERIFY(bed.service.resetOverrides());
        QVERIFY(signIn());
        bed.now = bed.now.addSecs(43200);
        renewAndWait();
        // Two requests in total: the ignored one plus a new one, showing the ended renewal does
        // not absorb later renewals.
        QCOMPARE(bed.requestsTo(kRenewPath).size(), 2);
        QVERIFY(session()->loggedIn());
    }

    // The sign-in asks for the guides and the playlist together and completes
    // once both have answered, whichever comes last.
    void signInAsksForBothListsTogether_data()
    {
        // slowPath is delayed 2500 ms. otherCall is the call type of the list that is not delayed.
        QTest::addColumn<QString>("slowPath");
        QTest::addColumn<int>("otherCall");
        QTest::newRow("guides slow") << QStringLiteral("/api/user/guides") << int(MYRCallPlaylist);
        QTest::newRow("playlist slow") << QStringLiteral("/api/user/playlist") << int(MYRCallUserGuides);
    }

    void signInAsksForBothListsTogether()
    {
        QFETCH(QString, slowPath);
        QFETCH(int, otherCall);
        QVERIFY(signIn());
        QVERIFY(putListsAtTheService());
        // A fresh instance, so the lists come from this sign-in. clearLog below makes requestsTo
        // count this sign-in's requests only.
        MYRUserAccessor::resetSharedInstance();

        DevServiceOverride slow;
        slow.path = slowPath;
        slow.delayMs = 2500;
        QVERIFY(bed.service.overrideRoute(slow));
        QVERIFY(bed.service.clearLog());
        SignInOutcome outcome;
        session()->loginWithUsername(QStringLiteral("demo"), QStringLiteral("demo1234"), outcome.completion());
        // The other list is asked for and answered while the slow one waits.
        QVERIFY(SessionTestBed::waitFor([&] {
            return bed.requestsTo(QStringLiteral("/api/user/guides")).size() == 1 &&
                   bed.requestsTo(QStringLiteral("/api/user/playlist")).size() == 1 && !inFlight(otherCall);
        }));
        // The sign-in has not completed while one list is still outstanding.
        QVERIFY(!outcome.done);
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(outcome.success);
        QCOMPARE(session()->playlistIds(), QStringList{QStringLiteral("77")});
        QVERIFY(session()->isActiveGuide(QStringLiteral("5")));
    }

    // The viewer signs out while a sign-in is still loading the lists: the
    // lists that come afterwards are not taken over.
    void signOutDuringTheListLoadKeepsTheListsEmpty()
    {
        QVERIFY(signIn());
        QVERIFY(putListsAtTheService());

        QVERIFY(bed.service.clearLog());
        DevServiceOverride slow;
        slow.path = QStringLiteral("/api/user/guides");
        slow.delayMs = 1500;
        // The guides reply is delayed, giving a window in which the playlist has answered but the
        // guides have not.
        QVERIFY(bed.service.overrideRoute(slow));
        SignInOutcome outcome;
        session()->loginWithUsername(QStringLiteral("demo"), QStringLiteral("demo1234"), outcome.completion());
        // Logout is called only once the guides call is known to be in flight, so it falls between
        // the two list replies.
        QVERIFY(SessionTestBed::waitFor([] { return inFlight(MYRCallUserGuides); }));
        session()->logout();
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));

        // The playlist was requested and answered, yet neither list is taken over, and the sign-in
        // reports failure.
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/user/playlist")).size(), 1);
        QVERIFY(!outcome.success);
        QVERIFY(!session()->loggedIn());
        QVERIFY(session()->guides().isEmpty());
        QVERIFY(session()->playlist().isEmpty());
        QVERIFY(session()->playlistIds().isEmpty());
    }

    // A secret store that cannot be read at launch is not a signed-out
    // viewer: the stored session stays as it is, nothing is renewed (there
    // is no token to send) and nothing is erased; the next launch reads the
    // store again.
    void unreadableSecretStoreAtStartUpKeepsTheStoredSession()
    {
        QVERIFY(signIn());
        const QString token = session()->user()->idToken();
        // The sign-in completes without waiting for the secret store: its
        // items are written when the store's queue has done them.
        bed.secrets->waitForPendingJobs();
        MYRUserAccessor::resetSharedInstance();
        QFile file(bed.secrets->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file's bytes are saved for restoring at the end. The file is then overwritten with
        // text that cannot be parsed.
        const QByteArray stored = file.readAll();
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{ damaged");
        file.close();
        bed.service.clearLog();

        // Two warnings matching "is damaged" are expected. If one does not appear, QTest fails the
        // test.
        for (int item = 0; item < 2; ++item)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is damaged"));
        QVERIFY(session()->loggedIn());
        // The stored flag keeps the session signed in, but no token can be read, so it is null.
        QVERIFY(session()->user()->idToken().isNull());
        SignInOutcome outcome;
        session()->autoLoginWithSuccess(outcome.completion());
        QVERIFY(outcome.done); // at once
        QVERIFY(!outcome.success);
        // Twelve hours on, a renewal would be due by time alone, but with no token nothing is
        // sent.
        bed.now = bed.now.addSecs(43200);
        session()->renewToken();
        // A save while the store is unreadable. The check below shows the damaged file was neither
        // rewritten nor erased.
        session()->UDID(); // a save meanwhile
        QVERIFY(!inFlight(MYRCallRenew));
        QCOMPARE(bed.requestsTo(kRenewPath).size(), 0);
        QVERIFY(session()->loggedIn());
        QCOMPARE(bed.homeReturns, 0);
        QVERIFY(orvio::UserDefaults::standard().boolValue(QStringLiteral("LoggedIn")));
        bed.secrets->waitForPendingJobs();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{ damaged"));
        file.close();

        // The next launch finds the store readable again.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored);
        file.close();
        // With the original bytes back, a new launch reads the token saved before the damage.
        MYRUserAccessor::resetSharedInstance();
        QVERIFY(session()->loggedIn());
        QCOMPARE(session()->user()->idToken(), token);
    }

    // The session's steps do not wait for the secret store: a sign-in and a
    // sign-out complete while the store has not written anything yet, and
    // the store ends as the sign-out left it.
    void sessionStepsDoNotWaitForTheSecretStore()
    {
        const auto store = std::make_shared<GatedSecretStore>();
        // The gated store becomes the shared store, and the reset makes the session's new instance
        // use it.
        orvio::SecretStore::setShared(store);
        MYRUserAccessor::resetSharedInstance();

        QVERIFY(signIn());
        QVERIFY(session()->loggedIn());
        session()->logout();
        QVERIFY(!session()->loggedIn());
        // The sign-in's writes are still blocked at the gate, so the store is empty even though
        // the sign-in and logout have completed.
        QCOMPARE(store->size(), 0); // nothing written yet

        // Once let through in queue order, the two writes and the two removals leave the store
        // empty, as the sign-out intended.
        store->gate.release(4); // two writes, two resets
        store->waitForPendingJobs();
        QCOMPARE(store->size(), 0);
        // The bed's own store is restored so tearDown works on it. The gated store's destructor
        // releases any permits still needed.
        orvio::SecretStore::setShared(bed.secrets);
    }

    void signInFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serviceDown");
        QTest::addColumn<int>("messageCount"); // -1: nothing
        QTest::newRow("wrong password") << QStringLiteral("nope") << false << 1;
        // A dropped connection gives no messages at all (-1). A wrong password gives one message
        // from the service.
        QTest::newRow("no answer") << QStringLiteral("demo1234") << true << -1;
    }

    void signInFailures()
    {
        QFETCH(QString, password);
        QFETCH(bool, serviceDown);
        QFETCH(int, messageCount);
        if (serviceDown)
            overrideRoute("POST", QStringLiteral("/api/s/login"), 0, QByteArray(), true);
        SignInOutcome outcome;
        session()->loginWithUsername(QStringLiteral("demo"), password, outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        // The completion runs exactly once even on failure.
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.messages ? int(outcome.messages->size()) : -1, messageCount);
        QVERIFY(!session()->loggedIn());
        // A failed sign-in stores nothing, shown here by the missing kUserSubscriptions key.
        QVERIFY(!orvio::UserDefaults::standard().contains(QStringLiteral("kUserSubscriptions")));
    }

    // A failed list load during a sign-in keeps the old list; the sign-in still succeeds.
    void signInWithAFailedListLoad()
    {
        auto kept = std::make_shared<MYRUserGuide>();
        kept->setNid(QStringLiteral("9"));
        // Guide 9 is set before the sign-in, and the guides route answers 500. The sign-in
        // succeeds and guide 9 is still the only guide.
        session()->setGuides({kept});
        overrideRoute("GET", QStringLiteral("/api/user/guides"), 500, QByteArray("{}"));
        QVERIFY(signIn());
        QCOMPARE(session()->guides().size(), 1);
        QCOMPARE(session()->guides().first()->nid(), QStringLiteral("9"));
    }

    void signUpThenSignIn()
    {
        SignInOutcome created;
        // The sign-up signs the new account in. Its login request carries the new username, shown
        // by the first request to /api/s/login.
        session()->signUpWithUsername(QStringLiteral("fresh"), QStringLiteral("fresh@orvio.tv"),
                                      QStringLiteral("pw123456"), created.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return created.done; }));
        QVERIFY(created.success);
        QVERIFY(session()->loggedIn());
        QCOMPARE(session()->user()->username(), QStringLiteral("fresh"));
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/s/login")).value(0).formValue("username"),
                 QStringLiteral("fresh"));

        SignInOutcome taken;
        // A second sign-up with a username already taken fails with one message from the service.
        session()->signUpWithUsername(QStringLiteral("fresh"), QStringLiteral("other@orvio.tv"),
                                      QStringLiteral("pw123456"), taken.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return taken.done; }));
        QVERIFY(!taken.success);
        QCOMPARE(taken.messages.value_or(QStringList()).size(), 1);
    }

    void hashSignIn()
    {
        QVERIFY(signIn());
        // uid and hash are read before logout, because logout clears the user.
        const QString uid = session()->user()->uid();
        const QString hash = session()->user()->passwordHash();
        session()->logout();
        SignInOutcome outcome;
        // Signs in with the stored uid and password hash instead of the password.
        session()->md5LoginWithUID(uid, hash, outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(outcome.success);
        QVERIFY(session()->loggedIn());
    }

    // The renewal rule: a renewal is due 12 hours after the last one, or once
    // less than (43200 − draw) seconds of the token's life remain on the
    // service's clock.
    void renewalRule_data()
    {
        // Worked rows with draw d, so threshold 43200 − d. 40000 s left with draw 3199 gives
        // threshold 40001, so it is due; draw 3200 gives 40000, and 40000 is not less, so it is
        // not due. At exactly 43200 with draw 0 it is not due; the comparison is strict. With the
        // service 7000 s behind, an expiry 40000 s ahead is 47000 s ahead on the service's clock,
        // so it is not due.
        QTest::addColumn<double>("sinceLastRenewal");
        // Seconds from our clock's now to the expiry; invalid: no expiry known.
        QTest::addColumn<QVariant>("remainingLifetime");
        QTest::addColumn<double>("serverTimeDelta");
        QTest::addColumn<int>("draw");
        QTest::addColumn<bool>("due");

        QTest::newRow("just signed in, no expiry") << 0.0 << QVariant() << 0.0 << 0 << false;
        QTest::newRow("12 h later, no expiry") << 43200.0 << QVariant() << 0.0 << 0 << true;
        QTest::newRow("a second before 12 h") << 43199.0 << QVariant() << 0.0 << 0 << false;
        QTest::newRow("40000 s left, draw 3199") << 0.0 << QVariant(40000.0) << 0.0 << 3199 << true;
        QTest::newRow("40000 s left, draw 3200") << 0.0 << QVariant(40000.0) << 0.0 << 3200 << false;
        QTest::newRow("at the threshold") << 0.0 << QVariant(43200.0) << 0.0 << 0 << false;
        QTest::newRow("just under the threshold") << 0.0 << QVariant(43199.5) << 0.0 << 0 << true;
        QTest::newRow("a second over the threshold") << 0.0 << QVariant(37201.0) << 0.0 << 6000 << false;
        QTest::newRow("draw 7199: threshold 36001") << 0.0 << QVariant(36000.5) << 0.0 << 7199 << true;
        // The expiry is on the service's clock: 50000 s after our now is 43000 s
        // after the service's now when its clock is 7000 s ahead.
        QTest::newRow("service clock ahead") << 0.0 << QVariant(50000.0) << 7000.0 << 0 << true;
        QTest::newRow("service clock behind") << 0.0 << QVariant(40000.0) << -7000.0 << 0 << false;
    }

    void renewalRule()
    {
        QFETCH(double, sinceLastRenewal);
        QFETCH(QVariant, remainingLifetime);
        QFETCH(double, serverTimeDelta);
        QFETCH(int, draw);
        QFETCH(bool, due);

        // The sign-in counts as the last renewal. Clearing the expiry leaves elapsed time as the
        // only trigger until a row sets one.
        QVERIFY(signIn()); // last renewal: bed.now
        session()->user()->setIdExpires(std::nullopt);
        bed.now = bed.now.addMSecs(qint64(sinceLastRenewal * 1000));
        if (remainingLifetime.isValid())
            session()->user()->setIdExpires(bed.now.toMSecsSinceEpoch() / 1000.0 +
                                            remainingLifetime.toDouble());
        bed.serverTimeDelta = serverTimeDelta;
        // The injected draw replaces the random value, so the threshold is known for each row.
        bed.randomDraw = quint32(draw);
        QCOMPARE(session()->isTokenRenewalDue(), due);

        // renewToken acts on the same answer: one renewal request or none.
        bed.service.clearLog();
        session()->renewToken();
        if (due) {
            QVERIFY(SessionTestBed::waitFor([&] { return bed.requestsTo(kRenewPath).size() == 1; }));
            // One server-time request from the sign-in, plus one after the renewal.
            QVERIFY(SessionTestBed::waitFor([&] { return bed.serverTimeRequests == 2; }));
        } else {
            QVERIFY(!inFlight(MYRCallRenew));
            QCOMPARE(bed.requestsTo(kRenewPath).size(), 0);
        }
    }

    void oneTimerAfterTwoSignIns()
    {
        // Starts with nothing queued on the main queue.
        QCOMPARE(orvio::MainQueue::pendingCount(), 0);
        QVERIFY(signIn());
        QVERIFY(signIn());
        // The second sign-in leaves a single pending timer, not two.
        QCOMPARE(orvio::MainQueue::pendingCount(), 1);

        // Each 12 hours the one timer renews once.
        for (int round = 1; round <= 2; ++round) {
            // Both clocks move: bed.now for the renewal rule, and the main queue's time so the
            // timer fires.
            bed.now = bed.now.addSecs(43200);
            orvio::MainQueue::advanceTime(43200);
            QVERIFY(SessionTestBed::waitFor([&] { return bed.requestsTo(kRenewPath).size() == round; }));
            // After the two sign-ins there are two server-time requests, and each renewal adds
            // one.
            QVERIFY(SessionTestBed::waitFor([&] { return bed.serverTimeRequests == 2 + round; }));
            // After firing, the timer is queued again, so exactly one remains.
            QCOMPARE(orvio::MainQueue::pendingCount(), 1);
        }
        QVERIFY(!inFlight(MYRCallRenew));
        QCOMPARE(bed.requestsTo(kRenewPath).size(), 2);
    }

    // The timer and an activation at the same moment: one request, and a
    // renewal asked for meanwhile completes with it.
    void timerAndActivationSendOneRenewal()
    {
        QVERIFY(signIn());
        bed.now = bed.now.addSecs(43200);
        // The timer fires, sending the renewal. renewToken right after finds it in flight and
        // sends no second request.
        orvio::MainQueue::advanceTime(43200); // the timer
        session()->renewToken();              // the activation
        SignInOutcome waiting;
        // The renewal asked for here joins the in-flight one and succeeds with it, leaving one
        // request in total.
        session()->loginRenewWithToken(session()->user()->idToken(), waiting.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return waiting.done; }));
        QVERIFY(waiting.success);
        QVERIFY(!inFlight(MYRCallRenew));
        QCOMPARE(bed.requestsTo(kRenewPath).size(), 1);
        QVERIFY(session()->loggedIn());
    }

    // No answer at all: the session stays, and the next occasion tries again.
    void renewalWithoutAnswerKeepsTheSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closeConnection");
        QTest::addColumn<bool>("stall");
        // Three ways to get no usable answer: the connection dropped, a stall ended by the
        // time-out, and a 503. None of them is treated as a refusal.
        QTest::newRow("connection dropped") << 0 << true << false;
        QTest::newRow("time-out") << 0 << false << true;
        QTest::newRow("service error 503") << 503 << false << false;
    }

    void renewalWithoutAnswerKeepsTheSession()
    {
        QFETCH(int, status);
        QFETCH(bool, closeConnection);
        QFETCH(bool, stall);
        QVERIFY(signIn());
        const QString token = session()->user()->idToken();
        // Short time-outs let the stalled row end quickly. cleanup restores the defaults.
        WJURLLoader::setTimeOutIntervals(0.5, 0.5);
        overrideRoute("POST", kRenewPath, status, QByteArray("{}"), closeConnection, stall);
        bed.now = bed.now.addSecs(43200);

        renewAndWait();
        QVERIFY(session()->loggedIn());
        // The old token stays both in memory and in its item. No alert is shown after a second,
        // and the shell does not return home.
        QCOMPARE(session()->user()->idToken(), token);
        QCOMPARE(orvio::KeychainItem(QStringLiteral("KeychainUserToken")).data(), token.toUtf8());
        orvio::MainQueue::advanceTime(1);
        QVERIFY(bed.alerts.isEmpty());
        QCOMPARE(bed.homeReturns, 0);

        // The next occasion renews.
        QVERIFY(bed.service.resetOverrides());
        // bed.now has not moved since, and this renewal still sends a request. So the failed try
        // did not count as the last renewal.
        renewAndWait();
        QVERIFY(session()->user()->idToken() != token);
    }

    // The service's refusal signs the viewer out and says so 0.3 s later.
    void refusedRenewalSignsOut_data()
    {
        QTest::addColumn<int>("status"); // 0: the token has expired at the service
        QTest::newRow("token expired") << 0;
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }

    void refusedRenewalSignsOut()
    {
        QFETCH(int, status);
        QVERIFY(signIn());
        // Row 0 uses expired tokens instead of an overridden status.
        if (status)
            overrideRoute("POST", kRenewPath, status, QByteArray("{}"));
        else
            QVERIFY(bed.expireAllTokens());
        bed.now = bed.now.addSecs(43200);

        session()->renewToken();
        // The refusal signs out: the user and the token item are gone, and the shell returns home
        // once.
        QVERIFY(SessionTestBed::waitFor([&] { return !session()->loggedIn(); }));
        QVERIFY(!session()->user());
        QCOMPARE(bed.homeReturns, 1);
        QCOMPARE(bed.secrets->read(QStringLiteral("KeychainUserToken"), orvio::KeychainItem::kItemAccount).status, orvio::SecretRead::Missing);
        QVERIFY(bed.alerts.isEmpty());
        // No alert until 0.3 s have passed. Then one alert saying the session expired.
        orvio::MainQueue::advanceTime(0.29);
        QVERIFY(bed.alerts.isEmpty());
        orvio::MainQueue::advanceTime(0.01);
        QCOMPARE(bed.alerts.size(), 1);
        QCOMPARE(bed.alerts.first().message, QStringLiteral("Your session has expired."));
        QCOMPARE(bed.alerts.first().title, QStringLiteral("Session expired"));
    }

    void renewalMessagesAreShownAtOnce()
    {
        QVERIFY(signIn());
        overrideRoute("POST", kRenewPath, 200,
                      QJsonDocument(renewalReply({QStringLiteral("One")})).toJson(QJsonDocument::Compact));
        bed.now = bed.now.addSecs(43200);
        session()->renewToken();
        // No main-queue time is advanced, yet the alert appears. A renewal's messages are shown
        // without the automatic sign-in's 0.5 s delay.
        QVERIFY(SessionTestBed::waitFor([&] { return !bed.alerts.isEmpty(); }));
        QCOMPARE(bed.alerts.first().message, QStringLiteral("- One"));
        // The renewal's token "t-2" has replaced the sign-in's.
        QCOMPARE(session()->user()->idToken(), QStringLiteral("t-2"));
    }

    void messagesAlertText_data()
    {
        QTest::addColumn<QVariant>("messages");
        QTest::addColumn<QString>("text");
        // Each message is prefixed with "- " and joined with "\r". An empty list and no list both
        // give an empty text.
        QTest::newRow("two") << QVariant(QStringList{"a", "b"}) << QStringLiteral("- a\r- b");
        QTest::newRow("one") << QVariant(QStringList{"a"}) << QStringLiteral("- a");
        QTest::newRow("empty") << QVariant(QStringList()) << QString();
        QTest::newRow("nothing") << QVariant() << QString();
    }

    void messagesAlertText()
    {
        QFETCH(QVariant, messages);
        QFETCH(QString, text);
        // An invalid QVariant becomes nullopt, so the "nothing" row checks the absent optional
        // apart from the empty list.
        const std::optional<QStringList> list =
            messages.isValid() ? std::optional<QStringList>(messages.toStringList()) : std::nullopt;
        QCOMPARE(MYRUserAccessor::messagesAlertText(list), text);
    }

    void playlistCache()
    {
        const auto node = [](const char *nid) {
            auto n = std::make_shared<MYRNode>();
            n->setNid(QString::fromLatin1(nid));
            return n;
        };
        // Duplicate ids are kept: {1, 2, 1} gives ids {1, 2, 1}.
        session()->setPlaylist({node("1"), node("2"), node("1")});
        session()->updatePlaylistIdsArray();
        QCOMPARE(session()->playlistIds(), (QStringList{"1", "2", "1"}));
        // The new title goes to the front of both lists: {3, 1, 2, 1}.
        session()->addItemToPlaylist(node("3"));
        QCOMPARE(session()->playlistIds().first(), QStringLiteral("3"));
        QCOMPARE(session()->playlist().first()->nid(), QStringLiteral("3"));
        // Only the first title with id 1 is removed, leaving {3, 2, 1}, while the id list loses
        // every 1 and becomes {3, 2}. Membership checks go by the id list, so 1 now reads as
        // absent.
        session()->removeItemFromPlaylistWithNodeId(QStringLiteral("1"));
        QCOMPARE(session()->playlist().size(), 3); // the first title with that id only
        QCOMPARE(session()->playlistIds(), (QStringList{"3", "2"}));
        QVERIFY(!session()->isNodeWithIdInPlaylist(QStringLiteral("1")));
        QVERIFY(session()->isNodeWithIdInPlaylist(QStringLiteral("2")));
    }

    void joinedGuides()
    {
        const auto guide = [](const char *nid, const char *order) {
            // Builds guides from dictionaries, each with a current_day whose order comes from the
            // row.
            return WJObject::fromDictionary<MYRUserGuide>(
                QJsonObject{{"nid", nid}, {"current_day", QJsonObject{{"order", order}, {"nid", "d"}}}});
        };
        // Guide 2 appears twice, with orders 3 and 4. The active guide is 2, and its current day
        // is the first entry's, order 3.
        session()->setGuides({guide("1", "0"), guide("2", "3"), guide("2", "4")});
        QCOMPARE(session()->activeGuide()->nid(), QStringLiteral("2"));
        // Guide 1 has a current_day with order "0", yet reports none. Guide 7 is not in the list,
        // so it also reports none.
        QVERIFY(!session()->currentGuideDayForGuideWithId(QStringLiteral("1")));
        QCOMPARE(session()->currentGuideDayForGuideWithId(QStringLiteral("2"))->order(), QStringLiteral("3"));
        QVERIFY(!session()->currentGuideDayForGuideWithId(QStringLiteral("7")));
        // Any guide in the list counts as active, including 1.
        QVERIFY(session()->isActiveGuide(QStringLiteral("1")));
        QVERIFY(!session()->isActiveGuide(QStringLiteral("7")));
    }

    // An edit of the guides reloads them and tells the screens.
    void guideEditsReloadTheGuides()
    {
        QVERIFY(signIn());
        auto guide = std::make_shared<MYRGuide>();
        guide->setNid(QStringLiteral("8"));
        bool joined = false;
        // Joins guide 8 at the service, so the reload after the editing notification can be seen
        // to bring it in.
        MYRAPIAccessor::setOptInValue(true, false, guide, [&](bool, const WJError &) { joined = true; });
        QVERIFY(SessionTestBed::waitFor([&] { return joined; }));
        int refreshed = 0;
        const auto observer = orvio::NotificationCenter::defaultCenter().addObserver(
            nullptr, QStringLiteral("NOTIFICATION_REFRESH_GUIDES"), nullptr,
            [&](const orvio::Notification &) { ++refreshed; });
        // The done-editing notification triggers a reload, and the refresh notification is posted
        // once.
        orvio::NotificationCenter::defaultCenter().postNotification(
            QStringLiteral("NOTIFICATION_DONE_EDITING_GUIDES"));
        QVERIFY(SessionTestBed::waitFor([&] { return refreshed == 1; }));
        QVERIFY(session()->isActiveGuide(QStringLiteral("8")));

        // A failed reload changes nothing and tells nobody.
        overrideRoute("GET", QStringLiteral("/api/user/guides"), 500, QByteArray("{}"));
        session()->refreshGuides();
        QVERIFY(inFlight(MYRCallUserGuides));
        QVERIFY(SessionTestBed::waitFor([] { return !inFlight(MYRCallUserGuides); }));
        QCOMPARE(refreshed, 1);
        QVERIFY(session()->isActiveGuide(QStringLiteral("8")));
        // The observer's closure captures this test's locals, so it is removed before they go out
        // of scope.
        orvio::NotificationCenter::defaultCenter().removeObserver(observer);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc output is included because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSessionUser)
#include "tst_session_user.moc"
