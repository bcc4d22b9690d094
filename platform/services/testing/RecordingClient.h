#pragma once

#include "platform/services/testing/ServiceCallLog.h"

#include <memory>

namespace orvio {

// Base of the recording clients: writes each call to a shared log under the
// client's name.
class RecordingClient
{
public:
    RecordingClient(QString client, std::shared_ptr<ServiceCallLog> log)
        : m_client(std::move(client)), m_log(log ? std::move(log) : std::make_shared<ServiceCallLog>())
    {
    }

    std::shared_ptr<ServiceCallLog> log() const { return m_log; }

protected:
    void record(const QString &operation, const QVariantList &arguments = {})
    {
        m_log->record(m_client, operation, arguments);
    }

private:
    QString m_client;
    std::shared_ptr<ServiceCallLog> m_log;
};

} // namespace orvio
