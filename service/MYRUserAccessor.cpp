/*
 * Holds the signed-in viewer's session: one shared instance, made on first use from user defaults
 * and the secret store. It signs in by password, by hash or by token, renews the token on a timer,
 * signs out, and keeps the viewer's playlist, joined guides and own ratings. Each asynchronous
 * answer carries the session generation it was sent under, and clearUserData raises the
 * generation, so answers sent before a sign-out are dropped. Token renewals are merged into one
 * PendingRenewal, and all of its waiters receive the same outcome. The shell hooks reach the
 * application controller, and MYRSessionHooks gives the service layer the sign-in state and the
 * token.
 */
#include "service/MYRUserAccessor.h"

#include "platform/Clock.h"
#include "platform/KeychainItem.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/services/Services.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRLoginAPIResponse.h"
#include "service/MYRRepeatingTimer.h"
#include "service/MYRSessionHooks.h"
#include "service/MYRSignUpAPIResponse.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRUserGuide.h"
#include "service/model/MYRValueReading.h"
#include "toolkit/WJAPICall.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <algorithm>

namespace {

// Observed by the constructor: each posting refreshes the guide list.
constexpr const char *kDoneEditingGuidesNotification = "NOTIFICATION_DONE_EDITING_GUIDES";
// Posted after a guide refresh has replaced m_guides.
constexpr const char *kRefreshGuidesNotification = "NOTIFICATION_REFRESH_GUIDES";
// Seconds after the sign-in completion before the messages alert; the completion itself runs
// first.
constexpr double kAutoLoginMessagesDelay = 0.5;
// Seconds after the sign-out and the return home before the expiry alert.
constexpr double kSessionExpiredAlertDelay = 0.3;

// Process-wide state behind one mutex: the session made on first use and the shell hooks, both
// read and written only under the lock.
struct Shared
{
    QMutex lock;
    std::shared_ptr<MYRUserAccessor> session;
    MYRSessionShellHooks hooks;
};

Shared &shared()
{
    static Shared instance;
    return instance;
}

std::shared_ptr<MYRUserAccessor> existingSharedSession()
{
    QMutexLocker locker(&shared().lock);
    return shared().session;
}

void installServiceHooks()
{
    // The hooks look the session up on each call instead of capturing it, so after
    // resetSharedInstance has dropped it they report signed out with no token.
    MYRSessionHooks::setHooks(
        [] {
            const auto session = existingSharedSession();
            return session && session->loggedIn();
        },
        [] {
            const auto session = existingSharedSession();
            return session && session->user() ? session->user()->idToken() : QString();
        });
}

// The text of a secret-store item's value. A missing item reads as an empty
// text, not as nothing (the stored flag then decides, see readFromUserDefaults).
QString itemText(const QByteArray &data)
{
    const QString text = QString::fromUtf8(data);
    // A null byte array gives a null QString; it is turned into an empty, non-null text, so a read
    // item never leaves the field null, while a failed read does.
    return text.isNull() ? QString("") : text;
}

std::optional<QJsonArray> storedArray(const QVariant &value)
{
    // A stored text is refused explicitly even where QVariant could convert it; only a real list
    // becomes an array, and anything else counts as not sent.
    if (!value.canConvert<QVariantList>() || value.typeId() == QMetaType::QString)
        return std::nullopt;
    return QJsonArray::fromVariantList(value.toList());
}

bool isPresent(const QString &text)
{
    return !text.isEmpty();
}

} // namespace

// --- Life and access ---

MYRUserAccessor::MYRUserAccessor()
{
    // The stored state is read before the observer is added. The observer captures this, and the
    // destructor removes it.
    readFromUserDefaults();
    m_guidesEditedObserver = orvio::NotificationCenter::defaultCenter().addObserver(
        nullptr, QString::fromLatin1(kDoneEditingGuidesNotification), nullptr,
        [this](const orvio::Notification &) { guidesWasEdited(); });
}

MYRUserAccessor::~MYRUserAccessor()
{
    orvio::NotificationCenter::defaultCenter().removeObserver(m_guidesEditedObserver);
}

std::shared_ptr<MYRUserAccessor> MYRUserAccessor::sharedInstance()
{
    std::shared_ptr<MYRUserAccessor> session;
    {
        // Made under the lock: reading the secret store blocks on the store's
        // own thread and runs no event loop here, so nothing can ask for the
        // session meanwhile.
        QMutexLocker locker(&shared().lock);
        if (shared().session)
            return shared().session;
        shared().session = std::make_shared<MYRUserAccessor>();
        session = shared().session;
    }
    // Installed only by the call that made the session, after the lock has been released.
    installServiceHooks();
    return session;
}

void MYRUserAccessor::resetSharedInstance()
{
    std::shared_ptr<MYRUserAccessor> dropped;
    {
        QMutexLocker locker(&shared().lock);
        // The session leaves the shared slot under the lock; if nothing else holds it, it is
        // destroyed when dropped goes out of scope, outside the lock.
        dropped.swap(shared().session);
    }
    MYRSessionHooks::reset();
}

std::shared_ptr<MYRUser> MYRUserAccessor::sharedUser()
{
    const auto session = existingSharedSession();
    return session ? session->user() : nullptr;
}

void MYRUserAccessor::setShellHooks(MYRSessionShellHooks hooks)
{
    QMutexLocker locker(&shared().lock);
    shared().hooks = std::move(hooks);
}

MYRSessionShellHooks MYRUserAccessor::shellHooks()
{
    QMutexLocker locker(&shared().lock);
    return shared().hooks;
}

QString MYRUserAccessor::UDID()
{
    if (m_UDID.isNull()) {
        // Made on first use and saved at once, so later launches read the same id; upper case
        // without braces.
        m_UDID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        saveToUserDefaults();
    }
    return m_UDID;
}

// --- Stored state ---

void MYRUserAccessor::saveToUserDefaults()
{
    // Written and flushed together: one write of the settings file.
    QList<std::pair<QString, QVariant>> values{{QString::fromLatin1(kLoggedInKey), m_loggedIn},
                                               {QString::fromLatin1(kPassedFirstTimeKey), m_passedFistTime}};
    // The optional user fields are written only when set, so a field the service did not send
    // keeps the value stored before instead of being removed.
    if (!m_UDID.isNull())
        values.append({QString::fromLatin1(kAppUDIDKey), m_UDID});
    if (m_user) {
        if (m_user->roleIds())
            values.append({QString::fromLatin1(kUserRoleIDSKey), m_user->roleIds()->toVariantList()});
        if (m_user->subscriptions())
            values.append({QString::fromLatin1(kUserSubscriptionsKey), m_user->subscriptions()->toVariantList()});
        if (m_user->idExpires())
            values.append({QString::fromLatin1(kUserIdExpiresKey), *m_user->idExpires()});
        if (m_user->messages())
            values.append({QString::fromLatin1(kUserMessagesKey), *m_user->messages()});
    }
    // An empty ratings map writes nothing, so the stored ratings stay.
    if (!m_rates.isEmpty())
        values.append({QString::fromLatin1(kUserRatesKey), m_rates});
    orvio::UserDefaults::standard().setValues(values);

    // The writes are queued in order behind any earlier ones (a sign-out's
    // resets included) and return at once.
    const std::shared_ptr<MYRUser> user = m_user;
    // The secret items are keyed by uid, so without a uid nothing is written; an empty hash or
    // token leaves its stored item unchanged.
    if (!user || !isPresent(user->uid()))
        return;
    if (isPresent(user->passwordHash()))
        orvio::KeychainItem(kCredentialsItem).writeAsync(user->uid(), user->passwordHash().toUtf8());
    if (isPresent(user->idToken()))
        orvio::KeychainItem(kTokenItem).writeAsync(user->uid(), user->idToken().toUtf8());
}

void MYRUserAccessor::readFromUserDefaults()
{
    const orvio::UserDefaults &defaults = orvio::UserDefaults::standard();
    m_loggedIn = defaults.boolValue(kLoggedInKey);
    m_passedFistTime = defaults.boolValue(kPassedFirstTimeKey);
    m_UDID = defaults.stringValue(kAppUDIDKey);
    if (!m_user)
        m_user = std::make_shared<MYRUser>();

    // Read once, when the session is made (at launch, before the event loop
    // runs); from then on the session holds them and only writes. An item
    // the store could not read is left as nothing, unlike a missing one.
    const orvio::KeychainItem::Contents credentials = orvio::KeychainItem(kCredentialsItem).read();
    const bool credentialsRead = credentials.status != orvio::SecretRead::Failed;
    // On a failed read the uid and the hash become null; otherwise they take the item's account
    // and text.
    m_user->setUid(credentialsRead ? credentials.account : QString());
    m_user->setPasswordHash(credentialsRead ? itemText(credentials.data) : QString());
    const orvio::KeychainItem::Contents token = orvio::KeychainItem(kTokenItem).read();
    const bool tokenRead = token.status != orvio::SecretRead::Failed;
    m_user->setIdToken(tokenRead ? itemText(token.data) : QString());

    // Each optional field is nothing when its key is absent; an expiry that is not a number is
    // dropped too.
    m_user->setRoleIds(storedArray(defaults.value(kUserRoleIDSKey)));
    m_user->setSubscriptions(storedArray(defaults.value(kUserSubscriptionsKey)));
    const QVariant expires = defaults.value(kUserIdExpiresKey);
    bool isNumber = false;
    const double expiresValue = expires.toDouble(&isNumber);
    m_user->setIdExpires(expires.isValid() && isNumber ? std::optional<double>(expiresValue) : std::nullopt);
    const QVariant messages = defaults.value(kUserMessagesKey);
    m_user->setMessages(messages.isValid() ? std::optional<QStringList>(messages.toStringList())
                                           : std::nullopt);

    const QVariant rates = defaults.value(kUserRatesKey);
    // Ratings are taken only from a stored map (account uid, then node id to stars); anything else
    // leaves m_rates as it was.
    if (rates.typeId() == QMetaType::QVariantMap) {
        m_rates.clear();
        const QVariantMap stored = rates.toMap();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            m_rates.insert(it.key(), it.value().toMap());
    }

    // A token the store could not read keeps the stored sign-in: without a
    // token nothing renews it (and nothing signs out), and the next launch
    // reads it again.
    if (m_loggedIn && tokenRead && m_user->idToken().isNull())
        m_loggedIn = false;
    if (!m_loggedIn)
        m_user->setIdToken(QString());
}

void MYRUserAccessor::clearUserData()
{
    // Whatever is still in flight belongs to the session that ends here.
    ++m_sessionGeneration;
    // Dropping m_renewal lets the next renewal send a fresh request; the old one still runs its
    // waiters, with SessionEnded.
    m_renewal.reset();
    m_loggedIn = false;
    // m_user becomes null here, and the methods that read it check for that first.
    m_user.reset();

    orvio::UserDefaults &defaults = orvio::UserDefaults::standard();
    // kPassedFirstTimeKey and the ratings key are not removed, so they outlast a sign-out.
    for (const char *key : {kLoggedInKey, kAppUDIDKey, kUserRoleIDSKey, kUserSubscriptionsKey,
                            kUserIdExpiresKey, kUserMessagesKey})
        defaults.remove(key);
    defaults.synchronize();

    // These resets are queued behind the earlier asynchronous writes, so a write queued before the
    // sign-out lands before them.
    orvio::KeychainItem(kCredentialsItem).resetAsync();
    orvio::KeychainItem(kTokenItem).resetAsync();

    m_tokenRenewTimer.reset();
    m_playlist.clear();
    m_playlistIds.clear();
    m_guides.clear();
    m_guidesIds.clear();
}

// --- Signing in ---

void MYRUserAccessor::initializeUserObject(const std::shared_ptr<MYRLoginAPIResponse> &response)
{
    if (!m_user)
        m_user = std::make_shared<MYRUser>();
    m_user->setUid(response->uid());
    m_user->setRoleIds(response->roleIds());
    m_user->setSubscriptions(response->subscriptions());
    m_user->setIdExpires(response->idExpires());
    m_user->setIdToken(response->idToken());
    m_user->setMessages(response->messages());
    m_user->setPasswordHash(response->passwordHash());
    m_user->setCountry(response->country());
    m_user->setUsername(response->username());
    m_user->setEmail(response->email());
    saveToUserDefaults();
    // The renew clock restarts at each sign-in and each renewal, so isTokenRenewalDue counts the
    // interval from the latest one.
    m_lastTokenRenewDate = orvio::Clock::now();
    // This replaces any earlier timer, and that timer's destructor stops it.
    startTokenRenewTimer();
    if (const auto refresh = shellHooks().getServerTime)
        refresh();
}

void MYRUserAccessor::startTokenRenewTimer()
{
    // The timer belongs to the session and is stopped with it, so it may call back into it.
    m_tokenRenewTimer = std::make_unique<MYRRepeatingTimer>(kTokenRenewInterval, [this] { renewToken(); });
}

namespace {

void complete(const MYRUserAccessorSuccessCompletion &success, bool signedIn,
              const std::optional<QStringList> &messages)
{
    if (success)
        success(signedIn, messages);
}

} // namespace

void MYRUserAccessor::loginWithUsername(const QString &username, const QString &password,
                                        MYRUserAccessorSuccessCompletion success)
{
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    const quint64 generation = m_sessionGeneration;
    MYRAPIAccessor::loginWithUsername(
        username, password,
        [weak, generation, success](const std::shared_ptr<WJObject> &object, const WJError &) {
            // A reply of another type, or none at all, counts as a failed sign-in without
            // messages; the error is not read.
            const auto reply = std::dynamic_pointer_cast<MYRLoginAPIResponse>(object);
            const auto session = weak.lock();
            // A sign-out since the request was sent ends this sign-in too.
            if (!reply || !session || session->m_sessionGeneration != generation) {
                complete(success, false, std::nullopt);
                return;
            }
            if (!reply->success()) {
                complete(success, false, reply->messages());
                return;
            }
            // m_loggedIn is set before initializeUserObject, so the state it saves records the
            // sign-in.
            session->m_loggedIn = true;
            session->initializeUserObject(reply);
            if (const auto analytics = orvio::Services::productAnalyticsClient())
                analytics->setUserId(session->m_user->username());
            // The completion waits for both lists. If a sign-out came in between, it reports not
            // signed in and drops the messages.
            session->loadGuidesAndPlaylist([success, messages = reply->messages()](bool current) {
                complete(success, current, current ? messages : std::nullopt);
            });
        });
}

void MYRUserAccessor::signUpWithUsername(const QString &username, const QString &email,
                                         const QString &password, MYRUserAccessorSuccessCompletion success)
{
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    MYRAPIAccessor::signUpWithUsername(
        username, email, password,
        [weak, username, password, success](const std::shared_ptr<WJObject> &object, const WJError &) {
            const auto reply = std::dynamic_pointer_cast<MYRSignUpAPIResponse>(object);
            const auto session = weak.lock();
            // A successful sign-up is followed by a sign-in with the same credentials, and the
            // success completion runs once, from that sign-in.
            if (reply && reply->success() && session) {
                session->loginWithUsername(username, password, success);
                return;
            }
            complete(success, false, reply ? reply->messages() : std::nullopt);
        });
}

void MYRUserAccessor::autoLoginWithSuccess(MYRUserAccessorSuccessCompletion success)
{
    // Without a user or a token, this reports not signed in at once, before returning, and sends
    // no request.
    if (!m_user || m_user->idToken().isEmpty()) {
        complete(success, false, std::nullopt);
        return;
    }
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    // An auto-login joins a renewal that is already in flight instead of sending a second request.
    requestRenewal(m_user->idToken(), [weak, success](const RenewalOutcome &outcome) {
        const auto session = weak.lock();
        if (outcome.kind != RenewalOutcome::Renewed || !session) {
            complete(success, false, outcome.messages);
            return;
        }
        session->loadGuidesAndPlaylist([success, messages = outcome.messages](bool current) {
            if (!current) {
                complete(success, false, std::nullopt);
                return;
            }
            complete(success, true, messages);
            // The alert follows the completion after a delay, and a sign-out in the meantime does
            // not cancel it.
            orvio::MainQueue::after(kAutoLoginMessagesDelay, [messages] { showMessagesAlert(messages); });
        });
    });
}

void MYRUserAccessor::md5LoginWithUID(const QString &uid, const QString &passwordHash,
                                      MYRUserAccessorSuccessCompletion success)
{
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    const quint64 generation = m_sessionGeneration;
    MYRAPIAccessor::md5LoginWithUID(
        uid, passwordHash,
        [weak, generation, success](const std::shared_ptr<WJObject> &object, const WJError &) {
            const auto reply = std::dynamic_pointer_cast<MYRLoginAPIResponse>(object);
            const auto session = weak.lock();
            // A missing or failed reply still reports the current m_loggedIn, so a session that is
            // already signed in answers true.
            if (!session || session->m_sessionGeneration != generation) {
                complete(success, false, std::nullopt);
                return;
            }
            if (reply && reply->success()) {
                session->m_loggedIn = true;
                session->initializeUserObject(reply);
            }
            complete(success, session->m_loggedIn, reply ? reply->messages() : std::nullopt);
        });
}

void MYRUserAccessor::loginRenewWithToken(const QString &token, MYRUserAccessorSuccessCompletion success)
{
    // Only Renewed reports true; a refused renewal, a renewal without an answer and one overtaken
    // by a sign-out all report false, with whatever messages came.
    requestRenewal(token, [success](const RenewalOutcome &outcome) {
        complete(success, outcome.kind == RenewalOutcome::Renewed, outcome.messages);
    });
}

void MYRUserAccessor::requestRenewal(const QString &token, RenewalWaiter waiter)
{
    // While a renewal is in flight, every further request joins its waiters whatever token it
    // names, and only the first token is sent.
    if (m_renewal) {
        m_renewal->waiters.append(std::move(waiter));
        return;
    }
    auto renewal = std::make_shared<PendingRenewal>();
    // The generation at sending time lets renewalFinished recognize a renewal that outlived a
    // sign-out.
    renewal->generation = m_sessionGeneration;
    renewal->waiters.append(std::move(waiter));
    m_renewal = renewal;
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    // The closure holds the renewal strongly and the session weakly; if the session is gone, the
    // answer is dropped and its waiters never run.
    MYRAPIAccessor::loginRenewCallWithToken(token, [weak, renewal](const std::shared_ptr<WJAPICall> &call) {
        if (const auto session = weak.lock())
            session->renewalFinished(renewal, call);
    });
}

void MYRUserAccessor::renewalFinished(const std::shared_ptr<PendingRenewal> &renewal,
                                      const std::shared_ptr<WJAPICall> &call)
{
    // Cleared only while it is still this renewal; after a sign-out, m_renewal may already hold a
    // newer one.
    if (m_renewal == renewal)
        m_renewal.reset();
    RenewalOutcome outcome;
    // Only a successful call can yield a reply object; otherwise the status code decides.
    const auto reply = call->success() ? call->data().objectAs<MYRLoginAPIResponse>() : nullptr;
    if (renewal->generation != m_sessionGeneration) {
        // The viewer signed out while it was on its way: it changes nothing.
        outcome.kind = RenewalOutcome::SessionEnded;
    } else if (reply) {
        outcome.messages = reply->messages();
        outcome.kind = reply->success() ? RenewalOutcome::Renewed : RenewalOutcome::Refused;
        if (reply->success()) {
            m_loggedIn = true;
            initializeUserObject(reply);
        }
    } else if (call->statusCode() == 401 || call->statusCode() == 403) {
        outcome.kind = RenewalOutcome::Refused;
    }
    // The waiters run in the order they joined, each with the same outcome, after
    // initializeUserObject, so they see the renewed user.
    for (const RenewalWaiter &waiter : std::as_const(renewal->waiters))
        waiter(outcome);
}

bool MYRUserAccessor::isTokenRenewalDue()
{
    const QDateTime now = orvio::Clock::now();
    // A random margin, drawn anew on every check.
    const quint32 margin = orvio::Random::uniform(kTokenRenewMargin);
    if (!m_lastTokenRenewDate.isValid())
        return true;
    // Once the full interval has passed since the last renewal, renewal is due whatever the expiry
    // says.
    if (m_lastTokenRenewDate.msecsTo(now) >= qint64(kTokenRenewInterval * 1000))
        return true;
    if (!m_user || !m_user->idExpires())
        return false;
    const auto serverTimeDelta = shellHooks().serverTimeDelta;
    const double delta = serverTimeDelta ? serverTimeDelta() : 0.0;
    const double nowSeconds = now.toMSecsSinceEpoch() / 1000.0;
    // Due when the token expires, on the service's clock, within the interval less the margin.
    // Example: with interval 3600, margin 600 and delta 5, an expiry at now+3000 is due (3000 <
    // 3005) and one at now+3100 is not.
    return *m_user->idExpires() < nowSeconds + delta + (kTokenRenewInterval - margin);
}

void MYRUserAccessor::renewToken()
{
    // No token (none stored, or the secret store could not be read at
    // launch): nothing to renew, and no reason to sign out.
    if (!m_loggedIn || !m_user || m_user->idToken().isNull())
        return;
    // A renewal already in flight answers for this occasion too: one request, one outcome.
    if (m_renewal)
        return;
    if (!isTokenRenewalDue())
        return;
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    requestRenewal(m_user->idToken(), [weak](const RenewalOutcome &outcome) {
        const auto session = weak.lock();
        if (!session)
            return;
        switch (outcome.kind) {
        case RenewalOutcome::Refused:
            // Signs out first, then shows the expiry alert after a delay, so the alert comes after
            // the return home.
            session->logout();
            orvio::MainQueue::after(kSessionExpiredAlertDelay, [] {
                if (const auto alert = shellHooks().displayAlertWithMessage)
                    alert(QStringLiteral("Your session has expired."), QStringLiteral("Session expired"));
            });
            break;
        case RenewalOutcome::Renewed:
            showMessagesAlert(outcome.messages);
            break;
        case RenewalOutcome::NoAnswer: // offline or timed out: try again at the next occasion
        case RenewalOutcome::SessionEnded:
            break;
        }
    });
}

void MYRUserAccessor::logout()
{
    clearUserData();
    // Both caches are emptied, so replies fetched under the old sign-in are not reused.
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
    if (const auto returnHome = shellHooks().logout)
        returnHome();
}

bool MYRUserAccessor::isCurrent(const std::weak_ptr<MYRUserAccessor> &weak, quint64 generation)
{
    const auto session = weak.lock();
    // True only while the session still exists and no sign-out has happened since the generation
    // was taken.
    return session && session->m_sessionGeneration == generation;
}

void MYRUserAccessor::loadGuidesAndPlaylist(std::function<void(bool current)> done)
{
    // Both lists are asked for at once (neither call needs the other's
    // answer): the sign-in waits for one round trip, not two. Each list is
    // taken as it comes; `done` runs once both have answered, however they did.
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    const quint64 generation = m_sessionGeneration;
    // A shared counter of the two answers: each callback decrements it, and the one that reaches 0
    // calls done.
    auto waiting = std::make_shared<int>(2);
    auto oneAnswered = [weak, generation, waiting, done = std::move(done)] {
        if (--*waiting == 0)
            done(isCurrent(weak, generation));
    };
    MYRAPIAccessor::getUserGuidesWithCompletion(
        [weak, generation, oneAnswered](const WJResult &guides, int, int, const WJError &error) {
            // A failed or stale answer leaves the earlier list in place, but it still counts
            // towards done.
            if (isCurrent(weak, generation) && error.isNull())
                weak.lock()->m_guides = guides.objectsAs<MYRUserGuide>();
            oneAnswered();
        });
    MYRAPIAccessor::getPlaylistWithCompletion(
        [weak, generation, oneAnswered](const WJResult &titles, int, int, const WJError &error) {
            if (isCurrent(weak, generation) && error.isNull()) {
                const auto session = weak.lock();
                session->m_playlist = titles.objectsAs<MYRNode>();
                // The id list is rebuilt together with the playlist, so isNodeWithIdInPlaylist
                // matches it.
                session->updatePlaylistIdsArray();
            }
            oneAnswered();
        });
}

QString MYRUserAccessor::messagesAlertText(const std::optional<QStringList> &messages)
{
    QString text;
    for (const QString &message : messages.value_or(QStringList())) {
        // Example: ["A", "B"] gives "- A\r- B"; nothing, or an empty list, gives an empty text.
        if (!text.isEmpty())
            text += QChar(u'\r');
        text += QStringLiteral("- ") + message;
    }
    return text;
}

void MYRUserAccessor::showMessagesAlert(const std::optional<QStringList> &messages)
{
    if (!messages || messages->isEmpty())
        return;
    if (const auto alert = shellHooks().displayAlertWithMessage)
        alert(messagesAlertText(messages), orvio::localizedString(QStringLiteral("APP_NAME")));
}

// --- Playlist ---

void MYRUserAccessor::updatePlaylistIdsArray()
{
    QStringList ids;
    for (const auto &node : std::as_const(m_playlist))
        ids.append(node->nid());
    m_playlistIds = ids;
}

bool MYRUserAccessor::isNodeWithIdInPlaylist(const QString &nodeId) const
{
    return m_playlistIds.contains(nodeId);
}

void MYRUserAccessor::addItemToPlaylist(const std::shared_ptr<MYRNode> &node)
{
    if (!node)
        return;
    // New items go to the front of both lists, which keeps them in the same order; a node already
    // present is added again.
    m_playlist.prepend(node);
    m_playlistIds.prepend(node->nid());
}

void MYRUserAccessor::removeItemFromPlaylistWithNodeId(const QString &nodeId)
{
    for (qsizetype i = 0; i < m_playlist.size(); ++i) {
        if (m_playlist.at(i)->nid() == nodeId) {
            m_playlist.removeAt(i);
            // Only the first matching node leaves m_playlist, while every matching id leaves
            // m_playlistIds.
            break;
        }
    }
    m_playlistIds.removeAll(nodeId);
}

// --- Own ratings ---

void MYRUserAccessor::saveRating(int stars, const QString &nodeId)
{
    // Ratings are kept per account uid, so without a uid nothing is stored.
    if (!m_user || m_user->uid().isEmpty())
        return;
    QVariantMap ofAccount = m_rates.value(m_user->uid()).toMap();
    ofAccount.insert(nodeId, stars);
    m_rates.insert(m_user->uid(), ofAccount);
    orvio::UserDefaults &defaults = orvio::UserDefaults::standard();
    // The whole map is written and flushed on each rating.
    defaults.setValue(kUserRatesKey, m_rates);
    defaults.synchronize();
}

int MYRUserAccessor::ratingForNodeid(const QString &nodeId) const
{
    if (!m_user)
        return 0;
    // Gives 0 when there is no user, no rating, or a stored value that is not a number.
    return m_rates.value(m_user->uid()).toMap().value(nodeId).toInt();
}

// --- Joined guides ---

namespace {

bool hasStarted(const std::shared_ptr<MYRUserGuide> &guide)
{
    // A guide has started when it has a current day whose order reads as a non-zero integer.
    return guide->current_day() && MYRValueReading::intValue(guide->current_day()->order()) != 0;
}

} // namespace

std::shared_ptr<MYRUserGuide> MYRUserAccessor::activeGuide() const
{
    // The first started guide in the list's order is returned.
    for (const auto &guide : m_guides) {
        if (hasStarted(guide))
            return guide;
    }
    return nullptr;
}

std::shared_ptr<MYRUserGuideDay> MYRUserAccessor::currentGuideDayForGuideWithId(const QString &guideId) const
{
    for (const auto &guide : m_guides) {
        if (guide->nid() == guideId)
            return hasStarted(guide) ? guide->current_day() : nullptr;
    }
    return nullptr;
}

bool MYRUserAccessor::isActiveGuide(const QString &guideId) const
{
    // Any joined guide counts here, started or not, unlike in activeGuide.
    return std::any_of(m_guides.begin(), m_guides.end(),
                       [&guideId](const auto &guide) { return guide->nid() == guideId; });
}

void MYRUserAccessor::refreshGuides()
{
    const std::weak_ptr<MYRUserAccessor> weak = weak_from_this();
    const quint64 generation = m_sessionGeneration;
    MYRAPIAccessor::getUserGuidesWithCompletion(
        [weak, generation](const WJResult &guides, int, int, const WJError &error) {
            // A stale or failed answer changes nothing and posts no notification.
            if (!isCurrent(weak, generation) || !error.isNull())
                return;
            const auto session = weak.lock();
            session->m_guides = guides.objectsAs<MYRUserGuide>();
            orvio::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(kRefreshGuidesNotification));
        });
}

void MYRUserAccessor::guidesWasEdited()
{
    refreshGuides();
}
