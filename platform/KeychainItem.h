#pragma once

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orvio {

// One generic-password item opened by its identifier (e.g.
// "KeychainUserCredentials"): an account attribute and the value data.
// Reading an item that does not exist, or was reset, gives empty values;
// resetting deletes the item.
//
// The item is one secret of the store, filed under service = the identifier
// and account = kItemAccount; the secret is a small JSON record holding the
// account attribute and the base64 value data, so both can be read back
// without knowing the account beforehand.
class KeychainItem
{
public:
    static constexpr const char *kItemAccount = "item";

    explicit KeychainItem(const QString &identifier,
                          std::shared_ptr<SecretStore> store = SecretStore::shared());

    QString identifier() const { return m_identifier; }

    // The account attribute; "" when there is no item.
    QString account() const;
    // The value data; empty when there is no item.
    QByteArray data() const;
    // Stores both. False when the store refused.
    bool write(const QString &account, const QByteArray &data);
    // Deletes the item. False when the store refused.
    bool reset();

private:
    struct Record
    {
        QString account;
        QByteArray data;
    };
    Record load() const;

    QString m_identifier;
    std::shared_ptr<SecretStore> m_store;
};

} // namespace orvio
