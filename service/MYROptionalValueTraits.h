#pragma once

#include "toolkit/WJValueTraits.h"

#include <optional>

// A property that tells "not sent" from any value the service sent, empty ones
// included: std::optional<QJsonArray> holds nothing while the key was missing
// (or null) and an empty array when "[]" arrived. The session needs the
// difference: a reply without "subscriptions" leaves the stored list alone,
// while "subscriptions": [] replaces it.
template <class T> struct WJValueTraits<std::optional<T>> : WJPlainValueTraits<std::optional<T>>
{
    static QString typeCode() { return WJValueTraits<T>::typeCode(); }
    static std::optional<T> initial() { return std::nullopt; }
    static bool fromJson(std::optional<T> &m, const QJsonValue &v)
    {
        T value = WJValueTraits<T>::initial();
        if (!WJValueTraits<T>::fromJson(value, v))
            return false;
        m = std::move(value);
        return true;
    }
    static QString toText(const std::optional<T> &m)
    {
        return m ? WJValueTraits<T>::toText(*m) : QStringLiteral("<null>");
    }
};
