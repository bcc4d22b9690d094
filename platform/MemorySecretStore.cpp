/*
 * Keeps secrets in a QHash keyed by the (service, account) pair. Every operation, size() included,
 * runs under m_mutex.
 */
#include "MemorySecretStore.h"

#include <QMutexLocker>

namespace orvio {

MemorySecretStore::~MemorySecretStore()
{
    waitForPendingJobs();
}

SecretRead MemorySecretStore::readItem(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return SecretRead::missing();
    return SecretRead::found(it.value());
}

bool MemorySecretStore::writeItem(const QString &service, const QString &account,
                                  const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    // insert replaces the bytes of an existing pair, so writing twice keeps the last value.
    m_items.insert({service, account}, data);
    return true;
}

bool MemorySecretStore::removeItem(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    // Removing a pair that is absent still returns true, the same as a removal that found it.
    m_items.remove({service, account});
    return true;
}

int MemorySecretStore::size() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_items.size());
}

} // namespace orvio
