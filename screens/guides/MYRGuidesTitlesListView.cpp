#include "screens/guides/MYRGuidesTitlesListView.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/guides/MYRGuideCell.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"

MYRGuidesTitlesListView::MYRGuidesTitlesListView(QWidget *parent) : MYRTitlesListView(parent) {}

void MYRGuidesTitlesListView::willMoveToSuperview(QWidget *newSuperview)
{
    MYRTitlesListView::willMoveToSuperview(newSuperview);
    if (collectionView())
        collectionView()->registerForm(QString::fromLatin1(MYRGuideCell::kFormName),
                                       QString::fromLatin1(MYRGuideCell::kIdentifier));
}

MYRCollectionViewCell *MYRGuidesTitlesListView::cellForItemAtIndex(int index)
{
    const std::shared_ptr<WJObject> item = titles()->itemAt(index);
    const auto userGuide = std::dynamic_pointer_cast<MYRUserGuide>(item);
    const auto guide = std::dynamic_pointer_cast<MYRGuide>(item);
    if (!userGuide && !guide)
        return MYRTitlesListView::cellForItemAtIndex(index);
    auto *cell = qobject_cast<MYRGuideCell *>(
        collectionView()->dequeueReusableCell(QString::fromLatin1(MYRGuideCell::kIdentifier), index));
    if (cell && userGuide)
        cell->setUserGuide(userGuide);
    else if (cell)
        cell->setGuide(guide);
    return cell;
}

void MYRGuidesTitlesListView::didSelectItemAtIndex(int index)
{
    const std::shared_ptr<WJObject> item = titles()->itemAt(index);
    if (const auto userGuide = std::dynamic_pointer_cast<MYRUserGuide>(item))
        MYRScreenNavigator::shared().displayDetailsViewForGuideWithId(userGuide->nid());
    else if (const auto guide = std::dynamic_pointer_cast<MYRGuide>(item))
        MYRScreenNavigator::shared().displayDetailsViewForGuideWithId(guide->nid());
}
