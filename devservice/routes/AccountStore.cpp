/*
 * Keeps accounts by uid and tokens by text in two maps guarded by one mutex. Sign-in looks
 * accounts up by name or e-mail plus a password hash, sign-up adds accounts, and issueToken
 * records a random token with an expiry that accountForToken checks when mapping it back to its
 * account. Lookups return copies of Account, so callers hold nothing inside the maps once the lock
 * is released. The constructor seeds the demo account, and loginReply combines a fresh token with
 * an account's data.
 */
#include "devservice/routes/AccountStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace orvio::devservice {

namespace {

// An empty stored name never matches, so an account without an e-mail cannot be reached with an
// empty login. The comparison ignores case: "Demo" matches "demo".
bool sameName(const QString &a, const QString &b)
{
    return !a.isEmpty() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

AccountStore::AccountStore()
{
    // The demo account's uid is "1001"; uids issued by createAccount start at 2001, so they cannot
    // collide with it.
    Account demo;
    demo.uid = QString::fromLatin1(kDemoUid);
    demo.username = QString::fromLatin1(kDemoUsername);
    demo.email = QString::fromLatin1(kDemoEmail);
    demo.passwordHash = hashPassword(QString::fromLatin1(kDemoPassword));
    demo.country = QStringLiteral("US");
    demo.subscriptions = QJsonArray{40};
    demo.roleIds = QJsonArray{2, 5};
    // Three titles of the demo catalogue watched part of the way, so the
    // recently watched row and the resume rule have something to show.
    demo.state.plays = QStringList{QStringLiteral("1003"), QStringLiteral("1008"), QStringLiteral("1010")};
    demo.state.positions = {
        {QStringLiteral("1003"), 615.0}, {QStringLiteral("1008"), 240.0}, {QStringLiteral("1010"), 1800.0}};
    accounts_.insert(demo.uid, demo);
}

// The same password always gives the same 32-hex-character MD5 hash. Stored hashes are compared
// with it rather than with the password itself.
QString AccountStore::hashPassword(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(("orvio-devservice:" + password).toUtf8(), QCryptographicHash::Md5).toHex());
}

std::optional<AccountStore::Account> AccountStore::accountForLogin(const QString &usernameOrEmail,
                                                                   const QString &password)
{
    QMutexLocker locker(&lock_);
    const QString hash = hashPassword(password);
    // A linear scan over accounts in uid order; the first account whose name or e-mail and hash
    // both match wins.
    for (const Account &account : std::as_const(accounts_)) {
        if ((sameName(account.username, usernameOrEmail) || sameName(account.email, usernameOrEmail)) &&
            account.passwordHash == hash)
            return account;
    }
    return std::nullopt;
}

std::optional<AccountStore::Account> AccountStore::accountForHash(const QString &uid,
                                                                  const QString &passwordHash)
{
    QMutexLocker locker(&lock_);
    const auto found = accounts_.constFind(uid);
    // An empty hash is refused outright, whatever hash the account stores.
    if (found == accounts_.constEnd() || passwordHash.isEmpty() || found->passwordHash != passwordHash)
        return std::nullopt;
    return *found;
}

std::optional<AccountStore::Account> AccountStore::accountForToken(const QString &token)
{
    QMutexLocker locker(&lock_);
    const auto found = tokens_.constFind(token);
    // A token is no longer valid from its expiry second on: one that expires at 1,086,400 fails
    // when the clock reads 1,086,400. A token whose account is gone also gives nothing.
    if (token.isEmpty() || found == tokens_.constEnd() ||
        found->expires <= QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    const auto account = accounts_.constFind(found->uid);
    if (account == accounts_.constEnd())
        return std::nullopt;
    return *account;
}

bool AccountStore::hasUsernameOrEmail(const QString &username, const QString &email)
{
    QMutexLocker locker(&lock_);
    for (const Account &account : std::as_const(accounts_)) {
        if (sameName(account.username, username) || sameName(account.email, email))
            return true;
    }
    return false;
}

bool AccountStore::createAccount(const QString &username, const QString &email, const QString &password,
                                 QString &reason)
{
    if (username.isEmpty() || email.isEmpty() || password.isEmpty()) {
        reason = QStringLiteral("Please fill in a user name, an e-mail address and a password.");
        return false;
    }
    // Called before this method takes `lock_`, because hasUsernameOrEmail locks the same
    // non-recursive QMutex itself.
    if (hasUsernameOrEmail(username, email)) {
        reason = QStringLiteral("This user name or e-mail address is already taken.");
        return false;
    }
    QMutexLocker locker(&lock_);
    Account account;
    // Uids come from a counter: the first sign-up gets "2001", the next "2002".
    account.uid = QString::number(nextUid_++);
    account.username = username;
    account.email = email;
    account.passwordHash = hashPassword(password);
    account.country = QStringLiteral("US");
    account.roleIds = QJsonArray{2};
    accounts_.insert(account.uid, account);
    return true;
}

QString AccountStore::issueToken(const QString &uid, qint64 &expires)
{
    // Two 64-bit random numbers written in hex. QByteArray::number drops leading zeros, so a token
    // can be shorter than 32 characters.
    const QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                              QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const QString token = QString::fromLatin1(random);
    // Computed before the lock is taken: a clock reading of 1,000,000 gives an expiry of
    // 1,086,400.
    expires = QDateTime::currentSecsSinceEpoch() + kTokenLifetime;
    QMutexLocker locker(&lock_);
    tokens_.insert(token, Token{uid, expires});
    return token;
}

void AccountStore::expireAllTokens()
{
    QMutexLocker locker(&lock_);
    // Tokens stay in the map with an expiry of 0, so the `<=` check in accountForToken rejects
    // them.
    for (Token &token : tokens_)
        token.expires = 0;
}

// Every call issues a new token, and tokens issued earlier stay valid. The expiry goes out as a
// double because that is how QJsonValue holds numbers.
QJsonObject AccountStore::loginReply(const Account &account)
{
    qint64 expires = 0;
    const QString token = issueToken(account.uid, expires);
    return QJsonObject{
        {"success", true},
        {"uid", account.uid},
        {"roleIds", account.roleIds},
        {"subscriptions", account.subscriptions},
        {"idExpires", double(expires)},
        {"idToken", token},
        {"messages", QJsonArray()},
        {"passwordHash", account.passwordHash},
        {"country", account.country},
        {"username", account.username},
        {"email", account.email},
    };
}

} // namespace orvio::devservice
