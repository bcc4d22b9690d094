#include "MYRNodeFields.h"

#include "service/model/MYRValueReading.h"
#include "toolkit/WJJsonText.h"

#include <QJsonArray>

namespace {

const QString kStudioKey = QStringLiteral("studio");

// The `value` of the first record of a list of value records, or a null QString.
template <class Record> QString firstValue(const QList<std::shared_ptr<Record>> &records)
{
    if (records.isEmpty() || !records.first())
        return QString();
    return records.first()->value();
}

// The first record's value when the list has one and it is a text with at
// least one character; else a null QString.
template <class Record> QString firstNonEmptyText(const QList<std::shared_ptr<Record>> &records)
{
    if (records.isEmpty() || !records.first())
        return QString();
    const QJsonValue value = records.first()->value();
    if (!value.isString() || value.toString().isEmpty())
        return QString();
    return value.toString();
}

} // namespace

void MYRNodeFields::setValueForOwnKey(const QJsonValue &studio, const QString &key)
{
    if (key != kStudioKey)
        return;
    const QJsonArray list = studio.toArray();
    if (!list.isEmpty() && list.first().isObject()) {
        const QJsonValue value = list.first().toObject().value(QStringLiteral("value"));
        // Present and not null; a list or object there has no text and leaves it unset.
        if (!value.isNull() && !value.isUndefined())
            setStudio(WJJsonText::text(value));
    }
}

bool MYRNodeFields::readsKeyItself(QStringView key) const
{
    return key == kStudioKey;
}

QString MYRNodeFields::bodyValue() const
{
    QString text = firstNonEmptyText(body());
    if (text.isNull())
        text = firstNonEmptyText(teaser());
    if (text.isNull())
        return QStringLiteral("");
    const QString paragraphBreak = QStringLiteral("\r\n\r\n");
    // Twice: removing one run can join the halves of another.
    text.remove(paragraphBreak);
    text.remove(paragraphBreak);
    return text;
}

int MYRNodeFields::bodyFomat() const
{
    if (body().isEmpty() || !body().first())
        return 0;
    return MYRValueReading::intValue(body().first()->format());
}

QString MYRNodeFields::seasonValue() const
{
    return firstValue(season());
}

QString MYRNodeFields::episodeValue() const
{
    return firstValue(episode());
}

QString MYRNodeFields::castValue() const
{
    return firstValue(cast());
}

QString MYRNodeFields::producerValue() const
{
    return firstValue(producer());
}

QString MYRNodeFields::directorValue() const
{
    return firstValue(director());
}

QString MYRNodeFields::instructorValue() const
{
    return firstValue(instructor());
}
