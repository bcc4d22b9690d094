#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class WJClass;
class WJObject;

// What a list call reads of its reply: the array under `key`, each
// dictionary built into `elementClass`. Empty (no element class) for a call
// that reads its reply otherwise.
struct WJListReading
{
    QString key;
    const WJClass *elementClass = nullptr;

    explicit operator bool() const { return elementClass != nullptr; }
};

// A list reply ({"titles": [...], "currentPage": ..., "totalCount": ...})
// read straight from its bytes in one pass: the list under the reading's key
// built into objects (WJReaderMapping), the reply's other keys decoded. The
// whole dictionary, list included, is decoded from the bytes only when it is
// asked for. Immutable once read; shared by the copies of a WJResult.
class WJListReply
{
public:
    // The reply read from `body`; nullptr when the body is no dictionary the
    // reader reads (see WJJsonReader): the caller decodes it with QJsonDocument.
    static std::shared_ptr<const WJListReply> read(const QByteArray &body, const WJListReading &reading);

    const WJListReading &reading() const { return m_reading; }
    // The objects built from the array under the reading's key, in order;
    // empty when the value is missing, null or not an array.
    const QList<std::shared_ptr<WJObject>> &list() const { return m_list; }
    // The reply's value for `key` (Undefined when it has none). Asked for the
    // list's key, it decodes the whole dictionary.
    QJsonValue value(const QString &key) const;
    // Whether the reply has `key` with a value other than null (the list's
    // key answered without decoding it).
    bool hasValue(const QString &key) const;
    // The reply as QJsonDocument decodes it (decoded once, on first use).
    QJsonObject dictionary() const;

private:
    WJListReply() = default;

    QByteArray m_body;
    WJListReading m_reading;
    QList<std::shared_ptr<WJObject>> m_list;
    QJsonObject m_others;
    bool m_hasList = false; // the list's key with a value other than null
    mutable std::once_flag m_decoded;
    mutable QJsonObject m_dictionary;
};
