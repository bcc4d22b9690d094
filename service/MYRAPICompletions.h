#pragma once

#include "toolkit/WJError.h"
#include "toolkit/WJResult.h"

#include <QString>

#include <functional>
#include <memory>

class WJAPICall;
class WJObject;
class QNetworkReply;

// The completion shapes of the service client. Every completion runs on the
// main thread and is called exactly once per call; a reply found in the
// caches completes before the call returns.

// A list read: the items (model objects as WJResult::ObjectArray, or plain
// JSON dictionaries as WJResult::Array for the facet values; WJResult() for
// "no list"), the current page, the total count and the error (null on success).
using MYRAPIListCompletion =
    std::function<void(const WJResult &items, int currentPage, int totalCount, const WJError &error)>;

// A single read: the object (nullptr on failure) and the error.
using MYRAPIObjectCompletion =
    std::function<void(const std::shared_ptr<WJObject> &object, const WJError &error)>;

// A write: whether it succeeded, and the error.
using MYRAPIResultCompletion = std::function<void(bool success, const WJError &error)>;

// A number (-1 on failure) and the error.
using MYRAPIValueCompletion = std::function<void(double value, const WJError &error)>;

// The request pipeline's completion: the finished call record (success, data,
// error, responseString, statusCode, wasCached).
using MYRAPICallCompletion = std::function<void(const std::shared_ptr<WJAPICall> &call)>;

// A direct JSON call of the second HTTP client: the reply (valid during the
// call only; nullptr when no request was made), the decoded JSON object or
// array (WJResult() when there is none) and the error.
using MYRAPIJSONCompletion =
    std::function<void(QNetworkReply *task, const WJResult &json, const WJError &error)>;
