#include "MYRGuideDay.h"

#include "toolkit/WJJsonText.h"

#include <QJsonDocument>

namespace {

// The text shown for a metadata value: text as it stands, numbers and flags as
// their text, nested lists and objects as compact JSON, null as nothing.
QString metadataText(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return WJJsonText::text(value);
}

} // namespace

QString MYRGuideDay::mediumImageURL() const
{
    return guide_day_main_image() ? guide_day_main_image()->hdtv_250x350() : QString();
}

QString MYRGuideDay::largeImageURL() const
{
    return guide_day_main_image() ? guide_day_main_image()->hdtv_500x700() : QString();
}

QString MYRGuideDay::metadataString() const
{
    const QJsonObject &pairs = teacher_metadata();
    QString line = QStringLiteral("");
    for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
        if (it != pairs.constBegin())
            line += QStringLiteral(", ");
        line += it.key() + QStringLiteral(": ") + metadataText(it.value());
    }
    return line;
}
