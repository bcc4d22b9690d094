#include "toolkit/WJResult.h"

#include "toolkit/WJObject.h"

#include <utility>

WJResult::WJResult(std::shared_ptr<WJObject> object) : m_value(std::move(object)) {}

WJResult::WJResult(QList<std::shared_ptr<WJObject>> objects) : m_value(std::move(objects)) {}

WJResult::WJResult(QJsonObject dictionary) : m_value(std::move(dictionary)) {}

WJResult::WJResult(QJsonArray array) : m_value(std::move(array)) {}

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
    const auto *value = std::get_if<QJsonObject>(&m_value);
    return value ? *value : QJsonObject();
}

QJsonArray WJResult::array() const
{
    const auto *value = std::get_if<QJsonArray>(&m_value);
    return value ? *value : QJsonArray();
}
