#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QXmlStreamAttributes>

// Base of the XML readers: fetches a document from a web address, a bundle
// file or bytes, reads it with Qt's event-driven reader and keeps the name and
// the text of the element being read. A subclass turns elements into entries
// of data(), usually in parserDidEndElement().
//
// Reading blocks the calling thread until the document ends or fails. External
// entities are never resolved (a reference to one adds no text), and the
// reader's limit on entity expansion stops documents that expand without end.
// Failures are not reported beyond an empty or partial data(); the reader's
// own message of the last failure is lastParseError().
class WJAbstractParser
{
public:
    WJAbstractParser() = default;
    virtual ~WJAbstractParser() = default;
    WJAbstractParser(const WJAbstractParser &) = delete;
    WJAbstractParser &operator=(const WJAbstractParser &) = delete;

    // "domain/target?query".
    static QString makeURLStringForDomain(const QString &domain, const QString &target, const QString &queryString);

    // Reads the document at apiLocation() followed by `path` and returns data().
    // With cachingOn() the bytes are kept as cachedData(). Downloads wait, so
    // this runs on a worker thread only: on the GUI thread it reads nothing.
    QVariantList fetchXML(const QString &path);
    // Reads the application-bundle resource `name`.`type`; a missing one reads nothing.
    QVariantList fetchFile(const QString &name, const QString &type);
    // Reads `bytes`.
    QVariantList parseData(const QByteArray &bytes);

    QVariantList data() const { return m_data; }
    void setData(const QVariantList &data) { m_data = data; }
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message) { m_errorMessage = message; }
    QString characters() const { return m_characters; }
    void setCharacters(const QString &characters) { m_characters = characters; }
    QString apiLocation() const { return m_apiLocation; }
    void setApiLocation(const QString &apiLocation) { m_apiLocation = apiLocation; }
    QString currentElement() const { return m_currentElement; }
    void setCurrentElement(const QString &element) { m_currentElement = element; }
    QByteArray cachedData() const { return m_cachedData; }
    void setCachedData(const QByteArray &data) { m_cachedData = data; }
    bool cachingOn() const { return m_cachingOn; }
    void setCachingOn(bool on) { m_cachingOn = on; }

    // The reader's message when the last read failed; empty after a good one.
    QString lastParseError() const { return m_lastParseError; }

protected:
    // The reading events. The base keeps the current element (its qualified
    // name, else its name) and empties characters() at each start, and joins
    // the pieces of text into characters().
    virtual void parserDidStartElement(const QString &elementName, const QString &namespaceURI,
                                       const QString &qualifiedName, const QXmlStreamAttributes &attributes);
    virtual void parserFoundCharacters(const QString &text);
    // Nothing in the base: where a subclass adds its entries to data().
    virtual void parserDidEndElement(const QString &elementName, const QString &namespaceURI,
                                     const QString &qualifiedName);
    virtual void parserDidStartDocument() {}
    virtual void parserDidEndDocument() {}

    // The list a subclass adds its entries to.
    QVariantList &mutableData() { return m_data; }

private:
    void parse(const QByteArray &bytes);

    QVariantList m_data;
    QString m_errorMessage;
    QString m_characters;
    QString m_apiLocation;
    QString m_currentElement;
    QByteArray m_cachedData;
    bool m_cachingOn = false;
    QString m_lastParseError;
};

// One name with one value.
class WJNVPair
{
public:
    WJNVPair() = default;
    WJNVPair(const QString &name, const QVariant &value) : m_name(name), m_value(value) {}

    static WJNVPair newPairWithName(const QString &name, const QVariant &value) { return WJNVPair(name, value); }
    static WJNVPair pairWithName(const QString &name, const QVariant &value) { return WJNVPair(name, value); }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

    bool operator==(const WJNVPair &other) const = default;

private:
    QString m_name;
    QVariant m_value;
};
Q_DECLARE_METATYPE(WJNVPair)
