#pragma once

class QLabel;

// Fitting a label to its text, measured in the label's font as plain text.
namespace WJLabel {

// Height = what the text needs, wrapped at words within the current width
// (height unbounded); 0 without text. Origin and width kept.
void adjustHeightToContent(QLabel *label);
// Width = what the text needs on its lines (broken only at line breaks); 0
// without text. Origin and height kept.
void adjustWidthToContent(QLabel *label);

} // namespace WJLabel
