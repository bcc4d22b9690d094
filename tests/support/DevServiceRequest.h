#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

using DevServiceHeaders = QList<QPair<QByteArray, QByteArray>>;
using DevServiceFields = QList<QPair<QString, QString>>;

// One part of a multipart body the stand-in service received.
struct DevServicePart
{
    DevServiceHeaders headers;
    QString name;
    std::optional<QString> fileName; // nothing when the part named no file
    QByteArray contentType;          // empty when the part sent none
    QByteArray data;
};

// One request the stand-in service received, as its log tells it.
struct DevServiceRequest
{
    int sequence = 0;
    QString method;
    QString target; // the request line's target, unchanged
    QString path;   // target up to "?", not decoded
    bool hasQuery = false;
    QString query;       // after "?", not decoded
    QString decodedPath; // path with %XX decoded
    DevServiceHeaders headers;
    QByteArray body;
    DevServiceFields form;        // decoded url-encoded fields, or multipart parts without a file
    DevServiceFields queryFields; // the query decoded by the form rules
    QList<DevServicePart> parts;
    QString multipartError; // empty unless the multipart body was malformed
    bool tls = true;        // false: sent as plain HTTP (the service refused it)
    bool routed = true;     // false: no route of the service answers it (404)

    // Header lookups ignore the case of the name. header() is null when absent.
    QByteArray header(const QByteArray &name) const;
    QList<QByteArray> headerValues(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // First value of a form field; null when absent.
    QString formValue(const QString &name) const;
    QStringList formValues(const QString &name) const;
    bool hasFormField(const QString &name) const;
    // The multipart parts that carry a file name.
    QList<DevServicePart> files() const;

    static DevServiceRequest fromJson(const QJsonObject &object);
};
