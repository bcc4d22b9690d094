#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QCborValue>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class WJClass;
class WJObject;
struct WJProperty;

// What the mapping knows of one key of a class's dictionaries: the key as a
// CBOR text (compared with a dictionary's key where it lies), its text, the
// property it reaches (nullptr: none) and whether it is one of the keys with
// a rule of its own or one the class reads itself (WJObject::readsKeyItself).
struct WJKeyEntry
{
    enum Kind : quint8 { Plain, Id, Description, ReadByClass };

    QCborValue key;
    QString name;
    const WJProperty *property = nullptr;
    Kind kind = Plain;
};

// The keys met so far in one class's dictionaries, in the order a decoded
// JSON object keeps its keys (sorted by UTF-16 code units), each with what
// the mapping needs of it.
//
// QJsonObject hands out its keys only as new QStrings; making and freeing one
// per key, then hashing it to find its property, was a quarter of the
// mapping. A Walk goes through the dictionary's keys alongside the table and
// compares each key, where the dictionary stores it, with the entry the table
// expects there (the dictionary's storage is shared with a QCborMap, whose
// keys can be compared without being copied). Only a key the table does not
// hold yet is read as a QString, looked up, and added.
//
// Each version of a table is immutable once published, so a Walk reads it
// without a lock. Versions live as long as the class (a handful per class:
// the service's objects of one class share their keys); after kMaxVersions
// the table stops growing and later new keys are read one by one.
class WJKeyTable
{
public:
    static constexpr int kMaxVersions = 16;

    // The entry for `key` of a dictionary mapped into `object`, of class `cls`.
    static WJKeyEntry entryFor(const WJObject &object, const WJClass &cls, const QString &key);

    // One pass over a dictionary's keys, in its order.
    class Walk
    {
    public:
        Walk(const WJObject &object, const WJClass &cls, WJKeyTable &table, const QJsonObject &dictionary);
        ~Walk();
        Walk(const Walk &) = delete;
        Walk &operator=(const Walk &) = delete;

        // What the mapping needs of the key at `it`, the dictionary's
        // iterator at its next key (call once per key, in order). The
        // reference stays valid until the next call.
        template <class Iterator>
        const WJKeyEntry &next(const Iterator &it)
        {
            const WJKeyEntry *found = nullptr;
            if (m_entries) {
                found = match();
                ++m_key;
            }
            return found ? *found : miss(it.key());
        }

    private:
        const WJKeyEntry *match();
        const WJKeyEntry &miss(const QString &key);

        const WJObject &m_object;
        const WJClass &m_class;
        WJKeyTable &m_table;
        const QList<WJKeyEntry> *m_entries = nullptr;
        QCborMap m_keys;
        QCborMap::ConstIterator m_key;
        qsizetype m_cursor = 0; // the next table entry not yet met in this dictionary
        WJKeyEntry m_missed;
        QList<WJKeyEntry> m_added;
    };

private:
    // Publishes a version holding the current entries and `added`.
    void add(const QList<WJKeyEntry> &added);

    std::atomic<const QList<WJKeyEntry> *> m_current{nullptr};
    std::mutex m_lock;
    std::vector<std::unique_ptr<const QList<WJKeyEntry>>> m_versions;
};

// The same for dictionaries read from a reply's bytes (WJReaderMapping): the
// keys met so far, as their bytes, in the order they were first met. The
// service writes the keys of one class's dictionaries in one order, so a
// Walk looks first at the entry after the one it matched last and mostly
// compares one key. Versions are published as in WJKeyTable.
class WJByteKeyTable
{
public:
    // At most this many keys per class are kept, and read in one dictionary
    // besides them, so that a reply with endless distinct keys costs neither
    // memory that stays nor a quadratic search.
    static constexpr qsizetype kMaxEntries = 256;

    struct Entry
    {
        QByteArray key;
        WJKeyEntry entry;
    };

    // One pass over a dictionary's keys, in its order.
    class Walk
    {
    public:
        Walk(const WJObject &object, const WJClass &cls, WJByteKeyTable &table);
        ~Walk();
        Walk(const Walk &) = delete;
        Walk &operator=(const Walk &) = delete;

        // The entry for `key`; nullptr when this dictionary had the key
        // already (QJsonDocument keeps a repeated key's last value) or has
        // more than kMaxEntries keys the table does not hold: the reader
        // leaves such a document to QJsonDocument. The pointer stays valid
        // until the next call.
        const WJKeyEntry *next(QByteArrayView key);

    private:
        bool firstTime(qsizetype index);

        const WJObject &m_object;
        const WJClass &m_class;
        WJByteKeyTable &m_table;
        const QList<Entry> *m_entries;
        qsizetype m_cursor = 0;
        QList<Entry> m_added;
        QVarLengthArray<quint64, 2> m_seen;
    };

private:
    void add(const QList<Entry> &added);

    std::atomic<const QList<Entry> *> m_current{nullptr};
    std::mutex m_lock;
    std::vector<std::unique_ptr<const QList<Entry>>> m_versions;
};
