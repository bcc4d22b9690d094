#pragma once

#include <QString>

namespace orvio {

// The ad-conversion ping: reports a conversion (the launch of the app) to the
// advertising service.
class AdConversionPing
{
public:
    virtual ~AdConversionPing() = default;

    // Reports one conversion. A conversion that is not repeatable is reported
    // once per installation; later reports of it are dropped.
    virtual void reportWithConversionId(const QString &conversionId, const QString &label,
                                        const QString &value, bool isRepeatable) = 0;
};

} // namespace orvio
