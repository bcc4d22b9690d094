#pragma once

#include "screens/browse/MYRTitlesListModel.h"
#include "screens/browse/MYRTitlesRowSource.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class MYRCollectionView;
class MYRCollectionViewCell;
class MYRTerm;
class QLabel;
class QPushButton;
class WJActivityIndicatorView;
class WJError;
class WJResult;
class MYRTitlesListView;

// Told once per load: whether it brought items, and the row.
using MYRTitlesListCompletion = std::function<void(bool success, MYRTitlesListView *row)>;

// One horizontal row of title covers under an upper-case caption, with a
// spinner and a see-all button. Made from the form "MYRTitlesListView".
//
// The screen that makes a row sets showAll, its width, position, caption,
// categoryId and categoryColor, adds it to its superview and calls
// loadDataWithCompletion() once. The row then loads its items from the source
// its row id names (MYRTitlesRowSource), page after page as the viewer
// scrolls near its end, keeping a trailing placeholder item while the last
// answer's total says more remain. A tap on a cover opens the title's details;
// see-all opens the whole list.
class MYRTitlesListView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRTitlesListView";
    // Scrolling within this many points of the end asks for the next page.
    static constexpr int kPagingDistance = 40;
    // The covers start and end this far in from the row's edges.
    static constexpr int kContentInset = 20;
    // Between the caption's end and the see-all button.
    static constexpr int kCaptionGap = 10;
    // Titles of the first page of recently watched titles that get a progress bar.
    static constexpr int kTitlesWithProgressBar = 20;

    explicit MYRTitlesListView(QWidget *parent = nullptr);
    ~MYRTitlesListView() override;

    void awakeFromNib() override;

    // The attach steps, run when the row is made from its form and on every
    // change of its parent (its removal included): default colour, spinner
    // colour, no items, the inner view's cells registered, first page next.
    virtual void willMoveToSuperview(QWidget *newSuperview);

    // Loads the next page (the first on the first call).
    void loadDataWithCompletion(MYRTitlesListCompletion completion = {});
    // Merges one answer into the items, then completes with success.
    void dataLoadedWithResult(const MYRTitlesListModel::Items &result, int totalResults,
                              const MYRTitlesListCompletion &completion);
    // Opens the whole list: the playlist screen for "_PLAYLIST_", else the
    // sub-category screen of a term made once from the row id and caption.
    void seeAllTapped();

    QString categoryId() const { return m_categoryId; }
    void setCategoryId(const QString &categoryId) { m_categoryId = categoryId; }
    QColor categoryColor() const { return m_categoryColor; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }
    bool showAll() const { return m_showAll; }
    void setShowAll(bool showAll) { m_showAll = showAll; }
    std::shared_ptr<MYRTerm> term() const { return m_term; }
    int totalResults() const { return m_totalResults; }
    void setTotalResults(int total) { m_totalResults = total; }
    int currentPage() const { return m_currentPage; }
    bool isUpdating() const { return m_isUpdating; }

    // The items shown, in order (the model of the inner view).
    MYRTitlesListModel *titles() const { return m_titles; }

    MYRCollectionView *collectionView() const { return m_collectionView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    QPushButton *seeAllButton() const { return m_seeAllButton; }

    // The default colour handed to the details screen: RGB (0, 0.788, 0.788).
    static QColor defaultCategoryColor();

protected:
    // The cell of the item at `index`. Subclasses draw their own items and
    // hand every other item (the placeholder included) to this one.
    virtual MYRCollectionViewCell *cellForItemAtIndex(int index);
    // A tap on the item at `index`: a title opens its details; the placeholder does nothing.
    virtual void didSelectItemAtIndex(int index);
    // The inner view scrolled: asks for the next page near the end.
    void scrollViewDidScroll();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The end of a list request (every remote source but the topic lookup).
    void listLoaded(const WJResult &items, int totalCount, const WJError &error,
                    const MYRTitlesListCompletion &completion);
    void loadOwnList(const MYRTitlesListModel::Items &list, const MYRTitlesListCompletion &completion);
    void loadFeaturedTopic(const QString &termId, const MYRTitlesListCompletion &completion);
    void stopSpinner();

    MYRCollectionView *m_collectionView = nullptr;
    QLabel *m_titleLabel = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    QPushButton *m_seeAllButton = nullptr;
    MYRTitlesListModel *m_titles = nullptr;

    QString m_categoryId;
    QColor m_categoryColor;
    std::shared_ptr<MYRTerm> m_term;
    int m_currentPage = -1;
    int m_totalResults = 0;
    int m_itemsWithProgressBar = 0;
    bool m_isUpdating = false;
    bool m_showAll = false;
};
