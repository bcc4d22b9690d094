/*
 * A test double for the ad-conversion ping that writes each report call, with its four arguments
 * in order, to a ServiceCallLog under the client name "adConversion".
 */
#pragma once

#include "platform/services/AdConversionPing.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

class RecordingAdConversionPing : public AdConversionPing, public RecordingClient
{
public:
    // A null log makes the client keep a log of its own.
    explicit RecordingAdConversionPing(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("adConversion"), std::move(log))
    {
    }

    void reportWithConversionId(const QString &conversionId, const QString &label, const QString &value,
                                bool isRepeatable) override
    {
        record(QStringLiteral("reportWithConversionId"), {conversionId, label, value, isRepeatable});
    }
};

} // namespace orvio
