/*
 * A test double for the badge that logs each badge-number call under the client name "badge".
 */
#pragma once

#include "platform/services/Badge.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

class RecordingBadge : public Badge, public RecordingClient
{
public:
    // With no log given, RecordingClient makes a fresh one.
    explicit RecordingBadge(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("badge"), std::move(log))
    {
    }

    void setApplicationIconBadgeNumber(int number) override
    {
        record(QStringLiteral("setApplicationIconBadgeNumber"), {number});
    }
};

} // namespace orvio
