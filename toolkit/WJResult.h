#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <variant>

class WJObject;
class WJClass;

// The class a reply is built into (nullptr: the decoded JSON is passed on).
using WJResponseClass = const WJClass *;

// What a successful service call delivers: one model object, an array of model
// objects (a JSON array built into a response class), or the decoded JSON
// dictionary or array when no response class is named. Nothing on failure.
class WJResult
{
public:
    enum class Kind { Nothing, Object, ObjectArray, Dictionary, Array };

    WJResult() = default;
    explicit WJResult(std::shared_ptr<WJObject> object);
    explicit WJResult(QList<std::shared_ptr<WJObject>> objects);
    explicit WJResult(QJsonObject dictionary);
    explicit WJResult(QJsonArray array);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Nothing; }
    // An array reply, built (ObjectArray) or not (Array).
    bool isArray() const { return kind() == Kind::ObjectArray || kind() == Kind::Array; }

    // Each accessor gives an empty value when the result is of another kind.
    std::shared_ptr<WJObject> object() const;
    QList<std::shared_ptr<WJObject>> objects() const;
    QJsonObject dictionary() const;
    QJsonArray array() const;

    // The built object as a T (nullptr when it is none or of another class).
    template <class T> std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }
    // The built objects that are Ts, in order.
    template <class T> QList<std::shared_ptr<T>> objectsAs() const
    {
        QList<std::shared_ptr<T>> typed;
        for (const auto &element : objects()) {
            if (auto cast = std::dynamic_pointer_cast<T>(element))
                typed.append(std::move(cast));
        }
        return typed;
    }

private:
    std::variant<std::monostate, std::shared_ptr<WJObject>, QList<std::shared_ptr<WJObject>>, QJsonObject,
                 QJsonArray>
        m_value;
};
