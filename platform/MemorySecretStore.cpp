#include "MemorySecretStore.h"

#include <QMutexLocker>

namespace orvio {

std::optional<QByteArray> MemorySecretStore::read(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return std::nullopt;
    return it.value();
}

bool MemorySecretStore::write(const QString &service, const QString &account,
                              const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    m_items.insert({service, account}, data);
    return true;
}

bool MemorySecretStore::remove(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_mutex);
    m_items.remove({service, account});
    return true;
}

int MemorySecretStore::size() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_items.size());
}

} // namespace orvio
