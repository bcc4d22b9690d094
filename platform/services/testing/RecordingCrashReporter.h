/*
 * Stands in for the crash reporter in tests: start() does nothing but pass its own name to
 * RecordingClient::record under the client name "crashReporter".
 */
#pragma once

#include "platform/services/CrashReporter.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

class RecordingCrashReporter : public CrashReporter, public RecordingClient
{
public:
    explicit RecordingCrashReporter(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("crashReporter"), std::move(log))
    {
    }

    void start() override { record(QStringLiteral("start")); }
};

} // namespace orvio
