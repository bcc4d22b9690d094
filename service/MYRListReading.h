#pragma once

#include "toolkit/WJError.h"
#include "toolkit/WJResult.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class WJClass;

// How the call families read a list reply ({"titles": [...], "currentPage":
// ..., "totalCount": ...}) and report their own failures.
namespace MYRListReading {

// The array under `key`, each dictionary built into `elementClass`, in order;
// elements that are not dictionaries are left out. An empty list when the
// value is missing, null or not an array.
WJResult builtList(const QJsonObject &reply, const QString &key, const WJClass &elementClass);
// The same of a call's result: the list already built when the result is a
// list reply read for this key and class (WJListReply), else built from its
// dictionary.
WJResult builtList(const WJResult &reply, const QString &key, const WJClass &elementClass);

// The array under `key` as it was sent (WJResult::Array); empty when it is
// missing, null or not an array.
WJResult plainList(const QJsonObject &reply, const QString &key);

// A page value: a number (truncated), or the leading number of a text
// ("12" and "12.0" give 12); nothing when it is missing or null.
std::optional<int> optionalInteger(const QJsonValue &value);
// The same with 0 for missing or null.
int integerValue(const QJsonValue &value);

// The call families' own failure: domain "WJAPIAccessor", code 102, no message.
WJError accessorError();

} // namespace MYRListReading
