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

} // namespace MYRDetailsColors
