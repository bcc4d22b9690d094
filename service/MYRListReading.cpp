/*
 * Reads the list replies of the call families: the array under a key is either built into objects
 * of a class or kept as raw JSON, a list that a call has already built is reused when it was read
 * for the same key and class, and page values are read with missing and null told apart from
 * numbers.
 */
#include "service/MYRListReading.h"

#include "service/MYRAPIAccessor.h"
#include "service/model/MYRValueReading.h"
#include "toolkit/WJClass.h"
#include "toolkit/WJListReply.h"
#include "toolkit/WJObject.h"

#include <QJsonArray>

namespace MYRListReading {

WJResult builtList(const QJsonObject &reply, const QString &key, const WJClass &elementClass)
{
    return WJResult(elementClass.createList(reply.value(key).toArray()));
}

WJResult builtList(const WJResult &reply, const QString &key, const WJClass &elementClass)
{
    // Both the key and the class must match, and the class is compared by address, not by name;
    // otherwise the list is built again from the reply's dictionary.
    if (const WJListReply *list = reply.listReply()) {
        if (list->reading().key == key && list->reading().elementClass == &elementClass)
            return WJResult(list->list());
    }
    return builtList(reply.dictionary(), key, elementClass);
}

WJResult plainList(const QJsonObject &reply, const QString &key)
{
    return WJResult(reply.value(key).toArray());
}

std::optional<int> optionalInteger(const QJsonValue &value)
{
    // Any other value, a bool or an object included, goes to MYRValueReading::intValue, so only a
    // missing or null value gives nothing.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return MYRValueReading::intValue(value);
}

int integerValue(const QJsonValue &value)
{
    // An explicit 0 and a missing value both give 0 here; callers that need the difference use
    // optionalInteger.
    return optionalInteger(value).value_or(0);
}

WJError accessorError()
{
    return WJError(QString::fromLatin1(MYRAPIAccessor::kAccessorErrorDomain),
                   MYRAPIAccessor::kAccessorErrorCode, QString());
}

} // namespace MYRListReading
