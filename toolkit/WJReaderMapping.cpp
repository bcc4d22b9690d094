/*
 * Builds model objects straight from a WJJsonReader stream instead of a decoded QJsonObject,
 * following WJObject::initWithDictionary's rules. "id" fills identifier, "description" waits for
 * the end of the pass, nested dictionaries and arrays of dictionaries become objects of the
 * property's element class, and nulls are dropped. create picks the path per class: classes that
 * map themselves or have their own classForKey get the value decoded and go through
 * createWithDictionary. Other classes are filled key by key by fill, which recurses through
 * setNested back into create. A false return means the stream can no longer be trusted, and every
 * caller stops on it.
 */
#include "toolkit/WJReaderMapping.h"

#include "toolkit/WJClass.h"
#include "toolkit/WJJsonReader.h"
#include "toolkit/WJJsonText.h"
#include "toolkit/WJObject.h"

#include <QJsonObject>
#include <QtDebug>

#include <optional>

namespace {

const QString kDescriptionKey = QStringLiteral("description");

bool fill(WJObject &object, WJJsonReader &reader);

void warnNoSetter(const WJObject &object, const QString &key)
{
    qWarning().noquote() << QStringLiteral("WARNING: Object (%1) does not have a setter for key (%2)")
                                .arg(object.className(), key);
}

// A nested dictionary, or an array whose first element is a dictionary, under
// `entry`'s key (WJObject::setNestedValue).
bool setNested(WJObject &object, const WJKeyEntry &entry, WJJsonReader &reader)
{
    const WJProperty *property = entry.property;
    // The nested value is still consumed so the reader stays on the next key, then warned about as
    // setNestedValue does.
    if (!property) {
        if (!reader.skip())
            return false;
        warnNoSetter(object, entry.name);
        return true;
    }
    // classForKey is not asked: create only reaches fill for classes without their own
    // classForKey, so the property's element class is its answer.
    const WJClass *cls = property->elementClass ? &property->elementClass() : nullptr;
    bool set = false;
    if (!cls) {
        WJReadValue value;
        if (!reader.readValue(value))
            return false;
        // Without an element class, the nested JSON is set on the property as a plain read value.
        set = property->setRead(object, std::move(value));
    } else if (reader.peek() == '{') {
        std::shared_ptr<WJObject> child = WJReaderMapping::create(*cls, reader);
        // A failed reader aborts; a null child with a sound reader only leaves the property unset
        // and warns below.
        if (reader.failed())
            return false;
        if (child)
            set = property->setObject(object, std::move(child));
    } else {
        // Elements that are not dictionaries are left out.
        QList<std::shared_ptr<WJObject>> children;
        if (!reader.enterArray())
            return false;
        bool first = true;
        while (reader.nextElement(first)) {
            if (reader.peek() == '{') {
                std::shared_ptr<WJObject> child = WJReaderMapping::create(*cls, reader);
                if (reader.failed())
                    return false;
                if (child)
                    children.append(std::move(child));
            } else if (!reader.skip()) {
                return false;
            }
        }
        if (reader.failed())
            return false;
        // Called even when every element was skipped, with an empty list.
        set = property->setObjectList(object, children);
    }
    if (!set)
        warnNoSetter(object, entry.name);
    // true means the stream is intact; a missing setter only produces a warning.
    return true;
}

bool fill(WJObject &object, WJJsonReader &reader)
{
    const WJClass &cls = object.wjClass();
    static const WJProperty *const descProperty = WJObject::staticClass().findProperty(u"desc");
    bool hasId = false;
    bool descSetByKey = false;
    // "description" waits for the end of the pass, as in initWithDictionary.
    std::optional<WJReadValue> description;
    bool descriptionNested = false;

    // The byte key table matches raw key bytes, so no QString is made per key.
    WJByteKeyTable::Walk keys(object, cls, cls.byteKeyTable());
    if (!reader.enterObject())
        return false;
    bool first = true;
    QByteArrayView key;
    while (reader.nextKey(first, key)) {
        const WJKeyEntry *entry = keys.next(key);
        // A key the walk cannot place marks the reader failed, which aborts the whole object.
        if (!entry)
            return reader.fail();
        if (entry->kind == WJKeyEntry::ReadByClass) {
            WJReadValue value;
            if (!reader.readValue(value))
                return false;
            object.setValueForOwnKey(value.toJsonValue(), entry->name);
            continue;
        }
        // An empty array, or one whose first element is not a dictionary, is read below as a plain
        // value.
        if (reader.peek() == '{' || reader.arrayStartsWithObject()) {
            if (entry->kind == WJKeyEntry::Id) {
                // A dictionary or array has no text: the identifier is left unset.
                hasId = true;
                object.setIdentifier(QString());
            } else if (entry->kind == WJKeyEntry::Description) {
                // A nested description is recorded so that, without an id, desc ends up empty
                // instead of holding text.
                description.emplace();
                descriptionNested = true;
            }
            if (!setNested(object, *entry, reader))
                return false;
            continue;
        }
        WJReadValue value;
        if (!reader.readValue(value))
            return false;
        if (entry->kind == WJKeyEntry::Id) {
            hasId = true;
            object.setIdentifier(WJJsonText::text(value.toJsonValue()));
            continue;
        }
        if (entry->kind == WJKeyEntry::Description) {
            description = std::move(value);
            descriptionNested = false;
            continue;
        }
        // Nulls are dropped here only; keys read by the class already received theirs.
        if (value.type() == QJsonValue::Null)
            continue;
        // Without a property the key goes to setValueForUndefinedKey, which
        // does nothing in a class that does not fill itself.
        if (const WJProperty *property = entry->property) {
            if (property->setRead(object, std::move(value)) && property == descProperty)
                descSetByKey = true;
        }
    }
    if (reader.failed())
        return false;

    if (!description)
        return true;
    // {"description":"x"} without an id sets desc to "x" unless a "desc" key was set. With an id,
    // "x" goes through setValue to a "description" property or to setValueForUndefinedKey.
    if (!hasId) {
        if (!descSetByKey)
            object.setDesc(descriptionNested ? QString() : WJJsonText::text(description->toJsonValue()));
    } else if (!descriptionNested && description->type() != QJsonValue::Null) {
        object.setValue(description->toJsonValue(), kDescriptionKey);
    }
    return true;
}

} // namespace

std::shared_ptr<WJObject> WJReaderMapping::create(const WJClass &cls, WJJsonReader &reader)
{
    // create needs the reader on '{'; anything else fails the reader so that every caller aborts.
    if (reader.peek() != '{') {
        reader.fail();
        return nullptr;
    }
    // These classes need the whole dictionary, for their own initWithDictionary or classForKey, so
    // the value is decoded and handed to the dictionary path.
    if (cls.mapsItself() || cls.ownClassForKey()) {
        WJReadValue value;
        if (!reader.readValue(value))
            return nullptr;
        return cls.createWithDictionary(value.toJsonValue().toObject());
    }
    std::shared_ptr<WJObject> object = cls.create();
    if (!object) {
        // Without an instance the value is still skipped; a failed skip is left to the caller's
        // failed() check.
        reader.skip();
        return nullptr;
    }
    if (!fill(*object, reader))
        return nullptr;
    return object;
}
