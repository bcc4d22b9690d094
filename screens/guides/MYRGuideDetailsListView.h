#pragma once

#include "screens/guides/MYRGuideDayHeaderView.h"
#include "screens/guides/MYRGuideHeaderCell.h"
#include "screens/guides/MYRTableView.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QList>
#include <QWidget>

#include <memory>

class MYRGuide;
class MYRGuideDay;
class MYRGuideDetailsListView;
class MYRUserGuideDay;

class MYRGuideDetailsListViewDelegate
{
public:
    virtual ~MYRGuideDetailsListViewDelegate() = default;
    virtual void guideDetailsListViewDidSelectGuideDay(MYRGuideDetailsListView *list,
                                                       const std::shared_ptr<MYRGuideDay> &day) = 0;
};

class MYRGuideDetailsListViewDataSource
{
public:
    virtual ~MYRGuideDetailsListViewDataSource() = default;
    virtual bool guideDayIsCompleted(const std::shared_ptr<MYRGuideDay> &day) = 0;
};

// The guide panel of the guide details screen: one table whose sections
// follow the viewer's guide status (0 nothing; 1 or 2 header row,
// description, days; 3 header row, days, description and a last header with
// the button for the current day). It owns no data: the screen hands it the
// guide, its days, the status and the current day, then calls refresh().
// Made from the form "MYRGuideDetailsListView".
class MYRGuideDetailsListView : public QWidget,
                                public WJAwakeFromNib,
                                public MYRTableView::DataSource,
                                public MYRGuideHeaderCellDelegate,
                                public MYRGuideDayHeaderViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kHeaderRowHeight = 100;
    static constexpr int kDayRowHeight = 50;
    static constexpr int kDayHeaderHeight = 60;
    static constexpr int kMiddleBarHeaderHeight = 30;

    explicit MYRGuideDetailsListView(QWidget *parent = nullptr);
    // Registers the cells and starts empty with status 0.
    void awakeFromNib() override;

    MYRGuideDetailsListViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRGuideDetailsListViewDelegate *delegate) { m_delegate = delegate; }
    MYRGuideDetailsListViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(MYRGuideDetailsListViewDataSource *dataSource) { m_dataSource = dataSource; }

    int guideStatus() const { return m_guideStatus; }
    void setGuideStatus(int status) { m_guideStatus = status; }
    std::shared_ptr<MYRUserGuideDay> currentUserGuideDay() const { return m_currentUserGuideDay; }
    void setCurrentUserGuideDay(const std::shared_ptr<MYRUserGuideDay> &day) { m_currentUserGuideDay = day; }
    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    void setGuide(const std::shared_ptr<MYRGuide> &guide) { m_guide = guide; }
    QList<std::shared_ptr<MYRGuideDay>> guideDays() const { return m_guideDays; }
    void setGuideDays(const QList<std::shared_ptr<MYRGuideDay>> &days) { m_guideDays = days; }

    void refresh();

    // The header cell's and the day headers' "go to day": the day of
    // guideDays with that nid, if any.
    void showUserGuideDay(const std::shared_ptr<MYRUserGuideDay> &day) override;
    void showGuideDay(const std::shared_ptr<MYRGuideDay> &day);

    MYRTableView *tableView() const { return m_tableView; }

    // MYRTableView::DataSource
    int numberOfSections(MYRTableView *table) override;
    int numberOfRows(MYRTableView *table, int section) override;
    int heightForRow(MYRTableView *table, int section, int row) override;
    MYRCollectionViewCell *cellForRow(MYRTableView *table, int section, int row) override;
    int heightForHeader(MYRTableView *table, int section) override;
    MYRCollectionViewCell *viewForHeader(MYRTableView *table, int section) override;
    void didSelectRow(MYRTableView *table, int section, int row) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Row { Header, Description, Day, None };
    Row rowKind(int section) const;
    MYRCollectionViewCell *cellForGuideDayAtRow(int row);
    MYRCollectionViewCell *cellForGuideInfo();

    MYRTableView *m_tableView = nullptr;
    // The table's margin on the left and on the right, as the form gives it.
    int m_tableInset = 0;
    MYRGuideDetailsListViewDelegate *m_delegate = nullptr;
    MYRGuideDetailsListViewDataSource *m_dataSource = nullptr;
    int m_guideStatus = 0;
    std::shared_ptr<MYRUserGuideDay> m_currentUserGuideDay;
    std::shared_ptr<MYRGuide> m_guide;
    QList<std::shared_ptr<MYRGuideDay>> m_guideDays;
};
