#pragma once

#include <QFont>
#include <QString>

class QLabel;

// Fonts and text measuring shared by the guide cells: a row's height is
// worked out from the same fonts its labels show.
namespace MYRGuideText {

// The face of the designs ("Avenir-Book", "Avenir-Medium") at `points` points.
QFont font(const QString &faceName, int points);

// The height of `text` in `font` wrapped within `width` with no height limit
// (laid out from the top of the first line); 0 for a missing or empty text.
int heightForText(const QString &text, const QFont &font, int width);

// The label shows `text` as plain text in `font`, wrapping.
void setPlainText(QLabel *label, const QString &text, const QFont &font);

} // namespace MYRGuideText
