#pragma once

#include "shell/MYRViewController.h"

#include <QVariantList>

class MYRCollectionView;
class MYRCollectionViewCell;
class MYRFiltersListViewController;
class QLabel;
class QStringListModel;

// Told which value the viewer picked in a facet's drop-down list.
class MYRFiltersListViewControllerDelegate
{
public:
    virtual ~MYRFiltersListViewControllerDelegate() = default;
    // `index`: the row chosen (0 is the "all" value); `filterId`: the tag of
    // the filter button that opened the list.
    virtual void filtersListViewController(MYRFiltersListViewController *list, int index, int filterId) = 0;
};

// The drop-down list of one facet's values under the sub-category screen's
// filter bar: one row per value, a check mark on the chosen one. Its view
// comes from the form "MYRFiltersListViewController" (a caret at the top, the
// rows, a white fade at the foot). Tapping the chosen row again chooses row 0.
class MYRFiltersListViewController : public MYRViewController
{
    Q_OBJECT

public:
    explicit MYRFiltersListViewController(QObject *parent = nullptr);
    ~MYRFiltersListViewController() override;

    // The list of the last facet sits flush with the bar's right end: its
    // caret moves under that button's arrow.
    void setIsLast(bool isLast);
    bool isLast() const { return m_isLast; }

    QVariantList filters() const { return m_filters; }
    void setFilters(const QVariantList &filters);
    MYRFiltersListViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRFiltersListViewControllerDelegate *delegate) { m_delegate = delegate; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    int filterId() const { return m_filterId; }
    void setFilterId(int filterId) { m_filterId = filterId; }

    // Shows the rows again (values, check mark).
    void reloadData();
    // A tap on row `row`.
    void didSelectRowAtIndex(int row);
    // The fade at the foot shows (alpha 1) until the rows are scrolled to
    // within one cell of their end (alpha 0.1).
    void showOrHideGradientViewForIndexPath(int row, double cellHeight);

    MYRCollectionView *tableView() const { return m_tableView; }
    QLabel *gradientImageView() const { return m_gradientImageView; }
    QLabel *headerImageView() const { return m_headerImageView; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MYRCollectionViewCell *cellForRowAtIndex(int row);
    void layoutList();

    MYRCollectionView *m_tableView = nullptr;
    QLabel *m_gradientImageView = nullptr;
    QLabel *m_headerImageView = nullptr;
    QStringListModel *m_rows = nullptr;
    QVariantList m_filters;
    MYRFiltersListViewControllerDelegate *m_delegate = nullptr;
    int m_selectedIndex = 0;
    int m_filterId = 0;
    bool m_isLast = false;
};
