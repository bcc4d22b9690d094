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
    QMutexLocker locker(&sharedMutex());
    std::shared_ptr<SecretStore> &store = sharedStore();
    if (!store) {
        auto keychain = std::make_shared<KeychainSecretStore>();
        if (keychain->isAvailable())
            store = keychain;
        else
            store = std::make_shared<FileSecretStore>();
    }
    return store;
}

void SecretStore::setShared(std::shared_ptr<SecretStore> store)
{
    QMutexLocker locker(&sharedMutex());
    sharedStore() = std::move(store);
}

} // namespace orvio
