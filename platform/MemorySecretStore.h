/*
 * Declares an in-memory SecretStore whose three item operations and size() share one mutex. The
 * mutex is mutable so the const size() can lock it.
 */
#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QMutex>
#include <QPair>

namespace orvio {

// Secrets held in memory only, for tests.
class MemorySecretStore : public SecretStore
{
public:
    ~MemorySecretStore() override;

    int size() const;

protected:
    SecretRead readItem(const QString &service, const QString &account) override;
    bool writeItem(const QString &service, const QString &account, const QByteArray &data) override;
    bool removeItem(const QString &service, const QString &account) override;

private:
    mutable QMutex m_mutex;
    // Keyed by (service, account); values are the raw bytes last written.
    QHash<QPair<QString, QString>, QByteArray> m_items;
};

} // namespace orvio
