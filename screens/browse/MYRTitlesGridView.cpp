/*
 * Shows a vertically scrolling grid of title covers for a search, a fixed list or a category, with
 * a header that counts the titles and names the chosen filters. A load picks its source through
 * MYRTitlesGridSource and asks the API for the next page. The answer passes through listLoaded and
 * dataLoadedWithResult into the shared list model; the first facet-filtered answer then fetches
 * each facet's values in turn before success is reported. The page, total and updating flag are
 * shared by these steps and reset by willMoveToSuperview and clear, so a fresh load starts at page
 * 0. Every asynchronous callback holds a QPointer and does nothing once the grid is gone.
 */
#include "screens/browse/MYRTitlesGridView.h"

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/services/Services.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRLoadingCell.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitleItems.h"
#include "screens/browse/MYRTitlesGridHeaderView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRTopic.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRUserGuide.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

#include <algorithm>

namespace {

// The covers start this far in from the grid's sides, and keep at least this
// much room between them; the room left over is shared between the columns.
constexpr int kSideInset = 25;
constexpr int kMinimumSpacing = 20;
constexpr int kBottomInset = 20;

const QString kFacetKey = QStringLiteral("facet");
const QString kKeyKey = QStringLiteral("key");
const QString kNameKey = QStringLiteral("name");
const QString kValueKey = QStringLiteral("value");

} // namespace

QColor MYRTitlesGridView::defaultCategoryColor()
{
    return QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f);
}

// The list model is parented to the grid, so it lives exactly as long as the grid does.
MYRTitlesGridView::MYRTitlesGridView(QWidget *parent) : QWidget(parent), m_titles(new MYRTitlesListModel(this))
{
}

MYRTitlesGridView::~MYRTitlesGridView() = default;

void MYRTitlesGridView::awakeFromNib()
{
    // Outlets are looked up by object name in the loaded form; either one may be missing, and
    // every later use checks for null.
    m_collectionView = WJOutlet<MYRCollectionView>(this, QStringLiteral("collectionView"));
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating(); // it turns until the first answer
    if (m_collectionView) {
        m_collectionView->setScrollDirection(MYRCollectionView::ScrollDirection::Vertical);
        m_collectionView->setModel(m_titles);
        // The header sits in the scrolled area above the covers and moves with them.
        m_headerView = new MYRTitlesGridHeaderView(m_collectionView->viewport());
        m_headerView->setObjectName(QString::fromLatin1(MYRTitlesGridHeaderView::kIdentifier));
        m_headerView->setTitlesGridView(this);
        connect(m_collectionView, &MYRCollectionView::didSelectItem, this,
                &MYRTitlesGridView::didSelectItemAtIndex);
        // Layout runs before the paging check, so the header is already in place when the next
        // page is asked for.
        connect(m_collectionView, &MYRCollectionView::didScroll, this, [this] {
            layoutGrid();
            scrollViewDidScroll();
        });
        layoutGrid();
    }
    // Runs the reset once after the outlets exist; after that, event() repeats it on every parent
    // change.
    willMoveToSuperview(parentWidget());
}

bool MYRTitlesGridView::event(QEvent *event)
{
    // A reparented grid drops its items, totals and facets and starts again.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRTitlesGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_collectionView)
        m_collectionView->setGeometry(rect());
    if (m_activityIndicatorView)
        m_activityIndicatorView->move((width() - m_activityIndicatorView->width()) / 2,
                                      (height() - m_activityIndicatorView->height()) / 2);
    layoutGrid();
}

void MYRTitlesGridView::layoutGrid()
{
    if (!m_collectionView)
        return;
    // For example, a visible width of 1050 and 180-point covers give room 1000, columns (1000 +
    // 20) / 200 = 5, and spacing (1000 - 900) / 4 = 25.
    const int room = m_collectionView->visibleSize().width() - 2 * kSideInset;
    const int item = m_collectionView->itemSize().width();
    // At least one column, even when the room is narrower than a single cover.
    const int columns = std::max(1, (room + kMinimumSpacing) / (item + kMinimumSpacing));
    // With a single column there is no gap to share, so the minimum spacing is used and the
    // division by zero is avoided.
    const int spacing = columns > 1 ? std::max(kMinimumSpacing, (room - columns * item) / (columns - 1))
                                    : kMinimumSpacing;
    // The top inset is the header's height, which leaves room for the header above the first row
    // of covers.
    const QMargins insets(kSideInset, headerHeight(), kSideInset, kBottomInset);
    // Spacing and insets are only set when they change, because layoutGrid runs on every scroll.
    if (m_collectionView->spacing() != spacing)
        m_collectionView->setSpacing(spacing);
    if (m_collectionView->contentInsets() != insets)
        m_collectionView->setContentInsets(insets);
    if (m_headerView)
        m_headerView->setGeometry(0, -m_collectionView->contentOffset().y(), m_collectionView->visibleSize().width(),
                                  MYRTitlesGridHeaderView::kHeight);
    didLayoutGrid();
}

int MYRTitlesGridView::headerHeight() const
{
    return MYRTitlesGridHeaderView::kHeight;
}

void MYRTitlesGridView::willMoveToSuperview(QWidget *)
{
    if (m_collectionView) {
        m_collectionView->registerForm(QString::fromLatin1(MYRTitleCell::kFormName),
                                       QString::fromLatin1(MYRTitleCell::kGridCellIdentifier));
        m_collectionView->registerForm(QString::fromLatin1(MYRLoadingCell::kFormName),
                                       QString::fromLatin1(MYRLoadingCell::kIdentifier));
        m_collectionView->setCellProvider(
            [this](MYRCollectionView *, int index) { return cellForItemAtIndex(index); });
    }
    setAttribute(Qt::WA_NoSystemBackground); // clear
    if (!m_categoryColor.isValid())
        m_categoryColor = defaultCategoryColor();
    if (m_activityIndicatorView)
        m_activityIndicatorView->setColor(MYRTitleItems::spinnerColor());
    // -1 marks the total and page as unknown: updateHeader then shows nothing, and the next load's
    // increment makes the page 0.
    m_totalResults = -1;
    m_currentPage = -1;
    m_currentFacetIndex = 0;
    m_titles->clear();
    m_facets.reset();
    // Facets are looked up by category id. Having them, even as an empty list, is what makes
    // gridSource choose the facet-filtered kind.
    const std::optional<QVariantMap> facetList = MYRScreenNavigator::shared().facets();
    if (facetList && facetList->contains(m_categoryId))
        m_facets = facetList->value(m_categoryId).toList();
    updateHeader();
}

void MYRTitlesGridView::loadWithCompletion(MYRTitlesGridCompletion completion)
{
    loadDataWithCompletion(std::move(completion));
}

void MYRTitlesGridView::loadWithFilters(const QVariantMap &filters, const QString &, MYRTitlesGridCompletion completion)
{
    // clear() empties m_filters, so the new filters have to be stored after it and not before. The
    // second parameter is ignored.
    clear();
    m_filters = filters;
    loadWithCompletion(std::move(completion));
}

void MYRTitlesGridView::clear()
{
    // Resets to the state before a first load, so the following load asks for page 0 and replaces
    // the model's items.
    m_totalResults = -1;
    m_currentFacetIndex = 0;
    m_currentPage = -1;
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating();
    m_titles->clear();
    m_filters.clear();
    reloadData();
}

MYRTitlesGridSource MYRTitlesGridView::gridSource() const
{
    return MYRTitlesGridSource::choose(m_searchTerm, m_categoryId, m_categoryName, m_facets.has_value());
}

void MYRTitlesGridView::loadDataWithCompletion(MYRTitlesGridCompletion completion)
{
    // The page is advanced before the request, so the first load after a reset asks for page 0.
    ++m_currentPage;
    m_isUpdating = true;
    const MYRTitlesGridSource source = gridSource();
    const MYRTitlesGridSource::PageArguments pages = source.pageArguments(m_currentPage, m_showAll);
    // Taken now rather than when the answer arrives, so a change of source in between cannot
    // change how the answer is handled.
    const bool facetFiltered = source.kind == MYRTitlesGridSource::Kind::FacetFiltered;

    const QPointer<MYRTitlesGridView> grid(this);
    const MYRAPIListCompletion listCompletion = [grid, completion, facetFiltered](
                                                    const WJResult &items, int, int totalCount, const WJError &error) {
        if (grid)
            grid->listLoaded(items, totalCount, error, facetFiltered, completion);
    };

    using Kind = MYRTitlesGridSource::Kind;
    switch (source.kind) {
    case Kind::Search:
        // Every page asked for is a search of its own for the product analytics.
        orvio::Services::productAnalyticsClient()->logEvent(
            QStringLiteral("Navigation.Search"),
            {{QStringLiteral("SearchTerm"), source.argument.isNull() ? QStringLiteral("") : source.argument}});
        MYRAPIAccessor::searchWithTerm(source.argument, pages.page, pages.numberOfItems, listCompletion);
        break;
    case Kind::RecentlyWatched:
        MYRAPIAccessor::getRecentlyWatchedItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case Kind::RecentlyAdded:
        MYRAPIAccessor::getRecentlyAddedItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case Kind::NewAndNoteworthy:
        MYRAPIAccessor::getFeaturedItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case Kind::MostPopular:
        MYRAPIAccessor::getMostPopularItemsAtPage(pages.page, pages.numberOfItems, listCompletion);
        break;
    case Kind::Guides:
        MYRAPIAccessor::getGuidesWithCompletion(listCompletion);
        break;
    case Kind::MyGuides:
        // My guides come from the local user accessor with no request, so they take the plain
        // completion.
        loadMyGuides(completion);
        break;
    case Kind::GuidesOfTerm:
        MYRAPIAccessor::getGuidesWithTermId(source.argument, listCompletion);
        break;
    case Kind::FacetFiltered:
        MYRAPIAccessor::getItemsFromCategoryName(source.argument, m_filters, pages.page, pages.numberOfItems,
                                                 listCompletion);
        break;
    case Kind::FeaturedTopic:
        // The featured topic needs two requests, first the topic and then its items, so it takes
        // the plain completion too.
        loadFeaturedTopic(source.argument, pages.page, completion);
        break;
    case Kind::Category:
        MYRAPIAccessor::getItemsFromCategoryId(source.argument, pages.page, pages.numberOfItems, listCompletion);
        break;
    }
}

void MYRTitlesGridView::listLoaded(const WJResult &items, int totalCount, const WJError &error, bool loadFacets,
                                   const MYRTitlesGridCompletion &completion)
{
    // On an error the items are not merged; the spinner stops, the updating flag clears, and the
    // caller gets false.
    if (!error.isNull()) {
        finishLoad(false, completion);
        return;
    }
    dataLoadedWithResult(items.objects(), totalCount, loadFacets, completion);
}

void MYRTitlesGridView::finishLoad(bool success, const MYRTitlesGridCompletion &completion)
{
    stopSpinner();
    m_isUpdating = false;
    if (completion)
        completion(success);
}

void MYRTitlesGridView::loadMyGuides(const MYRTitlesGridCompletion &completion)
{
    // Setting showAll stops scrollViewDidScroll from paging, and dataLoadedWithResult then
    // replaces the items rather than merging a page.
    m_showAll = true;
    m_isUpdating = false;
    const QList<std::shared_ptr<MYRUserGuide>> guides = MYRUserAccessor::sharedInstance()->guides();
    const int count = int(guides.size());
    // Loads only when there is at least one guide and the model holds fewer items than that; for
    // example, 3 guides with 3 items already shown report false.
    if (count >= 1 && m_titles->count() < count) {
        MYRTitlesListModel::Items items;
        for (const auto &guide : guides)
            items.append(guide);
        dataLoadedWithResult(items, count, false, completion);
    } else if (completion) {
        completion(false);
    }
    stopSpinner();
}

void MYRTitlesGridView::loadFeaturedTopic(const QString &termId, const QString &page,
                                          const MYRTitlesGridCompletion &completion)
{
    const QPointer<MYRTitlesGridView> grid(this);
    MYRAPIAccessor::getTopicsWithTermId(
        termId, [grid, page, completion](const std::shared_ptr<WJObject> &object, const WJError &) {
            if (!grid)
                return;
            const auto topic = std::dynamic_pointer_cast<MYRTopic>(object);
            if (!topic || !WJStringAdditions::isNotEmpty(topic->nid())) {
                grid->finishLoad(false, completion);
                return;
            }
            // The page size is fixed to kPageSize here, because the featured topic always pages.
            MYRAPIAccessor::getItemsForTopicWitNid(
                topic->nid(), page, QString::fromLatin1(MYRTitlesGridSource::kPageSize),
                [grid, completion](const WJResult &items, int, int totalCount, const WJError &error) {
                    if (grid)
                        grid->listLoaded(items, totalCount, error, false, completion);
                });
        });
}

void MYRTitlesGridView::dataLoadedWithResult(const MYRTitlesListModel::Items &result, int totalResults,
                                             bool loadFacets, const MYRTitlesGridCompletion &completion)
{
    m_totalResults = totalResults;
    // Show-all lists replace the whole model and finish at once, so they never fetch facet values.
    if (m_showAll) {
        m_titles->setItems(result);
        stopSpinner();
        m_isUpdating = false;
        scheduleReload();
        if (completion)
            completion(true);
        return;
    }
    // Page 0 resets the model and later pages are appended; the total lets the model decide
    // whether a placeholder follows.
    m_titles->mergePage(result, totalResults, m_currentPage == 0);

    // Facet values are fetched once per grid: setting m_facetsValues to an empty map marks them as
    // started, so later pages skip this step, while the completion and the updating flag wait for
    // the last facet.
    if (loadFacets && m_facets && !m_facetsValues) {
        // The spinner turns on and the load stays under way until the values are in.
        m_facetsValues = QVariantMap();
        loadNextFacetsValuesWithCompletion(completion);
        return;
    }
    stopSpinner();
    m_isUpdating = false;
    scheduleReload();
    if (completion)
        completion(true);
}

void MYRTitlesGridView::loadNextFacetsValuesWithCompletion(const MYRTitlesGridCompletion &completion)
{
    // Facets are asked one at a time, each answer calling back here with the next index, so the
    // requests never overlap.
    const QVariantList facetList = m_facets.value_or(QVariantList());
    if (m_currentFacetIndex >= facetList.size()) {
        // Every facet has been asked (an empty list asks none).
        stopSpinner();
        m_isUpdating = false;
        scheduleReload();
        if (completion)
            completion(true);
        // The notification is posted after the completion has run, once for each finished round of
        // facet values.
        orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kFacetsLoadedNotification));
        return;
    }
    // Only the facet's "facet" id is sent; its "plural" and "key" are used when the answer
    // arrives.
    const QVariantMap facet = facetList.at(m_currentFacetIndex).toMap();
    const QPointer<MYRTitlesGridView> grid(this);
    MYRAPIAccessor::getFacetValuesWithId(facet.value(kFacetKey).toString(),
                                         [grid, facet, completion](const WJResult &values, int, int,
                                                                   const WJError &error) {
                                             if (grid)
                                                 grid->facetsValuesLoaded(facet, values, error, completion);
                                         });
}

void MYRTitlesGridView::facetsValuesLoaded(const QVariantMap &facet, const WJResult &values, const WJError &error,
                                           const MYRTitlesGridCompletion &completion)
{
    // A failed facet gets no entry in m_facetsValues, but the index still advances, so one failure
    // does not stop the rest.
    if (error.isNull()) {
        const QString facetId = facet.value(kFacetKey).toString();
        // The first value stands for every value of the facet.
        QVariantList list{QVariantMap{{kNameKey, facet.value(QStringLiteral("plural"))}, {kValueKey, QStringLiteral("all")}}};
        // Non-object values are skipped; each kept entry is tagged with its facet id and key, so
        // it can be matched to its facet later.
        for (const QJsonValue &value : values.array()) {
            if (!value.isObject())
                continue;
            QVariantMap entry = value.toObject().toVariantMap();
            entry.insert(kFacetKey, facetId);
            entry.insert(kKeyKey, facet.value(kKeyKey));
            list.append(entry);
        }
        if (!m_facetsValues)
            m_facetsValues = QVariantMap();
        m_facetsValues->insert(facetId, list);
    }
    ++m_currentFacetIndex;
    loadNextFacetsValuesWithCompletion(completion);
}

void MYRTitlesGridView::scheduleReload()
{
    const QPointer<MYRTitlesGridView> grid(this);
    // The reload waits kReloadDelay on the main queue and is dropped if the grid is destroyed in
    // the meantime.
    orvio::MainQueue::after(kReloadDelay, [grid] {
        if (grid)
            grid->reloadData();
    });
}

void MYRTitlesGridView::reloadData()
{
    // The model has told the inner view of every change already; the header
    // follows the total and the filters, and a first page shows from the top.
    updateHeader();
    if (m_collectionView && m_currentPage == 0)
        m_collectionView->setContentOffset(QPoint(0, 0));
}

void MYRTitlesGridView::updateHeader()
{
    if (!m_headerView)
        return;
    // prepareForReuse empties both texts and hides the clear button, so the button shows only in
    // the filtered branch below.
    m_headerView->prepareForReuse();
    if (m_totalResults == -1)
        return;
    QStringList names;
    // For example, filters named "Beginner" and "Core" with 120 results give the label "120
    // TITLES:", the detail "BEGINNER, CORE" and a visible clear button.
    for (const QVariant &value : std::as_const(m_filters))
        names << value.toMap().value(kNameKey).toString().toUpper();
    const QString joined = names.join(QStringLiteral(", "));
    if (!joined.isEmpty()) {
        m_headerView->setLabelText(QStringLiteral("%1 TITLES:").arg(m_totalResults));
        m_headerView->setDetailText(joined);
        m_headerView->clearFiltersButton()->show();
    } else {
        m_headerView->setLabelText(QStringLiteral("%1 TITLES").arg(m_totalResults));
        m_headerView->setDetailText(QStringLiteral(""));
    }
}

void MYRTitlesGridView::clearFiltersTapped()
{
    // The grid does not clear anything itself; the delegate, if one is set, decides what clearing
    // the filters means.
    if (m_gridViewDelegate)
        m_gridViewDelegate->titlesGridViewClearFiltersTapped();
}

void MYRTitlesGridView::stopSpinner()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
}

MYRCollectionViewCell *MYRTitlesGridView::cellForItemAtIndex(int index)
{
    return MYRTitleItems::cellForItem(m_collectionView, m_titles->itemAt(index), index,
                                      QString::fromLatin1(MYRTitleCell::kGridCellIdentifier));
}

void MYRTitlesGridView::didSelectItemAtIndex(int index)
{
    MYRTitleItems::selectItem(m_titles->itemAt(index), m_categoryColor);
}

void MYRTitlesGridView::scrollViewDidScroll()
{
    if (m_showAll || !m_collectionView)
        return;
    // The furthest possible scroll offset; for example, a content height of 3000 and a visible
    // height of 800 give 2200, so the next page is asked for once the offset reaches 2200 minus
    // kPagingDistance.
    const int end = m_collectionView->contentSize().height() - m_collectionView->visibleSize().height();
    if (MYRTitleItems::wantsNextPage(m_titles->count(), m_totalResults, m_isUpdating,
                                     m_collectionView->contentOffset().y(), end, kPagingDistance))
        loadDataWithCompletion();
}
