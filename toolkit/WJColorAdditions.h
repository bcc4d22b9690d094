#pragma once

#include <QColor>
#include <QString>

namespace WJColorAdditions {

// A colour from "RRGGBB", "#RRGGBB" or "0xRRGGBB" (any case, white space and
// newlines around it ignored). Each pair is read by its leading hexadecimal
// digits (none gives 0). Any other length gives the clear colour (transparent black).
QColor colorWithHexString(const QString &hexString);

} // namespace WJColorAdditions
