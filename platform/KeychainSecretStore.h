#pragma once

#include "platform/SecretStore.h"

#include <QMutex>

#include <optional>

namespace orvio {

// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet...) through
// QtKeychain: the service name is the item's service, the account its key.
//
// QtKeychain works asynchronously: its jobs run on one thread of the process
// with an event loop of its own; each operation waits there for its job's
// answer (bounded by a time-out) on the store's worker thread (SecretStore),
// so no event loop ever runs inside a caller on the main thread. Where no Secret Service answers (no session bus: "Cannot autolaunch
// D-Bus", no keyring daemon, NoBackendAvailable) the store reports itself
// unavailable and every operation fails; it never falls back to a plain-text
// file by itself: SecretStore::shared() picks the file store instead.
class KeychainSecretStore : public SecretStore
{
public:
    KeychainSecretStore();
    ~KeychainSecretStore() override;

    // Asks the Secret Service once (a read of an item that need not exist) and
    // remembers the answer. Later failures that show the service went away turn
    // it to false as well.
    bool isAvailable();

    // Whether a QtKeychain error means "no Secret Service here" rather than a
    // failure of one operation.
    static bool isNoBackendError(int code, const QString &message);

protected:
    SecretRead readItem(const QString &service, const QString &account) override;
    bool writeItem(const QString &service, const QString &account, const QByteArray &data) override;
    bool removeItem(const QString &service, const QString &account) override;

private:
    struct Outcome
    {
        int error = 0;
        QString message;
        QByteArray data;
    };
    enum class Kind { Read, Write, Delete };
    Outcome run(Kind kind, const QString &service, const QString &account,
                const QByteArray &data = {});

    QMutex m_mutex;
    std::optional<bool> m_available;
};

} // namespace orvio
