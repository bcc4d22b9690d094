// The overlays of the application controller over the main frame: title
// details in two alternating slots, guide details, the settings panel and the
// log-in slot, with the grey-out that they make inactive.
#include "platform/DeviceProfile.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRNodeFeature.h"
#include "service/model/MYRNodePreview.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"
#include "shell/MYRDetailsOverlay.h"
#include "shell/MYRGuideDetailsOverlay.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRNavigationView.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "tests/shell/RecordingBrowsingScreens.h"
#include "tests/shell/ShellTestBed.h"
#include "toolkit/views/WJAnimationTiming.h"

#include <QtTest>

namespace {

// A plain widget standing for an overlay screen; it remembers where it was
// first shown (below the visible area, before its slide).
class TestOverlay : public QWidget
{
public:
    explicit TestOverlay(const QSize &size) { resize(size); }
    QPoint firstShownAt{-1, -1};

    void setVisible(bool visible) override
    {
        if (visible && firstShownAt == QPoint(-1, -1))
            firstShownAt = pos();
        QWidget::setVisible(visible);
    }
};

class TestDetailsView : public TestOverlay, public MYRDetailsOverlay
{
public:
    TestDetailsView() : TestOverlay(QSize(800, 600)) {}
    void setNode(const std::shared_ptr<MYRNode> &title) override { node = title; }
    void setCategoryColor(const QColor &colour) override { color = colour; }
    void setLoadAnalyticsAfterDisplay(bool load) override { loadAnalytics = load; }
    void watchTapped() override { ++watched; }

    std::shared_ptr<MYRNode> node;
    QColor color;
    bool loadAnalytics = false;
    int watched = 0;
};

class TestGuideDetailsView : public TestOverlay, public MYRGuideDetailsOverlay
{
public:
    TestGuideDetailsView() : TestOverlay(QSize(900, 700)) {}
    void setNid(const QString &guideNid) override { nid = guideNid; }
    void setShowCurrentGuideDayOnLoad(bool show) override { showCurrentDayOnLoad = show; }
    void showCurrentGuideDay() override { ++currentDayShown; }

    QString nid;
    bool showCurrentDayOnLoad = false;
    int currentDayShown = 0;
};

std::shared_ptr<MYRNode> makeTitle(const QString &nid, bool freeFeature = false, bool preview = false)
{
    auto title = std::make_shared<MYRNode>();
    title->setNid(nid);
    title->setTitle(QStringLiteral("Title ") + nid);
    if (freeFeature) {
        title->setFeature(std::make_shared<MYRNodeFeature>());
        title->feature()->setIsFree(true);
    }
    if (preview)
        title->setPreview(std::make_shared<MYRNodePreview>());
    return title;
}

void useSystemVersion(const QString &version)
{
    orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
    profile.setSystemVersion(version);
    orvio::DeviceProfile::setCurrent(profile);
}

// Runs the views' pending deletions.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestShellOverlays : public QObject, private MainFrameTestSetup
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUp());
        made.clear();
        MYRAppController::setOverlayFactory([this](const QString &className) -> QWidget * {
            made.append(className);
            if (className == QLatin1String("MYRDetailsView"))
                return new TestDetailsView;
            if (className == QLatin1String("MYRGuideDetailsView"))
                return new TestGuideDetailsView;
            return new TestOverlay(QSize(600, 500));
        });
        QVERIFY(MainFrameTestSetup::showMainFrameAndWaitForMenu());
        main = controller()->mainViewController();
        frame = main->view();
    }

    void cleanup()
    {
        MYRAppController::setOverlayFactory(nullptr);
        orvio::DeviceProfile::resetCurrent();
        tearDown();
    }

    // Title details slide up over the whole frame (not into its content
    // view), in front of the side menu, centred, under an inactive grey-out.
    void detailsSlideUpOverTheFrame()
    {
        const auto title = makeTitle(QStringLiteral("4711"));
        controller()->displayDetailsViewForTitle(title, QColor(Qt::red));

        auto *details = dynamic_cast<TestDetailsView *>(controller()->detailsView1());
        QVERIFY(details);
        QCOMPARE(controller()->detailsView2(), nullptr);
        QCOMPARE(details->parentWidget(), frame);
        QVERIFY(frame->children().indexOf(details) > frame->children().indexOf(main->navigationView()));
        QCOMPARE(details->firstShownAt, QPoint(112, 768));
        QCOMPARE(details->pos(), QPoint(112, 84));
        QCOMPARE(details->node, title);
        QCOMPARE(details->color, QColor(Qt::red));
        QVERIFY(!main->grayOutView()->isHidden());
        QVERIFY(main->isGrayoutInactive());
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds);
        QVERIFY(main->isGrayoutInactive());
        QCOMPARE(details->watched, 0);
    }

    // While details are open, neither a tap on the grey-out nor any request
    // to close the menu changes anything; once they have closed, both work.
    void grayoutIgnoresEverythingWhileDetailsAreOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("tap on the grey-out") << "tap";
        QTest::newRow("menu closed by the frame") << "hideNavigation";
        QTest::newRow("menu closed keeping the grey-out") << "hideNavigationButKeepGrayOut";
        QTest::newRow("a browsing screen") << "subCategory";
        QTest::newRow("home") << "home";
    }

    void grayoutIgnoresEverythingWhileDetailsAreOpen()
    {
        QFETCH(QString, action);
        controller()->showNavigation();
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red));
        QWidget *menu = main->navigationView();

        if (action == QLatin1String("tap")) {
            main->grayOutView()->click();
        } else if (action == QLatin1String("hideNavigation")) {
            main->hideNavigation();
        } else if (action == QLatin1String("hideNavigationButKeepGrayOut")) {
            controller()->hideNavigationButKeepGrayOut();
        } else if (action == QLatin1String("subCategory")) {
            auto term = std::make_shared<MYRTerm>();
            term->setTid(QStringLiteral("26712"));
            controller()->displaySubCategory(term);
        } else {
            controller()->displayHome();
        }
        QCOMPARE(menu->x(), 0);
        QVERIFY(!main->grayOutView()->isHidden());
        QVERIFY(main->isGrayoutInactive());

        controller()->hideDetailsView();
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());
        controller()->showNavigation();
        main->grayOutView()->click();
        QCOMPARE(menu->x(), -menu->width());
    }

    // Autoplay once the details are up (1.0 s after the slide): only when
    // asked, and only for a signed-in viewer, a free feature or a preview;
    // never on system versions below 7.
    void autoplay_data()
    {
        QTest::addColumn<bool>("autoPlay");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("freeFeature");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("watched");
        QTest::newRow("not asked") << false << true << true << true << "17.2" << 0;
        QTest::newRow("nothing to play") << true << false << false << false << "17.2" << 0;
        QTest::newRow("signed in") << true << true << false << false << "17.2" << 1;
        QTest::newRow("free feature") << true << false << true << false << "17.2" << 1;
        QTest::newRow("preview") << true << false << false << true << "17.2" << 1;
        QTest::newRow("version 6") << true << true << true << true << "6.1" << 0;
    }

    void autoplay()
    {
        QFETCH(bool, autoPlay);
        QFETCH(bool, signedIn);
        QFETCH(bool, freeFeature);
        QFETCH(bool, preview);
        QFETCH(QString, version);
        QFETCH(int, watched);
        useSystemVersion(version);
        MYRUserAccessor::sharedInstance()->setLoggedIn(signedIn);

        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("7"), freeFeature, preview),
                                                 QColor(Qt::blue), autoPlay);
        auto *details = dynamic_cast<TestDetailsView *>(controller()->detailsView1());
        QVERIFY(details);
        QCOMPARE(details->watched, 0);
        orvio::MainQueue::advanceTime(0.99);
        QCOMPARE(details->watched, 0);
        orvio::MainQueue::advanceTime(0.01);
        QCOMPARE(details->watched, watched);
    }

    // A title opened from open details takes the other slot; the one it
    // replaces slides away and leaves. Twice in a row: slot 2, then slot 1.
    void detailsAlternateBetweenTheTwoSlots()
    {
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red));
        QPointer<QWidget> first = controller()->detailsView1();
        int firstHeard = 0;
        orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
        center.addObserver(first, QStringLiteral("TEST_PLAYER_EVENT"), nullptr,
                           [&firstHeard](const orvio::Notification &) { ++firstHeard; });

        controller()->switchToDetailsViewForTitle(makeTitle(QStringLiteral("2")), true);
        QPointer<QWidget> second = controller()->detailsView2();
        QVERIFY(second);
        QCOMPARE(controller()->detailsView1(), nullptr);
        QCOMPARE(second->pos(), QPoint(112, 84)); // where the first one was
        QCOMPARE(second->parentWidget(), frame);
        auto *secondDetails = dynamic_cast<TestDetailsView *>(second.data());
        QCOMPARE(secondDetails->node->nid(), QStringLiteral("2"));
        QVERIFY(secondDetails->loadAnalytics);
        QVERIFY(!secondDetails->color.isValid()); // no colour on a switch
        QVERIFY(first && first->parentWidget() == nullptr);
        QCOMPARE(first->y(), 768); // slid away first
        center.postNotification(QStringLiteral("TEST_PLAYER_EVENT"));
        QCOMPARE(firstHeard, 0);
        flushDeletions();
        QVERIFY(!first);

        controller()->switchToDetailsViewForTitle(makeTitle(QStringLiteral("3")));
        QPointer<QWidget> third = controller()->detailsView1();
        QVERIFY(third);
        QCOMPARE(controller()->detailsView2(), nullptr);
        QCOMPARE(third->pos(), QPoint(0, 0)); // slot 1 was empty
        QVERIFY(second && second->parentWidget() == nullptr);
        flushDeletions();
        QVERIFY(!second);
        QCOMPARE(dynamic_cast<TestDetailsView *>(third.data())->node->nid(), QStringLiteral("3"));
        QVERIFY(main->isGrayoutInactive()); // the new screens opened under the old grey-out
    }

    // Hiding slides both slots down to H (the width before version 8) and
    // clears them, then the grey-out goes; with empty slots it goes all the same.
    void hidingDetails_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("hiddenAtY");
        QTest::newRow("current") << "17.2" << 768;
        QTest::newRow("version 7, width and height swapped") << "7.1" << 1024;
    }

    void hidingDetails()
    {
        QFETCH(QString, version);
        QFETCH(int, hiddenAtY);
        useSystemVersion(version);
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red));
        QPointer<QWidget> details = controller()->detailsView1();
        controller()->hideDetailsView();
        QCOMPARE(details->y(), hiddenAtY);
        QCOMPARE(controller()->detailsView1(), nullptr);
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());

        main->showInactiveGrayout();
        controller()->hideDetailsView();
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());
    }

    // Details closed before the grey-out's late showing: the screen stays
    // clear and nothing plays (the grey-out used to come back, stuck).
    void detailsClosedEarlyLeaveNoGrayout()
    {
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red), true);
        QPointer<TestDetailsView> details = dynamic_cast<TestDetailsView *>(controller()->detailsView1());
        QVERIFY(details);
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds / 2);
        controller()->hideDetailsView();
        QVERIFY(main->grayOutView()->isHidden());
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds);
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());
        QVERIFY(!details || details->watched == 0);

        // The same for guide details.
        controller()->displayDetailsViewForGuideWithId(QStringLiteral("7001"));
        QVERIFY(controller()->guideDetailsView());
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds / 2);
        controller()->hideGuideDetailsView();
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds);
        QVERIFY(main->grayOutView()->isHidden());
    }

    // Closing details to show another title always reopens in the home tint.
    void hideAndShowAnotherTitle()
    {
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red));
        QPointer<QWidget> first = controller()->detailsView1();
        controller()->hideDetailsViewAndShowNode(makeTitle(QStringLiteral("2")), true);
        auto *details = dynamic_cast<TestDetailsView *>(controller()->detailsView1());
        QVERIFY(details && details != first.data());
        QCOMPARE(details->node->nid(), QStringLiteral("2"));
        QCOMPARE(details->color, QColor(0, 201, 201));
        QVERIFY(main->isGrayoutInactive());
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds);
        QCOMPARE(details->watched, 1);
    }

    // Guide details: centred, under an inactive grey-out; they slide down to
    // the frame's reported height on every version; a second display
    // replaces the first.
    void guideDetails_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("current") << "17.2";
        QTest::newRow("version 7") << "7.1";
    }

    void guideDetails()
    {
        QFETCH(QString, version);
        useSystemVersion(version);
        controller()->displayDetailsViewForGuideWithId(QStringLiteral("7001"), true);
        QPointer<QWidget> first = controller()->guideDetailsView();
        auto *guide = dynamic_cast<TestGuideDetailsView *>(first.data());
        QVERIFY(guide);
        QCOMPARE(guide->nid, QStringLiteral("7001"));
        QVERIFY(guide->showCurrentDayOnLoad);
        QCOMPARE(guide->parentWidget(), frame);
        QVERIFY(main->isGrayoutInactive());
        controller()->showCurrentGuideDay();
        QCOMPARE(guide->currentDayShown, 1);

        controller()->displayDetailsViewForGuideWithId(QStringLiteral("7002"));
        QPointer<QWidget> second = controller()->guideDetailsView();
        QVERIFY(second != first);
        QVERIFY(first && first->parentWidget() == nullptr);

        controller()->hideGuideDetailsView();
        QCOMPARE(second->y(), 768);
        QCOMPARE(controller()->guideDetailsView(), nullptr);
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());
        controller()->showCurrentGuideDay(); // without guide details: nothing
    }

    // The menu's settings entry: the menu closes keeping the grey-out, and
    // 0.4 s later the panel slides up from the frame's reported width;
    // hiding it slides it down and then the grey-out goes.
    void settingsPanel()
    {
        controller()->showNavigation();
        main->navigationView()->settingsButton()->click();
        QCOMPARE(main->navigationView()->x(), -main->navigationView()->width());
        QVERIFY(!main->grayOutView()->isHidden());
        QVERIFY(made.isEmpty());
        orvio::MainQueue::advanceTime(MYRNavigationView::kSettingsDelaySeconds);
        QCOMPARE(made, QStringList({"MYRSettingsView"}));
        auto *panel = static_cast<TestOverlay *>(controller()->settingsView());
        QCOMPARE(panel->firstShownAt, QPoint(212, 1024));
        QCOMPARE(panel->pos(), QPoint(212, 134));
        QCOMPARE(panel->parentWidget(), frame);
        QVERIFY(!main->isGrayoutInactive());

        controller()->hideSettings();
        QCOMPARE(panel->y(), 768);
        QVERIFY(main->grayOutView()->isHidden());
        QCOMPARE(controller()->settingsView(), panel); // kept until the next panel

        controller()->displaySettings();
        QVERIFY(controller()->settingsView() != panel);
    }

    // Details displayed while others still slide down keep their slot, stay
    // on screen and keep their inactive grey-out when the slide ends; the
    // ones that slid down leave.
    void detailsDisplayedWhileOthersSlideDown_data()
    {
        QTest::addColumn<bool>("guide");
        QTest::newRow("title details") << false;
        QTest::newRow("guide details") << true;
    }

    void detailsDisplayedWhileOthersSlideDown()
    {
        QFETCH(bool, guide);
        const auto display = [guide](const QString &id) {
            if (guide)
                controller()->displayDetailsViewForGuideWithId(id);
            else
                controller()->displayDetailsViewForTitle(makeTitle(id), QColor(Qt::red));
        };
        const auto shown = [guide]() -> QWidget * {
            return guide ? controller()->guideDetailsView() : controller()->detailsView1();
        };
        display(QStringLiteral("1"));
        QPointer<QWidget> leaving = shown();
        QVERIFY(leaving);

        // Real lengths: the slide down (0.25 s) ends while the new slide up (0.5 s) runs.
        WJAnimationTiming::setDurationScale(1);
        if (guide)
            controller()->hideGuideDetailsView();
        else
            controller()->hideDetailsView();
        display(QStringLiteral("2"));
        QPointer<QWidget> arrived = shown();
        QVERIFY(arrived && arrived != leaving);

        QTRY_VERIFY(!leaving || !leaving->parentWidget()); // slid down and gone
        QVERIFY(arrived);
        QCOMPARE(shown(), arrived.data());
        QTRY_COMPARE(arrived->y(), (frame->height() - arrived->height()) / 2); // up
        WJAnimationTiming::setDurationScale(0);
        QCOMPARE(arrived->parentWidget(), frame);
        QVERIFY(!arrived->isHidden());
        QVERIFY(!main->grayOutView()->isHidden());
        QVERIFY(main->isGrayoutInactive());
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds);
        QVERIFY(main->isGrayoutInactive());
        main->grayOutView()->click(); // still does nothing
        QCOMPARE(shown(), arrived.data());
    }

    // The log-in slot is never filled: hiding it only takes the grey-out away.
    void hideLoginRemovesTheGrayout()
    {
        main->showGrayout();
        controller()->hideLogin();
        QVERIFY(main->grayOutView()->isHidden());
    }

    // Without a screen to make, a display changes nothing.
    void overlaysThatAreNotBuilt()
    {
        MYRAppController::setOverlayFactory(nullptr);
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red));
        controller()->displayDetailsViewForGuideWithId(QStringLiteral("7001"));
        QCOMPARE(controller()->detailsView1(), nullptr);
        QCOMPARE(controller()->guideDetailsView(), nullptr);
        QVERIFY(main->grayOutView()->isHidden());
        QVERIFY(!main->isGrayoutInactive());
    }

    // The menu's settings entry without a panel to show: the grey-out the
    // menu kept for it goes too.
    void settingsEntryWithoutAPanel()
    {
        MYRAppController::setOverlayFactory([](const QString &) -> QWidget * { return nullptr; });
        controller()->showNavigation();
        main->navigationView()->settingsButton()->click();
        QVERIFY(!main->grayOutView()->isHidden());
        orvio::MainQueue::advanceTime(MYRNavigationView::kSettingsDelaySeconds);
        QCOMPARE(controller()->settingsView(), nullptr);
        QVERIFY(main->grayOutView()->isHidden());
        QCOMPARE(main->navigationView()->x(), -main->navigationView()->width());
    }

    // Details closed for the log-in: the account screens replace the frame at once.
    void hideDetailsAndShowLogin()
    {
        controller()->displayDetailsViewForTitle(makeTitle(QStringLiteral("1")), QColor(Qt::red));
        controller()->hideDetailsViewAndShowLogin();
        QCOMPARE(window->rootViewController(), controller()->splashViewController());
        QCOMPARE(controller()->detailsView1(), nullptr);
    }

private:
    MYRMainViewController *main = nullptr;
    QWidget *frame = nullptr;
    QStringList made;
};

QTEST_MAIN(TestShellOverlays)
#include "tst_shell_overlays.moc"
