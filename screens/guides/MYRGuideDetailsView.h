#pragma once

#include "screens/guides/MYRGuideDayDetailsListView.h"
#include "screens/guides/MYRGuideDetailsListView.h"
#include "shell/MYRGuideDetailsOverlay.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class MYRGuide;
class MYRGuideDay;
class MYRLabel;
class MYRUserGuideDay;
class QAbstractButton;
class WJActivityIndicatorView;

// The screen of one guide, slid over the main frame by the application
// controller. Two panels slide over each other: the guide panel (header,
// description and days) and the day panel (one day's videos, previous and
// next). Getting a parent builds the panels and loads, one request after the
// other: the guide, its days, the viewer's days of it (which give the guide
// status, 1 signed out, 2 not joined, 3 joined). It keeps the viewer's
// completion marks, answers both lists' questions and reloads when the
// viewer joins, restarts or marks a day. Made from the form "MYRGuideDetailsView".
class MYRGuideDetailsView : public QWidget,
                            public WJAwakeFromNib,
                            public MYRGuideDetailsOverlay,
                            public MYRGuideDetailsListViewDelegate,
                            public MYRGuideDetailsListViewDataSource,
                            public MYRGuideDayDetailsListViewDelegate,
                            public MYRGuideDayDetailsListViewDataSource
{
    Q_OBJECT

public:
    static constexpr double kPanelSeconds = 0.5;
    static constexpr const char *kRefreshCompletedGuideDays = "NOTIFICATION_REFRESH_COMPLETED_GUIDE_DAYS";

    explicit MYRGuideDetailsView(QWidget *parent = nullptr);
    ~MYRGuideDetailsView() override;
    void awakeFromNib() override;

    // MYRGuideDetailsOverlay
    QString nid() const { return m_nid; }
    void setNid(const QString &nid) override { m_nid = nid; }
    bool showCurrentGuideDayOnLoad() const { return m_showCurrentGuideDayOnLoad; }
    void setShowCurrentGuideDayOnLoad(bool show) override { m_showCurrentGuideDayOnLoad = show; }
    // Slides to the day panel and opens the viewer's current day, if any.
    void showCurrentGuideDay() override;

    // The notifications, then the guide, its days and the viewer's days, in turn.
    void loadData();
    void showError();

    int guideStatus() const override { return m_guideStatus; }
    void setGuideStatus(int status);
    QList<std::shared_ptr<MYRGuideDay>> guideDays() const { return m_guideDays; }
    void setGuideDays(const QList<std::shared_ptr<MYRGuideDay>> &days);
    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    void setGuide(const std::shared_ptr<MYRGuide> &guide);
    QList<std::shared_ptr<MYRUserGuideDay>> userGuideDays() const { return m_userGuideDays; }
    void setUserGuideDays(const QList<std::shared_ptr<MYRUserGuideDay>> &days) { m_userGuideDays = days; }
    QList<std::shared_ptr<MYRGuideDay>> loadedGuideDays() const { return m_loadedGuideDays; }

    // The guide list fades in or out.
    void showGuideDetails();
    void hideGuideDetails();
    // Guide panel -> day panel, and back.
    void showGuideDayDetails();
    void backTapped();
    void closeTapped();

    void loadGuideDay(const std::shared_ptr<MYRGuideDay> &day);
    // Shows the day `nodeId` in the day panel: at once when fetched before,
    // else after fetching it. Only the last day asked for is shown.
    void loadGuideDayWithNodeId(const QString &nodeId);
    void switchToDay(const std::shared_ptr<MYRGuideDay> &day);

    int numberOfGuideDays() const { return int(m_guideDays.size()); }
    std::shared_ptr<MYRGuideDay> guideDayForIndex(int index) const;

    // Both lists' data source: whether the viewer marked the day complete.
    bool guideDayIsCompleted(const std::shared_ptr<MYRGuideDay> &day) override;
    void guideDetailsListViewDidSelectGuideDay(MYRGuideDetailsListView *list,
                                               const std::shared_ptr<MYRGuideDay> &day) override;
    bool guideDayDetailsListViewCanSelectNext(const std::shared_ptr<MYRGuideDay> &shownDay) override;
    bool guideDayDetailsListViewCanSelectPrevious(const std::shared_ptr<MYRGuideDay> &shownDay) override;
    void guideDayDetailsListViewDidSelectNext(MYRGuideDayDetailsListView *list,
                                              const std::shared_ptr<MYRGuideDay> &shownDay) override;
    void guideDayDetailsListViewDidSelectPrevious(MYRGuideDayDetailsListView *list,
                                                  const std::shared_ptr<MYRGuideDay> &shownDay) override;
    // A day row's video: to the guide-day player road (MYRGuideDayPlayback).
    void playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node) override;

    // Notification handlers.
    void completedGuideDaysWasEdited();
    void guidesWasEdited();
    void userGuidesWasEdited();

    MYRLabel *guideNameLabel() const { return m_guideNameLabel; }
    MYRLabel *guideDayNameLabel() const { return m_guideDayNameLabel; }
    QWidget *guideView() const { return m_guideView; }
    QWidget *guideContentView() const { return m_guideContentView; }
    QWidget *dayView() const { return m_dayView; }
    QWidget *dayContentView() const { return m_dayContentView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    MYRGuideDetailsListView *guideDetailsListView() const { return m_guideDetailsListView; }
    MYRGuideDayDetailsListView *guideDayDetailsListView() const { return m_guideDayDetailsListView; }

protected:
    bool event(QEvent *event) override;

private:
    void build();
    // The viewer's days again; `then` runs after a successful answer.
    void reloadUserGuideDays(std::function<void()> then);
    int statusFor(bool optedIn) const;
    int indexOfGuideDay(const std::shared_ptr<MYRGuideDay> &day) const;

    MYRLabel *m_guideNameLabel = nullptr;
    MYRLabel *m_guideDayNameLabel = nullptr;
    QWidget *m_guideView = nullptr;
    QWidget *m_guideContentView = nullptr;
    QWidget *m_dayView = nullptr;
    QWidget *m_dayContentView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    QAbstractButton *m_closeButton = nullptr;
    QAbstractButton *m_backButton = nullptr;

    QList<std::shared_ptr<MYRGuideDay>> m_guideDays;
    QList<std::shared_ptr<MYRGuideDay>> m_loadedGuideDays;
    std::shared_ptr<MYRGuide> m_guide;
    int m_guideStatus = 0;
    QList<std::shared_ptr<MYRUserGuideDay>> m_userGuideDays;
    QString m_nid;
    QPointer<MYRGuideDetailsListView> m_guideDetailsListView;
    QPointer<MYRGuideDayDetailsListView> m_guideDayDetailsListView;
    bool m_showCurrentGuideDayOnLoad = false;
    bool m_built = false;
    // Counts the day requests: an answer to any but the last is dropped.
    int m_dayRequest = 0;
    bool m_dayLoading = false;
};
