#pragma once

#include "service/MYRAPICompletions.h"

#include <QString>
#include <QVariantMap>

// Plain JSON requests outside the call table (the endpoint list, the splash
// screen's direct calls). They go through the app's one HTTP client
// (WJHTTPClient: connections reused, no cookie store, a POST sent once), send
// `Accept: application/json`, and end after a 30 s transfer time-out so a
// silent server cannot hold them for ever. TLS is verified as for every other
// request. The completion's task argument is nullptr. Callable from any
// thread (the request is queued to the GUI thread).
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
