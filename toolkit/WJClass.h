#pragma once

#include "toolkit/WJValueTraits.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <type_traits>

class WJObject;
class WJClass;

// One declared property of a model class: its name (the service's JSON key,
// letter for letter) and how the mapping reads and writes it.
struct WJProperty
{
    QString name;
    QString typeCode;
    // Never printed by `description` (tokens, passwords, password hashes).
    bool secret = false;
    // Plain JSON value setting; false when the property's type cannot hold the value.
    bool (*setJson)(WJObject &object, const QJsonValue &value) = nullptr;
    // Nested model object / array of nested model objects; false when the type cannot hold it.
    bool (*setObject)(WJObject &object, const std::shared_ptr<WJObject> &value) = nullptr;
    bool (*setObjectList)(WJObject &object, const QList<std::shared_ptr<WJObject>> &value) = nullptr;
    // The class nested JSON under this key is built into, or nullptr (kept as JSON).
    const WJClass &(*elementClass)() = nullptr;
    // Printed form of the current value.
    QString (*describe)(const WJObject &object) = nullptr;
};

namespace wj_detail {
template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*>
{
    using Owner = C;
    using Type = T;
};
} // namespace wj_detail

// The list a class's property declarations fill, in declaration order.
class WJPropertyTable
{
public:
    template <auto Member>
    void add(const char *name, bool secret)
    {
        using Owner = typename wj_detail::MemberPointer<decltype(Member)>::Owner;
        using Type = typename wj_detail::MemberPointer<decltype(Member)>::Type;
        using Traits = WJValueTraits<Type>;
        WJProperty property;
        property.name = QString::fromLatin1(name);
        property.typeCode = Traits::typeCode();
        property.secret = secret;
        property.setJson = [](WJObject &o, const QJsonValue &v) {
            return Traits::fromJson(static_cast<Owner &>(o).*Member, v);
        };
        property.setObject = [](WJObject &o, const std::shared_ptr<WJObject> &v) {
            return Traits::fromObject(static_cast<Owner &>(o).*Member, v);
        };
        property.setObjectList = [](WJObject &o, const QList<std::shared_ptr<WJObject>> &v) {
            return Traits::fromObjectList(static_cast<Owner &>(o).*Member, v);
        };
        property.elementClass = Traits::elementClass;
        property.describe = [](const WJObject &o) {
            return Traits::toText(static_cast<const Owner &>(o).*Member);
        };
        m_properties.append(std::move(property));
    }

    QList<WJProperty> takeProperties() { return std::move(m_properties); }

private:
    QList<WJProperty> m_properties;
};

// Run-time description of a model class: its name, base class, factory and
// own property table. One per class, reached through WJClass::of<T>(); the
// property table is built on first use.
class WJClass
{
public:
    using Factory = std::shared_ptr<WJObject> (*)();
    using Describer = void (*)(WJPropertyTable &);

    WJClass(const char *name, const WJClass *superclass, Factory factory, Describer describer);
    WJClass(const WJClass &) = delete;
    WJClass &operator=(const WJClass &) = delete;

    QString name() const { return m_name; }
    const WJClass *superclass() const { return m_superclass; }
    // A new default-constructed object of this class (nullptr for an abstract class).
    std::shared_ptr<WJObject> create() const;
    // A new object of this class filled from `dictionary` (nullptr for an abstract class).
    std::shared_ptr<WJObject> createWithDictionary(const QJsonObject &dictionary) const;
    // One new filled object for each dictionary of `array`, in order; elements
    // that are not dictionaries are left out.
    QList<std::shared_ptr<WJObject>> createList(const QJsonArray &array) const;
    // Whether this class is `other` or derives from it.
    bool inherits(const WJClass &other) const;

    // The properties this class itself declares, in declaration order.
    const QList<WJProperty> &properties() const;
    // The property named `name` of this class or of its nearest base class that has one.
    const WJProperty *findProperty(const QString &name) const;

    template <class T>
    static const WJClass &of();

private:
    void build() const;

    QString m_name;
    const WJClass *m_superclass;
    Factory m_factory;
    Describer m_describer;
    mutable std::once_flag m_built;
    mutable QList<WJProperty> m_properties;
    mutable QHash<QString, qsizetype> m_index;
};

template <class T>
const WJClass &WJClass::of()
{
    static const WJClass cls(T::wjClassName(), []() -> const WJClass * {
        if constexpr (std::is_void_v<typename T::WJSuper>)
            return nullptr;
        else
            return &WJClass::of<typename T::WJSuper>();
    }(),
                             []() -> std::shared_ptr<WJObject> {
                                 if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
                                     return nullptr;
                                 else
                                     return std::make_shared<T>();
                             },
                             &T::wjDescribeProperties);
    return cls;
}

template <class T>
const WJClass &WJValueTraits<std::shared_ptr<T>>::elementClassOf()
{
    return WJClass::of<T>();
}
