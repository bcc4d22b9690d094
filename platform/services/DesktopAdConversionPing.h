#pragma once

#include "platform/services/AdConversionPing.h"
#include "platform/services/AnalyticsLog.h"

#include <memory>

namespace orvio {

// The desktop ping writes a "conversion" line (service "ads") with the value
// and the repeatable flag to the local analytics log; the conversion id and
// label are never written. A conversion that is not repeatable is written once
// per installation: the user defaults keep a SHA-256 digest of its id and
// label under kAdConversionsReportedDefaultsKey (the digest only).
class DesktopAdConversionPing : public AdConversionPing
{
public:
    explicit DesktopAdConversionPing(std::shared_ptr<AnalyticsLog> log = AnalyticsLog::standard());

    void reportWithConversionId(const QString &conversionId, const QString &label, const QString &value,
                                bool isRepeatable) override;

private:
    std::shared_ptr<AnalyticsLog> m_log;
};

inline constexpr const char *kAdConversionsReportedDefaultsKey = "AdConversionsReported";

} // namespace orvio
