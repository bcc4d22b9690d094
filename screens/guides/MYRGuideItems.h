#pragma once

#include <memory>

class MYRCollectionView;
class MYRCollectionViewCell;
class WJObject;

// What guide rows and the guides grid do alike with an item.
namespace MYRGuideItems {

// A guide tile for a guide or a followed guide (reused from `view`); nullptr
// for any other item, which the caller draws itself.
MYRCollectionViewCell *cellForItem(MYRCollectionView *view, const std::shared_ptr<WJObject> &item, int index);
// A guide or a followed guide opens the guide's details; anything else does nothing.
void selectItem(const std::shared_ptr<WJObject> &item);

} // namespace MYRGuideItems
