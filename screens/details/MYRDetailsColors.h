#pragma once

#include "screens/browse/MYRViewColors.h"

#include <QColor>

// The colours of the title details screen and its panels.
namespace MYRDetailsColors {

// The default tint of the screen: red 0, green 0.788, blue 0.788.
inline QColor defaultCategory()
{
    return QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f);
}
// The top bar and the spinners: red 0, green 201/255, blue 201/255.
inline QColor teal()
{
    return QColor(0, 201, 201);
}
// Titles and the chosen episode's title: red 92, green 115, blue 138 (of 255).
inline QColor slate()
{
    return QColor(92, 115, 138);
}

// The top bar's texts on the bar: the slate, darkened as far as it must be
// to stand out 3 to 1 from the teal.
inline QColor topBarText()
{
    return MYRViewColors::readableTextColor(slate(), teal());
}
// The chosen tab's title on the tabs' bar (red 242, green 244, blue 246):
// the teal, darkened likewise.
inline QColor selectedTab()
{
    return MYRViewColors::readableTextColor(teal(), QColor(242, 244, 246));
}

} // namespace MYRDetailsColors
