#include "WJObject.h"

#include "toolkit/WJJsonText.h"

#include <QJsonArray>
#include <QtDebug>

namespace {
const QString kDescriptionKey = QStringLiteral("description");

// Names of the base object interface that a printed description never lists.
bool isObjectInterfaceName(const QString &name)
{
    return name == u"hash" || name == u"superclass" || name == u"description" || name == u"debugDescription";
}
} // namespace

WJObject::WJObject() = default;
WJObject::~WJObject() = default;

namespace {
// Whether a value is built into model objects (a dictionary, or an array whose
// first element is a dictionary) rather than set as a plain value. An array
// is handed back in `array`, so that it is taken out of the value once (each
// QJsonArray made from a value costs reference counting).
bool isNested(QJsonValue::Type type, QJsonValueConstRef value, QJsonArray &array)
{
    if (type == QJsonValue::Object)
        return true;
    if (type != QJsonValue::Array)
        return false;
    array = value.toArray();
    return !array.isEmpty() && array.constBegin()->type() == QJsonValue::Object;
}
} // namespace

void WJObject::initWithDictionary(const QJsonObject &dictionary)
{
    // One pass over the dictionary, each value read in place and each key
    // matched against the class's key table (no QString made per key).
    // "description" fills desc only when the dictionary has no "id", which
    // may come after it: it is held until the end of the pass and then either
    // fills desc or is offered like any other key.
    const WJClass &cls = wjClass();
    const auto end = dictionary.constEnd();
    auto description = end;
    bool hasId = false;
    // A "desc" key sorts before "description" and wins over it, as it did
    // when desc was filled before the pass.
    static const WJProperty *const descProperty = WJObject::staticClass().findProperty(u"desc");
    bool descSetByKey = false;

    WJKeyTable::Walk keys(*this, cls, cls.keyTable(), dictionary);
    QJsonArray array;
    for (auto it = dictionary.constBegin(); it != end; ++it) {
        const WJKeyEntry &entry = keys.next(it);
        if (entry.kind == WJKeyEntry::ReadByClass) {
            setValueForOwnKey(QJsonValue(*it), entry.name);
            continue;
        }
        const QJsonValueConstRef value = *it;
        const QJsonValue::Type type = value.type();

        if (entry.kind == WJKeyEntry::Id) {
            hasId = true;
            // Through the integer value for integral numbers; text as it stands;
            // null, arrays and dictionaries leave the identifier unset.
            setIdentifier(WJJsonText::text(value));
        } else if (entry.kind == WJKeyEntry::Description) {
            description = it;
        }

        if (isNested(type, value, array)) {
            setNestedValue(entry.name, entry.property, value, array);
            continue;
        }
        if (type == QJsonValue::Null || type == QJsonValue::Undefined)
            continue;
        // The key that filled identifier is not offered again; "description" waits.
        if (entry.kind != WJKeyEntry::Plain)
            continue;
        if (const WJProperty *property = entry.property) {
            if (property->setJsonElement(*this, value) && property == descProperty)
                descSetByKey = true;
        } else {
            setValueForUndefinedKey(value, entry.name);
        }
    }

    if (description == end)
        return;
    const QJsonValueConstRef value = *description;
    const QJsonValue::Type type = value.type();
    if (!hasId) {
        if (!descSetByKey)
            setDesc(WJJsonText::text(value));
    }
    else if (type != QJsonValue::Null && type != QJsonValue::Undefined && !isNested(type, value, array))
        setValue(value, kDescriptionKey);
}

void WJObject::setNestedValue(const QString &key, const WJProperty *property, QJsonValueConstRef value,
                              const QJsonArray &array)
{
    bool set = false;
    if (property) {
        // Without an override of classForKey, its answer is the element class
        // of `property` (the property of `key`): read without looking it up again.
        const WJClass *cls = wjClass().ownClassForKey()
            ? classForKey(key)
            : property->elementClass ? &property->elementClass() : nullptr;
        if (!cls) {
            set = property->setJsonElement(*this, value);
        } else if (value.type() == QJsonValue::Object) {
            if (auto object = cls->createWithDictionary(value.toObject()))
                set = property->setObject(*this, std::move(object));
        } else {
            // Elements that are not dictionaries are left out.
            set = property->setObjectArray(*this, *cls, array);
        }
    }
    if (!set) {
        qWarning().noquote() << QStringLiteral("WARNING: Object (%1) does not have a setter for key (%2)")
                                    .arg(className(), key);
    }
}

const WJClass *WJObject::classForKey(const QString &key) const
{
    const WJProperty *property = wjClass().findProperty(key);
    return property && property->elementClass ? &property->elementClass() : nullptr;
}

void WJObject::setValue(const QJsonValue &value, const QString &key)
{
    const WJProperty *property = wjClass().findProperty(key);
    if (!property) {
        setValueForUndefinedKey(value, key);
        return;
    }
    // A value the property's type cannot hold (an array for a text) is skipped.
    property->setJson(*this, value);
}

void WJObject::setValueForUndefinedKey(const QJsonValue &, const QString &) {}

bool WJObject::readsKeyItself(QStringView) const
{
    return false;
}

void WJObject::setValueForOwnKey(const QJsonValue &, const QString &) {}

QStringList WJObject::allProperties() const
{
    QStringList names;
    for (const WJProperty &property : wjClass().properties())
        names.append(property.name);
    return names;
}

QMap<QString, QString> WJObject::propertyTypes() const
{
    QMap<QString, QString> types;
    for (const WJProperty &property : wjClass().properties())
        types.insert(property.name, property.typeCode);
    return types;
}

QString WJObject::description() const
{
    // Sorted by name, as a printed dictionary is.
    QMap<QString, QString> values;
    for (const WJProperty &property : wjClass().properties()) {
        if (isObjectInterfaceName(property.name))
            continue;
        values.insert(property.name,
                      property.secret ? QStringLiteral("<redacted>") : property.describe(*this));
    }
    QString printed = QStringLiteral("{\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        printed += QStringLiteral("    %1 = %2;\n").arg(it.key(), it.value());
    printed += u'}';
    return QStringLiteral("[%1] %2").arg(className(), printed);
}

QString WJObject::treeDescription() const
{
    // Every property of the class and its bases, a nested object on the lines
    // after its property's, indented; secrets print "<redacted>".
    QString printed = QStringLiteral("[%1]").arg(className());
    for (const WJClass *cls = &wjClass(); cls; cls = cls->superclass()) {
        for (const WJProperty &property : cls->properties()) {
            printed += QStringLiteral("\n  %1 = %2").arg(property.name,
                                                       property.secret ? QStringLiteral("<redacted>")
                                                                       : property.describe(*this));
            for (const WJObject *nested : property.nestedObjects(*this))
                printed += QStringLiteral("\n  ") + nested->treeDescription().replace(u'\n', QStringLiteral("\n  "));
        }
    }
    return printed;
}
