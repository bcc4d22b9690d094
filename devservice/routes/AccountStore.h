#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvio::devservice {

// The stand-in's accounts and each account's viewer state, in memory for the
// life of the process. One demo account exists from the start (see
// devservice/README.md); sign-up adds more. Tokens are random texts issued by
// the sign-in calls, valid for kTokenLifetime seconds of the service's clock
// unless a test expires them all. Thread-safe: route handlers run on a pool.
class AccountStore
{
public:
    static constexpr const char *kDemoUsername = "demo";
    static constexpr const char *kDemoEmail = "demo@orvio.tv";
    static constexpr const char *kDemoPassword = "demo1234";
    static constexpr const char *kDemoUid = "1001";
    static constexpr qint64 kTokenLifetime = 86400;

    // A guide the viewer has joined: the current day's number (0 before the
    // first day starts) and the node ids of the days marked complete.
    struct JoinedGuide
    {
        QString nid;
        int currentDay = 1;
        QSet<QString> completedDays;
    };

    // What the service keeps per account.
    struct ViewerState
    {
        QStringList playlist;            // node ids, newest first
        QStringList plays;               // recently watched node ids, newest first
        QMap<QString, double> positions; // node id → seconds into the feature
        QList<JoinedGuide> guides;       // in the order joined
        QMap<QString, int> votes;        // node id → vote in percent
    };

    struct Account
    {
        QString uid;
        QString username;
        QString email;
        QString passwordHash;
        QString country;
        QJsonArray subscriptions;
        QJsonArray roleIds;
        ViewerState state;
    };

    AccountStore();

    // The account of a user name or e-mail and password; nothing when they do not match.
    std::optional<Account> accountForLogin(const QString &usernameOrEmail, const QString &password);
    std::optional<Account> accountForHash(const QString &uid, const QString &passwordHash);
    // The account a valid token belongs to.
    std::optional<Account> accountForToken(const QString &token);
    // A new account; false with the reason when the name or e-mail is taken or missing.
    bool createAccount(const QString &username, const QString &email, const QString &password,
                       QString &reason);
    bool hasUsernameOrEmail(const QString &username, const QString &email);

    // Issues a new token for the account; `expires` gets its expiry (seconds since 1970).
    QString issueToken(const QString &uid, qint64 &expires);
    // Every token issued so far stops being valid.
    void expireAllTokens();

    // The sign-in reply of an account: success, its data, a new token.
    QJsonObject loginReply(const Account &account);

    // Runs `change` on the viewer state of an account under the store's lock.
    template <class Change> auto withState(const QString &uid, Change change)
    {
        QMutexLocker locker(&lock_);
        return change(accounts_[uid].state);
    }

    static QString hashPassword(const QString &password);

private:
    struct Token
    {
        QString uid;
        qint64 expires = 0;
    };

    QMutex lock_;
    QMap<QString, Account> accounts_; // by uid
    QMap<QString, Token> tokens_;
    int nextUid_ = 2001;
};

} // namespace orvio::devservice
