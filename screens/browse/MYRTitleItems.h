#pragma once

#include <QColor>
#include <QString>

#include <memory>

class MYRCollectionView;
class MYRCollectionViewCell;
class WJObject;

// What title rows and titles grids do alike with their items.
namespace MYRTitleItems {

// The colour of the spinners of rows, grids and their placeholder cells:
// RGB (0, 201, 201).
QColor spinnerColor();

// The cell of `item` at `index`: a turning spinner cell for the placeholder,
// else a title cell of `titleIdentifier` showing the title.
MYRCollectionViewCell *cellForItem(MYRCollectionView *view, const std::shared_ptr<WJObject> &item, int index,
                                   const QString &titleIdentifier);

// A tap on `item`: a title opens its details in `categoryColor`; the placeholder does nothing.
void selectItem(const std::shared_ptr<WJObject> &item, const QColor &categoryColor);

// Whether a scroll to `offset` asks for the next page: items remain (the
// count less one, the placeholder, below the total, compared unsigned, so an
// empty list never pages), no load is under way, and the offset is within
// `distance` points of `end`.
bool wantsNextPage(int itemCount, int totalResults, bool isUpdating, int offset, int end, int distance);

} // namespace MYRTitleItems
