/*
 * Item handling shared by guide rows and the guides grid: cellForItem tells the two guide types
 * apart by dynamic cast and fills a reused guide tile, and selectItem opens the details screen by
 * the item's node id.
 */
#include "screens/guides/MYRGuideItems.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/guides/MYRGuideCell.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"

#include <QAbstractItemModel> // the collection view keeps its model in a QPointer

namespace MYRGuideItems {

MYRCollectionViewCell *cellForItem(MYRCollectionView *view, const std::shared_ptr<WJObject> &item, int index)
{
    const auto userGuide = std::dynamic_pointer_cast<MYRUserGuide>(item);
    const auto guide = std::dynamic_pointer_cast<MYRGuide>(item);
    // Other items, or a missing view, return before dequeuing, so no reusable cell is taken for
    // them.
    if ((!userGuide && !guide) || !view)
        return nullptr;
    // qobject_cast gives null if the cell reused under that identifier is not a guide cell, and
    // that null is returned.
    auto *cell = qobject_cast<MYRGuideCell *>(
        view->dequeueReusableCell(QString::fromLatin1(MYRGuideCell::kIdentifier), index));
    // An item that casts to both types is shown as a followed guide.
    if (cell && userGuide)
        cell->setUserGuide(userGuide);
    else if (cell)
        cell->setGuide(guide);
    return cell;
}

void selectItem(const std::shared_ptr<WJObject> &item)
{
    // As in cellForItem, the followed-guide cast is tried first.
    if (const auto userGuide = std::dynamic_pointer_cast<MYRUserGuide>(item))
        MYRScreenNavigator::shared().displayDetailsViewForGuideWithId(userGuide->nid());
    else if (const auto guide = std::dynamic_pointer_cast<MYRGuide>(item))
        MYRScreenNavigator::shared().displayDetailsViewForGuideWithId(guide->nid());
}

} // namespace MYRGuideItems
