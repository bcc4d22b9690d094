#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <variant>

class WJObject;
class WJClass;
class WJListReply;

// The class a reply is built into (nullptr: the decoded JSON is passed on).
using WJResponseClass = const WJClass *;

// What a successful service call delivers: one model object, an array of model
// objects (a JSON array built into a response class), or the decoded JSON
// dictionary or array when no response class is named. Nothing on failure.
// A list call's dictionary may come as a WJListReply, its list built already:
// it is a Dictionary all the same, decoded whole when dictionary() is asked.
class WJResult
{
public:
    enum class Kind { Nothing, Object, ObjectArray, Dictionary, Array };

    WJResult() = default;
    explicit WJResult(std::shared_ptr<WJObject> object);
    explicit WJResult(QList<std::shared_ptr<WJObject>> objects);
    explicit WJResult(QJsonObject dictionary);
    explicit WJResult(QJsonArray array);
    explicit WJResult(std::shared_ptr<const WJListReply> reply);

    Kind kind() const
    {
        return m_value.index() == kListReplyIndex ? Kind::Dictionary : static_cast<Kind>(m_value.index());
    }
    bool isNull() const { return kind() == Kind::Nothing; }
    // An array reply, built (ObjectArray) or not (Array).
    bool isArray() const { return kind() == Kind::ObjectArray || kind() == Kind::Array; }

    // Each accessor gives an empty value when the result is of another kind.
    std::shared_ptr<WJObject> object() const;
    QList<std::shared_ptr<WJObject>> objects() const;
    QJsonObject dictionary() const;
    QJsonArray array() const;
    // The dictionary's value for `key` (Undefined for another kind); a list
    // reply answers without decoding its list unless `key` is the list's.
    QJsonValue value(const QString &key) const;
    // Whether the dictionary has `key` with a value other than null; a list
    // reply answers without decoding its list.
    bool hasValue(const QString &key) const;
    // The list reply this dictionary came as, or nullptr.
    const WJListReply *listReply() const;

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
    static constexpr size_t kListReplyIndex = 5;
    std::variant<std::monostate, std::shared_ptr<WJObject>, QList<std::shared_ptr<WJObject>>, QJsonObject,
                 QJsonArray, std::shared_ptr<const WJListReply>>
        m_value;
};
