#pragma once

#include "toolkit/WJObject.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <memory>

// Golden replies of tests/data/models/ and small JSON snippets, decoded the
// way the service client decodes a reply.
namespace ModelFixture {

inline QJsonDocument parse(const QByteArray &bytes, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in %s: %s", qPrintable(what), qPrintable(error.errorString()));
    return document;
}

inline QJsonDocument file(const QString &name)
{
    const QString path =
        qEnvironmentVariable("ORVIO_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/models/") + name;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return parse(in.readAll(), path);
}

inline QJsonObject object(const QByteArray &text)
{
    return parse(text, QString::fromUtf8(text)).object();
}

// A T decoded from a fixture file holding one object.
template <class T> std::shared_ptr<T> fromFile(const QString &name)
{
    return WJObject::fromDictionary<T>(file(name).object());
}

// A T decoded from a JSON object text.
template <class T> std::shared_ptr<T> fromText(const QByteArray &text)
{
    return WJObject::fromDictionary<T>(object(text));
}

inline QString setterWarning(const char *cls, const char *key)
{
    return QStringLiteral("WARNING: Object (%1) does not have a setter for key (%2)")
        .arg(QLatin1String(cls), QLatin1String(key));
}

} // namespace ModelFixture
