#pragma once

#include "screens/guides/MYRGuideDayDetailBonusCell.h"
#include "screens/guides/MYRGuideDayDetailCell.h"
#include "screens/guides/MYRTableView.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QList>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <memory>

class MYRGuideDay;
class MYRGuideDayDetailsListView;
class MYRNode;
class QAbstractButton;
class WJActivityIndicatorView;

class MYRGuideDayDetailsListViewDelegate
{
public:
    virtual ~MYRGuideDayDetailsListViewDelegate() = default;
    virtual void playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node) = 0;
    virtual void guideDayDetailsListViewDidSelectPrevious(MYRGuideDayDetailsListView *list,
                                                          const std::shared_ptr<MYRGuideDay> &shownDay) = 0;
    virtual void guideDayDetailsListViewDidSelectNext(MYRGuideDayDetailsListView *list,
                                                      const std::shared_ptr<MYRGuideDay> &shownDay) = 0;
    virtual bool guideDayDetailsListViewCanSelectNext(const std::shared_ptr<MYRGuideDay> &shownDay) = 0;
    virtual bool guideDayDetailsListViewCanSelectPrevious(const std::shared_ptr<MYRGuideDay> &shownDay) = 0;
};

class MYRGuideDayDetailsListViewDataSource
{
public:
    virtual ~MYRGuideDayDetailsListViewDataSource() = default;
    virtual int guideStatus() const = 0;
    virtual bool guideDayIsCompleted(const std::shared_ptr<MYRGuideDay> &day) = 0;
};

// The day panel of the guide details screen: the shown day's main row, one
// bonus row per extra video, and previous / next buttons through the guide's
// days. The screen (delegate and data source) answers everything about the
// guide. Made from the form "MYRGuideDayDetailsListView".
class MYRGuideDayDetailsListView : public QWidget,
                                   public WJAwakeFromNib,
                                   public MYRTableView::DataSource,
                                   public MYRGuideDayDetailCellDelegate,
                                   public MYRGuideDayDetailBonusCellDelegate
{
    Q_OBJECT

public:
    // The main row's texts are this much narrower than the table; the bonus rows' texts this much.
    static constexpr int kMainRowTextInset = 321;
    static constexpr int kBonusRowTextInset = 105;

    explicit MYRGuideDayDetailsListView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    MYRGuideDayDetailsListViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRGuideDayDetailsListViewDelegate *delegate) { m_delegate = delegate; }
    MYRGuideDayDetailsListViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(MYRGuideDayDetailsListViewDataSource *dataSource) { m_dataSource = dataSource; }

    std::shared_ptr<MYRGuideDay> guideDay() const { return m_guideDay; }
    void setGuideDay(const std::shared_ptr<MYRGuideDay> &day) { m_guideDay = day; }
    int guideStatus() const { return m_guideStatus; }
    void setGuideStatus(int status) { m_guideStatus = status; }
    QVariantList bonusContent() const { return m_bonusContent; }

    // The spinner turns; the table and both step buttons hide.
    void showLoading();
    // The spinner stops and the table shows (the step buttons come back with refresh()).
    void dismissLoading();
    // The step buttons as the delegate allows, then the rows again.
    void refresh();

    void previousTapped();
    void nextTapped();

    // The main row's: always about the list's own day.
    bool isGuideDayCompleted(const std::shared_ptr<MYRGuideDay> &day) override;
    // Both rows' watch: passed on to the delegate.
    void playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node) override;

    MYRTableView *tableView() const { return m_tableView; }
    QAbstractButton *nextButton() const { return m_nextButton; }
    QAbstractButton *previousButton() const { return m_previousButton; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

    // MYRTableView::DataSource
    int numberOfSections(MYRTableView *table) override;
    int numberOfRows(MYRTableView *table, int section) override;
    int heightForRow(MYRTableView *table, int section, int row) override;
    MYRCollectionViewCell *cellForRow(MYRTableView *table, int section, int row) override;
    void didSelectRow(MYRTableView *table, int section, int row) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MYRTableView *m_tableView = nullptr;
    QAbstractButton *m_nextButton = nullptr;
    QAbstractButton *m_previousButton = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    MYRGuideDayDetailsListViewDelegate *m_delegate = nullptr;
    MYRGuideDayDetailsListViewDataSource *m_dataSource = nullptr;
    std::shared_ptr<MYRGuideDay> m_guideDay;
    int m_guideStatus = 1;
    QVariantList m_bonusContent;
    // The table's distance from the bottom edge (the step buttons sit below it).
    int m_tableBottomMargin = 0;
    QList<QPair<QWidget *, int>> m_bottomAnchored;
};
