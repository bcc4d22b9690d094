#include "SecretStore.h"

#include "platform/FileSecretStore.h"
#include "platform/KeychainSecretStore.h"

#include <QMutex>
#include <QMutexLocker>

namespace orvio {

namespace {

QMutex &sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<SecretStore> &sharedStore()
{
    static std::shared_ptr<SecretStore> store;
    return store;
}

} // namespace

std::shared_ptr<SecretStore> SecretStore::shared()
{
    {
        QMutexLocker locker(&sharedMutex());
        if (sharedStore())
            return sharedStore();
    }
    // The probe waits in a local event loop, so it runs without the lock: an
    // event handled meanwhile may ask for the store again without a deadlock.
    std::shared_ptr<SecretStore> chosen;
    auto keychain = std::make_shared<KeychainSecretStore>();
    if (keychain->isAvailable())
        chosen = keychain;
    else
        chosen = std::make_shared<FileSecretStore>();

    QMutexLocker locker(&sharedMutex());
    if (!sharedStore()) // the first answer wins
        sharedStore() = chosen;
    return sharedStore();
}

void SecretStore::setShared(std::shared_ptr<SecretStore> store)
{
    QMutexLocker locker(&sharedMutex());
    sharedStore() = std::move(store);
}

} // namespace orvio
