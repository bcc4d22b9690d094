/*
 * Helpers that title rows and titles grids share: they pick a spinner cell or a title cell for
 * each item, open a title's details on a tap, and decide when scrolling should ask for the next
 * page. The placeholder item from MYRTitlesListModel stands for "more to load", so every helper
 * checks for it first.
 */
#include "screens/browse/MYRTitleItems.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRLoadingCell.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJActivityIndicatorView.h"

namespace MYRTitleItems {

QColor spinnerColor()
{
    return QColor::fromRgbF(0.0f, 201.0f / 255.0f, 201.0f / 255.0f, 1.0f);
}

MYRCollectionViewCell *cellForItem(MYRCollectionView *view, const std::shared_ptr<WJObject> &item, int index,
                                   const QString &titleIdentifier)
{
    // The placeholder gets a loading cell whose spinner is recoloured and restarted each time it
    // is dequeued, because a reused cell may have stopped turning.
    if (MYRTitlesListModel::isPlaceholder(item)) {
        auto *cell = qobject_cast<MYRLoadingCell *>(
            view->dequeueReusableCell(QString::fromLatin1(MYRLoadingCell::kIdentifier), index));
        if (cell && cell->activityIndicatorView()) {
            cell->activityIndicatorView()->setColor(spinnerColor());
            cell->activityIndicatorView()->startAnimating();
        }
        return cell;
    }
    // If the dequeued cell is not a MYRTitleCell, the null result is returned as is, and no node
    // is set.
    auto *cell = qobject_cast<MYRTitleCell *>(view->dequeueReusableCell(titleIdentifier, index));
    if (cell)
        cell->setNode(std::dynamic_pointer_cast<MYRNode>(item));
    return cell;
}

void selectItem(const std::shared_ptr<WJObject> &item, const QColor &categoryColor)
{
    if (!item || MYRTitlesListModel::isPlaceholder(item))
        return;
    if (const auto node = std::dynamic_pointer_cast<MYRNode>(item))
        MYRScreenNavigator::shared().displayDetailsViewForTitle(node, categoryColor);
}

bool wantsNextPage(int itemCount, int totalResults, bool isUpdating, int offset, int end, int distance)
{
    // Both sides are cast to unsigned, so -1 wraps to the largest value; for example, 51 items
    // against 120 results gives 50 < 120, so paging is allowed, while 0 items gives a huge left
    // side and never pages.
    if (!(quint32(itemCount - 1) < quint32(totalResults)))
        return false;
    return !isUpdating && offset >= end - distance;
}

} // namespace MYRTitleItems
