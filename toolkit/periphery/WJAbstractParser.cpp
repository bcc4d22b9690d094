/*
 * Reads an XML document from a web address, a bundle resource or bytes by driving the virtual
 * event hooks from one QXmlStreamReader loop. fetchXML, fetchFile and parseData each empty data()
 * first and return it after parsing, so whatever the hooks add during the call is the result. The
 * base hooks keep the current element's name and gather its text, which a subclass reads when the
 * element ends. parse also records the reader's failure message.
 */
#include "toolkit/periphery/WJAbstractParser.h"

#include "platform/Bundle.h"
#include "toolkit/periphery/WJBlockingDownload.h"
#include "toolkit/periphery/WJStringUtil.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QtDebug>

QString WJAbstractParser::makeURLStringForDomain(const QString &domain, const QString &target,
                                                 const QString &queryString)
{
    // Nothing is trimmed or added: a domain ending in '/' gives a double slash, and an empty query
    // still leaves a trailing '?'.
    return QStringLiteral("%1/%2?%3").arg(domain, target, queryString);
}

QVariantList WJAbstractParser::fetchXML(const QString &path)
{
    // Cleared before the download, so a failed download returns an empty list.
    m_data.clear();
    const QUrl url(m_apiLocation + path);
    const WJBlockingDownload::Result download = WJBlockingDownload::get(url);
    if (!download.error.isNull()) {
        qWarning() << "WJAbstractParser: no document read:" << download.error;
        return m_data;
    }
    // Only a successful download replaces cachedData(); with caching off, earlier cached bytes
    // stay.
    if (m_cachingOn)
        m_cachedData = download.data;
    parse(download.data);
    return m_data;
}

QVariantList WJAbstractParser::fetchFile(const QString &name, const QString &type)
{
    m_data.clear();
    m_errorMessage = QString();
    const auto bytes = orvio::Bundle::dataForResource(name, type);
    // A missing resource returns the emptied list without parsing.
    if (!bytes)
        return m_data;
    return parseData(*bytes);
}

QVariantList WJAbstractParser::parseData(const QByteArray &bytes)
{
    m_data.clear();
    m_errorMessage = QString();
    parse(bytes);
    return m_data;
}

void WJAbstractParser::parse(const QByteArray &bytes)
{
    // Cleared first, so lastParseError() describes only this read.
    m_lastParseError.clear();
    QXmlStreamReader reader(bytes);
    // Names are taken as written ("ns:item"), as a reader without namespace
    // processing gives them; no entity resolver is installed, so references to
    // external entities stay unresolved.
    reader.setNamespaceProcessing(false);
    // After a reader error atEnd() turns true, so the loop stops and data() keeps whatever the
    // hooks added before the failure.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            parserDidStartDocument();
            break;
        case QXmlStreamReader::EndDocument:
            parserDidEndDocument();
            break;
        case QXmlStreamReader::StartElement:
            parserDidStartElement(reader.name().toString(), reader.namespaceUri().toString(),
                                  reader.qualifiedName().toString(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            parserDidEndElement(reader.name().toString(), reader.namespaceUri().toString(),
                                reader.qualifiedName().toString());
            break;
        // Whitespace between elements also arrives here, and one element's text can come in
        // several pieces.
        case QXmlStreamReader::Characters:
            parserFoundCharacters(reader.text().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        m_lastParseError = reader.errorString();
}

void WJAbstractParser::parserDidStartElement(const QString &elementName, const QString &,
                                             const QString &qualifiedName, const QXmlStreamAttributes &)
{
    // With namespace processing off, the qualified name is the name as written, as in ns:item.
    m_currentElement = qualifiedName.isEmpty() ? elementName : qualifiedName;
    // Reset at every start, so an outer element's text is lost once a child begins.
    m_characters = QString();
}

void WJAbstractParser::parserFoundCharacters(const QString &text)
{
    m_characters = WJStringUtil::checkString(m_characters, text);
}

void WJAbstractParser::parserDidEndElement(const QString &, const QString &, const QString &) {}
