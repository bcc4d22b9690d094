#include "toolkit/WJFormFields.h"

#include "toolkit/WJJsonText.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QJsonValue>
#include <QNetworkRequest>

namespace {

// A name or file name inside the quotes of a Content-Disposition header, as
// browsers write it: UTF-8, with '"', CR and LF percent-encoded so that no value
// can end the quoted text or the header line.
QByteArray quotedHeaderParameter(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return '"' + bytes + '"';
}

QHttpPart fieldPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedHeaderParameter(name));
    part.setBody(value.toUtf8());
    return part;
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
    const QString json = WJJsonText::text(QJsonValue::fromVariant(value));
    return json.isNull() ? value.toString() : json;
}

void WJFormFields::addField(const QString &name, const QString &value)
{
    m_fields.append({name, value});
}

void WJFormFields::setField(const QString &name, const QString &value)
{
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
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QHttpMultiPart *WJFormFields::multipart(const FilePart &file, QObject *parent, QString &error) const
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const auto &[name, value] : m_fields)
        multipart->append(fieldPart(name, value));

    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedHeaderParameter(file.key) +
                                                 "; filename=" + quotedHeaderParameter(file.fileName));
    part.setRawHeader("Content-Type", file.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                 : file.contentType.toUtf8());
    if (const auto *url = std::get_if<QUrl>(&file.data)) {
        auto *device = new QFile(url->toLocalFile(), multipart);
        if (!url->isLocalFile() || !device->open(QIODevice::ReadOnly)) {
            error = QStringLiteral("The file to upload cannot be read: %1").arg(url->toDisplayString());
            delete multipart;
            return nullptr;
        }
        part.setBodyDevice(device);
    } else if (const auto *bytes = std::get_if<QByteArray>(&file.data)) {
        part.setBody(*bytes);
    }
    multipart->append(part);
    return multipart;
}
