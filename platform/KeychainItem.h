#pragma once

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvio {

// One generic-password item opened by its identifier (e.g.
// "KeychainUserCredentials"): an account attribute and the value data.
// Reading an item that does not exist, or was reset, gives empty values;
// resetting deletes the item. A store that cannot be read is told apart from
// a missing item (read()).
//
// The item is one secret of the store, filed under service = the identifier
// and account = kItemAccount; the secret is a small JSON record holding the
// account attribute and the base64 value data, so both can be read back
// without knowing the account beforehand.
//
// Reads and the plain write() and reset() block until the store has answered
// (the session reads its items once, at launch); writeAsync() and
// resetAsync() return at once and run in order with the store's other jobs,
// logging a failure (never the secret).
class KeychainItem
{
public:
    static constexpr const char *kItemAccount = "item";

    struct Contents
    {
        SecretRead::Status status = SecretRead::Missing;
        // "" and empty when the item is missing or could not be read.
        QString account;
        QByteArray data;
    };

    explicit KeychainItem(const QString &identifier,
                          std::shared_ptr<SecretStore> store = SecretStore::shared());

    QString identifier() const { return m_identifier; }

    Contents read() const;
    // The account attribute; "" when there is no item.
    QString account() const;
    // The value data; empty when there is no item.
    QByteArray data() const;
    // Stores both. False when the store refused.
    bool write(const QString &account, const QByteArray &data);
    // Deletes the item. False when the store refused.
    bool reset();

    void writeAsync(const QString &account, const QByteArray &data);
    void resetAsync();

    // Reads the items of the shared store ahead, on other threads (the
    // store's choice included), so that their first read() later returns at
    // once: the application starts this at launch and makes the session,
    // which reads its items, when `ready` runs (on the main thread). See
    // SecretStore::readAheadShared.
    static void readAhead(const QStringList &identifiers, std::function<void()> ready);

private:
    QByteArray record(const QString &account, const QByteArray &data) const;
    SecretStore::WriteCompletion logFailure(const char *what) const;

    QString m_identifier;
    std::shared_ptr<SecretStore> m_store;
};

} // namespace orvio
