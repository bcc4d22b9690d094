#include "toolkit/WJKeyTable.h"

#include "toolkit/WJClass.h"
#include "toolkit/WJObject.h"

#include <algorithm>
#include <cstring>

WJKeyEntry WJKeyTable::entryFor(const WJObject &object, const WJClass &cls, const QString &key)
{
    WJKeyEntry entry;
    entry.name = key;
    entry.property = cls.findProperty(key);
    if (object.readsKeyItself(key))
        entry.kind = WJKeyEntry::ReadByClass;
    else if (key == u"id")
        entry.kind = WJKeyEntry::Id;
    else if (key == u"description")
        entry.kind = WJKeyEntry::Description;
    return entry;
}

void WJKeyTable::add(const QList<WJKeyEntry> &added)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_versions.size() >= size_t(kMaxVersions))
        return;
    const QList<WJKeyEntry> *current = m_current.load(std::memory_order_relaxed);
    auto merged = std::make_unique<QList<WJKeyEntry>>(current ? *current : QList<WJKeyEntry>());
    bool grown = false;
    for (const WJKeyEntry &entry : added) {
        // Sorted as QJsonObject sorts its keys; a key already there (added
        // meanwhile by another dictionary) is not added twice.
        const auto at = std::lower_bound(merged->begin(), merged->end(), entry.name,
                                         [](const WJKeyEntry &e, const QString &name) { return e.name < name; });
        if (at != merged->end() && at->name == entry.name)
            continue;
        WJKeyEntry stored = entry;
        // A CBOR text of its own, holding nothing of the dictionary it came from.
        stored.key = QCborValue(entry.name);
        merged->insert(at, std::move(stored));
        grown = true;
    }
    if (!grown)
        return;
    m_current.store(merged.get(), std::memory_order_release);
    m_versions.push_back(std::move(merged));
}

WJKeyTable::Walk::Walk(const WJObject &object, const WJClass &cls, WJKeyTable &table, const QJsonObject &dictionary)
    : m_object(object), m_class(cls), m_table(table),
      m_entries(dictionary.isEmpty() ? nullptr : table.m_current.load(std::memory_order_acquire)),
      // Shares the dictionary's storage: nothing is copied.
      m_keys(m_entries ? QCborMap::fromJsonObject(dictionary) : QCborMap()), m_key(m_keys.constBegin())
{
}

WJKeyTable::Walk::~Walk()
{
    if (!m_added.isEmpty())
        m_table.add(m_added);
}

const WJKeyEntry *WJKeyTable::Walk::match()
{
    // The table and the dictionary are sorted alike, so the key is the entry
    // at the cursor or one after it (the entries between are keys this
    // dictionary lacks).
    // Taken once (a reference to the dictionary's storage, nothing copied),
    // then compared with each entry in place.
    const QCborValue key = m_key.key();
    for (qsizetype i = m_cursor, size = m_entries->size(); i < size; ++i) {
        const WJKeyEntry &entry = m_entries->at(i);
        if (key == entry.key) {
            m_cursor = i + 1;
            return &entry;
        }
    }
    return nullptr;
}

const WJKeyEntry &WJKeyTable::Walk::miss(const QString &key)
{
    m_missed = entryFor(m_object, m_class, key);
    m_added.append(m_missed);
    return m_missed;
}

WJByteKeyTable::Walk::Walk(const WJObject &object, const WJClass &cls, WJByteKeyTable &table)
    : m_object(object), m_class(cls), m_table(table), m_entries(table.m_current.load(std::memory_order_acquire))
{
}

WJByteKeyTable::Walk::~Walk()
{
    if (!m_added.isEmpty())
        m_table.add(m_added);
}

bool WJByteKeyTable::Walk::firstTime(qsizetype index)
{
    const qsizetype word = index / 64;
    while (m_seen.size() <= word)
        m_seen.append(0);
    const quint64 bit = quint64(1) << (index % 64);
    if (m_seen[word] & bit)
        return false;
    m_seen[word] |= bit;
    return true;
}

const WJKeyEntry *WJByteKeyTable::Walk::next(QByteArrayView key)
{
    const qsizetype known = m_entries ? m_entries->size() : 0;
    auto matches = [&](const Entry &entry) {
        return entry.key.size() == key.size() && std::memcmp(entry.key.constData(), key.data(), size_t(key.size())) == 0;
    };
    if (m_cursor < known && matches(m_entries->at(m_cursor))) {
        const qsizetype index = m_cursor++;
        return firstTime(index) ? &m_entries->at(index).entry : nullptr;
    }
    for (qsizetype i = 0; i < known; ++i) {
        if (matches(m_entries->at(i))) {
            m_cursor = i + 1;
            return firstTime(i) ? &m_entries->at(i).entry : nullptr;
        }
    }
    for (qsizetype i = 0; i < m_added.size(); ++i) {
        if (matches(m_added.at(i)))
            return firstTime(known + i) ? &m_added.at(i).entry : nullptr;
    }
    if (m_added.size() >= kMaxEntries)
        return nullptr;
    // Keys are printable ASCII here (WJJsonReader), so Latin-1 reads them.
    const QString name = QString::fromLatin1(key.data(), key.size());
    m_added.append(Entry{key.toByteArray(), WJKeyTable::entryFor(m_object, m_class, name)});
    firstTime(known + m_added.size() - 1);
    return &m_added.last().entry;
}

void WJByteKeyTable::add(const QList<Entry> &added)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (m_versions.size() >= size_t(WJKeyTable::kMaxVersions))
        return;
    const QList<Entry> *current = m_current.load(std::memory_order_relaxed);
    auto merged = std::make_unique<QList<Entry>>(current ? *current : QList<Entry>());
    bool grown = false;
    for (const Entry &entry : added) {
        // A key added meanwhile by another dictionary is not added twice.
        const bool known = std::any_of(merged->cbegin(), merged->cend(),
                                       [&](const Entry &e) { return e.key == entry.key; });
        if (known)
            continue;
        if (merged->size() >= kMaxEntries)
            break;
        merged->append(entry);
        grown = true;
    }
    if (!grown)
        return;
    m_current.store(merged.get(), std::memory_order_release);
    m_versions.push_back(std::move(merged));
}
