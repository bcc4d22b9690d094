#pragma once

#include <QFont>
#include <QString>

// The type faces of the interface. Controls name a face by the names the
// designs use ("Avenir-Book"...); the faces shipped with the client (Lato,
// under the SIL Open Font License, in resources/fonts) stand in for them:
//
//   "Avenir-Book"    -> Lato Regular     "Avenir-Medium"  -> Lato Medium
//   "Avenir-Light"   -> Lato Light       "Avenir-Oblique" -> Lato Italic
namespace MYRFonts {

// Adds the bundled font files to the application's font database, once.
// Needs a QGuiApplication; later calls do nothing.
void registerBundledFonts();

// The face a MYRLabel or MYRButton takes for its tag: 0 "Avenir-Book",
// 1 "Avenir-Light", 2 and 3 "Avenir-Medium", 4 "Avenir-Oblique"; a null
// QString for any other tag (the control keeps the font its form gave it).
QString faceNameForTag(int tag);

// The font of face `faceName` (one of the four names above) at the size of
// `sizeOf` (its point size, or its pixel size when it was given in pixels).
// An unknown face name gives `sizeOf` unchanged.
QFont fontWithName(const QString &faceName, const QFont &sizeOf);

// The font a control with `tag` and current font `current` is given.
QFont fontForTag(int tag, const QFont &current);

} // namespace MYRFonts
