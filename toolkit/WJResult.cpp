/*
 * Holds one reply in a std::variant whose alternatives are in the same order as Kind, so kind() is
 * the variant's index except for the list-reply slot, which reads as Dictionary. The dictionary
 * accessors ask the WJListReply first and fall back to the stored QJsonObject. object, objects and
 * array give an empty value when the kind does not match.
 */
#include "toolkit/WJResult.h"

#include "toolkit/WJListReply.h"
#include "toolkit/WJObject.h"

#include <utility>

WJResult::WJResult(std::shared_ptr<WJObject> object) : m_value(std::move(object)) {}

WJResult::WJResult(QList<std::shared_ptr<WJObject>> objects) : m_value(std::move(objects)) {}

WJResult::WJResult(QJsonObject dictionary) : m_value(std::move(dictionary)) {}

WJResult::WJResult(QJsonArray array) : m_value(std::move(array)) {}

// A null reply leaves the variant at monostate, so the result reads as Nothing rather than as an
// empty Dictionary.
WJResult::WJResult(std::shared_ptr<const WJListReply> reply)
{
    if (reply)
        m_value = std::move(reply);
}

std::shared_ptr<WJObject> WJResult::object() const
{
    const auto *value = std::get_if<std::shared_ptr<WJObject>>(&m_value);
    return value ? *value : nullptr;
}

QList<std::shared_ptr<WJObject>> WJResult::objects() const
{
    const auto *value = std::get_if<QList<std::shared_ptr<WJObject>>>(&m_value);
    return value ? *value : QList<std::shared_ptr<WJObject>>();
}

QJsonObject WJResult::dictionary() const
{
    // Checked first because a list reply leaves no QJsonObject in the variant.
    if (const WJListReply *reply = listReply())
        return reply->dictionary();
    const auto *value = std::get_if<QJsonObject>(&m_value);
    return value ? *value : QJsonObject();
}

QJsonValue WJResult::value(const QString &key) const
{
    if (const WJListReply *reply = listReply())
        return reply->value(key);
    const auto *value = std::get_if<QJsonObject>(&m_value);
    return value ? value->value(key) : QJsonValue(QJsonValue::Undefined);
}

bool WJResult::hasValue(const QString &key) const
{
    if (const WJListReply *reply = listReply())
        return reply->hasValue(key);
    // Null and Undefined both count as absent, so {"k": null} gives false for "k".
    const QJsonValue found = value(key);
    return !found.isUndefined() && !found.isNull();
}

const WJListReply *WJResult::listReply() const
{
    const auto *value = std::get_if<std::shared_ptr<const WJListReply>>(&m_value);
    return value ? value->get() : nullptr;
}

QJsonArray WJResult::array() const
{
    const auto *value = std::get_if<QJsonArray>(&m_value);
    return value ? *value : QJsonArray();
}
