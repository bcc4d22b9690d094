/*
 * Reads each service key from Configuration by its key name. The tracking id joins the fixed
 * prefix to the configured property id.
 */
#include "ServiceKeys.h"

#include "platform/Configuration.h"

#include <QVariant>

namespace orvio {

namespace {

QString configured(const char *key)
{
    return Configuration::string(QString::fromLatin1(key));
}

} // namespace

QString ServiceKeys::webAnalyticsTrackingId()
{
    // For example, a property id "12345-1" gives "UA-12345-1".
    return QString::fromLatin1(kWebAnalyticsTrackingIdPrefix) + configured(kWebAnalyticsPropertyIdKey);
}

QString ServiceKeys::productAnalyticsApiKey()
{
    return configured(kProductAnalyticsApiKeyKey);
}

QString ServiceKeys::adConversionId()
{
    return configured(kAdConversionIdKey);
}

QString ServiceKeys::adConversionLabel()
{
    return configured(kAdConversionLabelKey);
}

QString ServiceKeys::adConversionValue()
{
    return configured(kAdConversionValueKey);
}

bool ServiceKeys::adConversionIsRepeatable()
{
    const QVariant value = Configuration::value(QString::fromLatin1(kAdConversionRepeatableKey));
    // A settings override read back from an INI file is text ("true"/"false").
    return value.isValid() && value.toBool();
}

} // namespace orvio
