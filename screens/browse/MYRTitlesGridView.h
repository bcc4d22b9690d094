#pragma once

#include "screens/browse/MYRTitlesGridSource.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MYRCollectionView;
class MYRCollectionViewCell;
class MYRNode;
class MYRTitlesGridHeaderView;
class WJActivityIndicatorView;
class WJError;
class WJResult;

// Told once per grid load whether it brought items (may be empty).
using MYRTitlesGridCompletion = std::function<void(bool success)>;

// Told when the viewer taps the grid header's "CLEAR FILTER(S)".
class MYRTitlesGridViewDelegate
{
public:
    virtual ~MYRTitlesGridViewDelegate() = default;
    virtual void titlesGridViewClearFiltersTapped() {}
};

// The vertical, paged grid of title covers of the sub-category and search
// screens (and, derived, of the guides grid). Made from the form
// "MYRTitlesGridView".
//
// The screen that makes a grid configures it (showAll, size, categoryId,
// categoryName or searchTerm, categoryColor, gridViewDelegate), adds it to a
// parent (the attach steps read the category's facets) and loads it once with
// a completion; further pages load as the viewer scrolls near the end. The
// source is chosen by MYRTitlesGridSource. A facet-filtered grid loads the
// values of its category's facets once, one facet after another, after its
// first page, and then posts "FacetsLoadedNotification".
//
// The items are a MYRTitlesListModel that tells the inner view of every
// change, so cells keep their covers across pages; the header above the
// covers shows the number of titles and the chosen filter values.
class MYRTitlesGridView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRTitlesGridView";
    static constexpr const char *kFacetsLoadedNotification = "FacetsLoadedNotification";
    // Scrolling within this many points of the end asks for the next page.
    static constexpr int kPagingDistance = 40;
    // The reload after an answer comes this much later.
    static constexpr double kReloadDelay = 0.01;

    explicit MYRTitlesGridView(QWidget *parent = nullptr);
    ~MYRTitlesGridView() override;

    void awakeFromNib() override;

    // The attach steps, run when the grid is made and on every change of its
    // parent: cells registered, default colours, no items, page and facet
    // counters reset, the facet list of categoryId read from the navigator.
    virtual void willMoveToSuperview(QWidget *newSuperview);

    void loadWithCompletion(MYRTitlesGridCompletion completion = {});
    // Starts over from page 0 with `filters` (facet index as text -> facet
    // value). The name is not kept: the grid's own categoryName picks the query.
    void loadWithFilters(const QVariantMap &filters, const QString &categoryName,
                         MYRTitlesGridCompletion completion = {});
    // Loads the next page (the first on the first call).
    void loadDataWithCompletion(MYRTitlesGridCompletion completion = {});
    // Merges one answer; with `loadFacets` and facets not yet loaded, the
    // facet values follow before the completion.
    virtual void dataLoadedWithResult(const MYRTitlesListModel::Items &result, int totalResults, bool loadFacets,
                                      const MYRTitlesGridCompletion &completion);
    // Loads the values of the facet at currentFacetIndex, then of the next ones.
    void loadNextFacetsValuesWithCompletion(const MYRTitlesGridCompletion &completion);
    // No items, no total, no filters, page and facet counters back to the start.
    void clear();
    void clearFiltersTapped();

    // Facet id -> its values ({"name", "value", "facet", "key"...}; the first
    // is {"name": plural, "value": "all"}); nothing before they were asked.
    std::optional<QVariantMap> getFacetsValues() const { return m_facetsValues; }

    MYRTitlesListModel *titles() const { return m_titles; }
    QVariantMap filters() const { return m_filters; }
    void setFilters(const QVariantMap &filters) { m_filters = filters; }
    QString categoryId() const { return m_categoryId; }
    void setCategoryId(const QString &categoryId) { m_categoryId = categoryId; }
    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &name) { m_categoryName = name; }
    QString searchTerm() const { return m_searchTerm; }
    void setSearchTerm(const QString &term) { m_searchTerm = term; }
    QColor categoryColor() const { return m_categoryColor; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }
    MYRTitlesGridViewDelegate *gridViewDelegate() const { return m_gridViewDelegate; }
    // The delegate outlives the grid or sets nullptr first.
    void setGridViewDelegate(MYRTitlesGridViewDelegate *delegate) { m_gridViewDelegate = delegate; }
    bool showAll() const { return m_showAll; }
    void setShowAll(bool showAll) { m_showAll = showAll; }
    std::optional<QVariantList> facets() const { return m_facets; }
    void setFacets(const std::optional<QVariantList> &facets) { m_facets = facets; }
    std::shared_ptr<MYRNode> featuredGuide() const { return m_featuredGuide; }
    void setFeaturedGuide(const std::shared_ptr<MYRNode> &guide) { m_featuredGuide = guide; }
    int totalResults() const { return m_totalResults; }
    int currentPage() const { return m_currentPage; }
    int currentFacetIndex() const { return m_currentFacetIndex; }
    bool isUpdating() const { return m_isUpdating; }

    MYRCollectionView *collectionView() const { return m_collectionView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    MYRTitlesGridHeaderView *headerView() const { return m_headerView; }

    // RGB (0, 0.788, 0.788): the colour handed to the details screen when none is set.
    static QColor defaultCategoryColor();

protected:
    // Where this grid's items come from; the guides grid may answer its own.
    virtual MYRTitlesGridSource gridSource() const;
    // The cell of the item at `index`; subclasses draw their own items and
    // hand the others (the placeholder included) to this one.
    virtual MYRCollectionViewCell *cellForItemAtIndex(int index);
    // A title opens its details; the placeholder does nothing.
    virtual void didSelectItemAtIndex(int index);
    // Room above the covers for the header (a derived grid may show its own).
    virtual int headerHeight() const;
    // Called after every layout of the covers (resize, scroll, header height change).
    virtual void didLayoutGrid() {}
    // Lays the covers out again (after headerHeight() changed).
    void relayoutGrid() { layoutGrid(); }
    // The header's texts from the total and the filters.
    void updateHeader();
    void scrollViewDidScroll();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void listLoaded(const WJResult &items, int totalCount, const WJError &error, bool loadFacets,
                    const MYRTitlesGridCompletion &completion);
    void loadMyGuides(const MYRTitlesGridCompletion &completion);
    void loadFeaturedTopic(const QString &termId, const QString &page, const MYRTitlesGridCompletion &completion);
    void finishLoad(bool success, const MYRTitlesGridCompletion &completion);
    void facetsValuesLoaded(const QVariantMap &facet, const WJResult &values, const WJError &error,
                            const MYRTitlesGridCompletion &completion);
    // 0.01 s later: the header follows the answer and page 0 shows from the top.
    void scheduleReload();
    void reloadData();
    void stopSpinner();
    void layoutGrid();

    MYRCollectionView *m_collectionView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    MYRTitlesGridHeaderView *m_headerView = nullptr;
    MYRTitlesListModel *m_titles = nullptr;

    std::optional<QVariantMap> m_facetsValues;
    QVariantMap m_filters;
    QString m_categoryId;
    QString m_categoryName;
    QString m_searchTerm;
    QColor m_categoryColor;
    MYRTitlesGridViewDelegate *m_gridViewDelegate = nullptr;
    std::optional<QVariantList> m_facets;
    std::shared_ptr<MYRNode> m_featuredGuide;
    int m_totalResults = -1;
    int m_currentFacetIndex = 0;
    int m_currentPage = -1;
    bool m_isUpdating = false;
    bool m_showAll = false;
};
