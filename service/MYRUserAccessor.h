#pragma once

#include "service/MYRSessionShellHooks.h"
#include "service/MYRUser.h"
#include "toolkit/WJError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MYRLoginAPIResponse;
class MYRNode;
class MYRRepeatingTimer;
class MYRUserGuide;
class MYRUserGuideDay;
class WJAPICall;

// The completion of the session's sign-in operations: whether the viewer is
// signed in now, and the service's messages of the reply (nothing when no
// reply came).
using MYRUserAccessorSuccessCompletion =
    std::function<void(bool success, const std::optional<QStringList> &messages)>;

// The viewer's session (sharedInstance()): whether a viewer is signed in, the
// account with its sign-in token, and the viewer's playlist, joined guides and
// own star ratings for the screens. It signs in (user name and password, after
// creating an account, or from the stored token at start-up), renews the
// token on a 12-hour timer and on each activation, keeps the account summary
// in the user defaults and the token and password hash in the secret store,
// and signs out. See service/README.md, section "Session".
//
// Everything runs on the main thread.
class MYRUserAccessor : public std::enable_shared_from_this<MYRUserAccessor>
{
public:
    // Seconds between two timed renewals.
    static constexpr double kTokenRenewInterval = 43200.0;
    // The renewal threshold lies this many seconds or less below kTokenRenewInterval.
    static constexpr quint32 kTokenRenewMargin = 7200;

    // User-defaults keys and secret-store items.
    static constexpr const char *kLoggedInKey = "LoggedIn";
    static constexpr const char *kPassedFirstTimeKey = "PassedFirstTime";
    static constexpr const char *kAppUDIDKey = "AppUDID";
    static constexpr const char *kUserRoleIDSKey = "kUserRoleIDS";
    static constexpr const char *kUserSubscriptionsKey = "kUserSubscriptions";
    static constexpr const char *kUserIdExpiresKey = "kUserIdExpires";
    static constexpr const char *kUserMessagesKey = "kUserMessages";
    static constexpr const char *kUserRatesKey = "kUserRates";
    static constexpr const char *kCredentialsItem = "KeychainUserCredentials";
    static constexpr const char *kTokenItem = "KeychainUserToken";

    // A session read from the stored state, observing guide edits. The app
    // uses sharedInstance(); tests may make their own.
    MYRUserAccessor();
    ~MYRUserAccessor();
    MYRUserAccessor(const MYRUserAccessor &) = delete;
    MYRUserAccessor &operator=(const MYRUserAccessor &) = delete;

    // The one session of the process, made on first use; it also answers the
    // service client's and the HTTP loader's "signed in?" and token questions.
    static std::shared_ptr<MYRUserAccessor> sharedInstance();
    // Drops the shared session (tests): the next sharedInstance() reads the stored state anew.
    static void resetSharedInstance();
    // The account of the shared session; nullptr before the session is made.
    static std::shared_ptr<MYRUser> sharedUser();

    // What the session asks of the application controller (alerts, server
    // clock, return to home). Process-wide; empty members do nothing.
    static void setShellHooks(MYRSessionShellHooks hooks);
    static MYRSessionShellHooks shellHooks();

    // --- State ---
    bool loggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }
    // Set by the intro screens when the viewer has passed them (then saveToUserDefaults()).
    bool passedFistTime() const { return m_passedFistTime; }
    void setPassedFistTime(bool passed) { m_passedFistTime = passed; }
    // The installation's identifier: made (and stored) on first request.
    QString UDID();
    void setUDID(const QString &udid) { m_UDID = udid; }
    // The account; an empty one while signed out, nullptr after a sign-out.
    std::shared_ptr<MYRUser> user() const { return m_user; }
    void setUser(std::shared_ptr<MYRUser> user) { m_user = std::move(user); }
    // The playlist as last loaded, newest first, and the node ids of its titles.
    QList<std::shared_ptr<MYRNode>> playlist() const { return m_playlist; }
    void setPlaylist(const QList<std::shared_ptr<MYRNode>> &playlist) { m_playlist = playlist; }
    QStringList playlistIds() const { return m_playlistIds; }
    void setPlaylistIds(const QStringList &ids) { m_playlistIds = ids; }
    // The joined guides as last loaded.
    QList<std::shared_ptr<MYRUserGuide>> guides() const { return m_guides; }
    void setGuides(const QList<std::shared_ptr<MYRUserGuide>> &guides) { m_guides = guides; }
    // Emptied with the other lists; nothing fills it.
    QStringList guidesIds() const { return m_guidesIds; }
    // Own ratings: account uid → (node id → stars).
    QVariantMap rates() const { return m_rates; }
    // When the token was last obtained; invalid before the first sign-in of the process.
    QDateTime lastTokenRenewDate() const { return m_lastTokenRenewDate; }
    void setLastTokenRenewDate(const QDateTime &date) { m_lastTokenRenewDate = date; }
    // The running renewal timer; nullptr while none runs.
    const MYRRepeatingTimer *tokenRenewTimer() const { return m_tokenRenewTimer.get(); }

    // --- Stored state ---
    void saveToUserDefaults();
    void readFromUserDefaults();
    void clearUserData();

    // --- Signing in ---
    // Takes over a successful sign-in reply: account, stored state, renewal timer, server clock.
    void initializeUserObject(const std::shared_ptr<MYRLoginAPIResponse> &response);
    void loginWithUsername(const QString &username, const QString &password,
                           MYRUserAccessorSuccessCompletion success);
    void signUpWithUsername(const QString &username, const QString &email, const QString &password,
                            MYRUserAccessorSuccessCompletion success);
    // Start-up: renews the stored token, then loads the guides and the playlist.
    void autoLoginWithSuccess(MYRUserAccessorSuccessCompletion success);
    void md5LoginWithUID(const QString &uid, const QString &passwordHash,
                         MYRUserAccessorSuccessCompletion success);
    // One renewal request. A request asked for while one is in flight does
    // not send another; it completes with the one in flight.
    void loginRenewWithToken(const QString &token, MYRUserAccessorSuccessCompletion success);
    // The timed and on-activation renewal: renews when the rule says the token is due.
    void renewToken();
    // Whether renewToken() would renew now (draws the random margin).
    bool isTokenRenewalDue();
    void logout();

    // --- Playlist (local copy; the screens tell the service themselves) ---
    void updatePlaylistIdsArray();
    bool isNodeWithIdInPlaylist(const QString &nodeId) const;
    void addItemToPlaylist(const std::shared_ptr<MYRNode> &node);
    void removeItemFromPlaylistWithNodeId(const QString &nodeId);

    // --- Own ratings ---
    void saveRating(int stars, const QString &nodeId);
    int ratingForNodeid(const QString &nodeId) const;

    // --- Joined guides ---
    // The first joined guide that has been started (current day's order not 0).
    std::shared_ptr<MYRUserGuide> activeGuide() const;
    // The current day of the joined guide with that node id, when it has been started.
    std::shared_ptr<MYRUserGuideDay> currentGuideDayForGuideWithId(const QString &guideId) const;
    // Whether the viewer has joined the guide.
    bool isActiveGuide(const QString &guideId) const;
    // Reloads the joined guides; posts "NOTIFICATION_REFRESH_GUIDES" when they came.
    void refreshGuides();
    // Observer of "NOTIFICATION_DONE_EDITING_GUIDES".
    void guidesWasEdited();

    // The alert text of the service's messages: "- " before each, joined by a
    // carriage return; empty for no messages.
    static QString messagesAlertText(const std::optional<QStringList> &messages);

private:
    // How a renewal request ended. Only the service's refusal (a reply saying
    // no, or 401/403) counts as a failed renewal; a request that got no answer
    // leaves the session as it is.
    struct RenewalOutcome
    {
        // SessionEnded: the viewer signed out while the request was on its
        // way; the reply is not looked at.
        enum Kind { Renewed, Refused, NoAnswer, SessionEnded } kind = NoAnswer;
        std::optional<QStringList> messages;
    };
    using RenewalWaiter = std::function<void(const RenewalOutcome &outcome)>;
    // The renewal request in flight, the session it was sent for and those waiting for it.
    struct PendingRenewal
    {
        quint64 generation = 0;
        QList<RenewalWaiter> waiters;
    };

    // Sends the renewal request, or joins the one in flight.
    void requestRenewal(const QString &token, RenewalWaiter waiter);
    // The renewal request's end: the finished call record of the service.
    void renewalFinished(const std::shared_ptr<PendingRenewal> &renewal,
                         const std::shared_ptr<WJAPICall> &call);
    // Loads the guides, then the playlist, then runs `done`; `current` is
    // false (and nothing was taken over) when the viewer signed out meanwhile.
    void loadGuidesAndPlaylist(std::function<void(bool current)> done);
    // Whether the session still lives and has not signed out since `generation`.
    static bool isCurrent(const std::weak_ptr<MYRUserAccessor> &weak, quint64 generation);
    void startTokenRenewTimer();
    static void showMessagesAlert(const std::optional<QStringList> &messages);

    bool m_loggedIn = false;
    bool m_passedFistTime = false;
    QString m_UDID;
    std::shared_ptr<MYRUser> m_user;
    QList<std::shared_ptr<MYRNode>> m_playlist;
    QStringList m_playlistIds;
    QList<std::shared_ptr<MYRUserGuide>> m_guides;
    QStringList m_guidesIds;
    QVariantMap m_rates;
    QDateTime m_lastTokenRenewDate;
    std::unique_ptr<MYRRepeatingTimer> m_tokenRenewTimer;
    // The renewal request in flight, if any.
    std::shared_ptr<PendingRenewal> m_renewal;
    // Counts sign-outs: a reply to a request sent before the last one
    // belongs to an ended session and changes nothing.
    quint64 m_sessionGeneration = 0;
    quint64 m_guidesEditedObserver = 0;
};
