#pragma once

class QLabel;

namespace MYRLabelFitting {

// The label's height becomes what its text needs in its font, wrapped within
// its width, but never more than `maxHeight`; 0 without text.
void fitHeight(QLabel *label, int maxHeight);

// The same, bounded by the label's current height.
void fitHeightWithinFrame(QLabel *label);

} // namespace MYRLabelFitting
