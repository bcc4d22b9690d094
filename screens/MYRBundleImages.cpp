#include "screens/MYRBundleImages.h"

#include <QHash>

namespace MYRBundleImages {

QImage named(const QString &name)
{
    static QHash<QString, QImage> decoded;
    auto found = decoded.constFind(name);
    if (found == decoded.constEnd())
        found = decoded.insert(name, QImage(QStringLiteral(":/images/") + name));
    return *found;
}

} // namespace MYRBundleImages
