/*
 * Guides grid on top of the titles grid: it hides the base header and adds two header cells of its
 * own, a plain one and a featured one, both children of the collection view's viewport. Each
 * loaded answer picks the featured guide. setFeaturedGuide, setUserGuide and the refresh-guides
 * notification all end in setUpHeader, which fills the featured header, shows exactly one of the
 * two headers and lays the grid out again. didLayoutGrid keeps both headers at the scrolled top.
 * Guide tiles and taps go through MYRGuideItems, and the base grid's cells are used when it makes
 * none.
 */
#include "screens/guides/MYRGuidesTitlesGridView.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitlesGridHeaderView.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuideItems.h"
#include "screens/guides/MYRGuidesFeaturedHeaderView.h"
#include "screens/guides/MYRGuidesHeaderView.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"
#include "toolkit/views/WJViewFactory.h"

MYRGuidesTitlesGridView::MYRGuidesTitlesGridView(QWidget *parent) : MYRTitlesGridView(parent) {}

MYRGuidesTitlesGridView::~MYRGuidesTitlesGridView()
{
    // Pairs with the observer added in awakeFromNib, whose callback captures this raw pointer.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
}

void MYRGuidesTitlesGridView::awakeFromNib()
{
    orvio::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(MYRScreenNotifications::kRefreshGuides), nullptr,
        [this](const orvio::Notification &) { guidesWasEdited(); });
    MYRTitlesGridView::awakeFromNib();
}

void MYRGuidesTitlesGridView::willMoveToSuperview(QWidget *newSuperview)
{
    MYRTitlesGridView::willMoveToSuperview(newSuperview);
    MYRCollectionView *view = collectionView();
    if (!view)
        return;
    // The guide tile form is registered again on every move that has a collection view, under the
    // MYRGuideCell identifier.
    view->registerForm(QString::fromLatin1(MYRGuideCell::kFormName), QString::fromLatin1(MYRGuideCell::kIdentifier));
    // The guides' headers take the place of the titles count.
    if (headerView())
        headerView()->hide();
    // Each header is made only once and parented to the viewport, so it sits over the tiles; the
    // QPointer becomes null if the header is deleted, and the next move then makes it again.
    if (!m_plainHeader) {
        m_plainHeader = WJView::viewFactory<MYRGuidesHeaderView>(view->viewport());
        if (m_plainHeader)
            m_plainHeader->setObjectName(QString::fromLatin1(MYRGuidesHeaderView::kIdentifier));
    }
    if (!m_featuredHeader) {
        m_featuredHeader = WJView::viewFactory<MYRGuidesFeaturedHeaderView>(view->viewport());
        if (m_featuredHeader)
            m_featuredHeader->setObjectName(QString::fromLatin1(MYRGuidesFeaturedHeaderView::kIdentifier));
    }
    setUpHeader();
}

void MYRGuidesTitlesGridView::dataLoadedWithResult(const MYRTitlesListModel::Items &result, int totalResults,
                                                   bool loadFacets, const MYRTitlesGridCompletion &completion)
{
    for (const std::shared_ptr<WJObject> &item : result) {
        const auto guide = std::dynamic_pointer_cast<MYRGuide>(item);
        // Items that are not guides, and any promote value other than exactly "1", are skipped;
        // only the first match is used.
        if (guide && guide->promote() == QLatin1String("1")) {
            setFeaturedGuide(guide);
            break;
        }
    }
    MYRTitlesGridView::dataLoadedWithResult(result, totalResults, loadFacets, completion);
    setShowAll(true); // every guide came in this one answer
}

void MYRGuidesTitlesGridView::guidesWasEdited()
{
    // The tiles are asked for again, and setUpHeader then refills the header from the guides
    // stored here.
    if (collectionView())
        collectionView()->reloadData();
    setUpHeader();
}

void MYRGuidesTitlesGridView::setFeaturedGuide(const std::shared_ptr<MYRGuide> &guide)
{
    // Kept here as well as in the base class, so that setUpHeader, currentHeader and headerHeight
    // can test it.
    m_featuredGuide = guide;
    MYRTitlesGridView::setFeaturedGuide(guide);
    setUpHeader();
}

void MYRGuidesTitlesGridView::setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide)
{
    m_userGuide = userGuide;
    setUpHeader();
}

QWidget *MYRGuidesTitlesGridView::currentHeader() const
{
    if (m_userGuide || m_featuredGuide)
        return m_featuredHeader;
    return m_plainHeader;
}

int MYRGuidesTitlesGridView::headerHeight() const
{
    // Uses the same test as currentHeader(), so the height reserved (320 or 113) always belongs to
    // the header that is shown.
    return (m_userGuide || m_featuredGuide) ? MYRGuidesFeaturedHeaderView::kHeight : MYRGuidesHeaderView::kHeight;
}

void MYRGuidesTitlesGridView::setUpHeader()
{
    const bool featured = m_userGuide || m_featuredGuide;
    if (m_featuredHeader) {
        // Clears the previous guide's texts and picture before the new one is given; when both are
        // set, the followed guide wins over the featured one.
        m_featuredHeader->prepareForReuse();
        if (m_userGuide)
            m_featuredHeader->setUserGuide(m_userGuide);
        else if (m_featuredGuide)
            m_featuredHeader->setGuide(m_featuredGuide);
        // Called even when neither guide is set, so the featured header is hidden and only the
        // plain one shows.
        m_featuredHeader->setVisible(featured);
    }
    if (m_plainHeader)
        m_plainHeader->setVisible(!featured);
    // The header choice changes the header height, so the grid is laid out again.
    relayoutGrid();
}

void MYRGuidesTitlesGridView::didLayoutGrid()
{
    MYRCollectionView *view = collectionView();
    if (!view)
        return;
    // The content offset is negated so the headers move with the tiles: scrolled down by 50, they
    // sit at y = -50. Both headers get a geometry even while hidden, so switching between them
    // needs no new layout.
    const int top = -view->contentOffset().y();
    const int width = view->visibleSize().width();
    if (m_featuredHeader)
        m_featuredHeader->setGeometry(0, top, width, MYRGuidesFeaturedHeaderView::kHeight);
    if (m_plainHeader)
        m_plainHeader->setGeometry(0, top, width, MYRGuidesHeaderView::kHeight);
}

MYRCollectionViewCell *MYRGuidesTitlesGridView::cellForItemAtIndex(int index)
{
    const std::shared_ptr<WJObject> item = titles()->itemAt(index);
    // A null cell from MYRGuideItems means the item is not a guide item, and the base grid's cell
    // is used.
    if (MYRCollectionViewCell *cell = MYRGuideItems::cellForItem(collectionView(), item, index))
        return cell;
    return MYRTitlesGridView::cellForItemAtIndex(index);
}

void MYRGuidesTitlesGridView::didSelectItemAtIndex(int index)
{
    // No fallback to the base class here: every tap goes to MYRGuideItems::selectItem, whatever
    // the item is.
    MYRGuideItems::selectItem(titles()->itemAt(index));
}
