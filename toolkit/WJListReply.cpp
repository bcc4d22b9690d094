/*
 * Reads a list reply in one pass over its bytes with WJJsonReader. The array under the reading's
 * key is built into objects through WJReaderMapping, and every other top-level key is decoded into
 * m_others. The raw bytes are kept so that dictionary() can later decode the whole reply with
 * QJsonDocument, once. A nullptr from read means the fast read gave up, and the caller decodes the
 * body itself.
 */
#include "toolkit/WJListReply.h"

#include "toolkit/WJJsonReader.h"
#include "toolkit/WJObject.h"
#include "toolkit/WJReaderMapping.h"

#include <QJsonDocument>

std::shared_ptr<const WJListReply> WJListReply::read(const QByteArray &body, const WJListReading &reading)
{
    // A reading without an element class has no list to build, so nullptr sends the caller to
    // QJsonDocument.
    if (!reading)
        return nullptr;
    std::shared_ptr<WJListReply> reply(new WJListReply);
    reply->m_body = body;
    reply->m_reading = reading;
    const QByteArray listKey = reading.key.toUtf8();

    WJJsonReader reader(body);
    if (reader.peek() != '{' || !reader.enterObject())
        return nullptr;
    bool first = true;
    bool listSeen = false;
    QByteArrayView key;
    while (reader.nextKey(first, key)) {
        // A repeated key is left to QJsonDocument, which keeps its last value.
        if (key == listKey) {
            // A second list key abandons the fast read, since m_list would otherwise hold the
            // objects of both arrays.
            if (listSeen)
                return nullptr;
            listSeen = true;
            const char start = reader.peek();
            // {"titles": null} counts as having no list, while {"titles": 5} counts as having one
            // but builds no objects.
            reply->m_hasList = start != 'n' && start != '\0';
            if (start != '[') {
                if (!reader.skip())
                    return nullptr;
                continue;
            }
            reader.enterArray();
            bool firstElement = true;
            while (reader.nextElement(firstElement)) {
                // Elements that are not dictionaries are left out.
                if (reader.peek() == '{') {
                    std::shared_ptr<WJObject> object = WJReaderMapping::create(*reading.elementClass, reader);
                    if (object)
                        reply->m_list.append(std::move(object));
                } else {
                    reader.skip();
                }
                if (reader.failed())
                    return nullptr;
            }
        } else {
            const QString name = QString::fromLatin1(key.data(), key.size());
            // A repeated other key also abandons the fast read rather than choosing which of its
            // values to keep.
            if (reply->m_others.contains(name))
                return nullptr;
            WJReadValue value;
            if (!reader.readValue(value))
                return nullptr;
            reply->m_others.insert(name, value.toJsonValue());
        }
        if (reader.failed())
            return nullptr;
    }
    // Bytes after the closing brace give nullptr rather than a partial reply.
    if (reader.failed() || !reader.atEnd())
        return nullptr;
    return reply;
}

QJsonValue WJListReply::value(const QString &key) const
{
    if (key == m_reading.key)
        return dictionary().value(key);
    return m_others.value(key);
}

bool WJListReply::hasValue(const QString &key) const
{
    if (key == m_reading.key)
        return m_hasList;
    const QJsonValue found = m_others.value(key);
    return !found.isUndefined() && !found.isNull();
}

QJsonObject WJListReply::dictionary() const
{
    // call_once lets concurrent callers on a shared reply decode the body only once; later calls
    // return the kept copy.
    std::call_once(m_decoded, [this] { m_dictionary = QJsonDocument::fromJson(m_body).object(); });
    return m_dictionary;
}
