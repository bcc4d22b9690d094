#include "WJClass.h"

#include "toolkit/WJObject.h"

WJClass::WJClass(const char *name, const WJClass *superclass, Factory factory, Describer describer)
    : m_name(QString::fromLatin1(name)), m_superclass(superclass), m_factory(factory), m_describer(describer)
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
    for (const QJsonValue &element : array) {
        if (!element.isObject())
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
        m_index.reserve(m_properties.size());
        for (qsizetype i = 0; i < m_properties.size(); ++i)
            m_index.insert(m_properties.at(i).name, i);
    });
}

const QList<WJProperty> &WJClass::properties() const
{
    build();
    return m_properties;
}

const WJProperty *WJClass::findProperty(const QString &name) const
{
    for (const WJClass *cls = this; cls; cls = cls->m_superclass) {
        cls->build();
        const auto found = cls->m_index.constFind(name);
        if (found != cls->m_index.cend())
            return &cls->m_properties.at(*found);
    }
    return nullptr;
}
