/*
 * Builds model objects from JSON through a class's factory. Once per class, it also builds that
 * class's property list and a hash table of every property a key can reach, with own properties
 * inserted first so they hide same-named base ones. build runs under call_once and marks the table
 * ready with a release store, which findProperty's acquire load pairs with.
 */
#include "WJClass.h"

#include "toolkit/WJObject.h"

#include <QJsonArray>

WJClass::WJClass(const char *name, const WJClass *superclass, Factory factory, Describer describer,
                 bool ownClassForKey, bool mapsItself)
    : m_name(QString::fromLatin1(name)), m_superclass(superclass), m_factory(factory), m_describer(describer),
      m_ownClassForKey(ownClassForKey), m_mapsItself(mapsItself)
{
}

std::shared_ptr<WJObject> WJClass::create() const
{
    return m_factory ? m_factory() : nullptr;
}

std::shared_ptr<WJObject> WJClass::createWithDictionary(const QJsonObject &dictionary) const
{
    std::shared_ptr<WJObject> object = create();
    if (object)
        object->initWithDictionary(dictionary);
    return object;
}

QList<std::shared_ptr<WJObject>> WJClass::createList(const QJsonArray &array) const
{
    QList<std::shared_ptr<WJObject>> objects;
    objects.reserve(array.size());
    for (auto it = array.constBegin(), end = array.constEnd(); it != end; ++it) {
        // Each element is mapped in a scope of its own, so its temporaries go
        // before the next element is built.
        const QJsonValueConstRef element = *it;
        if (element.type() != QJsonValue::Object)
            continue;
        if (std::shared_ptr<WJObject> object = createWithDictionary(element.toObject()))
            objects.append(std::move(object));
    }
    return objects;
}

bool WJClass::inherits(const WJClass &other) const
{
    for (const WJClass *cls = this; cls; cls = cls->m_superclass) {
        if (cls == &other)
            return true;
    }
    return false;
}

void WJClass::build() const
{
    std::call_once(m_built, [this] {
        WJPropertyTable table;
        if (m_describer)
            m_describer(table);
        m_properties = table.takeProperties();

        // Every name a key can reach: this class's own properties, then those
        // of its bases that no nearer class declares again.
        qsizetype count = 0;
        for (const WJClass *cls = this; cls; cls = cls->m_superclass)
            count += cls == this ? m_properties.size() : cls->properties().size();
        // Capacity is the smallest power of two, at least 8, that is not below twice the count, so
        // the table stays at most half full; e.g. 5 own plus 6 base properties gives count 11, 22
        // needed, capacity 32 and mask 31.
        size_t capacity = 8;
        while (capacity < size_t(count) * 2)
            capacity *= 2;
        m_keys.resize(qsizetype(capacity));
        m_keyMask = capacity - 1;
        for (const WJProperty &property : std::as_const(m_properties))
            insertKey(&property);
        for (const WJClass *cls = m_superclass; cls; cls = cls->m_superclass) {
            for (const WJProperty &property : cls->properties())
                insertKey(&property);
        }
        // Set last, after m_keys and m_keyMask are final, so a reader that sees true on
        // findProperty's fast path sees a complete table.
        m_ready.store(true, std::memory_order_release);
    });
}

void WJClass::insertKey(const WJProperty *property) const
{
    const size_t hash = keyHash(property->name);
    // Linear probing from the hash's low bits, wrapping through the mask; it always reaches an
    // empty slot because the table is at most half full.
    for (size_t i = hash & m_keyMask;; i = (i + 1) & m_keyMask) {
        KeySlot &slot = m_keys[qsizetype(i)];
        if (!slot.property) {
            slot = {hash, property};
            return;
        }
        // A nearer class's property of the same name hides the base's.
        if (slot.hash == hash && slot.property->name == property->name)
            return;
    }
}

const QList<WJProperty> &WJClass::properties() const
{
    build();
    return m_properties;
}
