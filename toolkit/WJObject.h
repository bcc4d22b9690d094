#pragma once

#include "toolkit/WJClass.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// Compile-time numbering of the property declarations inside one class: each
// WJ_PROPERTY declares an overload wjCount(Rank<n>) and the highest declared n
// is the number of properties so far. See toolkit/README.md.
namespace wj_detail {
inline constexpr int kMaxProperties = 128;
template <int N>
struct Rank : Rank<N - 1>
{
};
template <>
struct Rank<0>
{
};
template <int N>
struct Index
{
    static constexpr int value = N;
};
} // namespace wj_detail

#define WJ_DETAIL_CLASS_INFO(Class, Base)                                                                       \
public:                                                                                                        \
    using WJSelf = Class;                                                                                      \
    using WJSuper = Base;                                                                                      \
    static const char *wjClassName() { return #Class; }                                                       \
    static const WJClass &staticClass() { return WJClass::of<Class>(); }                                      \
    static void wjDescribeProperties(WJPropertyTable &table)                                                  \
    {                                                                                                          \
        constexpr int count = decltype(wjCount(::wj_detail::Rank<::wj_detail::kMaxProperties>{}))::value;     \
        wjRegisterAll(table, std::make_integer_sequence<int, count>{});                                        \
    }                                                                                                          \
                                                                                                               \
private:                                                                                                       \
    static ::wj_detail::Index<0> wjCount(::wj_detail::Rank<0>);                                               \
    static void wjRegister(WJPropertyTable &, ::wj_detail::Index<0>) {}                                        \
    template <int... I>                                                                                        \
    static void wjRegisterAll(WJPropertyTable &table, std::integer_sequence<int, I...>)                        \
    {                                                                                                          \
        (wjRegister(table, ::wj_detail::Index<I + 1>{}), ...);                                                 \
        (void)table;                                                                                           \
    }

// First line of every class derived from WJObject: WJ_OBJECT(MYRNode, WJObject).
// Leaves the class in a private section, like Q_OBJECT.
#define WJ_OBJECT(Class, Base)                                                                                  \
    WJ_DETAIL_CLASS_INFO(Class, Base)                                                                          \
                                                                                                               \
public:                                                                                                        \
    const WJClass &wjClass() const override { return staticClass(); }                                          \
                                                                                                               \
private:

#define WJ_DETAIL_PROPERTY(Type, name, setter, secret)                                                          \
public:                                                                                                        \
    const Type &name() const { return m_##name; }                                                              \
    void setter(const Type &value) { m_##name = value; }                                                       \
                                                                                                               \
private:                                                                                                       \
    Type m_##name = WJValueTraits<Type>::initial();                                                            \
    static constexpr int wjIndex_##name =                                                                      \
        decltype(wjCount(::wj_detail::Rank<::wj_detail::kMaxProperties>{}))::value + 1;                        \
    static_assert(wjIndex_##name < ::wj_detail::kMaxProperties, "too many properties in one class");           \
    static ::wj_detail::Index<wjIndex_##name> wjCount(::wj_detail::Rank<wjIndex_##name>);                      \
    static void wjRegister(WJPropertyTable &table, ::wj_detail::Index<wjIndex_##name>)                         \
    {                                                                                                          \
        table.add<&WJSelf::m_##name>(#name, secret);                                                           \
    }                                                                                                          \
                                                                                                               \
public:

// A property named exactly as the service's JSON key, with its getter and setter:
// WJ_PROPERTY(QString, coverart_image, setCoverart_image). Leaves the class in a public section.
#define WJ_PROPERTY(Type, name, setter) WJ_DETAIL_PROPERTY(Type, name, setter, false)
// The same for a token, password or password hash: `description` prints "<redacted>" for it.
#define WJ_SECRET_PROPERTY(Type, name, setter) WJ_DETAIL_PROPERTY(Type, name, setter, true)

// Root of the client's data objects: model classes, call records, the user
// session. Fills itself from a decoded JSON dictionary by its classes' property
// tables (see toolkit/README.md). Model objects are shared through std::shared_ptr.
class WJObject
{
    WJ_DETAIL_CLASS_INFO(WJObject, void)

public:
    WJObject();
    virtual ~WJObject();

    // The run-time class of this object.
    virtual const WJClass &wjClass() const { return staticClass(); }
    QString className() const { return wjClass().name(); }

    // A new T filled from `dictionary`: T's constructor sets its defaults, then the mapping runs.
    template <class T>
    static std::shared_ptr<T> fromDictionary(const QJsonObject &dictionary)
    {
        auto object = std::make_shared<T>();
        object->initWithDictionary(dictionary);
        return object;
    }

    // Fills this object from a decoded JSON dictionary: "id" becomes the text
    // `identifier` (else "description" becomes `desc`), nested dictionaries and
    // arrays of dictionaries become objects of the class `classForKey` names,
    // nulls are dropped, keys the class reads itself (readsKeyItself) go to
    // setValueForOwnKey, every other key is set on the property of that name.
    // Classes that add a step of their own override it and call the base.
    virtual void initWithDictionary(const QJsonObject &dictionary);

    // The class nested JSON under `key` is built into; nullptr keeps it as JSON.
    // By default the class of the model-object property named `key`.
    virtual const WJClass *classForKey(const QString &key) const;

    // Sets `value` on the property named `key` (of this class or a base class),
    // converted to the property's type; an unknown key goes to setValueForUndefinedKey.
    void setValue(const QJsonValue &value, const QString &key);
    // Called for a key without a property: does nothing.
    virtual void setValueForUndefinedKey(const QJsonValue &value, const QString &key);

    // Whether the class reads `key` itself (in setValueForOwnKey, or in its own
    // initWithDictionary), so that the generic mapping does not set it. Asked
    // for a key the class's key table does not hold yet (the answer is kept
    // there for the class's later dictionaries), so it must depend on the key
    // alone. By default no key.
    virtual bool readsKeyItself(QStringView key) const;
    // Called in the mapping's pass with the value of each key the class reads
    // itself (null values too). Does nothing by default.
    virtual void setValueForOwnKey(const QJsonValue &value, const QString &key);

    // Names of the properties the object's own class declares (not its base classes').
    QStringList allProperties() const;
    // Each of those names with its type code ("QString", "i", "d", "c", "@", a class name...).
    QMap<QString, QString> propertyTypes() const;
    // "[ClassName] {...}" with the values of allProperties; secret properties print "<redacted>".
    virtual QString description() const;
    // Every property of the object's class and its base classes with its
    // value, and under each the model objects it holds, printed the same way
    // (depth first): two objects filled alike print the same tree.
    QString treeDescription() const;

    WJ_PROPERTY(QString, identifier, setIdentifier)
    WJ_PROPERTY(QString, desc, setDesc)

private:
    // `array` is the value when it is an array (read once by the caller).
    void setNestedValue(const QString &key, const WJProperty *property, QJsonValueConstRef value,
                        const QJsonArray &array);
};
