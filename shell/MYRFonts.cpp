#include "shell/MYRFonts.h"

#include "platform/TsanAnnotations.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

namespace {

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

// Whether the bundled files are in, behind the lock that makes a second
// caller wait for the first.
struct Registration
{
    QMutex mutex;
    bool registered = false;
    bool closing = false; // the application object is going: nothing is added any more
};

Registration &registration()
{
    static Registration instance;
    return instance;
}

void registerBundledFonts()
{
    Registration &state = registration();
    QMutexLocker locker(&state.mutex);
    if (state.registered || state.closing)
        return;
    state.registered = true;
    for (const Face &face : faces()) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(face.file)) < 0)
            qWarning("MYRFonts: the bundled font %s could not be loaded", face.file);
    }
}

void registerBundledFontsAhead()
{
    Registration &state = registration();
    {
        QMutexLocker locker(&state.mutex);
        if (state.registered || state.closing)
            return;
    }
    // Run while the application object is still whole (its destructor calls
    // the post routines first): a registration under way ends before the
    // font database goes, and one the pool has not started yet does nothing.
    qAddPostRoutine([] {
        QMutexLocker locker(&registration().mutex);
        registration().closing = true;
    });
    // QFontDatabase is thread-safe; the face look-ups of the GUI thread
    // wait on the lock above until the files are in.
    QThreadPool::globalInstance()->start(orvio::tsanHandOff([] { registerBundledFonts(); }));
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
    registerBundledFonts();
    QFont font(QString::fromLatin1(kFamily));
    font.setWeight(found->weight);
    font.setItalic(found->italic);
    if (sizeOf.pointSizeF() > 0)
        font.setPointSizeF(sizeOf.pointSizeF());
    else
        font.setPixelSize(sizeOf.pixelSize());
    return font;
}

QFont fontForTag(int tag, const QFont &current)
{
    const QString face = faceNameForTag(tag);
    return face.isNull() ? current : fontWithName(face, current);
}

} // namespace MYRFonts
