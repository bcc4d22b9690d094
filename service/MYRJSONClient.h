#pragma once

#include "service/MYRAPICompletions.h"

#include <QString>
#include <QVariantMap>

// The second HTTP client: plain JSON requests outside the call table (the
// endpoint list, the splash screen's direct calls). Each request gets a
// session of its own (a new QNetworkAccessManager, no cookie store), sends
// `Accept: application/json`, and keeps Qt's default transfer time-out
// (QNetworkRequest::DefaultTransferTimeoutConstant, 30 s) so a silent server
// cannot hold it for ever. TLS is verified as for every other request.
//
// A 2xx reply whose body is a JSON object or array completes with the decoded
// JSON and a null error; anything else completes with WJResult() and an error
// in domain kErrorDomain. Completions run on the main thread, after the call
// has returned.
namespace MYRJSONClient {

inline constexpr const char *kErrorDomain = "MYRJSONClient";
// No answer (connection, TLS, time-out) or an HTTP status outside 2xx.
inline constexpr int kErrorRequestFailed = 1;
// A 2xx answer whose body is not a JSON object or array.
inline constexpr int kErrorNotJSON = 2;

// GET with the parameters in the query (form-encoded, "+" sent as %2B).
void get(const QString &url, const QVariantMap &parameters, MYRAPIJSONCompletion completion);
// POST with the parameters as an application/x-www-form-urlencoded body.
void post(const QString &url, const QVariantMap &parameters, MYRAPIJSONCompletion completion);

} // namespace MYRJSONClient
