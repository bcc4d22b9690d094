#include "tests/support/DevServiceRequest.h"

#include <QJsonArray>

namespace {

// Header names, raw paths and queries travel in the log as Latin-1 texts that
// stand for their bytes one to one.
QByteArray bytesOf(const QJsonValue &value)
{
    // toLatin1 maps each code point below 256 back to one byte, so a logged string turns back into
    // its exact raw bytes; a missing or non-string value gives an empty array.
    return value.toString().toLatin1();
}

DevServiceHeaders headersFrom(const QJsonValue &value)
{
    DevServiceHeaders headers;
    for (const QJsonValue &pair : value.toArray())
        headers.append({bytesOf(pair.toArray().at(0)), bytesOf(pair.toArray().at(1))});
    return headers;
}

DevServiceFields fieldsFrom(const QJsonValue &value)
{
    DevServiceFields fields;
    for (const QJsonValue &pair : value.toArray())
        fields.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
    return fields;
}

DevServicePart partFrom(const QJsonObject &object)
{
    DevServicePart part;
    part.headers = headersFrom(object.value("headers"));
    part.name = object.value("name").toString();
    // fileName stays nothing unless the log holds a string, so an absent or null fileName is told
    // apart from an empty one.
    if (object.value("fileName").isString())
        part.fileName = object.value("fileName").toString();
    part.contentType = bytesOf(object.value("contentType"));
    part.data = QByteArray::fromBase64(object.value("data").toString().toLatin1());
    return part;
}

} // namespace

QByteArray DevServiceRequest::header(const QByteArray &name) const
{
    const QList<QByteArray> values = headerValues(name);
    // A null QByteArray, not merely an empty one, when absent; with a repeated header only the
    // earliest in log order is returned.
    return values.isEmpty() ? QByteArray() : values.first();
}

QList<QByteArray> DevServiceRequest::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const auto &[headerName, value] : headers) {
        // Names compare without regard to case, so "content-type" matches "Content-Type"; values
        // keep the order in which the headers appear.
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

bool DevServiceRequest::hasHeader(const QByteArray &name) const
{
    return !headerValues(name).isEmpty();
}

QString DevServiceRequest::formValue(const QString &name) const
{
    const QStringList values = formValues(name);
    return values.isEmpty() ? QString() : values.first();
}

QStringList DevServiceRequest::formValues(const QString &name) const
{
    QStringList values;
    for (const auto &[fieldName, value] : form) {
        // Unlike header names, field names must match exactly, case included.
        if (fieldName == name)
            values.append(value);
    }
    return values;
}

bool DevServiceRequest::hasFormField(const QString &name) const
{
    return !formValues(name).isEmpty();
}

QList<DevServicePart> DevServiceRequest::files() const
{
    QList<DevServicePart> result;
    for (const DevServicePart &part : parts) {
        // Only a present optional counts, so a part whose file name is an empty string is still
        // returned as a file.
        if (part.fileName)
            result.append(part);
    }
    return result;
}

DevServiceRequest DevServiceRequest::fromJson(const QJsonObject &object)
{
    DevServiceRequest request;
    request.sequence = object.value("sequence").toInt();
    request.method = object.value("method").toString();
    // tls and routed default to true when the key is missing, matching the struct's defaults.
    request.tls = object.value("tls").toBool(true);
    request.routed = object.value("routed").toBool(true);
    request.target = object.value("target").toString();
    request.path = object.value("path").toString();
    // hasQuery follows whether the key holds a string, so an empty query string still sets it
    // while an absent or null key does not.
    request.hasQuery = object.value("query").isString();
    request.query = object.value("query").toString();
    request.decodedPath = object.value("decodedPath").toString();
    request.headers = headersFrom(object.value("headers"));
    // An absent body decodes to empty bytes.
    request.body = QByteArray::fromBase64(object.value("body").toString().toLatin1());
    request.form = fieldsFrom(object.value("form"));
    request.queryFields = fieldsFrom(object.value("queryFields"));
    for (const QJsonValue &part : object.value("parts").toArray())
        request.parts.append(partFrom(part.toObject()));
    request.multipartError = object.value("multipartError").toString();
    return request;
}
