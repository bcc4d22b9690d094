#pragma once

#include "toolkit/WJJsonReader.h"
#include "toolkit/WJKeyTable.h"
#include "toolkit/WJValueTraits.h"

#include <QStringView>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <atomic>
#include <cstring>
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
    // The same for a value read in place from its dictionary (no QJsonValue made
    // for the types whose traits read a QJsonValueConstRef).
    bool (*setJsonElement)(WJObject &object, QJsonValueConstRef value) = nullptr;
    // Nested model object / array of nested model objects; false when the type cannot hold it.
    // The object is handed over, so that storing it takes no new reference.
    bool (*setObject)(WJObject &object, std::shared_ptr<WJObject> &&value) = nullptr;
    // Plain value read from a reply's bytes (WJJsonReader); a text is moved
    // into a text property.
    bool (*setRead)(WJObject &object, WJReadValue &&value) = nullptr;
    // Stores a list of objects built from a reply's bytes (moved out of `objects`).
    bool (*setObjectList)(WJObject &object, QList<std::shared_ptr<WJObject>> &objects) = nullptr;
    // Builds each dictionary of `array` into `cls` and stores the list.
    bool (*setObjectArray)(WJObject &object, const WJClass &cls, const QJsonArray &array) = nullptr;
    // The class nested JSON under this key is built into, or nullptr (kept as JSON).
    const WJClass &(*elementClass)() = nullptr;
    // Printed form of the current value.
    QString (*describe)(const WJObject &object) = nullptr;
    // The model objects the value holds (a nested object, a list of them), else none.
    QList<const WJObject *> (*nestedObjects)(const WJObject &object) = nullptr;
};

namespace wj_detail {
template <class Traits, class Type>
bool setObjectArray(Type &member, const WJClass &cls, const QJsonArray &array);

template <class Type>
QList<const WJObject *> nestedObjects(const Type &)
{
    return {};
}
template <class T>
QList<const WJObject *> nestedObjects(const std::shared_ptr<T> &member)
{
    if (!member)
        return {};
    return {member.get()};
}
template <class T>
QList<const WJObject *> nestedObjects(const QList<std::shared_ptr<T>> &member)
{
    QList<const WJObject *> objects;
    for (const auto &object : member) {
        if (object)
            objects.append(object.get());
    }
    return objects;
}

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
        property.setJsonElement = [](WJObject &o, QJsonValueConstRef v) {
            return Traits::fromJson(static_cast<Owner &>(o).*Member, v);
        };
        property.setObject = [](WJObject &o, std::shared_ptr<WJObject> &&v) {
            return Traits::fromObject(static_cast<Owner &>(o).*Member, std::move(v));
        };
        property.setRead = [](WJObject &o, WJReadValue &&v) {
            Type &member = static_cast<Owner &>(o).*Member;
            if constexpr (std::is_same_v<Type, QString>) {
                if (v.type() == QJsonValue::String) {
                    member = v.takeString();
                    return true;
                }
            }
            return Traits::fromJson(member, v);
        };
        property.setObjectList = [](WJObject &o, QList<std::shared_ptr<WJObject>> &objects) {
            return Traits::fromObjectList(static_cast<Owner &>(o).*Member, objects);
        };
        property.setObjectArray = [](WJObject &o, const WJClass &cls, const QJsonArray &array) {
            return wj_detail::setObjectArray<Traits>(static_cast<Owner &>(o).*Member, cls, array);
        };
        property.elementClass = Traits::elementClass;
        property.describe = [](const WJObject &o) {
            return Traits::toText(static_cast<const Owner &>(o).*Member);
        };
        property.nestedObjects = [](const WJObject &o) {
            return wj_detail::nestedObjects(static_cast<const Owner &>(o).*Member);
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

    WJClass(const char *name, const WJClass *superclass, Factory factory, Describer describer,
            bool ownClassForKey, bool mapsItself);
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
    // Whether this class or a base class other than WJObject declares its own
    // classForKey (when none does, the class nested JSON is built into is the
    // element class of the key's property, known without the virtual call).
    bool ownClassForKey() const { return m_ownClassForKey; }
    // Whether this class or a base class other than WJObject overrides
    // initWithDictionary or setValueForUndefinedKey: its objects are filled
    // from a decoded dictionary, never straight from a reply's bytes.
    bool mapsItself() const { return m_mapsItself; }

    // The properties this class itself declares, in declaration order.
    const QList<WJProperty> &properties() const;
    // The property named `name` of this class or of its nearest base class that has one.
    const WJProperty *findProperty(QStringView name) const
    {
        if (!m_ready.load(std::memory_order_acquire))
            build();
        const size_t hash = keyHash(name);
        const KeySlot *table = m_keys.constData();
        for (size_t i = hash & m_keyMask;; i = (i + 1) & m_keyMask) {
            const KeySlot &slot = table[i];
            if (!slot.property)
                return nullptr;
            if (slot.hash == hash && slot.property->name.size() == name.size()
                && std::memcmp(slot.property->name.constData(), name.data(), size_t(name.size()) * sizeof(QChar)) == 0)
                return slot.property;
        }
    }

    // The keys met so far in dictionaries mapped into this class (see WJKeyTable).
    WJKeyTable &keyTable() const { return m_keyTable; }
    // The same for dictionaries read from a reply's bytes (see WJByteKeyTable).
    WJByteKeyTable &byteKeyTable() const { return m_byteKeyTable; }

    template <class T>
    static const WJClass &of();

private:
    // Open-addressing table of every property a key can reach (own first, then
    // the bases'), by a hash of the name computed once when the table is built:
    // a look-up hashes the key once and compares one or two names.
    struct KeySlot
    {
        size_t hash = 0;
        const WJProperty *property = nullptr;
    };

    // FNV-1a over the UTF-16 units of a key: cheap for the short keys of the
    // service's JSON, and the same for a QString and a view on it.
    static size_t keyHash(QStringView key)
    {
        size_t hash = 14695981039346656037ULL;
        const char16_t *units = key.utf16();
        for (qsizetype i = 0, n = key.size(); i < n; ++i) {
            hash ^= units[i];
            hash *= 1099511628211ULL;
        }
        return hash;
    }

    void build() const;
    void insertKey(const WJProperty *property) const;

    QString m_name;
    const WJClass *m_superclass;
    Factory m_factory;
    Describer m_describer;
    bool m_ownClassForKey;
    bool m_mapsItself;
    mutable std::once_flag m_built;
    mutable std::atomic<bool> m_ready{false};
    mutable QList<WJProperty> m_properties;
    mutable QList<KeySlot> m_keys;
    mutable size_t m_keyMask = 0;
    mutable WJKeyTable m_keyTable;
    mutable WJByteKeyTable m_byteKeyTable;
};

namespace wj_detail {
// Whether T's classForKey is another than Root's (WJObject's): the member
// pointer's class is the class that declared the function last. One that
// cannot be named here (not public) counts as another.
template <class T, class Root>
constexpr bool ownClassForKey()
{
    if constexpr (requires { &T::classForKey; })
        return !std::is_same_v<decltype(&T::classForKey), decltype(&Root::classForKey)>;
    else
        return true;
}

// Whether T fills itself (see WJClass::mapsItself), told the same way.
template <class T, class Root>
constexpr bool mapsItself()
{
    if constexpr (requires { &T::initWithDictionary; } && requires { &T::setValueForUndefinedKey; })
        return !std::is_same_v<decltype(&T::initWithDictionary), decltype(&Root::initWithDictionary)>
            || !std::is_same_v<decltype(&T::setValueForUndefinedKey), decltype(&Root::setValueForUndefinedKey)>;
    else
        return true;
}
} // namespace wj_detail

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
                             &T::wjDescribeProperties, wj_detail::ownClassForKey<T, WJObject>(),
                             wj_detail::mapsItself<T, WJObject>());
    return cls;
}

namespace wj_detail {
// A list of model objects is built in place; any other type gets the objects
// built all the same and says whether it takes them.
template <class Traits, class Type>
bool setObjectArray(Type &member, const WJClass &cls, const QJsonArray &array)
{
    if constexpr (requires { Traits::fromObjectArray(member, cls, array); }) {
        return Traits::fromObjectArray(member, cls, array);
    } else {
        QList<std::shared_ptr<WJObject>> objects = cls.createList(array);
        return Traits::fromObjectList(member, objects);
    }
}
} // namespace wj_detail

template <class T>
bool WJValueTraits<QList<std::shared_ptr<T>>>::fromObjectArray(List &m, const WJClass &cls, const QJsonArray &array)
{
    List list;
    list.reserve(array.size());
    for (auto it = array.constBegin(), end = array.constEnd(); it != end; ++it) {
        // Each element is mapped in a scope of its own, so its temporaries go
        // before the next element is built. Elements that are not
        // dictionaries, or not built into a T, are left out.
        const QJsonValueConstRef element = *it;
        if (element.type() != QJsonValue::Object)
            continue;
        if (auto typed = wj_detail::objectAs<T>(cls.createWithDictionary(element.toObject())))
            list.append(std::move(typed));
    }
    m = std::move(list);
    return true;
}

template <class T>
const WJClass &WJValueTraits<std::shared_ptr<T>>::elementClassOf()
{
    return WJClass::of<T>();
}
