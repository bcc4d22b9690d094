#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace orvio {

// Generic-password items: a secret (bytes) filed under a service name and an
// account. The one place where the client keeps secrets (sign-in token,
// password hash): never in the user defaults, caches or logs. Implementations
// never log secret data.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret, or nothing when there is no such item (or it cannot be read).
    virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;
    // Creates or replaces the item. False when it could not be stored.
    virtual bool write(const QString &service, const QString &account, const QByteArray &data) = 0;
    // Deletes the item. True when it is gone afterwards (also when it never was).
    virtual bool remove(const QString &service, const QString &account) = 0;

    // The store of the process: the one installed by setShared(), else the
    // desktop's Secret Service when it answers (asked once), else a file
    // readable by the user alone in the application's data folder.
    static std::shared_ptr<SecretStore> shared();
    // Installs a store (tests); nullptr makes shared() choose again.
    static void setShared(std::shared_ptr<SecretStore> store);
};

} // namespace orvio
