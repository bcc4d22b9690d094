/*
 * Turns a control's tag into a design face name, and that name into a bundled Lato font at the
 * control's own size. The font files are added to the font database the first time a font is
 * built. fontForTag chains faceNameForTag and fontWithName. When the tag is unknown, or the name
 * is not in the faces table, the caller's font comes back unchanged.
 */
#include "shell/MYRFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// One bundled file, plus the weight and slant that select it within the single Lato family.
struct Face
{
    const char *file;
    QFont::Weight weight;
    bool italic;
};

const QHash<QString, Face> &faces()
{
    static const QHash<QString, Face> table{
        {QStringLiteral("Avenir-Book"), {":/fonts/Lato-Regular.ttf", QFont::Normal, false}},
        {QStringLiteral("Avenir-Light"), {":/fonts/Lato-Light.ttf", QFont::Light, false}},
        {QStringLiteral("Avenir-Medium"), {":/fonts/Lato-Medium.ttf", QFont::Medium, false}},
        {QStringLiteral("Avenir-Oblique"), {":/fonts/Lato-Italic.ttf", QFont::Normal, true}},
    };
    return table;
}

// The family every bundled file belongs to; the weight and the slant pick the file.
const char kFamily[] = "Lato";

} // namespace

namespace MYRFonts {

void registerBundledFonts()
{
    static QMutex mutex;
    static bool registered = false;
    QMutexLocker locker(&mutex);
    if (registered)
        return;
    // Set before the loop, so a file that fails to load is warned about once and is never retried.
    registered = true;
    for (const Face &face : faces()) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(face.file)) < 0)
            qWarning("MYRFonts: the bundled font %s could not be loaded", face.file);
    }
}

QString faceNameForTag(int tag)
{
    switch (tag) {
    case 0:
        return QStringLiteral("Avenir-Book");
    case 1:
        return QStringLiteral("Avenir-Light");
    case 2:
    case 3:
        return QStringLiteral("Avenir-Medium");
    case 4:
        return QStringLiteral("Avenir-Oblique");
    default:
        return QString();
    }
}

QFont fontWithName(const QString &faceName, const QFont &sizeOf)
{
    const auto found = faces().constFind(faceName);
    if (found == faces().constEnd())
        return sizeOf;
    // Registered here so that the Lato family exists before the QFont below is resolved.
    registerBundledFonts();
    QFont font(QString::fromLatin1(kFamily));
    font.setWeight(found->weight);
    font.setItalic(found->italic);
    // A font given in pixels reports pointSizeF -1. For example, a 14 px form font keeps pixel
    // size 14 rather than taking a point size.
    if (sizeOf.pointSizeF() > 0)
        font.setPointSizeF(sizeOf.pointSizeF());
    else
        font.setPixelSize(sizeOf.pixelSize());
    return font;
}

QFont fontForTag(int tag, const QFont &current)
{
    const QString face = faceNameForTag(tag);
    // A null name, for tags outside 0 to 4, leaves the control's font as it is.
    return face.isNull() ? current : fontWithName(face, current);
}

} // namespace MYRFonts
