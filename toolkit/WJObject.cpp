#include "WJObject.h"

#include "toolkit/WJJsonText.h"

#include <QJsonArray>
#include <QtDebug>

namespace {
const QString kIdKey = QStringLiteral("id");
const QString kDescriptionKey = QStringLiteral("description");

// Names of the base object interface that a printed description never lists.
bool isObjectInterfaceName(const QString &name)
{
    return name == u"hash" || name == u"superclass" || name == u"description" || name == u"debugDescription";
}
} // namespace

WJObject::WJObject() = default;
WJObject::~WJObject() = default;

void WJObject::initWithDictionary(const QJsonObject &dictionary)
{
    const auto id = dictionary.constFind(kIdKey);
    const bool hasId = id != dictionary.constEnd();
    if (hasId) {
        // Through the integer value for integral numbers; text as it stands;
        // null, arrays and dictionaries leave the identifier unset.
        setIdentifier(WJJsonText::text(*id));
    } else {
        const auto description = dictionary.constFind(kDescriptionKey);
        if (description != dictionary.constEnd())
            setDesc(WJJsonText::text(*description));
    }

    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        if (value.isObject()) {
            setNestedValue(key, value);
            continue;
        }
        if (value.isArray()) {
            const QJsonArray array = value.toArray();
            if (!array.isEmpty() && array.first().isObject()) {
                setNestedValue(key, value);
                continue;
            }
        }
        if (value.isNull() || value.isUndefined())
            continue;
        // The key that filled identifier or desc is not offered again.
        if (hasId ? key == kIdKey : key == kDescriptionKey)
            continue;
        setValue(value, key);
    }
}

void WJObject::setNestedValue(const QString &key, const QJsonValue &value)
{
    const WJProperty *property = wjClass().findProperty(key);
    bool set = false;
    if (property) {
        const WJClass *cls = classForKey(key);
        if (!cls) {
            set = property->setJson(*this, value);
        } else if (value.isObject()) {
            if (auto object = cls->createWithDictionary(value.toObject()))
                set = property->setObject(*this, object);
        } else {
            // Elements that are not dictionaries are left out.
            set = property->setObjectList(*this, cls->createList(value.toArray()));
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
