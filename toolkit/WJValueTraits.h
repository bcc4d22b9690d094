#pragma once

#include "toolkit/WJJsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

class WJObject;
class WJClass;

// How one property type takes part in the JSON mapping and in `description`.
//
// Each specialisation answers:
//   typeCode()              the code `propertyTypes` reports;
//   initial()               the value of a property that nothing has set;
//   fromJson(m, v)          store the plain JSON value v, false when the type cannot hold it
//                           (v is a QJsonValue; an overload or template taking a
//                           QJsonValueConstRef lets the mapping read the element in place);
//   fromObject(m, o)        store a nested model object (handed over as an rvalue), false when it cannot;
//   fromObjectList(m, l)    store an array of nested model objects (moved out of l), false when it cannot;
//   elementClass            the class nested JSON is built into for this property (or nullptr);
//   toText(m)               the printed form used by `description`.
// The primary template serves types that the mapping never fills (call records
// and the like): they can be declared as properties and are printed as "<object>".
template <class T>
struct WJValueTraits
{
    static QString typeCode() { return QStringLiteral("@"); }
    static T initial() { return T{}; }
    static bool fromJson(T &, const QJsonValue &) { return false; }
    static bool fromObject(T &, const std::shared_ptr<WJObject> &) { return false; }
    static bool fromObjectList(T &, QList<std::shared_ptr<WJObject>> &) { return false; }
    static constexpr const WJClass &(*elementClass)() = nullptr;
    static QString toText(const T &) { return QStringLiteral("<object>"); }
};

// Shared defaults of the plain-value specialisations below.
template <class T>
struct WJPlainValueTraits
{
    static T initial() { return T{}; }
    static bool fromObject(T &, const std::shared_ptr<WJObject> &) { return false; }
    static bool fromObjectList(T &, QList<std::shared_ptr<WJObject>> &) { return false; }
    static constexpr const WJClass &(*elementClass)() = nullptr;
};

namespace wj_detail {
// Printed form of a text in `description`: bare when it is a plain word,
// quoted with escapes otherwise, "<null>" when there is none.
QString quotedText(const QString &text);
// Printed form of a raw JSON value.
QString jsonText(const QJsonValue &value);
// The number a text starts with (see WJJsonText::leadingNumber).
double leadingNumber(const QString &text);

// A number read from JSON or numeric text, as the numeric properties take it.
// V is a QJsonValue or a QJsonValueConstRef (an element read in place).
template <class V>
bool jsonNumber(const V &value, double &number)
{
    switch (value.type()) {
    case QJsonValue::Double:
        number = value.toDouble();
        return true;
    case QJsonValue::Bool:
        number = value.toBool() ? 1 : 0;
        return true;
    case QJsonValue::String:
        number = leadingNumber(value.toString());
        return true;
    default:
        return false;
    }
}
} // namespace wj_detail

// Text: JSON text as it stands; numbers and flags become their text (see WJJsonText::text).
template <>
struct WJValueTraits<QString> : WJPlainValueTraits<QString>
{
    static QString typeCode() { return QStringLiteral("QString"); }
    template <class V>
    static bool fromJson(QString &m, const V &v)
    {
        // As WJJsonText::text, read in place.
        switch (v.type()) {
        case QJsonValue::String:
            m = v.toString();
            return true;
        case QJsonValue::Double:
            m = WJJsonText::numberText(v.toDouble());
            return true;
        case QJsonValue::Bool:
            m = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            return true;
        default:
            return false;
        }
    }
    static QString toText(const QString &m) { return wj_detail::quotedText(m); }
};

// Numbers: JSON numbers, flags (1/0) and numeric text (its leading number, 0 without one).
// Integer properties truncate towards zero and clamp to their range.
template <class N>
struct WJNumberTraits : WJPlainValueTraits<N>
{
    template <class V>
    static bool fromJson(N &m, const V &v)
    {
        double number = 0;
        if (!wj_detail::jsonNumber(v, number))
            return false;
        if constexpr (std::is_integral_v<N>) {
            if (std::isnan(number))
                number = 0;
            const double low = static_cast<double>(std::numeric_limits<N>::min());
            const double high = static_cast<double>(std::numeric_limits<N>::max());
            m = number <= low ? std::numeric_limits<N>::min()
                : number >= high ? std::numeric_limits<N>::max()
                                 : static_cast<N>(number);
        } else {
            m = static_cast<N>(number);
        }
        return true;
    }
    static QString toText(const N &m) { return WJJsonText::numberText(static_cast<double>(m)); }
};

template <>
struct WJValueTraits<int> : WJNumberTraits<int>
{
    static QString typeCode() { return QStringLiteral("i"); }
};
template <>
struct WJValueTraits<qint64> : WJNumberTraits<qint64>
{
    static QString typeCode() { return QStringLiteral("q"); }
};
template <>
struct WJValueTraits<double> : WJNumberTraits<double>
{
    static QString typeCode() { return QStringLiteral("d"); }
};
template <>
struct WJValueTraits<float> : WJNumberTraits<float>
{
    static QString typeCode() { return QStringLiteral("f"); }
};

// Flags: JSON flags, numbers (non-zero is true) and text (see WJJsonText::flag).
template <>
struct WJValueTraits<bool> : WJPlainValueTraits<bool>
{
    static QString typeCode() { return QStringLiteral("c"); }
    template <class V>
    static bool fromJson(bool &m, const V &v)
    {
        switch (v.type()) {
        case QJsonValue::Bool:
            m = v.toBool();
            return true;
        case QJsonValue::Double:
            m = v.toDouble() != 0;
            return true;
        case QJsonValue::String:
            m = WJJsonText::flag(v.toString());
            return true;
        default:
            return false;
        }
    }
    static QString toText(const bool &m) { return m ? QStringLiteral("1") : QStringLiteral("0"); }
};

// Raw JSON: any value as it stands, so text and numbers stay apart. A property
// that nothing has set holds QJsonValue::Undefined (nulls never reach a property).
template <>
struct WJValueTraits<QJsonValue> : WJPlainValueTraits<QJsonValue>
{
    static QString typeCode() { return QStringLiteral("@"); }
    static QJsonValue initial() { return QJsonValue(QJsonValue::Undefined); }
    // An element read in place becomes one QJsonValue, moved into the
    // property (no second copy, whose reference counting costs time).
    template <class V>
    static bool fromJson(QJsonValue &m, const V &v)
    {
        m = QJsonValue(v);
        return true;
    }
    static QString toText(const QJsonValue &m) { return wj_detail::jsonText(m); }
};

// Raw JSON through QVariant (QJsonValue::toVariant): text stays QString, integral
// numbers become qlonglong, other numbers double.
template <>
struct WJValueTraits<QVariant> : WJPlainValueTraits<QVariant>
{
    static QString typeCode() { return QStringLiteral("@"); }
    static bool fromJson(QVariant &m, const QJsonValue &v)
    {
        m = v.toVariant();
        return true;
    }
    static QString toText(const QVariant &m) { return wj_detail::jsonText(QJsonValue::fromVariant(m)); }
};

// A nested dictionary kept as it is (the key names no model class).
template <>
struct WJValueTraits<QJsonObject> : WJPlainValueTraits<QJsonObject>
{
    static QString typeCode() { return QStringLiteral("QJsonObject"); }
    static bool fromJson(QJsonObject &m, const QJsonValue &v)
    {
        if (!v.isObject())
            return false;
        m = v.toObject();
        return true;
    }
    static QString toText(const QJsonObject &m) { return wj_detail::jsonText(m); }
};

// An array kept as it is: empty arrays, arrays of plain values, arrays of dictionaries.
template <>
struct WJValueTraits<QJsonArray> : WJPlainValueTraits<QJsonArray>
{
    static QString typeCode() { return QStringLiteral("QJsonArray"); }
    static bool fromJson(QJsonArray &m, const QJsonValue &v)
    {
        if (!v.isArray())
            return false;
        m = v.toArray();
        return true;
    }
    static QString toText(const QJsonArray &m) { return wj_detail::jsonText(m); }
};

// An array of texts; numbers and flags among its elements become their text,
// other elements (null, arrays, dictionaries) are left out.
template <>
struct WJValueTraits<QStringList> : WJPlainValueTraits<QStringList>
{
    static QString typeCode() { return QStringLiteral("QStringList"); }
    static bool fromJson(QStringList &m, const QJsonValue &v)
    {
        if (!v.isArray())
            return false;
        const QJsonArray array = v.toArray();
        QStringList list;
        list.reserve(array.size());
        for (const QJsonValue &element : array) {
            const QString text = WJJsonText::text(element);
            if (!text.isNull())
                list.append(text);
        }
        m = list;
        return true;
    }
    static QString toText(const QStringList &m) { return wj_detail::jsonText(QJsonArray::fromStringList(m)); }
};

namespace wj_detail {
// Short printed form of a nested model object: its class and identifier. The
// nested object's own description is never called, so cycles cannot recurse.
QString objectText(const WJObject *object);
// The run-time class of `object` (WJObject is incomplete here).
const WJClass &classOf(const WJObject &object);

// `object` as a T, or null when it is not one. An object of exactly class T
// (what the mapping builds unless classForKey says otherwise) is converted
// without a dynamic cast.
template <class T>
std::shared_ptr<T> objectAs(std::shared_ptr<WJObject> &&object)
{
    if (object && &classOf(*object) == &T::staticClass())
        return std::static_pointer_cast<T>(std::move(object));
    return std::dynamic_pointer_cast<T>(object);
}
} // namespace wj_detail

// A nested model object of class T (derived from WJObject).
template <class T>
struct WJValueTraits<std::shared_ptr<T>>
{
    static QString typeCode() { return QString::fromLatin1(T::wjClassName()); }
    static std::shared_ptr<T> initial() { return {}; }
    static bool fromJson(std::shared_ptr<T> &, const QJsonValue &) { return false; }
    static bool fromObject(std::shared_ptr<T> &m, std::shared_ptr<WJObject> &&o)
    {
        // Takes `o` over when it is a T; else leaves it as it was.
        auto typed = wj_detail::objectAs<T>(std::move(o));
        if (!typed)
            return false;
        m = std::move(typed);
        return true;
    }
    static bool fromObjectList(std::shared_ptr<T> &, QList<std::shared_ptr<WJObject>> &) { return false; }
    static const WJClass &elementClassOf();
    static constexpr const WJClass &(*elementClass)() = &elementClassOf;
    static QString toText(const std::shared_ptr<T> &m) { return wj_detail::objectText(m.get()); }
};

// An array of nested model objects of class T. Elements of another class are left out.
template <class T>
struct WJValueTraits<QList<std::shared_ptr<T>>>
{
    using List = QList<std::shared_ptr<T>>;
    static QString typeCode() { return QStringLiteral("QList"); }
    static List initial() { return {}; }
    static bool fromJson(List &, const QJsonValue &) { return false; }
    static bool fromObject(List &, const std::shared_ptr<WJObject> &) { return false; }
    static bool fromObjectList(List &m, QList<std::shared_ptr<WJObject>> &objects)
    {
        List list;
        list.reserve(objects.size());
        for (auto &object : objects) {
            if (auto typed = wj_detail::objectAs<T>(std::move(object)))
                list.append(std::move(typed));
        }
        m = std::move(list);
        return true;
    }
    // The same from the JSON array, each dictionary built into `cls` (WJClass.h).
    static bool fromObjectArray(List &m, const WJClass &cls, const QJsonArray &array);
    static constexpr const WJClass &(*elementClass)() = &WJValueTraits<std::shared_ptr<T>>::elementClassOf;
    static QString toText(const List &m)
    {
        QStringList parts;
        for (const auto &object : m)
            parts.append(wj_detail::objectText(object.get()));
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
};
