/*
 * Builds and drives the guide details screen: on its first parent it makes the guide list and the
 * day list inside their form areas, registers for refresh notifications and chains three requests
 * (guide, its days, the viewer's days of it) before fading the guide list in. The screen acts as
 * delegate and data source for both lists, so the lists' day selection, next/previous and
 * completion questions all come back here. Guide data and status are kept here and pushed into the
 * lists by the setters. Day details are fetched by node id and kept in a cache, and only the
 * answer to the newest day request is shown.
 */
#include "screens/guides/MYRGuideDetailsView.h"

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "shell/MYRBackKey.h"
#include "screens/guides/MYRGuideDayPlayback.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRUserGuideDay.h"
#include "shell/MYRLabel.h"
#include "shell/MYRViewAnimation.h"
#include "toolkit/WJResult.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

// Truncates the device's screen width to whole pixels; the panels slide by exactly this distance.
int screenWidth()
{
    return int(orvio::DeviceProfile::current().screenSize().width());
}

// A list made from its form, filling `area`.
template <typename List> List *makeList(QWidget *area)
{
    // A null area gives a null list, and every caller checks for that. A made list is placed at
    // the area's origin with the area's size, so it covers it.
    List *list = area ? WJView::viewFactory<List>(area) : nullptr;
    if (list) {
        list->setGeometry(QRect(QPoint(0, 0), area->size()));
        list->show();
    }
    return list;
}

} // namespace

MYRGuideDetailsView::MYRGuideDetailsView(QWidget *parent) : QWidget(parent) {}

MYRGuideDetailsView::~MYRGuideDetailsView()
{
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
}

void MYRGuideDetailsView::awakeFromNib()
{
    // Any of these outlets may come back null if the form lacks it, which is why every later use
    // is guarded.
    m_guideNameLabel = WJOutlet<MYRLabel>(this, QStringLiteral("guideNameLabel"));
    m_guideDayNameLabel = WJOutlet<MYRLabel>(this, QStringLiteral("guideDayNameLabel"));
    m_guideView = WJOutlet<QWidget>(this, QStringLiteral("guideView"));
    m_guideContentView = WJOutlet<QWidget>(this, QStringLiteral("guideContentView"));
    m_dayView = WJOutlet<QWidget>(this, QStringLiteral("dayView"));
    m_dayContentView = WJOutlet<QWidget>(this, QStringLiteral("dayContentView"));
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    m_closeButton = WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton"));
    m_backButton = WJOutlet<QAbstractButton>(this, QStringLiteral("backButton"));
    if (m_closeButton)
        connect(m_closeButton, &QAbstractButton::clicked, this, &MYRGuideDetailsView::closeTapped);
    MYRBackKey::registerControl(m_closeButton, this); // Escape closes the guide details
    if (m_backButton)
        connect(m_backButton, &QAbstractButton::clicked, this, &MYRGuideDetailsView::backTapped);
    // Starting hidden matters because backTapped and showGuideDayDetails only animate alpha and
    // position; the day panel must not cover the guide panel before its first slide.
    if (m_dayView)
        m_dayView->hide(); // the guide panel is in front at start
    // A form made straight into its parent sends no parent change.
    if (parentWidget())
        build();
}

bool MYRGuideDetailsView::event(QEvent *event)
{
    // The base class handles the event first, so parentWidget() already returns the new parent
    // when a ParentChange is checked.
    const bool result = QWidget::event(event);
    // Built once, when the screen is first put into a parent (the controller
    // sets the nid before): later moves would otherwise build and load again.
    if (event->type() == QEvent::ParentChange && parentWidget())
        build();
    return result;
}

void MYRGuideDetailsView::build()
{
    // Guards against a second build from a later ParentChange or from awakeFromNib followed by a
    // reparent; a second build would add the notification observers twice and make new lists.
    if (m_built)
        return;
    m_built = true;
    if (m_guideNameLabel)
        m_guideNameLabel->clear();
    if (m_guideDayNameLabel)
        m_guideDayNameLabel->clear();
    m_guideDetailsListView = makeList<MYRGuideDetailsListView>(m_guideContentView);
    if (m_guideDetailsListView) {
        m_guideDetailsListView->setDelegate(this);
        m_guideDetailsListView->setDataSource(this);
        // Starts the guide list transparent so showGuideDetails can fade it in once the data has
        // arrived.
        WJView::setAlpha(m_guideDetailsListView, 0);
    }
    m_guideDayDetailsListView = makeList<MYRGuideDayDetailsListView>(m_dayContentView);
    if (m_guideDayDetailsListView) {
        m_guideDayDetailsListView->setDelegate(this);
        m_guideDayDetailsListView->setDataSource(this);
    }
    m_loadedGuideDays.clear();
    loadData();
}

void MYRGuideDetailsView::loadData()
{
    // The observers are added only here, and build runs loadData once, so each notification gets
    // one handler. The destructor removes them all by observer.
    orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kRefreshCompletedGuideDays), nullptr,
                       [this](const orvio::Notification &) { completedGuideDaysWasEdited(); });
    center.addObserver(this, QString::fromLatin1(MYRScreenNotifications::kDoneEditingGuides), nullptr,
                       [this](const orvio::Notification &) { guidesWasEdited(); });
    center.addObserver(this, QString::fromLatin1(MYRScreenNotifications::kRefreshGuides), nullptr,
                       [this](const orvio::Notification &) { userGuidesWasEdited(); });
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating();

    // One request after the other; a failure stops the chain with the popup.
    const QPointer<MYRGuideDetailsView> self(this);
    // The guide is cast before the liveness check. The check must come before any use of self,
    // because the screen may be closed while the request runs. An error or a non-guide object ends
    // the whole chain with the error popup, and the list stays transparent.
    MYRAPIAccessor::getGuideWithNodeId(m_nid, [self](const std::shared_ptr<WJObject> &object, const WJError &error) {
        const std::shared_ptr<MYRGuide> guide = std::dynamic_pointer_cast<MYRGuide>(object);
        if (!self)
            return;
        if (!error.isNull() || !guide) {
            self->showError();
            return;
        }
        self->setGuide(guide);
        // Asked with the nid the server returned, not m_nid, so the days belong to the guide that
        // was actually received.
        MYRAPIAccessor::getGuideDaysForGuideWithNodeId(
            guide->nid(), [self](const WJResult &items, int, int, const WJError &error) {
                if (!self)
                    return;
                if (!error.isNull()) {
                    self->showError();
                    return;
                }
                self->setGuideDays(items.objectsAs<MYRGuideDay>());
                // The viewer's days come last because they set the status, and the list needs
                // guide, days and status all set before showGuideDetails refreshes it.
                self->reloadUserGuideDays([self] {
                    if (self)
                        self->showGuideDetails();
                });
            });
    });
}

void MYRGuideDetailsView::reloadUserGuideDays(std::function<void()> then)
{
    const QPointer<MYRGuideDetailsView> self(this);
    // With no guide yet, an empty nid is sent. `then` runs only on a successful answer. On failure
    // the stored days and status stay as they were.
    MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(
        m_guide ? m_guide->nid() : QString(),
        [self, then = std::move(then)](const QList<std::shared_ptr<MYRUserGuideDay>> &days, bool optedIn,
                                       const WJError &error) {
            if (!self)
                return;
            if (!error.isNull()) {
                self->showError();
                return;
            }
            self->m_userGuideDays = days;
            self->setGuideStatus(self->statusFor(optedIn));
            then();
        });
}

int MYRGuideDetailsView::statusFor(bool optedIn) const
{
    // A signed-out viewer gets 1 whatever optedIn says. A signed-in one gets 3 when opted in, else
    // 2.
    if (!MYRUserAccessor::sharedInstance()->loggedIn())
        return 1;
    return optedIn ? 3 : 2;
}

void MYRGuideDetailsView::showError()
{
    MYRScreenNavigator::shared().showUnexpectedError();
}

void MYRGuideDetailsView::setGuideStatus(int status)
{
    // The status is kept here for guideStatus() and copied into both lists, which read it when
    // they refresh.
    m_guideStatus = status;
    if (m_guideDetailsListView)
        m_guideDetailsListView->setGuideStatus(status);
    if (m_guideDayDetailsListView)
        m_guideDayDetailsListView->setGuideStatus(status);
}

void MYRGuideDetailsView::setGuideDays(const QList<std::shared_ptr<MYRGuideDay>> &days)
{
    m_guideDays = days;
    // Only the guide list takes the days. The day list reaches them through this screen's
    // next/previous answers.
    if (m_guideDetailsListView)
        m_guideDetailsListView->setGuideDays(days);
}

void MYRGuideDetailsView::setGuide(const std::shared_ptr<MYRGuide> &guide)
{
    m_guide = guide;
    if (m_guideDetailsListView)
        m_guideDetailsListView->setGuide(guide);
    if (m_guideNameLabel)
        m_guideNameLabel->setText(guide ? guide->title() : QString());
}

void MYRGuideDetailsView::showGuideDetails()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
    if (!m_guideDetailsListView)
        return;
    // The current day is read fresh from the user accessor on each call, so a change made
    // elsewhere shows up on the next refresh.
    m_guideDetailsListView->setCurrentUserGuideDay(
        MYRUserAccessor::sharedInstance()->currentGuideDayForGuideWithId(m_guide ? m_guide->nid() : QString()));
    m_guideDetailsListView->refresh();
    const QPointer<MYRGuideDetailsView> self(this);
    // The current day is opened only after the fade finishes, so the slide to the day panel starts
    // from a fully shown guide list. The callback ignores whether the fade finished.
    MYRViewAnimation::animateAlpha(m_guideDetailsListView, 1, kPanelSeconds, [self](bool) {
        if (self && self->m_showCurrentGuideDayOnLoad)
            self->showCurrentGuideDay();
    });
}

void MYRGuideDetailsView::hideGuideDetails()
{
    // Slides back to the guide panel first, so the list being faded out is the one on screen.
    backTapped();
    if (m_guideDetailsListView)
        MYRViewAnimation::animateAlpha(m_guideDetailsListView, 0, kPanelSeconds);
}

void MYRGuideDetailsView::showGuideDayDetails()
{
    if (!m_dayView || !m_guideView)
        return;
    m_dayView->show();
    // The day panel fades in and moves to x = 0 while the guide panel fades out and moves one
    // screen width to the left. On a 1920-wide screen, that puts the guide panel at x = -1920.
    MYRViewAnimation::animateAlpha(m_dayView, 1, kPanelSeconds);
    MYRViewAnimation::animateAlpha(m_guideView, 0, kPanelSeconds);
    const QPointer<QWidget> guideView(m_guideView);
    MYRViewAnimation::animateFrames(
        {{m_dayView, QRect(QPoint(0, m_dayView->y()), m_dayView->size())},
         {m_guideView, QRect(QPoint(-screenWidth(), m_guideView->y()), m_guideView->size())}},
        kPanelSeconds, QEasingCurve::InOutQuad, [guideView](bool finished) {
            // The guide view is hidden only when the slide finished, which keeps an interrupted
            // slide's panel visible. The QPointer covers the screen being destroyed mid-animation.
            if (finished && guideView)
                guideView->hide();
        });
}

void MYRGuideDetailsView::backTapped()
{
    if (!m_dayView || !m_guideView)
        return;
    // The mirror of showGuideDayDetails: the guide panel is shown before it slides back to x = 0,
    // and the day panel goes to x = screen width and is hidden at the end.
    m_guideView->show();
    MYRViewAnimation::animateAlpha(m_dayView, 0, kPanelSeconds);
    MYRViewAnimation::animateAlpha(m_guideView, 1, kPanelSeconds);
    const QPointer<QWidget> dayView(m_dayView);
    MYRViewAnimation::animateFrames(
        {{m_dayView, QRect(QPoint(screenWidth(), m_dayView->y()), m_dayView->size())},
         {m_guideView, QRect(QPoint(0, m_guideView->y()), m_guideView->size())}},
        kPanelSeconds, QEasingCurve::InOutQuad, [dayView](bool finished) {
            if (finished && dayView)
                dayView->hide();
        });
}

void MYRGuideDetailsView::closeTapped()
{
    MYRScreenNavigator::shared().hideGuideDetailsView();
}

void MYRGuideDetailsView::guideDetailsListViewDidSelectGuideDay(MYRGuideDetailsListView *,
                                                               const std::shared_ptr<MYRGuideDay> &day)
{
    // The slide starts at once, and the day's content arrives when loadGuideDay finishes, from the
    // cache or the network.
    showGuideDayDetails();
    loadGuideDay(day);
}

void MYRGuideDetailsView::loadGuideDay(const std::shared_ptr<MYRGuideDay> &day)
{
    // A null day is looked up under an empty node id.
    loadGuideDayWithNodeId(day ? day->nid() : QString());
}

void MYRGuideDetailsView::loadGuideDayWithNodeId(const QString &nodeId)
{
    // A cache hit also bumps the counter, so a fetch still under way is dropped. For example,
    // asking for day A (request 1, fetched) and then for cached day B (request 2) shows B, and A's
    // late answer, with 1 ≠ 2, is neither shown nor cached.
    const int request = ++m_dayRequest; // supersedes a request still under way
    for (const std::shared_ptr<MYRGuideDay> &loaded : std::as_const(m_loadedGuideDays)) {
        if (loaded && loaded->nid() == nodeId) {
            // Only a spinner that was actually shown is dismissed, since a pending fetch may have
            // put it up.
            if (m_dayLoading && m_guideDayDetailsListView)
                m_guideDayDetailsListView->dismissLoading();
            m_dayLoading = false;
            switchToDay(loaded);
            return;
        }
    }
    if (m_guideDayDetailsListView)
        m_guideDayDetailsListView->showLoading();
    m_dayLoading = true;
    const QPointer<MYRGuideDetailsView> self(this);
    MYRAPIAccessor::getGuideDayWithNodeId(nodeId, [self, request](const std::shared_ptr<WJObject> &object,
                                                                  const WJError &error) {
        // Only the answer for the last day asked for is shown.
        if (!self || request != self->m_dayRequest)
            return;
        self->m_dayLoading = false;
        if (self->m_guideDayDetailsListView)
            self->m_guideDayDetailsListView->dismissLoading();
        // The cast happens only after the stale and loading checks, so even a failed answer clears
        // the spinner.
        const std::shared_ptr<MYRGuideDay> day = std::dynamic_pointer_cast<MYRGuideDay>(object);
        if (!error.isNull() || !day)
            return; // the panel keeps what it showed
        // Only successful answers are cached, so a failed day is fetched again next time.
        self->m_loadedGuideDays.append(day);
        self->switchToDay(day);
    });
}

void MYRGuideDetailsView::switchToDay(const std::shared_ptr<MYRGuideDay> &day)
{
    if (m_guideDayDetailsListView)
        m_guideDayDetailsListView->setGuideDay(day);
    if (m_guideDayNameLabel)
        m_guideDayNameLabel->setText(day ? day->title() : QString());
    if (m_guideDayDetailsListView)
        m_guideDayDetailsListView->refresh();
}

void MYRGuideDetailsView::showCurrentGuideDay()
{
    showGuideDayDetails();
    const std::shared_ptr<MYRUserGuideDay> current =
        MYRUserAccessor::sharedInstance()->currentGuideDayForGuideWithId(m_guide ? m_guide->nid() : QString());
    // Order 0 is the case the header cell shows as a completed guide. Then the panel still slides
    // but no day is loaded, and it keeps whatever it last showed.
    if (current && current->order().toInt() != 0)
        loadGuideDayWithNodeId(current->nid());
}

bool MYRGuideDetailsView::guideDayIsCompleted(const std::shared_ptr<MYRGuideDay> &day)
{
    if (!day)
        return false;
    // Matches by nid, and the first record with the day's nid decides.
    for (const std::shared_ptr<MYRUserGuideDay> &record : std::as_const(m_userGuideDays)) {
        if (record && record->nid() == day->nid()) {
            // Trimmed first, so " True " becomes "True" and counts. "0" and "no" give false, and
            // "2" gives true through toInt.
            const QString completed = record->completed().trimmed();
            // The flag as the platform reads a text: "1", "true", "yes"...
            return completed.toInt() != 0 || completed.startsWith(QLatin1Char('t'), Qt::CaseInsensitive)
                   || completed.startsWith(QLatin1Char('y'), Qt::CaseInsensitive);
        }
    }
    return false;
}

std::shared_ptr<MYRGuideDay> MYRGuideDetailsView::guideDayForIndex(int index) const
{
    // Out-of-range indexes give null. Callers rely on this to stop at the first and last day.
    if (index < 0 || index >= m_guideDays.size())
        return nullptr;
    return m_guideDays.at(index);
}

int MYRGuideDetailsView::indexOfGuideDay(const std::shared_ptr<MYRGuideDay> &day) const
{
    if (!day)
        return -1;
    for (int i = 0; i < m_guideDays.size(); ++i) {
        // Compared by nid rather than by pointer, because a day shown in the day panel is a
        // separately fetched object, not the entry in m_guideDays.
        if (m_guideDays.at(i) && m_guideDays.at(i)->nid() == day->nid())
            return i;
    }
    return -1;
}

bool MYRGuideDetailsView::guideDayDetailsListViewCanSelectNext(const std::shared_ptr<MYRGuideDay> &shownDay)
{
    const int index = indexOfGuideDay(shownDay);
    // With 5 days, the day at index 3 can go next to index 4, but the day at index 4 cannot. A day
    // not in the list gives -1 and neither direction is allowed.
    return index >= 0 && index + 1 < numberOfGuideDays();
}

bool MYRGuideDetailsView::guideDayDetailsListViewCanSelectPrevious(const std::shared_ptr<MYRGuideDay> &shownDay)
{
    const int index = indexOfGuideDay(shownDay);
    return index >= 1 && index - 1 < numberOfGuideDays();
}

void MYRGuideDetailsView::guideDayDetailsListViewDidSelectNext(MYRGuideDayDetailsListView *,
                                                              const std::shared_ptr<MYRGuideDay> &shownDay)
{
    const int index = indexOfGuideDay(shownDay);
    if (index < 0)
        return;
    // Index 2 loads index 3. Past the end, guideDayForIndex gives null and nothing happens.
    if (const std::shared_ptr<MYRGuideDay> next = guideDayForIndex(index + 1))
        loadGuideDay(next);
}

void MYRGuideDetailsView::guideDayDetailsListViewDidSelectPrevious(MYRGuideDayDetailsListView *,
                                                                  const std::shared_ptr<MYRGuideDay> &shownDay)
{
    const int index = indexOfGuideDay(shownDay);
    if (index < 0)
        return;
    // Index 0 asks for index -1, which gives null, so nothing is loaded.
    if (const std::shared_ptr<MYRGuideDay> previous = guideDayForIndex(index - 1))
        loadGuideDay(previous);
}

void MYRGuideDetailsView::playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node)
{
    MYRGuideDayPlayback::play(url, node, this);
}

void MYRGuideDetailsView::completedGuideDaysWasEdited()
{
    const QPointer<MYRGuideDetailsView> self(this);
    // Fetches the viewer's days again, which also recomputes the status, then refreshes both lists
    // so the completion marks and the header row follow.
    reloadUserGuideDays([self] {
        if (!self)
            return;
        if (self->m_guideDayDetailsListView)
            self->m_guideDayDetailsListView->refresh();
        if (self->m_guideDetailsListView)
            self->m_guideDetailsListView->refresh();
    });
}

void MYRGuideDetailsView::guidesWasEdited()
{
    // Handled the same way as a completion change: the viewer's days and status are fetched again.
    completedGuideDaysWasEdited();
}

void MYRGuideDetailsView::userGuidesWasEdited()
{
    // No request here: only the current day is read again from the user accessor and the guide
    // list is refreshed.
    if (!m_guideDetailsListView)
        return;
    m_guideDetailsListView->setCurrentUserGuideDay(
        MYRUserAccessor::sharedInstance()->currentGuideDayForGuideWithId(m_guide ? m_guide->nid() : QString()));
    m_guideDetailsListView->refresh();
}
