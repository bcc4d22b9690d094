/*
 * Resolves a category's bundle picture and tint colour from its stored image name and hex digits.
 */
#include "MYRCategory.h"

#include "platform/Bundle.h"
#include "toolkit/WJColorAdditions.h"

QImage MYRCategory::image() const
{
    if (imageName().isEmpty())
        return QImage();
    QString path = orvio::Bundle::pathForResource(imageName(), QStringLiteral("png"));
    // The second lookup uses the name as given; a null path from both lookups gives the null image
    // rather than a failed load.
    if (path.isNull())
        path = orvio::Bundle::pathForResource(imageName(), QString());
    return path.isNull() ? QImage() : QImage(path);
}

QColor MYRCategory::uiColor() const
{
    return WJColorAdditions::colorWithHexString(QStringLiteral("#") + color());
}
