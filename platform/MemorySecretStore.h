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
    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &data) override;
    bool remove(const QString &service, const QString &account) override;

    int size() const;

private:
    mutable QMutex m_mutex;
    QHash<QPair<QString, QString>, QByteArray> m_items;
};

} // namespace orvio
