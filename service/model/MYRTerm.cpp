/*
 * Decodes a term generically, then always overwrites its tint with the fixed default colour.
 */
#include "MYRTerm.h"

QColor MYRTerm::defaultCategoryColor()
{
    return QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f);
}

void MYRTerm::initWithDictionary(const QJsonObject &dictionary)
{
    WJObject::initWithDictionary(dictionary);
    setCategoryColor(defaultCategoryColor());
}
