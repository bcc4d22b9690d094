#pragma once

#include <QString>

namespace orvio {

// The keys and ids of the outside services, read through Configuration: the
// defaults are in resources/config/defaults.json, a user-defaults value under
// "config/<key>" overrides one. None of these values is ever logged.
class ServiceKeys
{
public:
    // The web-analytics tracking id: "UA-" followed by the configured property id.
    static QString webAnalyticsTrackingId();
    static QString productAnalyticsApiKey();
    static QString adConversionId();
    static QString adConversionLabel();
    static QString adConversionValue();
    // Whether the launch conversion may be reported more than once (false by default).
    static bool adConversionIsRepeatable();
};

// Configuration keys.
inline constexpr const char *kWebAnalyticsPropertyIdKey = "webAnalyticsPropertyId";
inline constexpr const char *kProductAnalyticsApiKeyKey = "productAnalyticsApiKey";
inline constexpr const char *kAdConversionIdKey = "adConversionId";
inline constexpr const char *kAdConversionLabelKey = "adConversionLabel";
inline constexpr const char *kAdConversionValueKey = "adConversionValue";
inline constexpr const char *kAdConversionRepeatableKey = "adConversionRepeatable";

// The fixed prefix of web-analytics tracking ids.
inline constexpr const char *kWebAnalyticsTrackingIdPrefix = "UA-";

} // namespace orvio
