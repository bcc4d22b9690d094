/*
 * Row of guide tiles on top of the titles row: it registers the guide cell form once the row has a
 * collection view, lets MYRGuideItems build each tile (using the base row's cell when that gives
 * none) and sends every tap to MYRGuideItems::selectItem.
 */
#include "screens/guides/MYRGuidesTitlesListView.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuideItems.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"

MYRGuidesTitlesListView::MYRGuidesTitlesListView(QWidget *parent) : MYRTitlesListView(parent) {}

void MYRGuidesTitlesListView::willMoveToSuperview(QWidget *newSuperview)
{
    MYRTitlesListView::willMoveToSuperview(newSuperview);
    // Registration happens only when the collection view already exists; a move without one
    // registers nothing.
    if (collectionView())
        collectionView()->registerForm(QString::fromLatin1(MYRGuideCell::kFormName),
                                       QString::fromLatin1(MYRGuideCell::kIdentifier));
}

MYRCollectionViewCell *MYRGuidesTitlesListView::cellForItemAtIndex(int index)
{
    const std::shared_ptr<WJObject> item = titles()->itemAt(index);
    if (MYRCollectionViewCell *cell = MYRGuideItems::cellForItem(collectionView(), item, index))
        return cell;
    return MYRTitlesListView::cellForItemAtIndex(index);
}

void MYRGuidesTitlesListView::didSelectItemAtIndex(int index)
{
    MYRGuideItems::selectItem(titles()->itemAt(index));
}
