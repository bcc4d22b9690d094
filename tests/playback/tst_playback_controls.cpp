// The player's controls over the movie player's fake engine, in virtual time.
#include "PlaybackTestBed.h"

#include "playback/MYRAirPlayRoutes.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/DeviceProfile.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJAnimationTiming.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

using namespace MYRMoviePlayer;

namespace {

class TestRoutes : public MYRAirPlayRoutes
{
public:
    bool available = false;
    bool isAvailable() const override { return available; }
    void setChangeHandler(std::function<void(bool)>) override {}
};

} // namespace

class TestPlaybackControls : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed{ClientTestBed::MainQueueTime::Virtual};

    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }
    // A media playing at `position` of 3600 s.
    void playAt(double position)
    {
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        player()->play();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        PlaybackTestBed::fake()->open();
        PlaybackTestBed::fake()->setPosition(position);
        controls()->setIsPreview(false);
        controls()->setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3600")));
        controls()->enableButtons();
    }
    int scrubs = 0;
    QObject observer;

private slots:
    void init()
    {
        QVERIFY(bed.setUp(PlaybackTestBed::Engine::Fake));
        controls()->view()->resize(1024, 768);
        controls()->hideControls();
        scrubs = 0;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(MYRPlayerControlsViewController::kUserScrubbedNotification), nullptr,
            [this](const orvio::Notification &) { ++scrubs; });
    }
    void cleanup()
    {
        orvio::NotificationCenter::defaultCenter().removeObserver(&observer);
        controls()->stopTimer();
        orvio::DeviceProfile::resetCurrent();
        MYRAirPlayRoutes::install(nullptr);
        bed.tearDown();
    }

    void elapsedText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "00:00:00";
        QTest::newRow("3725.4") << 3725.4 << "01:02:05";
        QTest::newRow("59.7 rounds to a minute") << 59.7 << "00:01:00";
        QTest::newRow("3599.5 rounds to an hour") << 3599.5 << "01:00:00";
        QTest::newRow("negative") << -3.0 << "00:00:00";
        QTest::newRow("not a number") << qQNaN() << "00:00:00";
    }

    void elapsedText()
    {
        QFETCH(double, seconds);
        QTEST(MYRPlayerControlsViewController::elapsedText(seconds), "text");
    }

    // setNode: the title, the elapsed and total time of the feature or the preview.
    void setNodeShowsTheTitle()
    {
        auto title = PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3725"));
        controls()->setIsPreview(true);
        controls()->setNode(title);
        QCOMPARE(controls()->titleLabel()->text(), QStringLiteral("Title 1001"));
        QCOMPARE(controls()->durationLabel()->text(), QStringLiteral("/ 00:00:36"));
        controls()->setIsPreview(false);
        controls()->setNode(title);
        QCOMPARE(controls()->durationLabel()->text(), QStringLiteral("/ 01:02:05"));
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:00:00"));
        QCOMPARE(controls()->actionTag(), int(MYRPlayerControlsViewController::kPlayingTag));
        QVERIFY(controls()->isShowingControls());
        // A title from the service is shown as it is written, never as markup.
        title->setTitle(QStringLiteral("<b>Yoga</b> &amp; more"));
        controls()->setNode(title);
        QCOMPARE(controls()->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(controls()->titleLabel()->text(), QStringLiteral("<b>Yoga</b> &amp; more"));
    }

    // The bars hide 14 s after the last use; play/pause restarts the wait; a tap brings them back.
    void autoHide()
    {
        playAt(10);
        QVERIFY(controls()->isShowingControls());
        QCOMPARE(controls()->topBarView()->y(), 0);
        orvio::MainQueue::advanceTime(10);
        controls()->actionTapped();
        orvio::MainQueue::advanceTime(13.9);
        QVERIFY(controls()->isShowingControls());
        orvio::MainQueue::advanceTime(0.1);
        QVERIFY(!controls()->isShowingControls());
        QCOMPARE(controls()->topBarView()->y(), -MYRPlayerControlsViewController::kTopBarHeight);
        QCOMPARE(controls()->bottomBarView()->y(), 768);
        controls()->showHideControlsTapped();
        QVERIFY(controls()->isShowingControls());
        QCOMPARE(controls()->bottomBarView()->y(), 768 - MYRPlayerControlsViewController::kBottomBarHeight);
    }

    // The bars slide to where they belong in the view's size of the moment
    // (the phone's window is smaller than the view the controls start with),
    // and a tap turns them back whenever it comes, even while they slide.
    void barsSlideToTheViewsSizeAndTurnOnATap()
    {
        WJAnimationTiming::setDurationScale(1);
        QWidget *view = controls()->view();
        view->resize(1024, 768);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        controls()->showControls();
        view->resize(568, 320); // while the bars slide in
        QTRY_VERIFY(controls()->isShowingControls());
        QCOMPARE(controls()->topBarView()->geometry(), QRect(0, 0, 568, MYRPlayerControlsViewController::kTopBarHeight));
        QCOMPARE(controls()->bottomBarView()->y(), 320 - MYRPlayerControlsViewController::kBottomBarHeight);
        QCOMPARE(controls()->bottomBarView()->width(), 568);

        const QPoint middle(284, 160);
        QTest::mouseClick(view, Qt::LeftButton, {}, middle); // hide...
        QTest::qWait(100);
        QTest::mouseClick(view, Qt::LeftButton, {}, middle); // ...and back while they slide out
        QTRY_VERIFY(controls()->topBarView()->y() == 0 && controls()->isShowingControls());
        QTest::qWait(400);
        QVERIFY(controls()->isShowingControls());
        QCOMPARE(controls()->topBarView()->y(), 0);
        QCOMPARE(controls()->bottomBarView()->y(), 320 - MYRPlayerControlsViewController::kBottomBarHeight);

        QTest::mouseClick(view, Qt::LeftButton, {}, middle);
        QTRY_VERIFY(!controls()->isShowingControls());
        QTest::mouseClick(view, Qt::LeftButton, {}, middle); // shows...
        QTest::qWait(100);
        QTest::mouseClick(view, Qt::LeftButton, {}, middle); // ...and hides again while they slide in
        QTRY_COMPARE(controls()->topBarView()->y(), -MYRPlayerControlsViewController::kTopBarHeight);
        QTest::qWait(400);
        QVERIFY(!controls()->isShowingControls());
        QCOMPARE(controls()->topBarView()->y(), -MYRPlayerControlsViewController::kTopBarHeight);
        WJAnimationTiming::setDurationScale(0);
        view->hide();
    }

    // Play/pause drives the player, the button's state and the progress tick.
    void playPause()
    {
        playAt(10);
        controls()->startTimer();
        controls()->actionTapped();
        QVERIFY(PlaybackTestBed::fake()->isPaused());
        QCOMPARE(controls()->actionTag(), int(MYRPlayerControlsViewController::kPausedTag));
        QVERIFY(controls()->userPaused());
        QVERIFY(!controls()->isTimerRunning());
        controls()->actionTapped();
        QVERIFY(!PlaybackTestBed::fake()->isPaused());
        QCOMPARE(controls()->actionTag(), int(MYRPlayerControlsViewController::kPlayingTag));
        QVERIFY(controls()->isTimerRunning());
    }

    // The thumb follows playback only while it is where playback is.
    void sliderFollowsOnlyFromNearby()
    {
        playAt(1800);
        controls()->slider()->setFraction(0.5f);
        controls()->startTimer();
        PlaybackTestBed::fake()->setPosition(1801);
        orvio::MainQueue::advanceTime(0.1);
        QVERIFY(qAbs(controls()->slider()->fraction() - 1801.0f / 3600) < 1e-3f);
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:30:01"));

        controls()->slider()->setFraction(0.8f); // left there by the viewer
        orvio::MainQueue::advanceTime(0.3);
        QCOMPARE(controls()->slider()->fraction(), 0.8f);
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:30:01"));
    }

    void lengthAndThumbOfAShortMedia_data()
    {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<QString>("length");
        QTest::newRow("the splash's reel: no title") << false << "/ 00:00:36";
        QTest::newRow("a title: its feature's length") << true << "/ 01:00:00";
    }

    // A short media playing (36 s: more than two points of track a tick): the
    // thumb follows playback; without a title the length is the player's.
    void lengthAndThumbOfAShortMedia()
    {
        QFETCH(bool, withTitle);
        player()->setContentURL(QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8")));
        player()->play();
        QCoreApplication::processEvents();
        PlaybackTestBed::fake()->mediaDuration = 36;
        PlaybackTestBed::fake()->open();
        controls()->setIsPreview(false);
        controls()->setNode(withTitle ? PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("3600")) : nullptr);
        controls()->view()->show(); // laid out: two points of its track are a small fraction
        QVERIFY(QTest::qWaitForWindowExposed(controls()->view()));
        QVERIFY(controls()->slider()->width() > 400);
        controls()->startTimer();
        for (double position = 0.4; position < 3; position += 0.4) {
            PlaybackTestBed::fake()->setPosition(position);
            orvio::MainQueue::advanceTime(MYRPlayerControlsViewController::kProgressSeconds);
            QVERIFY2(qAbs(controls()->slider()->fraction() - position / 36) < 1e-3, qPrintable(QString::number(position)));
        }
        QTEST(controls()->durationLabel()->text(), "length");
        controls()->view()->hide();
    }

    void scrub_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("while playing") << true;
        QTest::newRow("while paused") << false;
    }

    // A drag seeks to its place, follows the thumb with the elapsed time,
    // shows the busy overlay, resumes only what was playing, and is reported once.
    void scrub()
    {
        QFETCH(bool, playing);
        playAt(100);
        if (!playing)
            controls()->actionTapped();
        controls()->sliderStartDragging();
        QVERIFY(PlaybackTestBed::fake()->isPaused());
        QVERIFY(controls()->isScrubbing());
        controls()->slider()->setFraction(0.25f);
        controls()->sliderValueChanged();
        QCOMPARE(controls()->timerLabel()->text(), QStringLiteral("00:15:00"));
        controls()->sliderEndDragging();
        QCOMPARE(PlaybackTestBed::fake()->seeks, QList<double>{900});
        QVERIFY(controls()->loadingView()->isVisibleTo(controls()->view()));
        QCOMPARE(PlaybackTestBed::fake()->isPaused(), !playing);
        QCOMPARE(controls()->actionTag(), int(playing ? MYRPlayerControlsViewController::kPlayingTag
                                                      : MYRPlayerControlsViewController::kPausedTag));
        QCOMPARE(scrubs, 1);
        QVERIFY(!controls()->isScrubbing());
    }

    // A drag with the pointer: after each move the elapsed time is the
    // thumb's place (not the place of the move before), and the release
    // seeks to where the thumb is.
    void pointerDragShowsTheThumbsTime()
    {
        playAt(100);
        QWidget *view = controls()->view();
        view->resize(1024, 768);
        view->show();
        MYRPlayerSlider *slider = controls()->slider();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QPoint handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
        const double duration = PlaybackTestBed::fake()->duration();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
        QVERIFY(controls()->isScrubbing());
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(slider, handle + QPoint(step * slider->width() / 8, 0));
            QCOMPARE(controls()->timerLabel()->text(),
                     MYRPlayerControlsViewController::elapsedText(duration * slider->sliderPosition() / MYRPlayerSlider::kSteps));
        }
        QVERIFY(slider->fraction() > 0.3f);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle + QPoint(slider->width() / 2, 0));
        QCOMPARE(PlaybackTestBed::fake()->seeks.size(), 1);
        QVERIFY(qAbs(PlaybackTestBed::fake()->seeks.first() - duration * slider->fraction()) < 1.0);
        view->hide();
    }

    void playlistStrip_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("strip");
        QTest::newRow("tablet, signed in") << QSizeF(1024, 768) << true << true;
        QTest::newRow("phone, signed in") << QSizeF(568, 320) << true << false;
        QTest::newRow("tablet, signed out") << QSizeF(1024, 768) << false << false;
    }

    // The strip is offered on large screens to a signed-in viewer, made once;
    // open, it shows the whole bottom bar and holds the bars up.
    void playlistStrip()
    {
        QFETCH(QSizeF, screen);
        QFETCH(bool, signedIn);
        QFETCH(bool, strip);
        orvio::DeviceProfile profile = orvio::DeviceProfile::current();
        profile.setScreenSize(screen);
        orvio::DeviceProfile::setCurrent(profile);
        MYRUserAccessor::sharedInstance()->setLoggedIn(signedIn);
        int made = 0;
        MYRPlayerControlsViewController::setPlaylistViewFactory([&](QWidget *parent) {
            ++made;
            return new QWidget(parent);
        });
        playAt(10);
        controls()->setValues();
        QCOMPARE(controls()->playlistButton()->isVisibleTo(controls()->view()), strip);
        controls()->setValues();
        QVERIFY(made <= 1); // made once for the life of the controls, never duplicated
        if (strip) {
            QVERIFY(controls()->playlistView());
            controls()->playlistTapped();
            QCOMPARE(controls()->bottomBarView()->y(), 768 - 330);
            orvio::MainQueue::advanceTime(20);
            QVERIFY(controls()->isShowingControls());
            controls()->playlistTapped();
            QCOMPARE(controls()->bottomBarView()->y(), 768 - 70);
            orvio::MainQueue::advanceTime(14);
            QVERIFY(!controls()->isShowingControls());
        } else if (controls()->playlistView()) {
            QVERIFY(!controls()->playlistView()->isVisibleTo(controls()->view()));
        }
        MYRPlayerControlsViewController::setPlaylistViewFactory({});
    }

    // The wireless-route area is shown exactly while a route is available;
    // on this desktop there is none.
    void airPlayAreaFollowsRoutes()
    {
        QVERIFY(!controls()->airPlayAreaView()->isVisibleTo(controls()->view()));
        QVERIFY(!controls()->chromecastAreaView()->isVisibleTo(controls()->view()));
        TestRoutes routes;
        MYRAirPlayRoutes::install(&routes);
        routes.available = true;
        orvio::NotificationCenter::defaultCenter().postNotification(QStringLiteral("AirPlayAvailabilityChanged"));
        QVERIFY(controls()->airPlayAreaView()->isVisibleTo(controls()->view()));
        QCOMPARE(controls()->airPlayAreaView()->width(), 70);
        routes.available = false;
        orvio::NotificationCenter::defaultCenter().postNotification(QStringLiteral("AirPlayAvailabilityChanged"));
        QVERIFY(!controls()->airPlayAreaView()->isVisibleTo(controls()->view()));
    }

    // A host screen that goes away takes the controls' view with it; the
    // controls carry on with a new one.
    void hostGoneMakesANewView()
    {
        auto *host = new QWidget;
        controls()->view()->setParent(host);
        delete host;
        QVERIFY(controls()->view());
        QVERIFY(!controls()->view()->parent());
        controls()->view()->resize(1024, 768);
        playAt(10);
        QCOMPARE(controls()->titleLabel()->text(), QStringLiteral("Title 1001"));
        QVERIFY(controls()->isShowingControls());
    }

    // Close: the viewer closed it, the player stops, the last cast device is forgotten.
    void closeStopsThePlayer()
    {
        playAt(100);
        orvio::UserDefaults::standard().setValue(QStringLiteral("lastChromecastDeviceID"), QStringLiteral("device-1"));
        bed.events.clear();
        controls()->closeTapped();
        QVERIFY(controls()->userClosed());
        QCOMPARE(bed.events, (QStringList{"state:0", "finish:2"}));
        QVERIFY(!orvio::UserDefaults::standard().value(QStringLiteral("lastChromecastDeviceID")).isValid());
        controls()->setUserClosed(false);
    }
};

QTEST_MAIN(TestPlaybackControls)
#include "tst_playback_controls.moc"
