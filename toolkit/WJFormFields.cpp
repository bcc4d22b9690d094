/*
 * Builds request bodies from an ordered list of name and value texts. fieldText turns variant
 * values into text, addField, setField and addFields fill the list, and urlEncoded or
 * multipartBody write it out. multipartBody writes each field as its own form-data part, then the
 * file part (bytes, or a local file read whole), and ends with the boundary followed by "--".
 * makeBoundary gives a random boundary for that body.
 */
#include "toolkit/WJFormFields.h"

#include "toolkit/WJJsonText.h"

#include <QFile>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// A name or file name inside the quotes of a Content-Disposition header, as
// browsers write it: UTF-8, with '"', CR and LF percent-encoded so that no value
// can end the quoted text or the header line.
QByteArray quotedHeaderParameter(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Example: the name a"b is written as "a%22b", quotes included.
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return '"' + bytes + '"';
}

} // namespace

QString WJFormFields::fieldText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return WJJsonText::numberText(value.toDouble());
    default:
        break;
    }
    // Any other type is tried as a JSON value; a null text from WJJsonText::text falls back to
    // QVariant::toString.
    const QString json = WJJsonText::text(QJsonValue::fromVariant(value));
    return json.isNull() ? value.toString() : json;
}

void WJFormFields::addField(const QString &name, const QString &value)
{
    m_fields.append({name, value});
}

void WJFormFields::setField(const QString &name, const QString &value)
{
    // Drops every earlier field of that name, so the new one goes to the end, not to the old
    // position.
    m_fields.removeIf([&name](const QPair<QString, QString> &field) { return field.first == name; });
    addField(name, value);
}

void WJFormFields::addFields(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        addField(it.key(), fieldText(it.value()));
}

QByteArray WJFormFields::urlEncoded() const
{
    QByteArray body;
    for (const auto &[name, value] : m_fields) {
        // '&' goes only between pairs; no fields gives an empty body.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

std::optional<QByteArray> WJFormFields::multipartBody(const FilePart &file, const QByteArray &boundary,
                                                     QString &error) const
{
    QByteArray content;
    // Any alternative other than a URL or bytes leaves the content empty.
    if (const auto *url = std::get_if<QUrl>(&file.data)) {
        QFile device(url->toLocalFile());
        // For a URL that is not a local file, isLocalFile fails first, so open is never tried on
        // the empty path toLocalFile gives.
        if (!url->isLocalFile() || !device.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("The file to upload cannot be read: %1").arg(url->toDisplayString());
            return std::nullopt;
        }
        content = device.readAll();
    } else if (const auto *bytes = std::get_if<QByteArray>(&file.data)) {
        content = *bytes;
    }

    QByteArray body;
    // Every part starts with this line; the closing line adds "--" after the boundary instead of
    // the line break.
    const QByteArray delimiter = "--" + boundary + "\r\n";
    for (const auto &[name, value] : m_fields) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=" + quotedHeaderParameter(name) + "\r\n\r\n";
        body += value.toUtf8() + "\r\n";
    }
    body += delimiter;
    body += "Content-Disposition: form-data; name=" + quotedHeaderParameter(file.key) +
            "; filename=" + quotedHeaderParameter(file.fileName) + "\r\n";
    body += "Content-Type: " +
            (file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType.toUtf8()) +
            "\r\n\r\n";
    body += content + "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

QByteArray WJFormFields::makeBoundary()
{
    // 24 random bytes become 32 base64url characters with no padding, so the boundary holds only
    // letters, digits, '-' and '_' after its fixed prefix.
    QByteArray random(24, Qt::Uninitialized);
    for (char &byte : random)
        byte = char(QRandomGenerator::global()->bounded(256));
    return "boundary_.oOo._" + random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
