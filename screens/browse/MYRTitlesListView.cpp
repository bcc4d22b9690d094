/*
 * Shows one horizontal row of covers and loads its items page by page. awakeFromNib binds the
 * form's outlets, styles the caption and button, wires the inner view's tap and scroll signals and
 * runs the attach steps, which empty the model and set the page counter to -1.
 * loadDataWithCompletion then advances the page and picks, by the row's source, a remote list, a
 * session list or a two-step topic lookup. Remote answers pass through listLoaded into
 * dataLoadedWithResult, which fills the model; m_isUpdating, m_currentPage and m_totalResults tie
 * loading to the scroll-driven paging.
 */
#include "screens/browse/MYRTitlesListView.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRLoadingCell.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitleItems.h"
#include "screens/browse/MYRViewColors.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRTopic.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRTerm.h"
#include "service/model/MYRUserGuide.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFrame.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// The tint of the term a see-all opens: RGB (115, 66, 133).
QColor seeAllTermColor()
{
    return QColor::fromRgbF(0.451f, 0.259f, 0.522f, 1.0f);
}

// Turns a list of subclass pointers into model items; each pointer converts implicitly to the
// shared WJObject pointer, sharing ownership.
template <typename T> MYRTitlesListModel::Items asItems(const QList<std::shared_ptr<T>> &list)
{
    MYRTitlesListModel::Items items;
    items.reserve(list.size());
    for (const auto &element : list)
        items.append(element);
    return items;
}

} // namespace

QColor MYRTitlesListView::defaultCategoryColor()
{
    return QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f);
}

MYRTitlesListView::MYRTitlesListView(QWidget *parent)
    : QWidget(parent), m_titles(new MYRTitlesListModel(this))
{
}

MYRTitlesListView::~MYRTitlesListView() = default;

void MYRTitlesListView::awakeFromNib()
{
    m_collectionView = WJOutlet<MYRCollectionView>(this, QStringLiteral("collectionView"));
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_activityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    m_seeAllButton = WJOutlet<QPushButton>(this, QStringLiteral("seeAllButton"));
    // Plain text keeps caption text from being read as rich text markup.
    if (m_titleLabel)
        m_titleLabel->setTextFormat(Qt::PlainText);
    // A sheet of the caption's and button's own, once per row: a style sheet of
    // an enclosing frame may name "titleLabel" or every MYRButton, and a
    // widget's own sheet wins over those.
    if (m_titleLabel)
        m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
    // The tint, darkened as far as it must be to read on the screens' grey.
    if (m_seeAllButton)
        m_seeAllButton->setStyleSheet(
            QStringLiteral("background: transparent; border: none; color: %1; text-align: right; padding: 0px;")
                .arg(MYRViewColors::readableTextColor(QColor(0, 201, 201), MYRViewColors::screenBackgroundColor())
                         .name()));
    // Guarded like every outlet: a form without the button gives a row without see-all.
    if (m_seeAllButton)
        connect(m_seeAllButton, &QPushButton::clicked, this, &MYRTitlesListView::seeAllTapped);
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating(); // it turns until the first answer
    if (m_collectionView) {
        m_collectionView->setContentInsets(QMargins(kContentInset, 0, kContentInset, 0)); // under the caption
        // Bound once here; later changes reach the strip through the model's own signals.
        m_collectionView->setModel(m_titles);
        connect(m_collectionView, &MYRCollectionView::didSelectItem, this,
                &MYRTitlesListView::didSelectItemAtIndex);
        connect(m_collectionView, &MYRCollectionView::didScroll, this,
                &MYRTitlesListView::scrollViewDidScroll);
    }
    // The attach steps run right after the outlets are bound, so cells are registered and the
    // provider set before any load fills the model.
    willMoveToSuperview(parentWidget());
}

bool MYRTitlesListView::event(QEvent *event)
{
    // A parent change also arrives on removal, when parentWidget() is null; the steps then empty
    // the items and reset the page, so a row added again starts from page 0.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRTitlesListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strip and the see-all button follow the row's width.
    if (m_collectionView)
        WJView::setWidth(m_collectionView, width() - WJView::x(m_collectionView));
    // Example: a row 1024 wide and a button 120 wide put the button at 884; a caption at x 20 then
    // gets 884 - 10 - 20 = 854.
    if (m_seeAllButton)
        WJView::setX(m_seeAllButton, width() - WJView::width(m_seeAllButton) - 20);
    // The caption ends before the see-all button (the form's is the tablet's width).
    if (m_titleLabel && m_seeAllButton)
        WJView::setWidth(m_titleLabel, std::max(0, m_seeAllButton->x() - kCaptionGap - m_titleLabel->x()));
}

void MYRTitlesListView::willMoveToSuperview(QWidget *)
{
    // Only an unset colour is replaced, so one the screen set before attaching survives.
    if (!m_categoryColor.isValid())
        m_categoryColor = defaultCategoryColor();
    if (m_activityIndicatorView)
        m_activityIndicatorView->setColor(MYRTitleItems::spinnerColor());
    // Emptied on every attach, so items from an earlier load do not remain.
    m_titles->clear();
    if (m_collectionView) {
        m_collectionView->registerForm(QString::fromLatin1(MYRTitleCell::kFormName),
                                       QString::fromLatin1(MYRTitleCell::kRowCellIdentifier));
        m_collectionView->registerForm(QString::fromLatin1(MYRLoadingCell::kFormName),
                                       QString::fromLatin1(MYRLoadingCell::kIdentifier));
        // The provider calls the virtual cellForItemAtIndex, so a subclass's override draws its
        // own items.
        m_collectionView->setCellProvider(
            [this](MYRCollectionView *, int index) { return cellForItemAtIndex(index); });
        m_collectionView->viewport()->setAutoFillBackground(false);
    }
    // -1 so the increment in loadDataWithCompletion asks for page 0 next.
    m_currentPage = -1;
    m_itemsWithProgressBar = 0;
}

void MYRTitlesListView::stopSpinner()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
}

void MYRTitlesListView::loadDataWithCompletion(MYRTitlesListCompletion completion)
{
    // The page advances before the request; a failed answer does not step it back, so the next
    // load asks for the page after.
    ++m_currentPage;
    // Handed to the paging check in scrollViewDidScroll; cleared by listLoaded, loadOwnList or a
    // failed topic lookup.
    m_isUpdating = true;
    const MYRTitlesRowSource source = MYRTitlesRowSource::forCategoryId(m_categoryId);
    const MYRTitlesRowSource::PageArguments pages = source.pageArguments(m_currentPage, m_showAll);

    // Through the guard, an answer that arrives after the row is destroyed runs neither listLoaded
    // nor the completion.
    const QPointer<MYRTitlesListView> row(this);
    const MYRAPIListCompletion listCompletion = [row, completion](const WJResult &items, int, int totalCount,
                                                                  const WJError &error) {
        if (row)
            row->listLoaded(items, totalCount, error, completion);
    };

    switch (source.kind) {
    case MYRTitlesRowSource::Kind::RecentlyWatched:
        MYRAPIAccessor::getRecentlyWatchedItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case MYRTitlesRowSource::Kind::RecentlyAdded:
        MYRAPIAccessor::getRecentlyAddedItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case MYRTitlesRowSource::Kind::NewAndNoteworthy:
        MYRAPIAccessor::getFeaturedItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case MYRTitlesRowSource::Kind::MostPopular:
        MYRAPIAccessor::getMostPopularItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case MYRTitlesRowSource::Kind::Playlist:
        // The session lists are already whole, so the answer comes before this call returns and no
        // page arguments are used.
        loadOwnList(asItems(MYRUserAccessor::sharedInstance()->playlist()), completion);
        break;
    case MYRTitlesRowSource::Kind::MyGuides:
        loadOwnList(asItems(MYRUserAccessor::sharedInstance()->guides()), completion);
        break;
    case MYRTitlesRowSource::Kind::Guides:
        MYRAPIAccessor::getGuidesWithCompletion(listCompletion);
        break;
    case MYRTitlesRowSource::Kind::GuidesOfTerm:
        MYRAPIAccessor::getGuidesWithTermId(source.termId, listCompletion);
        break;
    case MYRTitlesRowSource::Kind::FeaturedTopic:
        // Two requests in turn, the topic for the term and then its items; the completion rides on
        // the second.
        loadFeaturedTopic(source.termId, completion);
        break;
    case MYRTitlesRowSource::Kind::Category:
        MYRAPIAccessor::getItemsFromCategoryId(source.termId, pages.page, pages.numberOfItems,
                                               listCompletion);
        break;
    }
}

void MYRTitlesListView::listLoaded(const WJResult &items, int totalCount, const WJError &error,
                                   const MYRTitlesListCompletion &completion)
{
    stopSpinner();
    m_isUpdating = false;
    // On error the items and total stay as they were; the spinner has already stopped.
    if (!error.isNull()) {
        if (completion)
            completion(false, this);
        return;
    }
    const MYRTitlesListModel::Items result = items.objects();
    // Only page 0 of recently watched titles is marked; with 30 results, indexes 0 to 19 get a
    // progress bar and later pages none.
    if (MYRTitlesRowSource::forCategoryId(m_categoryId).kind == MYRTitlesRowSource::Kind::RecentlyWatched &&
        m_currentPage == 0) {
        // The first titles of the first page show how far they were watched.
        for (int i = m_itemsWithProgressBar; i < kTitlesWithProgressBar && i < result.size(); ++i) {
            if (const auto node = std::dynamic_pointer_cast<MYRNode>(result.at(i)))
                node->setShowProgress(true);
        }
    }
    dataLoadedWithResult(result, totalCount, completion);
}

void MYRTitlesListView::loadOwnList(const MYRTitlesListModel::Items &list,
                                    const MYRTitlesListCompletion &completion)
{
    m_isUpdating = false;
    const int count = int(list.size());
    // Example: a row holding 3 and a playlist of 5 is replaced and its total becomes 5; a playlist
    // of 5 over a row of 5, or an empty list, completes with false and leaves the items.
    if (count >= 1 && m_titles->count() < count) {
        // The session's list is whole, never a page: it replaces what the row
        // held, so a list that grew between two loads is not appended twice.
        m_totalResults = count;
        m_titles->setItems(list);
        if (completion)
            completion(true, this);
    } else if (completion) {
        completion(false, this);
    }
    // The spinner stops after the completion has run, on both paths.
    stopSpinner();
}

void MYRTitlesListView::loadFeaturedTopic(const QString &termId, const MYRTitlesListCompletion &completion)
{
    const QPointer<MYRTitlesListView> row(this);
    MYRAPIAccessor::getTopicsWithTermId(
        termId, [row, completion](const std::shared_ptr<WJObject> &object, const WJError &) {
            if (!row)
                return;
            const auto topic = std::dynamic_pointer_cast<MYRTopic>(object);
            // A missing topic or an empty nid ends the load with false and no second request; the
            // error argument is not read.
            if (!topic || !WJStringAdditions::isNotEmpty(topic->nid())) {
                row->stopSpinner();
                row->m_isUpdating = false;
                if (completion)
                    completion(false, row);
                return;
            }
            // Page arguments are read when the topic answers, from the row's state at that time.
            const MYRTitlesRowSource::PageArguments pages =
                MYRTitlesRowSource::forCategoryId(row->m_categoryId)
                    .pageArguments(row->m_currentPage, row->m_showAll);
            MYRAPIAccessor::getItemsForTopicWitNid(
                topic->nid(), pages.page, pages.numberOfItems,
                [row, completion](const WJResult &items, int, int totalCount, const WJError &error) {
                    if (row)
                        row->listLoaded(items, totalCount, error, completion);
                });
        });
}

void MYRTitlesListView::dataLoadedWithResult(const MYRTitlesListModel::Items &result, int totalResults,
                                             const MYRTitlesListCompletion &completion)
{
    m_totalResults = totalResults;
    // A show-all row replaces its items with each answer and never holds a placeholder; scrolling
    // never asks it for more.
    if (m_showAll) {
        m_titles->setItems(result);
    } else {
        // Page 0 clears the row first; later pages go before the placeholder.
        m_titles->mergePage(result, totalResults, m_currentPage == 0);
    }
    if (completion)
        completion(true, this);
}

MYRCollectionViewCell *MYRTitlesListView::cellForItemAtIndex(int index)
{
    // itemAt yields nullptr for an index outside the items, and that is what MYRTitleItems
    // receives.
    return MYRTitleItems::cellForItem(m_collectionView, m_titles->itemAt(index), index,
                                      QString::fromLatin1(MYRTitleCell::kRowCellIdentifier));
}

void MYRTitlesListView::didSelectItemAtIndex(int index)
{
    // The row's colour goes to the details screen; the attach steps give it the default when none
    // is valid.
    MYRTitleItems::selectItem(m_titles->itemAt(index), m_categoryColor);
}

void MYRTitlesListView::scrollViewDidScroll()
{
    if (m_showAll || !m_collectionView)
        return;
    // The largest horizontal offset: content 2000 wide in a view 1000 wide gives 1000.
    const int end = m_collectionView->contentSize().width() - m_collectionView->visibleSize().width();
    if (MYRTitleItems::wantsNextPage(m_titles->count(), m_totalResults, m_isUpdating,
                                     m_collectionView->contentOffset().x(), end, kPagingDistance))
        loadDataWithCompletion();
}

void MYRTitlesListView::seeAllTapped()
{
    // The playlist row opens its own screen and never builds a term.
    if (m_categoryId == QLatin1String("_PLAYLIST_")) {
        MYRScreenNavigator::shared().displayPlaylist();
        return;
    }
    // The term is built once and reused, so a later change of caption or id does not reach it; its
    // tint comes from seeAllTermColor, not the row's colour.
    if (!m_term) {
        m_term = std::make_shared<MYRTerm>();
        m_term->setTid(m_categoryId);
        m_term->setName(m_titleLabel ? m_titleLabel->text() : QString());
        m_term->setCategoryColor(seeAllTermColor());
    }
    MYRScreenNavigator::shared().displaySubCategory(m_term);
}
