/*
 * Out-of-line helpers of the value traits: they print texts, raw JSON values and nested model
 * objects in the forms `description` shows, and reach a WJObject's class where the header only
 * declares it.
 */
#include "WJValueTraits.h"

#include "toolkit/WJObject.h"

#include <QJsonDocument>

namespace wj_detail {

QString quotedText(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("<null>");
    // A text stays bare only when it is non-empty and every character is a letter, digit, '_',
    // '.', '/' or '$', so an empty text is printed quoted.
    bool plain = !text.isEmpty();
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'/' || c == u'$')) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString quoted = QStringLiteral("\"");
    // A backslash goes before each double quote or backslash, and a newline becomes the two
    // characters \n: a"b prints as "a\"b".
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else
            quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return quotedText(value.toString());
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return WJJsonText::text(value);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Null and Undefined both print as <null>.
    default:
        return QStringLiteral("<null>");
    }
}

double leadingNumber(const QString &text)
{
    return WJJsonText::leadingNumber(text);
}

const WJClass &classOf(const WJObject &object)
{
    return object.wjClass();
}

QString objectText(const WJObject *object)
{
    if (!object)
        return QStringLiteral("<null>");
    // A null identifier prints the class alone, as <Item>; an empty but non-null one still prints
    // <Item: >.
    if (object->identifier().isNull())
        return QStringLiteral("<%1>").arg(object->className());
    return QStringLiteral("<%1: %2>").arg(object->className(), object->identifier());
}

} // namespace wj_detail
