#pragma once

#include "toolkit/WJFileData.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The form fields of one request, in the order they are sent, and the two
// bodies they travel in: application/x-www-form-urlencoded, or
// multipart/form-data when the request carries a file part.
class WJFormFields
{
public:
    // The field text of a parameter value: text as it stands, a number as its
    // decimal text (integral numbers without fraction or exponent), a flag as
    // "1" or "0".
    static QString fieldText(const QVariant &value);

    // Appends a field; a name given twice is sent twice.
    void addField(const QString &name, const QString &value);
    // Replaces every field of that name by one at the end.
    void setField(const QString &name, const QString &value);
    // Appends one field per entry, in the map's (sorted) key order.
    void addFields(const QVariantMap &values);

    const QList<QPair<QString, QString>> &fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }

    // "name=value&..." with names and values UTF-8 and percent-encoded except
    // for the unreserved characters, so "+", "&", "=" and non-ASCII arrive intact.
    QByteArray urlEncoded() const;

    // The file part of a multipart body.
    struct FilePart
    {
        WJFileData data; // bytes, or a local file URL
        QString fileName;
        QString contentType; // "application/octet-stream" when empty
        QString key;         // the field name
    };

    // The fields and then the file part as a multipart/form-data body split by
    // `boundary`. Nothing, with the reason in `error`, when the local file cannot be read.
    std::optional<QByteArray> multipartBody(const FilePart &file, const QByteArray &boundary,
                                            QString &error) const;
    // A fresh random boundary (a file's bytes cannot guess it).
    static QByteArray makeBoundary();

private:
    QList<QPair<QString, QString>> m_fields;
};
