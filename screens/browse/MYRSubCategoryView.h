#pragma once

#include "screens/browse/MYRFiltersListViewController.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QPointer>
#include <QPushButton>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class MYRFilterButton;
class MYRTerm;

// The sub-category screen: a titles grid of one term (a guides grid for the
// guide terms) and, when the application's facet list has facets for the
// term, a bar of one filter button per facet above it. A button opens a
// drop-down list of the facet's values; the values chosen (one per facet)
// filter the grid, and the grid header's "CLEAR FILTER(S)" clears them.
// Made from the form "MYRSubCategoryView"; the controller sets the term
// before it shows the screen.
class MYRSubCategoryView : public QWidget,
                           public WJAwakeFromNib,
                           public MYRFiltersListViewControllerDelegate,
                           public MYRTitlesGridViewDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRSubCategoryView";
    // The class whose form makes the grid of guide terms, when it is built.
    static constexpr const char *kGuidesGridClassName = "MYRGuidesTitlesGridView";
    // Filter button i carries the tag kFilterButtonTag + i.
    static constexpr int kFilterButtonTag = 7000;
    static constexpr int kFiltersBarHeight = 50;
    static constexpr int kFiltersBarWidth = 1024;

    explicit MYRSubCategoryView(QWidget *parent = nullptr);
    ~MYRSubCategoryView() override;

    void awakeFromNib() override;

    // On every move no facet is open and no value chosen; with a parent the
    // screen is rebuilt and recorded as "Category - <tid> - <name>".
    void willMoveToSuperview(QWidget *newSuperview);
    // Takes the grid, the bar and the list away and builds the screen again.
    void refresh();
    // The header takes the term's name and colour; the grid is made and loaded.
    void createView();
    // One button per facet across 1024 points (in a sideways scroll area on a phone).
    void createFiltersBar();
    // A filter button was tapped: its list opens, or closes when it was open.
    void displayFilterFacet(MYRFilterButton *sender);
    // The dimming behind an open list was tapped: the list closes.
    void hideFiltersList();

    void filtersListViewController(MYRFiltersListViewController *list, int index, int filterId) override;
    void titlesGridViewClearFiltersTapped() override;

    // The grid's facet values (facet id -> values).
    std::optional<QVariantMap> getFacetsValues() const;
    // Applies values chosen outside the screen (facet index -> facet value)
    // and reloads the grid with every chosen value (also for an empty map).
    void updateFilterFacet(const QVariantMap &filters);

    std::shared_ptr<MYRTerm> subCategory() const { return m_subCategory; }
    void setSubCategory(const std::shared_ptr<MYRTerm> &term) { m_subCategory = term; }

    MYRTitlesGridView *titlesGridView() const { return m_titlesGridView; }
    std::optional<QVariantList> facets() const { return m_facets; }
    QWidget *filtersBarView() const { return m_filtersBarView; }
    int selectedFacet() const { return m_selectedFacet; }
    MYRFiltersListViewController *filtersListViewController() const { return m_filtersListViewController.get(); }
    QPushButton *hideFiltersListbutton() const { return m_hideFiltersListbutton; }
    QVariantMap selectedFilters() const { return m_selectedFilters; }
    // Filter button i (nullptr when there is none).
    MYRFilterButton *filterButton(int index) const;

protected:
    bool event(QEvent *event) override;

private:
    QString facetCaption(int index) const;
    void reloadGridWithSelectedFilters();
    // Takes the list's view out of the screen (it is kept for the next opening).
    void removeListView();

    QPointer<MYRTitlesGridView> m_titlesGridView;
    std::shared_ptr<MYRTerm> m_subCategory;
    std::optional<QVariantList> m_facets;
    QPointer<QWidget> m_filtersBarView;
    // What holds the bar in the screen: the bar itself, or its scroll area on a phone.
    QPointer<QWidget> m_filtersBarHolder;
    int m_selectedFacet = -1;
    std::unique_ptr<MYRFiltersListViewController> m_filtersListViewController;
    QPointer<QPushButton> m_hideFiltersListbutton;
    QVariantMap m_selectedFilters;
};
