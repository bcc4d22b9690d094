// The guide details screen, its two panels and the guide panels, against the
// stand-in service over HTTPS: the request chain and the guide status, the
// layouts by status, joining, the current day, marking a day, the day rows'
// buttons and heights, previous / next, superseded day answers, the watch
// seam, the featured header and the welcome and about panels.
#include "GuideFixtures.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/guides/MYRGuideDayButtons.h"
#include "screens/guides/MYRGuideDayCell.h"
#include "screens/guides/MYRGuideDayDetailBonusCell.h"
#include "screens/guides/MYRGuideDayDetailCell.h"
#include "screens/guides/MYRGuideDayDetailsListView.h"
#include "screens/guides/MYRGuideDayHeaderView.h"
#include "screens/guides/MYRGuideDayPlayback.h"
#include "screens/guides/MYRGuideDetailsListView.h"
#include "screens/guides/MYRGuideDetailsView.h"
#include "screens/guides/MYRGuideHeaderCell.h"
#include "screens/guides/MYRGuideInfoCell.h"
#include "screens/guides/MYRGuidePanels.h"
#include "screens/guides/MYRGuideWelcomeView.h"
#include "screens/guides/MYRGuidesAboutView.h"
#include "screens/guides/MYRGuidesFeaturedHeaderView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNodeFeature.h"
#include "service/model/MYRUserGuideDay.h"
#include "shell/MYRAppController.h"
#include "shell/MYRButton.h"
#include "shell/MYRGuideDetailsOverlay.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRPopupAnimator.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

using GuideFixtures::kGuide;

// Paths are spelled exactly as the service logs them, so requestsTo() and the path list built in
// chainAndLayout match them by plain string equality. With no argument each helper uses the
// fixture guide kGuide.
QString guidePath(const QString &nid = kGuide)
{
    return QStringLiteral("/api/node/") + nid;
}
// The nid is placed into the middle of the path, so guideDaysPath("42") gives
// "/api/guide/42/guidedays".
QString guideDaysPath(const QString &nid = kGuide)
{
    return QStringLiteral("/api/guide/%1/guidedays").arg(nid);
}
// The screen requests this path with POST, and only when the viewer is signed in (see
// chainAndLayout).
QString userDaysPath(const QString &nid = kGuide)
{
    return QStringLiteral("/api/user/guide/") + nid;
}
// A day's 1-based position is turned into its node path by adding it to 700100. For example,
// dayPath(1) gives "/api/node/700101", the nid the tests expect for day 1, and dayPath(5) gives
// "/api/node/700105".
QString dayPath(int day)
{
    return QStringLiteral("/api/node/%1").arg(700100 + day);
}

// A guide day as the service sends it, with a teaser.
QByteArray dayReply(const QString &nid, const QString &teaser, const QJsonValue &feature, const QJsonArray &videos = {})
{
    // The teaser is nested as fields.teaser[0].value. The title is "Day " followed by the nid. The
    // order is always "1". The parent_guide object points back to kGuide, whatever nid is passed.
    QJsonObject day{{QStringLiteral("nid"), nid},
                    {QStringLiteral("type"), QStringLiteral("guide_day")},
                    {QStringLiteral("title"), QStringLiteral("Day ") + nid},
                    {QStringLiteral("order"), QStringLiteral("1")},
                    {QStringLiteral("fields"),
                     QJsonObject{{QStringLiteral("teaser"),
                                  QJsonArray{QJsonObject{{QStringLiteral("value"), teaser}}}}}},
                    {QStringLiteral("videos"), videos},
                    {QStringLiteral("parent_guide"), QJsonObject{{QStringLiteral("nid"), kGuide}}}};
    // The feature key is left out entirely for a null value. watch() relies on this to serve a day
    // with no feature, and that day must raise the popup without any media request.
    if (!feature.isNull())
        day.insert(QStringLiteral("feature"), feature);
    // Compact JSON is returned as raw bytes because m_bed.serve() takes the reply body as a
    // QByteArray.
    return QJsonDocument(day).toJson(QJsonDocument::Compact);
}

} // namespace

// Each slot runs against a freshly set-up test bed. init() prepares the bed and records three
// notifications. cleanup() drops those observers, clears the playback seam and tears the bed down.
// Because of this, no slot inherits another slot's sign-in, route overrides, posted names or
// player.
class TestScreensGuides : public QObject
{
    Q_OBJECT

private:
    // m_bed holds the window the screens are opened in. It also holds the service with its request
    // log and route overrides, and the navigator whose recorded calls the tests search by name.
    ScreensTestBed m_bed;
    // The list is cleared in init() before the observers are added. joinFromHeader adds one more
    // observer that appends the navigator's call list joined by commas, so there the second entry
    // is a call list rather than a name.
    QStringList m_posted; // notification names, in order, with the navigator's calls
    // m_observer is a plain QObject that serves only as the key for every registration. This lets
    // cleanup() drop all of them, including the extra one added in joinFromHeader, with a single
    // removeObserver call.
    QObject m_observer;

    // The result is returned rather than asserted here, so each caller wraps it in QVERIFY and the
    // failing slot stops at its own line.
    bool signIn()
    {
        return ScreensTestBed::signInDemoViewer();
    }

    bool join(const QString &nid = kGuide) { return GuideFixtures::join(nid); }

    // Passing true for currentDay makes the screen open straight onto the current day panel, as
    // opensOnCurrentDay checks. The view is parented to the bed's window.
    MYRGuideDetailsView *open(const QString &nid = kGuide, bool currentDay = false)
    {
        return GuideFixtures::open(m_bed.window.get(), nid, currentDay);
    }

    static bool loaded(MYRGuideDetailsView *view) { return GuideFixtures::loaded(view); }
    static bool dayShown(MYRGuideDetailsView *view, const QString &nid) { return GuideFixtures::dayShown(view, nid); }

    // The cell at row 0 of section 0 of the day list is cast. If that cell is of another type,
    // qobject_cast returns null, so callers verify the pointer. Most tests fetch it again after
    // each reload instead of keeping the old pointer.
    static MYRGuideDayDetailCell *mainRow(MYRGuideDetailsView *view)
    {
        return qobject_cast<MYRGuideDayDetailCell *>(view->guideDayDetailsListView()->tableView()->cellForRow(0, 0));
    }

    // This is the guide list's first cell. Tests fetch it again after the status changes, because
    // the label and button texts are read from whichever cell is there now.
    static MYRGuideHeaderCell *headerRow(MYRGuideDetailsView *view)
    {
        return qobject_cast<MYRGuideHeaderCell *>(view->guideDetailsListView()->tableView()->cellForRow(0, 0));
    }

    // What is wrong with a button on its own: its title cut by the button
    // (with its icon), its title or icon standing out less than 3:1.
    static QStringList buttonFaults(QAbstractButton *button, const QString &row = QString())
    {
        QStringList faults;
        // Each finding is prefixed with the row label, such as "bonus: ". This lets faults from
        // the bonus cell be told apart once dayButtonsFit joins them all into one message.
        for (const LayoutFinding &finding : LayoutAudit::auditAlone(button))
            faults << row + LayoutAudit::describe(finding);
        return faults;
    }

    // What each section of the guide list holds: "header", "info", "days:7"; headers as "[title]", "[bar]"...
    static QStringList layoutOf(MYRGuideDetailsListView *list)
    {
        // Each section becomes one string of the form "[parts:height] content". For example, a
        // section whose header shows the title, the right button and the top bar at 60 high, over
        // seven day rows, reads "[title+right+top:60] days:7". A section with no header and no
        // rows reads "".
        QStringList sections;
        MYRTableView *table = list->tableView();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            QString text;
            if (auto *header = qobject_cast<MYRGuideDayHeaderView *>(table->headerView(s))) {
                QStringList parts;
                // isVisibleTo(header) checks each part against its own header only. The answer
                // therefore depends on what the screen chose to hide, not on whether the header
                // itself is on screen yet.
                if (header->titleLabel()->isVisibleTo(header))
                    parts << QStringLiteral("title");
                if (header->rightButton()->isVisibleTo(header))
                    parts << QStringLiteral("right");
                if (header->centerButton()->isVisibleTo(header))
                    parts << QStringLiteral("center");
                if (header->topBar()->isVisibleTo(header))
                    parts << QStringLiteral("top");
                if (header->middleBar()->isVisibleTo(header))
                    parts << QStringLiteral("middle");
                // The height comes from the table's rectForHeader, not from the header widget.
                // This is the height the list lays out, which is what the expected layouts pin
                // down.
                text = QStringLiteral("[%1:%2] ").arg(parts.join(QLatin1Char('+'))).arg(table->rectForHeader(s).height());
            }
            const int rows = table->numberOfRows(s);
            // The cell type is tried before the row count. A section starting with a header or
            // info cell therefore reports its kind, and only other sections with rows report
            // "days:N".
            if (qobject_cast<MYRGuideHeaderCell *>(table->cellForRow(s, 0)))
                text += QStringLiteral("header");
            else if (qobject_cast<MYRGuideInfoCell *>(table->cellForRow(s, 0)))
                text += QStringLiteral("info");
            else if (rows > 0)
                text += QStringLiteral("days:%1").arg(rows);
            // Trimming drops the space left after a header with no content. This is how the joined
            // layout's last section comes out as "[center:60]" and not "[center:60] ".
            sections << text.trimmed();
        }
        return sections;
    }

private slots:
    // Each recorded entry is the constant's own text. Later checks compare m_posted against string
    // literals such as "NOTIFICATION_DONE_EDITING_GUIDES", and those comparisons match only if the
    // recorded text equals that literal.
    void init()
    {
        QVERIFY(m_bed.setUp());
        // The list is emptied before the observers are registered, so every slot starts with
        // nothing recorded.
        m_posted.clear();
        orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
        for (const char *name : {MYRGuideDetailsView::kRefreshCompletedGuideDays,
                                 MYRScreenNotifications::kDoneEditingGuides, MYRScreenNotifications::kRefreshPlaylist})
            center.addObserver(&m_observer, QString::fromLatin1(name), nullptr,
                               [this, name](const orvio::Notification &) { m_posted << QString::fromLatin1(name); });
    }

    // Observers are removed before teardown, so nothing posted later reaches lambdas that capture
    // this test object. Clearing the player undoes the seam that watch() installs.
    void cleanup()
    {
        orvio::NotificationCenter::defaultCenter().removeObserver(&m_observer);
        MYRGuideDayPlayback::setPlayer(nullptr);
        m_bed.tearDown();
    }

    // The three requests run one after the other; the status follows the
    // sign-in and the opted-in flag; the layout follows the status.
    void chainAndLayout_data()
    {
        // The status column holds the screen's guideStatus(). The rows below cover 1 for signed
        // out, 2 for signed in but not joined, and 3 for joined.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("button");
        // Signed out and not joined share one layout: the header cell, the info cell, the days
        // under a 60-high header with title, right button and top bar, and an empty last section.
        // Only the button text and the status code differ between them.
        QTest::newRow("signed out") << false << false << 1
                                    << QStringList{"header", "info", "[title+right+top:60] days:7", ""}
                                    << "Sign Up To Get Started";
        QTest::newRow("not joined") << true << false << 2
                                    << QStringList{"header", "info", "[title+right+top:60] days:7", ""}
                                    << "Get Started";
        // Joining moves the days up under a title-only header and puts the info behind a 30-high
        // middle bar. It also adds a last section that holds only a 60-high header with the center
        // button.
        QTest::newRow("joined") << true << true << 3
                                << QStringList{"header", "[title:60] days:7", "[middle:30] info", "[center:60]"}
                                << "Go To Day 1";
    }
    // Each data row signs in and joins as asked. It then opens the guide and checks the request
    // order, the final status, the fade-in, the layout and the header button. Only the joined row
    // goes on to open day 1 through that button.
    void chainAndLayout()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, joined);
        QFETCH(int, status);
        QFETCH(QStringList, layout);
        QFETCH(QString, button);
        if (signedIn)
            QVERIFY(signIn());
        if (joined)
            QVERIFY(join());
        // The log is cleared after sign-in and join, so the comparison below sees only the
        // requests made by opening the screen.
        m_bed.service.clearLog();

        MYRGuideDetailsView *view = open();
        QVERIFY(view);
        // Right after open() the guide list is still fully transparent. It reaches alpha 1.0 only
        // once loading finishes, as checked a few lines below.
        QCOMPARE(WJView::alpha(view->guideDetailsListView()), 0.0);
        QVERIFY(loaded(view));
        QCOMPARE(view->guideStatus(), status);
        QCOMPARE(view->guideNameLabel()->text(), QStringLiteral("7 Days of Calm"));
        QCOMPARE(WJView::alpha(view->guideDetailsListView()), 1.0);
        QVERIFY(!view->activityIndicatorView()->isAnimating());

        // In order, one after the other; signed out, the viewer's days are answered without a request.
        QList<DevServiceRequest> requests = m_bed.service.requests();
        QStringList paths;
        // Only paths under "/api/" are compared. Anything else the screen fetches does not enter
        // the list.
        for (const DevServiceRequest &request : requests) {
            if (request.path.startsWith(QStringLiteral("/api/")))
                paths << request.method + QLatin1Char(' ') + request.path;
        }
        // Comparing whole lists checks order as well as count, so a swapped, missing or repeated
        // request fails the test.
        QStringList expected{"GET " + guidePath(), "GET " + guideDaysPath()};
        if (signedIn)
            expected << "POST " + userDaysPath();
        QCOMPARE(paths, expected);

        QCOMPARE(layoutOf(view->guideDetailsListView()), layout);
        MYRGuideHeaderCell *header = headerRow(view);
        QVERIFY(header);
        QCOMPARE(header->button()->text(), button);
        // The nested conditional maps status 3 to action 3, status 2 to 2, and anything else to 1.
        // For these three rows the button's action therefore equals the status.
        QCOMPARE(header->button()->action(), status == 3 ? 3 : status == 2 ? 2 : 1);
        if (status == 3) {
            QCOMPARE(header->statusLabel()->text(), QStringLiteral("You are on Day 1 for this Guide"));
            // headerView(3) is the fourth section's header. In the joined layout that is the
            // "[center:60]" section, whose center button repeats the header cell's "Go To Day 1".
            auto *last = qobject_cast<MYRGuideDayHeaderView *>(view->guideDetailsListView()->tableView()->headerView(3));
            QCOMPARE(last->centerButton()->text(), QStringLiteral("Go To Day 1"));
            // "Go to day" through the header's button opens that day.
            header->button()->click();
            QVERIFY(dayShown(view, QStringLiteral("700101")));
            QVERIFY(view->dayView()->isVisibleTo(view));
            QVERIFY(!view->guideView()->isVisibleTo(view));
        } else {
            // When the viewer is not on a day, the status label shows the guide's title instead of
            // a progress line.
            QCOMPARE(header->statusLabel()->text(), QStringLiteral("7 Days of Calm"));
        }
    }

    // A failed request stops the chain with the popup: no further request,
    // status 0, spinner turning, the guide list invisible.
    void chainStopsAtFailure_data()
    {
        // Each row names the request made to fail and the later requests that must never be sent.
        // A failing guide request blocks both later requests, while failing guide days blocks only
        // the viewer's days.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("notSent");
        QTest::newRow("guide") << guidePath() << QStringList{guideDaysPath(), userDaysPath()};
        QTest::newRow("guide days") << guideDaysPath() << QStringList{userDaysPath()};
    }
    void chainStopsAtFailure()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, notSent);
        QVERIFY(signIn());
        // The route is made to fail before the log is cleared, so the log starts empty when the
        // screen opens.
        QVERIFY(m_bed.fail(failing));
        m_bed.service.clearLog();
        MYRGuideDetailsView *view = open();
        // The navigator records the popup as a call named "showUnexpectedError". Waiting for it
        // marks the point where the chain stopped.
        QVERIFY(ScreensTestBed::waitFor([&] { return m_bed.navigator.calls.contains("showUnexpectedError"); }));
        QTest::qWait(100); // nothing else may follow
        for (const QString &path : notSent)
            QVERIFY2(m_bed.requestsTo(path).isEmpty(), qPrintable(path));
        // The screen is left looking as it did while loading: status 0, spinner animating, list
        // transparent and no sections built.
        QCOMPARE(view->guideStatus(), 0);
        QVERIFY(view->activityIndicatorView()->isAnimating());
        QCOMPARE(WJView::alpha(view->guideDetailsListView()), 0.0);
        QCOMPARE(view->guideDetailsListView()->tableView()->numberOfSections(), 0);
    }

    // Moves after the first attach neither build the panels again nor load again.
    void builtOnceOnAttach()
    {
        // No sign-in happens here, so the status checked below is 1, the signed-out value.
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        // The view is moved to a local widget and straight back. If it stayed there, destroying
        // `elsewhere` at the end of the slot would delete the view with it.
        QWidget elsewhere;
        view->setParent(&elsewhere);
        view->setParent(m_bed.window.get());
        // The short wait gives any reload triggered by reattaching time to show up in the log
        // before the count is taken.
        QTest::qWait(100);
        QCOMPARE(m_bed.requestsTo(guidePath()).size(), 1);
        QCOMPARE(view->guideContentView()->findChildren<MYRGuideDetailsListView *>().size(), 1);
        QCOMPARE(view->dayContentView()->findChildren<MYRGuideDayDetailsListView *>().size(), 1);
        QCOMPARE(view->guideStatus(), 1);
        // Its close button asks the controller to slide it away.
        view->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        QCOMPARE(m_bed.navigator.calls.last(), QStringLiteral("hideGuideDetailsView"));
    }

    // Opened on the current day: the list fades in, then the day panel
    // slides in with the current day; without one it slides in empty.
    void opensOnCurrentDay_data()
    {
        QTest::addColumn<bool>("joined");
        QTest::newRow("current day 1") << true;
        QTest::newRow("no current day") << false;
    }
    // This test signs in, joins only in the first data row, and opens with currentDay set. It
    // expects the day panel slid fully in at x 0 in both cases: filled with day 1 when joined,
    // empty otherwise.
    void opensOnCurrentDay()
    {
        QFETCH(bool, joined);
        QVERIFY(signIn());
        if (joined)
            QVERIFY(join());
        m_bed.service.clearLog();
        MYRGuideDetailsView *view = open(kGuide, true);
        QVERIFY(loaded(view));
        QVERIFY(view->dayView()->isVisibleTo(view));
        QCOMPARE(view->dayView()->x(), 0);
        if (joined) {
            QVERIFY(dayShown(view, QStringLiteral("700101")));
            QCOMPARE(view->guideDayNameLabel()->text(), QStringLiteral("Day 1: Breath Awareness"));
        } else {
            // This wait lets a day request that should not exist appear before the log is checked
            // for day 1's path.
            QTest::qWait(100);
            QVERIFY(m_bed.requestsTo(dayPath(1)).isEmpty());
            // A null guideDay() means the day panel slid in without any day loaded.
            QVERIFY(!view->guideDayDetailsListView()->guideDay());
        }
        // Back slides the guide panel in again; a day opened once is not asked for twice.
        view->backTapped();
        QVERIFY(!view->dayView()->isVisibleTo(view));
        // x 0 means the guide panel slid fully back in place.
        QCOMPARE(view->guideView()->x(), 0);
        if (joined) {
            // selectRow(1, 0) picks the first day row, because the joined layout puts the days in
            // section 1. The request count for day 1 stays at 1, so the day is reused instead of
            // fetched again.
            view->guideDetailsListView()->tableView()->selectRow(1, 0);
            QVERIFY(dayShown(view, QStringLiteral("700101")));
            QCOMPARE(m_bed.requestsTo(dayPath(1)).size(), 1);
        }
    }

    // Joining from the header: the welcome panel, then
    // "NOTIFICATION_DONE_EDITING_GUIDES"; the screen asks for the viewer's
    // days again and shows the joined layout.
    void joinFromHeader()
    {
        QVERIFY(signIn());
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        // Status 2 means signed in but not joined, which gives the header button its join action.
        QCOMPARE(view->guideStatus(), 2);
        // This second registration on the same observer appends the navigator's calls at the
        // moment of posting. The test expects init()'s entry for the same notification first,
        // followed by this snapshot.
        orvio::NotificationCenter::defaultCenter().addObserver(
            &m_observer, QString::fromLatin1(MYRScreenNotifications::kDoneEditingGuides), nullptr,
            [this](const orvio::Notification &) { m_posted << m_bed.navigator.calls.join(QLatin1Char(',')); });
        m_bed.service.clearLog();
        MYRButton *button = headerRow(view)->button();
        button->click();
        // The button is disabled as soon as it is tapped and re-enabled only once the join
        // completes and the status reaches 3.
        QVERIFY(!button->isEnabled());
        QVERIFY(ScreensTestBed::waitFor([&] { return view->guideStatus() == 3; }));
        QVERIFY(button->isEnabled());
        // The welcome panel was asked for before the notification went out.
        QCOMPARE(m_posted.value(0), QString::fromLatin1(MYRScreenNotifications::kDoneEditingGuides));
        QVERIFY(m_posted.value(1).contains("displayGuideWelcome"));
        // The percent-encoded and raw bracket forms of the opt-in path are summed. The check of
        // exactly one opt-in request therefore holds however the brackets appear in the logged
        // path.
        const QList<DevServiceRequest> optIn = m_bed.requestsTo(QStringLiteral("/api/user/guide/7001/optin/%5Breset%5D"))
                                               + m_bed.requestsTo(QStringLiteral("/api/user/guide/7001/optin/[reset]"));
        QCOMPARE(optIn.size(), 1);
        QCOMPARE(optIn.first().formValue("flag_action"), QStringLiteral("flag"));
        // After the notification the screen asks for the viewer's days again. That request is what
        // lets the joined layout appear.
        QVERIFY(!m_bed.requestsTo(userDaysPath()).isEmpty());
    }

    // A failed join only enables the button again.
    void failedJoin()
    {
        QVERIFY(signIn());
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        // A 500 answer is installed for both spellings of the opt-in path. The same override
        // object is reused with only its path changed.
        DevServiceOverride refuse = DevServiceOverride::answer(QStringLiteral("/api/user/guide/7001/optin/[reset]"),
                                                               500, "{}", QStringLiteral("POST"));
        QVERIFY(m_bed.service.overrideRoute(refuse));
        refuse.path = QStringLiteral("/api/user/guide/7001/optin/%5Breset%5D");
        QVERIFY(m_bed.service.overrideRoute(refuse));
        MYRButton *button = headerRow(view)->button();
        button->click();
        // The test waits for the button to come back, then allows 50 ms for anything late. A
        // failed join should raise neither the welcome panel nor the popup, post nothing, and
        // leave the status at 2.
        QVERIFY(ScreensTestBed::waitFor([&] { return button->isEnabled(); }));
        QTest::qWait(50);
        QVERIFY(!m_bed.navigator.calls.contains("displayGuideWelcome"));
        QVERIFY(!m_bed.navigator.calls.contains("showUnexpectedError"));
        QVERIFY(m_posted.isEmpty());
        QCOMPARE(view->guideStatus(), 2);
    }

    // A joined viewer with no current day left: the congratulations and
    // "Start It Again" (code 4) in the header cell, "START IT AGAIN" in the
    // last section's header; either restarts the guide (reset), shows the
    // welcome panel and posts "NOTIFICATION_DONE_EDITING_GUIDES". A failed
    // restart only enables the button again.
    void completedGuide_data()
    {
        // The rows restart the guide from the header cell, from the last section's center button,
        // and from the header cell with the restart refused.
        QTest::addColumn<bool>("fromDayHeader");
        QTest::addColumn<bool>("fails");
        QTest::newRow("header cell") << false << false;
        QTest::newRow("day header") << true << false;
        QTest::newRow("header cell, refused") << false << true;
    }
    void completedGuide()
    {
        QFETCH(bool, fromDayHeader);
        QFETCH(bool, fails);
        QVERIFY(signIn());
        // The guide is joined with every day done. The check that follows confirms the session has
        // no current day left, which is the precondition for the completed presentation.
        QVERIFY(GuideFixtures::joinCompleted(m_bed));
        QVERIFY(!MYRUserAccessor::sharedInstance()->currentGuideDayForGuideWithId(kGuide));
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        QCOMPARE(view->guideStatus(), 3);
        // A completed guide keeps the joined layout. Only the texts and the action code 4 differ.
        QCOMPARE(layoutOf(view->guideDetailsListView()),
                 (QStringList{"header", "[title:60] days:7", "[middle:30] info", "[center:60]"}));
        MYRGuideHeaderCell *header = headerRow(view);
        QCOMPARE(header->statusLabel()->text(), QStringLiteral("Congrats on completing this guide!"));
        QCOMPARE(header->button()->text(), QStringLiteral("Start It Again"));
        QCOMPARE(header->button()->action(), 4);
        auto *last = qobject_cast<MYRGuideDayHeaderView *>(view->guideDetailsListView()->tableView()->headerView(3));
        QVERIFY(last);
        QCOMPARE(last->centerButton()->text(), QStringLiteral("START IT AGAIN"));
        QCOMPARE(last->centerButton()->action(), 4);
        QVERIFY(last->centerButton()->isEnabled());

        // The restart path ends in a plain "reset", unlike the bracketed path used for joining.
        // The check below confirms that the bracketed form is not sent here.
        const QString restartPath = QStringLiteral("/api/user/guide/7001/optin/reset");
        if (fails)
            QVERIFY(m_bed.service.overrideRoute(DevServiceOverride::answer(restartPath, 500, "{}", QStringLiteral("POST"))));
        m_bed.service.clearLog();
        // Both buttons are handled through their common base, so one branch of code can test
        // either starting point.
        QAbstractButton *button = fromDayHeader ? static_cast<QAbstractButton *>(last->centerButton())
                                                : static_cast<QAbstractButton *>(header->button());
        button->click();
        QVERIFY(!button->isEnabled());
        QVERIFY(ScreensTestBed::waitFor([&] { return !m_bed.requestsTo(restartPath).isEmpty(); }));
        const DevServiceRequest restart = m_bed.requestsTo(restartPath).first();
        QCOMPARE(restart.method, QStringLiteral("POST"));
        QCOMPARE(restart.formValue("flag_action"), QStringLiteral("flag"));
        QVERIFY(m_bed.requestsTo(QStringLiteral("/api/user/guide/7001/optin/[reset]")).isEmpty());
        // A refused restart only re-enables the tapped button. The welcome panel, the popup and
        // the notification stay away, and the header still offers "Start It Again".
        if (fails) {
            QVERIFY(ScreensTestBed::waitFor([&] { return button->isEnabled(); }));
            QTest::qWait(50);
            QVERIFY(!m_bed.navigator.calls.contains("displayGuideWelcome"));
            QVERIFY(!m_bed.navigator.calls.contains("showUnexpectedError"));
            QVERIFY(m_posted.isEmpty());
            QCOMPARE(headerRow(view)->button()->text(), QStringLiteral("Start It Again"));
            return;
        }
        QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.contains("NOTIFICATION_DONE_EDITING_GUIDES"); }));
        QVERIFY(m_bed.navigator.calls.contains("displayGuideWelcome"));
        // The screen asks for the viewer's days again; the session, reloaded, has day 1 again.
        QVERIFY(ScreensTestBed::waitFor([&] { return !m_bed.requestsTo(userDaysPath()).isEmpty(); }));
        // The header changes only after the session's guides are reloaded. Waiting on its text
        // therefore follows that reload rather than the request alone.
        QVERIFY(GuideFixtures::reloadSessionGuides());
        QVERIFY(ScreensTestBed::waitFor(
            [&] { return headerRow(view)->button()->text() == QStringLiteral("Go To Day 1"); }));
        QCOMPARE(headerRow(view)->statusLabel()->text(), QStringLiteral("You are on Day 1 for this Guide"));
    }

    // Marking the day: the flag sent, the two notifications in order, the
    // button toggled, the viewer's days fetched again and the day's mark in
    // the guide list; marking it again sends "unflag".
    void markDayCompleted()
    {
        QVERIFY(signIn());
        QVERIFY(join());
        MYRGuideDetailsView *view = open(kGuide, true);
        QVERIFY(loaded(view));
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        MYRGuideDayDetailCell *row = mainRow(view);
        QVERIFY(row);
        // A day not yet marked shows action 1 with "MARK AS COMPLETED". The same button later
        // switches to action 2.
        QCOMPARE(row->completeButton()->text(), QStringLiteral("MARK AS COMPLETED"));
        QCOMPARE(row->completeButton()->action(), 1);
        QVERIFY(row->completeButton()->isVisibleTo(row));
        m_bed.service.clearLog();

        row->completeButton()->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.size() >= 2; }));
        // This is an exact list comparison, so both names must arrive in this order and nothing
        // else may be posted.
        QCOMPARE(m_posted, (QStringList{"NOTIFICATION_REFRESH_COMPLETED_GUIDE_DAYS", "NOTIFICATION_DONE_EDITING_GUIDES"}));
        // The mark request goes to the day's own nid under /api/user/guideday/.../complete. Its
        // flag_action form value tells marking from unmarking.
        const QList<DevServiceRequest> marks = m_bed.requestsTo(QStringLiteral("/api/user/guideday/700101/complete"));
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().formValue("flag_action"), QStringLiteral("flag"));
        // Each notification makes the screen ask for the viewer's days.
        QVERIFY(ScreensTestBed::waitFor([&] { return m_bed.requestsTo(userDaysPath()).size() >= 2; }));
        QVERIFY(ScreensTestBed::waitFor([&] { return view->guideDayIsCompleted(view->guideDays().first()); }));
        row = mainRow(view);
        QCOMPARE(row->completeButton()->text(), QStringLiteral("MARK AS UNCOMPLETED"));
        QCOMPARE(row->completeButton()->action(), 2);
        // Section 1, row 0 is the first day row in the joined layout. The test expects that row to
        // gain a non-null image once the day is marked, while day 2 stays unmarked.
        auto *dayCell = qobject_cast<MYRGuideDayCell *>(view->guideDetailsListView()->tableView()->cellForRow(1, 0));
        QVERIFY(dayCell && !dayCell->imageView()->pixmap().isNull());
        QVERIFY(!view->guideDayIsCompleted(view->guideDays().at(1)));

        // m_posted is emptied first, so the wait for two entries below counts only the
        // notifications from unmarking.
        m_posted.clear();
        row->completeButton()->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.size() >= 2; }));
        QCOMPARE(m_bed.requestsTo(QStringLiteral("/api/user/guideday/700101/complete")).last().formValue("flag_action"),
                 QStringLiteral("unflag"));
        QVERIFY(ScreensTestBed::waitFor([&] { return !view->guideDayIsCompleted(view->guideDays().first()); }));
        QCOMPARE(mainRow(view)->completeButton()->text(), QStringLiteral("MARK AS COMPLETED"));
    }

    // Marking the day completed and back: the main row keeps what the viewer
    // sees of it, its title, info and metadata lines from the teaser and its
    // height, and WATCH NOW keeps its place. The tapped button, disabled while
    // its request runs and hidden by each of the two reloads, hands the focus
    // on, on the phone to a button out of sight; the list must not follow it.
    void markKeepsTheMainRow_data() { GuideFixtures::addProfileRows(); }
    // The test runs once per profile row from addProfileRows(), with a phone profile in one row
    // and a tablet profile in the other. It marks day 1 and then unmarks it, and each time
    // compares what the viewer sees of the main row against a snapshot taken before the first tap.
    void markKeepsTheMainRow()
    {
        QFETCH(bool, phone);
        QVERIFY(signIn());
        QVERIFY(join());
        // The served day 1 has a teaser whose first line is the title, then a blank line, then one
        // sentence repeated 20 times. This long info text makes the row taller than the 288
        // minimum, as checked further down.
        QJsonObject day = QJsonDocument::fromJson(
                              dayReply(QStringLiteral("700101"),
                                       QStringLiteral("Breath Awareness\n\n")
                                           + QStringLiteral("Ten minutes of breath, one line of the row after another. ")
                                                 .repeated(20),
                                       QJsonObject{{QStringLiteral("nid"), QStringLiteral("800101")}}))
                              .object();
        // The test expects the metadata label to show this object's key and value joined by ": ".
        day.insert(QStringLiteral("teacher_metadata"), QJsonObject{{QStringLiteral("Teacher"), QStringLiteral("Ana Ruiz")}});
        QVERIFY(m_bed.serve(dayPath(1), QJsonDocument(day).toJson(QJsonDocument::Compact)));
        // The profile is set before open(), so the screen and its cells are built for it. The
        // phone row also shrinks the window to 568 by 320, so the day list can scroll.
        orvio::DeviceProfile::setCurrent(GuideFixtures::deviceProfile(phone));
        if (phone)
            m_bed.window->resize(568, 320);
        MYRGuideDetailsView *view = open(kGuide, true);
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        // The window must be active for the tapped button's focus to move, which is the behaviour
        // this test guards against.
        m_bed.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_bed.window.get()));
        MYRTableView *table = view->guideDayDetailsListView()->tableView();

        // What the viewer sees of the row: its texts with the part of each
        // label in view, the part of the row in view, and WATCH NOW's place.
        const auto seen = [&] {
            MYRGuideDayDetailCell *row = mainRow(view);
            QStringList parts;
            for (QLabel *label : {row->titleLabel(), row->infoLabel(), row->metadataLabel()}) {
                const QRect shown = label->visibleRegion().boundingRect();
                parts << QStringLiteral("%1 [%2 high, %3 seen]").arg(label->text()).arg(label->height()).arg(shown.height());
            }
            parts << QStringLiteral("row %1 high, %2 seen").arg(row->height()).arg(row->visibleRegion().boundingRect().height());
            parts << QStringLiteral("%1 at %2,%3")
                         .arg(row->actionButton()->text())
                         .arg(row->actionButton()->mapTo(m_bed.window.get(), QPoint(0, 0)).x())
                         .arg(row->actionButton()->mapTo(m_bed.window.get(), QPoint(0, 0)).y());
            return parts;
        };
        MYRGuideDayDetailCell *row = mainRow(view);
        QCOMPARE(row->titleLabel()->text(), QStringLiteral("Breath Awareness"));
        QVERIFY(row->infoLabel()->text().startsWith(QStringLiteral("Ten minutes of breath")));
        QCOMPARE(row->metadataLabel()->text(), QStringLiteral("Teacher: Ana Ruiz"));
        QVERIFY(table->rectForRow(0, 0).height() > 288); // the long info text grows the row
        QVERIFY(!row->titleLabel()->visibleRegion().isEmpty() && !row->infoLabel()->visibleRegion().isEmpty());
        QCOMPARE(row->actionButton()->text(), QStringLiteral("WATCH NOW"));
        const QStringList before = seen();

        // Each reload of the list hides the row and shows it again, set up anew.
        struct SetUps : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Show;
                return false;
            }
        } setUps;
        // The filter is installed once on the first row. Because the test then checks that
        // mainRow() keeps returning this same widget, the count keeps tracking the live row.
        row->installEventFilter(&setUps);
        // The first pass marks the day, so completed must be true. The second pass unmarks it.
        for (const bool completed : {true, false}) {
            setUps.count = 0;
            // A real mouse click goes through press and release events, including the focus change
            // a tap causes, which QAbstractButton::click() skips.
            QTest::mouseClick(mainRow(view)->completeButton(), Qt::LeftButton);
            QVERIFY(!row->completeButton()->isEnabled()); // while the request runs
            // Right after the tap, before any reload, the snapshot must already be unchanged, even
            // though the tapped button has just been disabled.
            QCOMPARE(seen(), before);
            // Both notifications make the screen fetch the viewer's days and set the row up again.
            QVERIFY(ScreensTestBed::waitFor([&] { return setUps.count >= 2; }));
            QCOMPARE(mainRow(view), row);
            QCOMPARE(view->guideDayIsCompleted(view->guideDays().first()), completed);
            QCOMPARE(mainRow(view)->completeButton()->text(),
                     completed ? QStringLiteral("MARK AS UNCOMPLETED") : QStringLiteral("MARK AS COMPLETED"));
            QCOMPARE(seen(), before);
        }
    }

    // A tapped button that is disabled while its request runs hands the focus
    // on to the next button: the day list stays where the viewer left it (on a
    // phone the next button is a bonus row's, out of sight).
    void tappingKeepsTheListInPlace()
    {
        QVERIFY(signIn());
        QVERIFY(join());
        // The phone profile is in effect only around open(), so the screen is built for a phone.
        // It is reset right after so the rest of the bed runs with the default profile.
        orvio::DeviceProfile::setCurrent(GuideFixtures::deviceProfile(true));
        m_bed.window->resize(568, 320);
        MYRGuideDetailsView *view = open(kGuide, true);
        orvio::DeviceProfile::resetCurrent();
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        m_bed.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_bed.window.get()));
        MYRTableView *table = view->guideDayDetailsListView()->tableView();
        // The content must be taller than the viewport. Otherwise a scroll toward the focused
        // bonus button could not show up in the scroll bar's value.
        QVERIFY(table->verticalScrollBar()->maximum() > 0); // the bonus rows are below
        QCOMPARE(table->verticalScrollBar()->value(), 0);
        MYRGuideDayDetailCell *row = mainRow(view);
        QTest::mouseClick(row->completeButton(), Qt::LeftButton);
        QVERIFY(!row->completeButton()->isEnabled());
        QCOMPARE(table->verticalScrollBar()->value(), 0);
        // Both notifications make the screen fetch the viewer's days and set the rows up again.
        QVERIFY(ScreensTestBed::waitFor([&] { return m_bed.requestsTo(userDaysPath()).size() >= 3; }));
        QVERIFY(ScreensTestBed::waitFor([&] { return view->guideDayIsCompleted(view->guideDays().first()); }));
        // The extra wait lets any late scroll caused by focus moving land before the final value
        // is read.
        QTest::qWait(100);
        QCOMPARE(mainRow(view)->completeButton()->text(), QStringLiteral("MARK AS UNCOMPLETED"));
        QCOMPARE(table->verticalScrollBar()->value(), 0);
    }

    // A failed mark shows the popup and leaves the button as it was.
    void failedMark()
    {
        QVERIFY(signIn());
        QVERIFY(join());
        MYRGuideDetailsView *view = open(kGuide, true);
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        // The 500 answer is installed only after day 1 is shown, so loading succeeds and only the
        // mark request fails.
        QVERIFY(m_bed.service.overrideRoute(DevServiceOverride::answer(
            QStringLiteral("/api/user/guideday/700101/complete"), 500, "{}", QStringLiteral("POST"))));
        MYRGuideDayDetailCell *row = mainRow(view);
        row->completeButton()->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_bed.navigator.calls.contains("showUnexpectedError"); }));
        // Unlike a failed join, a failed mark raises the popup. It then leaves the button enabled
        // on action 1 and posts neither notification.
        QVERIFY(row->completeButton()->isEnabled());
        QCOMPARE(row->completeButton()->action(), 1);
        QVERIFY(m_posted.isEmpty());
    }

    // The day rows by status: a signed-out viewer gets only the sign-in
    // button; the demo account's subscription shows the bonus rows' buttons.
    void dayRowsByStatus_data()
    {
        // Signed out, only the action button appears, reading "LOG IN / SIGN UP". Once signed in,
        // the playlist and bonus buttons appear. Joined adds the complete and play buttons, and
        // the action becomes "WATCH NOW".
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("signed out") << false << false << "LOG IN / SIGN UP" << QStringList{};
        QTest::newRow("not joined") << true << false << "GET STARTED" << QStringList{"playlist", "bonus"};
        QTest::newRow("joined") << true << true << "WATCH NOW"
                                << QStringList{"playlist", "complete", "play", "bonus"};
    }
    // Day 2 is loaded directly, without going through the current day. Section 1 must then hold
    // exactly two bonus rows.
    void dayRowsByStatus()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, joined);
        QFETCH(QString, action);
        QFETCH(QStringList, shown);
        if (signedIn)
            QVERIFY(signIn());
        if (joined)
            QVERIFY(join());
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        view->loadGuideDayWithNodeId(QStringLiteral("700102"));
        QVERIFY(dayShown(view, QStringLiteral("700102")));
        MYRGuideDayDetailCell *row = mainRow(view);
        QCOMPARE(row->actionButton()->text(), action);
        QStringList visible;
        if (row->playlistButton()->isVisibleTo(row))
            visible << "playlist";
        if (row->completeButton()->isVisibleTo(row))
            visible << "complete";
        if (row->playButton()->isVisibleTo(row))
            visible << "play";
        auto *bonus = qobject_cast<MYRGuideDayDetailBonusCell *>(
            view->guideDayDetailsListView()->tableView()->cellForRow(1, 0));
        QVERIFY(bonus);
        QCOMPARE(view->guideDayDetailsListView()->tableView()->numberOfRows(1), 2);
        // The bonus row counts as "bonus" only when both its play and playlist buttons are
        // visible.
        if (bonus->playlistButton()->isVisibleTo(bonus) && bonus->playButton()->isVisibleTo(bonus))
            visible << "bonus";
        QCOMPARE(visible, shown);
        if (signedIn)
            QCOMPARE(row->playlistButton()->text(), QStringLiteral("ADD TO PLAYLIST"));
    }

    // A bonus row's watch and playlist buttons follow the session's user
    // holding a subscription, not the sign-in.
    void bonusButtonsFollowSubscription_data()
    {
        // In the signed-out rows, a user is set on the session without signing in. loggedIn()
        // stays false while the user still holds, or lacks, subscriptions.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonArray>("subscriptions");
        QTest::addColumn<bool>("shown");
        QTest::newRow("signed in, subscribed") << true << QJsonArray{40} << true;
        QTest::newRow("signed in, no subscription") << true << QJsonArray{} << false;
        QTest::newRow("signed out, stored subscription") << false << QJsonArray{40} << true;
        QTest::newRow("signed out, none") << false << QJsonArray{} << false;
    }
    void bonusButtonsFollowSubscription()
    {
        QFETCH(bool, signedIn);
        QFETCH(QJsonArray, subscriptions);
        QFETCH(bool, shown);
        const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
        if (signedIn)
            QVERIFY(signIn());
        // A user is created only when none exists, because signing in already provides one.
        if (!session->user())
            session->setUser(std::make_shared<MYRUser>());
        session->user()->setSubscriptions(subscriptions);
        // This check confirms that setting a user by hand did not change the signed-in state. Any
        // difference between rows therefore comes from the subscriptions alone.
        QCOMPARE(session->loggedIn(), signedIn);

        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        view->loadGuideDayWithNodeId(QStringLiteral("700102"));
        QVERIFY(dayShown(view, QStringLiteral("700102")));
        MYRTableView *table = view->guideDayDetailsListView()->tableView();
        QCOMPARE(table->numberOfRows(1), 2);
        for (int row = 0; row < table->numberOfRows(1); ++row) {
            auto *bonus = qobject_cast<MYRGuideDayDetailBonusCell *>(table->cellForRow(1, row));
            QVERIFY(bonus);
            QCOMPARE(bonus->playButton()->isVisibleTo(bonus), shown);
            QCOMPARE(bonus->playlistButton()->isVisibleTo(bonus), shown);
            // Without a subscription the playlist button is disabled as well as hidden, on every
            // bonus row.
            QCOMPARE(bonus->playlistButton()->isEnabled(), shown);
            if (shown)
                QCOMPARE(bonus->playlistButton()->text(), QStringLiteral("ADD TO PLAYLIST"));
        }
    }

    // The playlist button of a bonus row adds the video and then removes it.
    void playlistButton()
    {
        QVERIFY(signIn());
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        view->loadGuideDayWithNodeId(QStringLiteral("700101"));
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        auto *bonus = qobject_cast<MYRGuideDayDetailBonusCell *>(
            view->guideDayDetailsListView()->tableView()->cellForRow(1, 0));
        // The nid is read from the cell, so the paths and the playlist check below follow whatever
        // video that bonus row holds.
        const QString nid = bonus->node()->nid();
        bonus->playlistButton()->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.contains("NOTIFICATION_REFRESH_PLAYLIST"); }));
        QCOMPARE(bonus->playlistButton()->text(), QStringLiteral("REMOVE FROM PLAYLIST"));
        QVERIFY(MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist(nid));
        // value(0) returns a default request when none was logged. The comparison then fails
        // instead of crashing on an empty list.
        QCOMPARE(m_bed.requestsTo("/api/user/node/" + nid + "/playlist").value(0).formValue("flag_action"), QStringLiteral("flag"));
        m_posted.clear();
        bonus->playlistButton()->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.contains("NOTIFICATION_REFRESH_PLAYLIST"); }));
        // After the second tap the button is back on action 1, and the video is no longer in the
        // session's playlist.
        QCOMPARE(bonus->playlistButton()->action(), 1);
        QVERIFY(!MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist(nid));
    }

    // Previous and next: hidden at the ends, and they step through the days.
    void previousAndNext()
    {
        // No sign-in is needed, because stepping through the days works for a signed-out viewer
        // too.
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        MYRGuideDayDetailsListView *list = view->guideDayDetailsListView();
        view->loadGuideDayWithNodeId(QStringLiteral("700101"));
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        // On the first day the previous button is hidden, while the next button is visible and
        // enabled.
        QVERIFY(!list->previousButton()->isVisibleTo(list));
        QVERIFY(list->nextButton()->isVisibleTo(list) && list->nextButton()->isEnabled());
        list->nextButton()->click();
        QVERIFY(dayShown(view, QStringLiteral("700102")));
        QVERIFY(list->previousButton()->isVisibleTo(list));
        // The test jumps straight to the seventh day to check that the next button is hidden at
        // the end.
        view->loadGuideDayWithNodeId(QStringLiteral("700107"));
        QVERIFY(dayShown(view, QStringLiteral("700107")));
        QVERIFY(!list->nextButton()->isVisibleTo(list));
        list->previousButton()->click();
        QVERIFY(dayShown(view, QStringLiteral("700106")));
        // A day that is not among the guide's days allows neither.
        auto stranger = std::make_shared<MYRGuideDay>();
        stranger->setNid(QStringLiteral("1"));
        QVERIFY(!view->guideDayDetailsListViewCanSelectNext(stranger));
        QVERIFY(!view->guideDayDetailsListViewCanSelectPrevious(stranger));
        // For the seven days, guideDayForIndex accepts indices 0 to 6: -1 and 7 give null, and 6
        // gives a day.
        QVERIFY(!view->guideDayForIndex(-1) && !view->guideDayForIndex(7) && view->guideDayForIndex(6));
    }

    // Two days asked for in turn: the first answer, arriving last, is dropped.
    // A failed day leaves the panel as it was, step buttons hidden.
    void supersededAndFailedDays()
    {
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        // Day 2's answer is held back by 600 ms, so day 3, requested second, answers first. The
        // 900 ms wait lets the late answer arrive before the checks.
        DevServiceOverride slow;
        slow.path = dayPath(2);
        slow.delayMs = 600;
        QVERIFY(m_bed.service.overrideRoute(slow));
        view->loadGuideDayWithNodeId(QStringLiteral("700102"));
        view->loadGuideDayWithNodeId(QStringLiteral("700103"));
        QVERIFY(dayShown(view, QStringLiteral("700103")));
        QVERIFY(ScreensTestBed::waitFor([&] { return !m_bed.requestsTo(dayPath(2)).isEmpty(); }));
        QTest::qWait(900);
        // The late answer for day 2 neither replaces day 3 on the panel nor enters the loaded
        // days, so only one day is cached.
        QCOMPARE(view->guideDayDetailsListView()->guideDay()->nid(), QStringLiteral("700103"));
        QCOMPARE(view->loadedGuideDays().size(), 1);

        MYRGuideDayDetailsListView *list = view->guideDayDetailsListView();
        // Day 5 is made to fail. The table hides as soon as the load starts and reappears on
        // failure, still showing day 3.
        QVERIFY(m_bed.fail(dayPath(5)));
        view->loadGuideDayWithNodeId(QStringLiteral("700105"));
        QVERIFY(!list->tableView()->isVisibleTo(list));
        QVERIFY(ScreensTestBed::waitFor([&] { return list->tableView()->isVisibleTo(list); }));
        QCOMPARE(list->guideDay()->nid(), QStringLiteral("700103"));
        // After a failed load both step buttons stay hidden, the spinner stops, and no popup is
        // raised, unlike a failure in the guide's own request chain.
        QVERIFY(!list->nextButton()->isVisibleTo(list) && !list->previousButton()->isVisibleTo(list));
        QVERIFY(!list->activityIndicatorView()->isAnimating());
        QVERIFY(!m_bed.navigator.calls.contains("showUnexpectedError"));
    }

    // Watch hands the address and the day to the playback seam; a day
    // without a media id shows the popup at once and asks for nothing.
    void watch()
    {
        QVERIFY(signIn());
        QVERIFY(join());
        QUrl playedURL;
        std::shared_ptr<MYRNode> playedNode;
        QWidget *playedFrom = nullptr;
        // The lambda captures locals by reference. cleanup() clears the player so it cannot run
        // after this slot's locals are gone.
        MYRGuideDayPlayback::setPlayer([&](const QUrl &url, const std::shared_ptr<MYRNode> &node, QWidget *from) {
            playedURL = url;
            playedNode = node;
            playedFrom = from;
        });
        MYRGuideDetailsView *view = open(kGuide, true);
        QVERIFY(dayShown(view, QStringLiteral("700101")));
        MYRGuideDayDetailCell *row = mainRow(view);
        // The test taps the action button, yet expects the play button to be disabled while the
        // media request runs and re-enabled once the player is called.
        row->actionButton()->click(); // "WATCH NOW"
        QVERIFY(!row->playButton()->isEnabled());
        QVERIFY(ScreensTestBed::waitFor([&] { return playedNode != nullptr; }));
        QVERIFY(row->playButton()->isEnabled());
        QCOMPARE(playedNode->nid(), QStringLiteral("700101"));
        QCOMPARE(playedFrom, view);
        QVERIFY(playedURL.isValid());
        // Exactly one request goes to the media path of the day's feature nid.
        QCOMPARE(m_bed.requestsTo(QStringLiteral("/api/media/800101")).size(), 1);

        // Day 4 is served with a null feature, so dayReply leaves the feature key out.
        QVERIFY(m_bed.serve(dayPath(4), dayReply(QStringLiteral("700104"), QStringLiteral("T"), QJsonValue())));
        view->loadGuideDayWithNodeId(QStringLiteral("700104"));
        QVERIFY(dayShown(view, QStringLiteral("700104")));
        playedNode.reset();
        m_bed.service.clearLog();
        mainRow(view)->playButton()->click();
        // The popup is checked with no wait, so it must be raised during the click itself. The 50
        // ms wait afterwards confirms that the player is never reached.
        QVERIFY(m_bed.navigator.calls.contains("showUnexpectedError"));
        QVERIFY(!mainRow(view)->activityIndicatorView()->isAnimating());
        QTest::qWait(50);
        QVERIFY(!playedNode);
    }

    // Every title the main row's buttons take, with its icon, fits inside the
    // button on the tablet and on the phone ("MARK AS UNCOMPLETED" with its
    // check mark and "REMOVE FROM PLAYLIST" are the longest).
    void dayButtonsFit_data()
    {
        GuideFixtures::addProfileRows();
    }
    // A detail cell and then a bonus cell are built outside any list, for each device profile row.
    // Each is set up in every state it can take, and every visible button is audited.
    void dayButtonsFit()
    {
        QFETCH(bool, phone);
        const orvio::DeviceProfile profile = GuideFixtures::deviceProfile(phone);
        orvio::DeviceProfile::setCurrent(profile);
        auto *row = WJView::viewFactory<MYRGuideDayDetailCell>(m_bed.window.get());
        orvio::DeviceProfile::resetCurrent();
        QVERIFY(row);
        // A standalone cell takes the profile's width: 568 on the phone and 960 on the tablet.
        QCOMPARE(row->width(), phone ? 568 : 960);
        // This delegate answers the completed query from a plain flag and ignores playback. The
        // loop can then flip the completed state without any service.
        struct Completed : MYRGuideDayDetailCellDelegate
        {
            bool completed = false;
            bool isGuideDayCompleted(const std::shared_ptr<MYRGuideDay> &) override { return completed; }
            void playMediaWithURL(const QUrl &, const std::shared_ptr<MYRNode> &) override {}
        } delegate;
        row->setDelegate(&delegate);
        // The day is given feature 800101, so changing the session's playlist ids switches the
        // playlist button between its add and remove titles.
        auto day = std::make_shared<MYRGuideDay>();
        day->setNid(QStringLiteral("700101"));
        auto feature = std::make_shared<MYRNodeFeature>();
        feature->setNid(QStringLiteral("800101"));
        day->setFeature(feature);
        QStringList checked;
        QStringList unfit;
        // Three statuses and two states give six setups. prepareForReuse() runs before each, as it
        // would when a table reuses the cell.
        for (int status : {1, 2, 3}) {
            for (bool done : {false, true}) {
                delegate.completed = done;
                MYRUserAccessor::sharedInstance()->setPlaylistIds(done ? QStringList{"800101"} : QStringList{});
                row->prepareForReuse();
                row->setGuideDay(day, status);
                // The action button is audited in every state, while the others are audited only
                // when visible. Hidden buttons of the signed-out state are therefore skipped.
                for (MYRButton *button : {row->actionButton(), row->completeButton(), row->playlistButton()}) {
                    if (!button->isVisibleTo(row) && button != row->actionButton())
                        continue;
                    unfit << buttonFaults(button);
                    QVERIFY(row->rect().contains(button->geometry()));
                    checked << button->text();
                }
            }
        }
        // The bonus row's playlist button.
        orvio::DeviceProfile::setCurrent(profile);
        auto *bonus = WJView::viewFactory<MYRGuideDayDetailBonusCell>(m_bed.window.get());
        orvio::DeviceProfile::resetCurrent();
        QVERIFY(bonus);
        auto subscriber = std::make_shared<MYRUser>();
        subscriber->setSubscriptions(QJsonArray{40});
        MYRUserAccessor::sharedInstance()->setUser(subscriber);
        auto video = std::make_shared<MYRNode>();
        video->setNid(QStringLiteral("1102"));
        video->setTitle(QStringLiteral("Body Scan"));
        for (bool inPlaylist : {false, true}) {
            MYRUserAccessor::sharedInstance()->setPlaylistIds(inPlaylist ? QStringList{"1102"} : QStringList{});
            bonus->prepareForReuse();
            bonus->setNode(video);
            MYRButton *button = bonus->playlistButton();
            QVERIFY(button->isVisibleTo(bonus));
            unfit << buttonFaults(button, QStringLiteral("bonus: "));
            checked << button->text();
        }
        // Duplicates are removed because the same button in the same state repeats across the
        // loops and reports the same findings.
        unfit.removeDuplicates();
        QVERIFY2(unfit.isEmpty(), qPrintable(unfit.join(QStringLiteral("; "))));
        // These checks prove that the longest titles were actually reached. Without them the audit
        // could pass without ever seeing them.
        QVERIFY(checked.contains(QStringLiteral("MARK AS UNCOMPLETED")));
        QVERIFY(checked.contains(QStringLiteral("REMOVE FROM PLAYLIST")));
        QVERIFY(checked.contains(QStringLiteral("LOG IN / SIGN UP")));
        // The buttons of a row do not overlap.
        const QRect action = row->actionButton()->geometry();
        const QRect complete = row->completeButton()->geometry();
        const QRect playlist = row->playlistButton()->geometry();
        QVERIFY(!action.intersects(complete) && !action.intersects(playlist) && !complete.intersects(playlist));
    }

    // The main row's texts come from the teaser's first two non-empty lines.
    void teaserLinesAndHeights_data()
    {
        // For "First\n\nThird\nFourth", the blank second line is skipped, so the info text is
        // "Third" and "Fourth" is not used. A single line leaves the info empty, and an empty
        // teaser leaves both texts empty.
        QTest::addColumn<QString>("teaser");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("info");
        QTest::newRow("four lines, second empty") << "First\n\nThird\nFourth" << "First" << "Third";
        QTest::newRow("one line") << "Only" << "Only" << "";
        QTest::newRow("none") << "" << "" << "";
    }
    void teaserLinesAndHeights()
    {
        QFETCH(QString, teaser);
        QFETCH(QString, title);
        QFETCH(QString, info);
        QVERIFY(m_bed.serve(dayPath(2), dayReply(QStringLiteral("700102"), teaser,
                                                 QJsonObject{{QStringLiteral("nid"), QStringLiteral("800102")}})));
        MYRGuideDetailsView *view = open();
        QVERIFY(loaded(view));
        view->loadGuideDayWithNodeId(QStringLiteral("700102"));
        QVERIFY(dayShown(view, QStringLiteral("700102")));
        MYRGuideDayDetailCell *row = mainRow(view);
        QCOMPARE(row->titleLabel()->text(), title);
        QCOMPARE(row->infoLabel()->text(), info);
        // Short texts still get the minimum height.
        QCOMPARE(view->guideDayDetailsListView()->tableView()->rectForRow(0, 0).height(), 288);
    }

    // Row heights: at least 288 (main) and 182 (bonus); long texts grow them.
    void rowHeights_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("grows");
        const QString longText = QString(QStringLiteral("A long sentence about the practice of the day. ")).repeated(40);
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("short") << "Day 1" << "Breathe." << false;
        QTest::newRow("long") << "Day 1" << longText << true;
    }
    // The main row is measured at width 639 and the bonus row at width 855. Each height must reach
    // the row's minimum, and only the long text may exceed it.
    void rowHeights()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, grows);
        const int main = MYRGuideDayDetailCell::heightForTitle(title, text, QString(), 639);
        const int bonus = MYRGuideDayDetailBonusCell::heightForTitle(title, text, 855);
        QCOMPARE(main > 288, grows);
        QCOMPARE(bonus > 182, grows);
        QVERIFY(main >= 288 && bonus >= 182);
        if (grows) {
            // Narrower texts wrap into more lines.
            QVERIFY(MYRGuideDayDetailCell::heightForTitle(title, text, QString(), 300) > main);
            // The metadata line counts too.
            QVERIFY(MYRGuideDayDetailCell::heightForTitle(title, text, QStringLiteral("Teacher: Ana"), 639) > main);
        }
    }

    // A description line of 1 to 14 characters is a heading, a longer one
    // body text; empty lines are dropped; markup stays text.
    void descriptionHeadings_data()
    {
        // 14 and 15 characters sit on either side of the heading limit. The markup line is longer
        // than 14 characters, so it is body text, and its tags must survive as literal text.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("heading");
        QTest::newRow("14 characters") << QString(14, QLatin1Char('h')) << true;
        QTest::newRow("15 characters") << QString(15, QLatin1Char('b')) << false;
        QTest::newRow("1 character") << "H" << true;
        QTest::newRow("markup") << "<b>bold</b> and more text" << false;
    }
    void descriptionHeadings()
    {
        QFETCH(QString, line);
        QFETCH(bool, heading);
        // Two empty lines come before the body line, so the expected plain text below also shows
        // that empty lines are dropped.
        const std::unique_ptr<QTextDocument> document =
            MYRGuideInfoCell::attributedStringForText(QStringLiteral("\n\nA body line that is long enough\n") + line);
        QTextBlock found;
        // The last block whose text equals the line is kept, and its first fragment's format is
        // checked.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.text() == line)
                found = block;
        }
        QVERIFY2(found.isValid(), qPrintable(document->toPlainText()));
        const QTextCharFormat format = found.begin().fragment().charFormat();
        // A heading is expected at 18 px and body text at 15 px. The two colours are compared
        // exactly.
        QCOMPARE(format.font().pixelSize(), heading ? 18 : 15);
        QCOMPARE(format.foreground().color(), heading ? QColor::fromRgbF(0.360784f, 0.45098f, 0.541176f)
                                                      : QColor::fromRgbF(0.3843f, 0.3843f, 0.3843f));
        // A heading has an empty line before it; the empty lines of the text are dropped.
        QCOMPARE(document->toPlainText(), heading ? QStringLiteral("A body line that is long enough\n\n%1\n").arg(line)
                                                  : QStringLiteral("A body line that is long enough\n%1\n").arg(line));
        // Any of these lines measures to a positive height at width 500, while an empty text
        // measures to 0.
        QVERIFY(MYRGuideInfoCell::heightForText(line, 500) > 0);
        QCOMPARE(MYRGuideInfoCell::heightForText(QString(), 500), 0);
    }

    // The featured header by viewer state; the plain header opens the about panel.
    void featuredHeader_data()
    {
        // The four rows cover codes 1 to 4. The completed row joins through joinCompleted, so
        // there is no current day left and the header offers a restart.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("signed out") << false << false << "" << "LOG IN / SIGN UP" << 1;
        QTest::newRow("not joined") << true << false << "" << "GET STARTED" << 2;
        QTest::newRow("joined") << true << true << "You are on Day 1 for this Guide" << "Go To Day 1" << 3;
        QTest::newRow("completed") << true << true << "Congrats on completing this guide!" << "START IT AGAIN" << 4;
    }
    void featuredHeader()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, joined);
        QFETCH(QString, status);
        QFETCH(QString, button);
        QFETCH(int, code);
        if (signedIn)
            QVERIFY(signIn());
        if (joined)
            QVERIFY(code == 4 ? GuideFixtures::joinCompleted(m_bed) : join());
        auto *header = WJView::viewFactory<MYRGuidesFeaturedHeaderView>(m_bed.window.get());
        QVERIFY(header);
        QCOMPARE(header->height(), MYRGuidesFeaturedHeaderView::kHeight);
        auto *plain = WJView::viewFactory<MYRGuidesHeaderView>(m_bed.window.get());
        QCOMPARE(plain->height(), MYRGuidesHeaderView::kHeight);
        // The plain header's about button does not open anything itself. The test expects the
        // navigator to record "displayGuideAbout".
        plain->findChild<QPushButton *>(QStringLiteral("aboutButton"))->click();
        QVERIFY(m_bed.navigator.calls.contains("displayGuideAbout"));

        bool done = false;
        std::shared_ptr<MYRGuide> guide;
        // The guide is fetched through the API accessor directly and its error is ignored. The
        // cast gives null for anything other than a guide, so the check after the wait covers both
        // completion and type.
        MYRAPIAccessor::getGuideWithNodeId(kGuide, [&](const std::shared_ptr<WJObject> &object, const WJError &) {
            guide = std::dynamic_pointer_cast<MYRGuide>(object);
            done = true;
        });
        QVERIFY(ScreensTestBed::waitFor([&] { return done; }) && guide);
        header->setGuide(guide);
        QCOMPARE(header->typeLabel()->text(), QStringLiteral("FEATURED GUIDE"));
        QCOMPARE(header->titleLabel()->text(), QStringLiteral("7 Days of Calm"));
        QCOMPARE(header->infoLabel()->text(), QStringLiteral("7 Days of Calm: 7 days, one short practice a day."));
        QCOMPARE(header->statusLabel()->text(), status);
        QCOMPARE(header->actionButton()->text(), button);
        QCOMPARE(header->actionButton()->action(), code);
        // Code 1 hands the guide id to the navigator for after login. Code 2 joins and posts the
        // done-editing notification. Code 3 asks the navigator for the details view. Code 4 sends
        // the restart request and shows the welcome panel.
        header->actionButton()->click();
        if (code == 1)
            QVERIFY(m_bed.navigator.calls.contains("setGuideToDisplayAfterLogin 7001"));
        if (code == 2)
            QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.contains("NOTIFICATION_DONE_EDITING_GUIDES"); }));
        if (code == 3)
            QVERIFY(m_bed.navigator.calls.contains("displayDetailsViewForGuideWithId 7001 1"));
        if (code == 4) {
            QVERIFY(ScreensTestBed::waitFor([&] { return m_posted.contains("NOTIFICATION_DONE_EDITING_GUIDES"); }));
            QCOMPARE(m_bed.requestsTo(QStringLiteral("/api/user/guide/7001/optin/reset")).size(), 1);
            QVERIFY(m_bed.navigator.calls.contains("displayGuideWelcome"));
        }
        // Reuse clears the texts but keeps the button.
        header->prepareForReuse();
        QVERIFY(header->titleLabel()->text().isEmpty() && header->typeLabel()->text().isEmpty());
        QCOMPARE(header->actionButton()->text(), button);
    }

    // The welcome panel pops in over the main frame, offers the notification
    // prompt after each pop-in, and its start button closes it and opens the
    // current day; the about panel never offers the prompt.
    void welcomeAndAboutPanels()
    {
        // The frame is a stack object given to the navigator as its frame view. The pointer is
        // cleared at the end of the slot so it is not reached after the frame is gone.
        QWidget frame(m_bed.window.get());
        frame.resize(1024, 768);
        frame.show();
        m_bed.navigator.frameView = &frame;

        MYRGuidePanels::displayGuideWelcome();
        MYRGuideWelcomeView *welcome = MYRGuidePanels::guideWelcomeView();
        QVERIFY(welcome);
        QCOMPARE(welcome->parentWidget(), &frame);
        QCOMPARE(welcome->size(), frame.size());
        QVERIFY(welcome->popupView()->isVisibleTo(welcome));
        // These values are read right after the call with no wait. The test therefore expects the
        // pop-in's end state to be in place when displayGuideWelcome() returns.
        QCOMPARE(welcome->animator()->frame().boxScale, 1.0);
        QCOMPARE(WJView::alpha(welcome->grayoutView()), 1.0);
        // The grey-out dims the frame under it.
        QVERIFY2(qGray(frame.grab().toImage().pixel(5, 5)) < 150,
                 qPrintable(QString::number(qGray(frame.grab().toImage().pixel(5, 5)))));
        // The notification prompt is requested once per pop-in. This count reaches 2 after the
        // second display and stays there after the about panel.
        QCOMPARE(m_bed.navigator.calls.count("displayNotificationAlert"), 1);
        MYRGuidePanels::displayGuideWelcome(); // again: the same panel, popped in again
        QCOMPARE(MYRGuidePanels::guideWelcomeView(), welcome);
        QCOMPARE(m_bed.navigator.calls.count("displayNotificationAlert"), 2);

        // The start button detaches the panel from the frame, hides its popup, and asks the
        // navigator to show the current day.
        welcome->findChild<QPushButton *>(QStringLiteral("startButton"))->click();
        QVERIFY(!welcome->parentWidget());
        QVERIFY(!welcome->popupView()->isVisibleTo(welcome));
        QVERIFY(m_bed.navigator.calls.contains("showCurrentGuideDay"));

        MYRGuidePanels::displayGuideAbout();
        MYRGuidesAboutView *about = MYRGuidePanels::guidesAboutView();
        QVERIFY(about && about->parentWidget() == &frame);
        QVERIFY(about->popupView()->isVisibleTo(about));
        about->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        QVERIFY(!about->parentWidget());
        QCOMPARE(m_bed.navigator.calls.count("displayNotificationAlert"), 2);
        m_bed.navigator.frameView = nullptr;
    }

    // The reminder offer the application shows after the welcome panel's
    // pop-in comes in front of the panel and dims it (and the screen under it).
    void reminderOfferOverWelcome()
    {
        // The frame is filled with white, so an undimmed pixel has grey value 255. Point (5,5)
        // samples the area outside the welcome card.
        QWidget frame(m_bed.window.get());
        frame.resize(1024, 768);
        frame.setAutoFillBackground(true);
        frame.setPalette(QPalette(Qt::white));
        frame.show();
        m_bed.navigator.frameView = &frame;
        MYRGuidePanels::displayGuideWelcome();
        MYRGuideWelcomeView *welcome = MYRGuidePanels::guideWelcomeView();
        QVERIFY(welcome && m_bed.navigator.calls.contains("displayNotificationAlert"));
        const QRect card(welcome->popupView()->mapTo(&frame, QPoint(0, 0)), welcome->popupView()->size());
        // The sampled point is 4 px inside the welcome card's top-left corner. Before the offer it
        // must be pure white, while the area outside the card is already below 150.
        const QPoint cardCorner = card.topLeft() + QPoint(4, 4); // outside the offer's smaller box
        const QPoint screen(5, 5);
        const QImage before = frame.grab().toImage();
        QCOMPARE(qGray(before.pixel(cardCorner)), 255);
        const int dimmedScreen = qGray(before.pixel(screen));
        QVERIFY(dimmedScreen < 150);

        // The offer is owned by a unique_ptr, which destroys it before the welcome panel is closed
        // at the end.
        std::unique_ptr<MYRNotificationView> offer(WJView::viewFactory<MYRNotificationView>());
        QVERIFY(offer);
        offer->show(&frame);
        // The offer is added to the frame after the welcome panel, so its later place among the
        // frame's children puts it on top.
        QVERIFY(frame.children().indexOf(offer.get()) > frame.children().indexOf(welcome));
        const QImage after = frame.grab().toImage();
        const QRect box(offer->popupView()->mapTo(&frame, QPoint(0, 0)), offer->popupView()->size());
        // This guard makes sure the sampled corner lies outside the offer's own box. Otherwise the
        // dimming check would measure the box instead of the panel under it.
        QVERIFY2(!box.contains(cardCorner), "the corner looked at is under the offer's box");
        QVERIFY2(qGray(after.pixel(cardCorner)) < 150, qPrintable(QString::number(qGray(after.pixel(cardCorner)))));
        // The area outside the card gets darker than it was, so the offer's grey-out stacks on top
        // of the welcome panel's grey-out.
        QVERIFY(qGray(after.pixel(screen)) < dimmedScreen);
        QCOMPARE(qGray(after.pixel(box.center().x(), box.bottom() - 4)), 255); // the offer's own box is not dimmed
        // Under the offer's grey-out no text of the welcome panel is seen.
        const QList<QWidget *> seen = LayoutAudit(&frame).seenTexts();
        QVERIFY(seen.contains(offer->titleLabel()));
        for (QWidget *text : seen)
            QVERIFY2(!welcome->isAncestorOf(text), qPrintable(text->objectName()));
        offer.reset();
        // The welcome panel is the same panel reused across displays, so it is closed before the
        // local frame is destroyed.
        welcome->closeTapped();
        m_bed.navigator.frameView = nullptr;
    }

    // The controller makes the screen by its class name and reaches it as its overlay.
    void madeAsOverlay()
    {
        // The overlay is made from the class name as a string. It must be both a
        // MYRGuideDetailsView and a MYRGuideDetailsOverlay. The caller owns it and deletes it.
        QWidget *view = MYRAppController::makeOverlay(QStringLiteral("MYRGuideDetailsView"));
        QVERIFY(qobject_cast<MYRGuideDetailsView *>(view));
        QVERIFY(dynamic_cast<MYRGuideDetailsOverlay *>(view));
        delete view;
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file rather than
// in a header.
QTEST_MAIN(TestScreensGuides)
#include "tst_screens_guides.moc"
