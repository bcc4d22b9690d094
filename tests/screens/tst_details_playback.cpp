// Titles played from their details screen on real libmpv (no picture, no
// sound) against the stand-in: the start, the viewing-analytics session, the
// player's notifications, the end and the tidy-up, and the rule that a screen
// acts only on the playback it started.
#include "app/AppMemoryTrim.h"
#include "DetailsPlaybackBed.h"
#include "tests/playback/SegmentFaults.h"

#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "screens/details/MYRNodeDetailView.h"
#include "service/model/MYRNodeFeature.h"
#include "shell/MYRButton.h"
#include "shell/account/MYRSplashViewController.h"
#include "app/AppSplashReel.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFactory.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <algorithm>

using namespace MYRMoviePlayer;

class TestDetailsPlayback : public QObject
{
    Q_OBJECT

    DetailsPlaybackBed bed;

private slots:
    void init() { QVERIFY(bed.setUp(false)); }
    void cleanup() { bed.tearDown(); }

    // A signed-in viewer plays a title to its end: the controls lie over the
    // window while it plays; at the end one full update carries the end
    // position and the events of the session, the player is tidied away
    // and reset, and nothing more is sent.
    void playsATitleToItsEnd()
    {
        QVERIFY(bed.signIn());
        QVERIFY(bed.serveShortStream(QStringLiteral("101001")));
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *player = bed.player();
        QWidget *controls = bed.controls()->view();
        QVERIFY(bed.waitFor([&] { return controls->parentWidget() && controls->isVisible(); }));
        QCOMPARE(controls->window(), bed.window.get());
        QCOMPARE(controls->size(), bed.window->size());
        QCOMPARE(player->view()->geometry(), bed.window->rect()); // full screen
        // Over the picture: the bars are what a tap meets.
        QWidget *hit = bed.window->childAt(bed.window->width() / 2, 40);
        QVERIFY(hit && (hit == controls || controls->isAncestorOf(hit)));
        QVERIFY(details->watchActivityIndicatorView()->isHidden());
        AppDetailsPlayback *playback = DetailsPlaybackBed::playbackOf(details);
        QVERIFY(bed.waitFor([&] { return playback->session()->isRunning(); }));
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/analytics/st/add/101001")).size(), 1);

        const int trims = AppMemoryTrim::trims();
        QPointer<MYRMoviePlayerController> gone(player);
        player->setCurrentPlaybackTime(33);
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }, 20000));
        // Once the reset player is gone, the heap its playback freed is given back.
        QVERIFY(bed.waitFor([&] { return !gone && AppMemoryTrim::trims() == trims + 1; }));
        QVERIFY(bed.waitFor([&] { return !bed.analyticsUpdates().isEmpty(); }));

        const QList<QJsonObject> updates = bed.analyticsUpdates();
        QCOMPARE(updates.size(), 1);
        QVERIFY(DetailsPlaybackBed::isFull(updates.first()));
        QCOMPARE(updates.first().value(QStringLiteral("position")).toInt(), 36);
        QCOMPARE(DetailsPlaybackBed::eventNames(updates.first()),
                 (QStringList{QStringLiteral("Opening"), QStringLiteral("Buffering"), QStringLiteral("Playing")}));
        QCOMPARE(updates.first().value(QStringLiteral("lastPlayState")).toString(), QStringLiteral("Playing"));
        // The session is over: no timer is left to send a beacon.
        QVERIFY(!playback->session()->isRunning());
        QVERIFY(!playback->session()->hasBeaconTimer());
        QVERIFY(!playback->session()->hasHistogramTimer());

        QCOMPARE(bed.productEventNames(), (QStringList{QStringLiteral("Video.Play"), QStringLiteral("Video.End")}));
        const QVariantMap properties = bed.productEvents.first().second;
        QCOMPARE(properties.value(QStringLiteral("Name")).toString(), QStringLiteral("Hatha Sunrise"));
        QCOMPARE(properties.value(QStringLiteral("Type")).toString(), QStringLiteral("product_video"));
        QCOMPARE(properties.value(QStringLiteral("Section")).toString(), QStringLiteral("single"));
        QCOMPARE(properties.value(QStringLiteral("Duration")).toString(), details->node()->feature()->duration());
        QCOMPARE(bed.productEvents.last().second, properties);

        // Tidied away: the controls off the window, the picture gone, the watch button back.
        QVERIFY(bed.waitFor([&] { return !controls->parentWidget(); }));
        QVERIFY(bed.waitFor([&] { return details->watchButton()->isVisible(); }));
        QVERIFY(details->watchLabel()->text().startsWith(QStringLiteral("WATCH FULL")));
        QVERIFY(bed.errors.isEmpty());
        QTest::qWait(300);
        QCOMPARE(bed.analyticsUpdates().size(), 1);
    }

    // The service refuses the session: the title plays on, and no update is sent.
    void refusedSessionKeepsPlaying()
    {
        QVERIFY(bed.signIn());
        QVERIFY(bed.serveShortStream(QStringLiteral("101001")));
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/analytics/st/add/101001"), 200, "{\"status\":0}",
                                          QStringLiteral("POST")));
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        QVERIFY(bed.waitFor([&] { return bed.requestsTo(QStringLiteral("/api/analytics/st/add/101001")).size() == 1; }));
        QVERIFY(bed.waitFor([] { return DetailsPlaybackBed::player()->currentPlaybackTime() > 1.5; }));
        QCOMPARE(bed.player()->playbackState(), int(PlaybackStatePlaying));
        AppDetailsPlayback *playback = DetailsPlaybackBed::playbackOf(details);
        QVERIFY(!playback->session()->isRunning());
        QVERIFY(!playback->session()->hasBeaconTimer());

        MYRMoviePlayerController *player = bed.player();
        bed.controls()->closeTapped();
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        QTest::qWait(200);
        QVERIFY(bed.analyticsUpdates().isEmpty());
        QVERIFY(bed.errors.isEmpty());
    }

    // Paused and played on, then left in the middle by the controls' close:
    // the stop is "Closed", the full update has the position left at, and
    // the watch area offers to resume with its bar at the fraction watched.
    void leavingInTheMiddleOffersToResume()
    {
        QVERIFY(bed.signIn());
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *player = bed.player();
        QVERIFY(bed.waitFor([&] { return DetailsPlaybackBed::playbackOf(details)->session()->isRunning(); }));
        player->setCurrentPlaybackTime(450);
        QVERIFY(bed.waitFor([&] { return player->currentPlaybackTime() >= 450 && player->playbackState() == PlaybackStatePlaying; }));

        // A beacon while it plays: a short update with the position, and the
        // watch area below already follows the player.
        QVERIFY(details->watchLabel()->text().startsWith(QStringLiteral("WATCH FULL")));
        DetailsPlaybackBed::playbackOf(details)->session()->updateShortAnalytics();
        QVERIFY(details->watchLabel()->text().startsWith(QStringLiteral("RESUME FULL")));
        QVERIFY(bed.waitFor([&] { return bed.analyticsUpdates().size() == 1; }));
        QVERIFY(!DetailsPlaybackBed::isFull(bed.analyticsUpdates().first()));
        QCOMPARE(bed.analyticsUpdates().first().value(QStringLiteral("lastPlayState")).toString(),
                 QStringLiteral("Playing"));

        // The viewer pauses and plays on with the controls.
        bed.controls()->actionTapped();
        QVERIFY(bed.waitFor([&] { return player->playbackState() == PlaybackStatePaused; }));
        bed.controls()->actionTapped();
        QVERIFY(bed.waitForPlaying());

        bed.controls()->closeTapped();
        QVERIFY(details->watchLabel()->text().startsWith(QStringLiteral("RESUME FULL")));
        QVERIFY(details->progressView()->isVisible());
        const double fraction = double(details->progressView()->width()) / details->progressBackgroundImageView()->width();
        QVERIFY2(qAbs(fraction - 0.5) < 0.05, qPrintable(QString::number(fraction)));
        QVERIFY(details->nodeDetailView()->progress() > 0.49f);

        QVERIFY(bed.waitFor([&] { return bed.analyticsUpdates().size() == 2; }));
        const QJsonObject update = bed.analyticsUpdates().last();
        QVERIFY(DetailsPlaybackBed::isFull(update));
        QCOMPARE(update.value(QStringLiteral("lastPlayState")).toString(), QStringLiteral("Closed"));
        QVERIFY(qAbs(update.value(QStringLiteral("position")).toInt() - 450) <= 2);
        QCOMPARE(DetailsPlaybackBed::eventNames(update),
                 (QStringList{QStringLiteral("Opening"), QStringLiteral("Buffering"), QStringLiteral("Playing"),
                              QStringLiteral("Paused"), QStringLiteral("Playing"), QStringLiteral("Closed")}));
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        // The label stays on the resume offer after the tidy-up.
        QVERIFY(details->watchLabel()->text().startsWith(QStringLiteral("RESUME FULL")));
        QCOMPARE(bed.analyticsUpdates().size(), 2);
    }

    // The viewer closes the player while its stream is still loading (the
    // playlist answers late): the session ends on "Closed", not on the
    // casting's "SwitchScreen" that the close logs on its way.
    void closingWhileLoadingIsClosed()
    {
        QVERIFY(bed.signIn());
        DevServiceOverride slowPlaylist;
        slowPlaylist.path = QStringLiteral("/media/demo/900s/stream.m3u8");
        slowPlaylist.delayMs = 3000;
        QVERIFY(bed.service.overrideRoute(slowPlaylist));
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        MYRMoviePlayerController *player = bed.player();
        details->watchButton()->click();
        QVERIFY(bed.waitFor([&] { return DetailsPlaybackBed::playbackOf(details)->session()->isRunning(); }));
        QCOMPARE(player->playbackState(), int(PlaybackStateStopped));

        bed.controls()->closeTapped();
        QVERIFY(bed.waitFor([&] { return bed.analyticsUpdates().size() == 1; }));
        const QJsonObject update = bed.analyticsUpdates().first();
        QVERIFY(DetailsPlaybackBed::isFull(update));
        QCOMPARE(update.value(QStringLiteral("lastPlayState")).toString(), QStringLiteral("Closed"));
        QCOMPARE(DetailsPlaybackBed::eventNames(update).last(), QStringLiteral("Closed"));
        QVERIFY(!bed.controls()->userClosed());
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        QVERIFY(bed.errors.isEmpty());
    }

    // A stream whose segments cannot be fetched: the player is tidied away
    // as after any end, and the error is told once.
    void aBrokenStreamIsToldOnce()
    {
        QVERIFY(bed.signIn());
        const QByteArray stream = bed.service.url(QStringLiteral("/media/broken/stream.m3u8")).toString().toUtf8();
        QVERIFY(bed.serve(QStringLiteral("/api/media/101001"), "{\"mediaUrls\":{\"bcHLS\":\"" + stream + "\"}}"));
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        MYRMoviePlayerController *player = bed.player();
        details->watchButton()->click();
        QVERIFY(bed.waitFor([&] { return !bed.errors.isEmpty(); }, 20000));
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        QTest::qWait(300);
        QCOMPARE(bed.errors, QStringList{orvio::localizedString(QStringLiteral("VIDEO_ERROR"))});
        QCOMPARE(bed.productEventNames().count(QStringLiteral("Video.End")), 1);
        QVERIFY(!bed.controls()->view()->parentWidget());
        QVERIFY(details->watchButton()->isVisible());
        QVERIFY(details->emptyPlayImageView()->isHidden());
        QVERIFY(details->watchActivityIndicatorView()->isHidden());
    }

    void aStreamBreakingMidPlayIsAnError_data()
    {
        QTest::addColumn<bool>("closeConnection");
        QTest::newRow("segments answer 404") << false;
        QTest::newRow("segments' connections close") << true;
    }

    // The viewer resumes a title at 615 s and its stream breaks four
    // segments later (6 s each): the playback ends as a failure (VIDEO_ERROR,
    // the player tidied away) as soon as the player meets the failing
    // segments (it reads ahead), and the closing full update carries where
    // the viewer got to, never less.
    void aStreamBreakingMidPlayIsAnError()
    {
        QFETCH(bool, closeConnection);
        QVERIFY(bed.signIn());
        const QByteArray stream = bed.service.url(QStringLiteral("/media/demo/900s/stream.m3u8")).toString().toUtf8();
        QVERIFY(bed.serve(QStringLiteral("/api/media/101003"), "{\"mediaUrls\":{\"bcHLS\":\"" + stream + "\"}}"));
        QVERIFY(failSegmentsAfter(bed.service, QStringLiteral("/media/demo/900s/loop*"), 4, closeConnection));

        MYRDetailsView *details = bed.openDetails(QStringLiteral("1003"));
        QVERIFY(details);
        MYRMoviePlayerController *player = bed.player();
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        QVERIFY(bed.waitFor([&] { return DetailsPlaybackBed::playbackOf(details)->session()->isRunning(); }));
        QVERIFY2(qAbs(player->currentPlaybackTime() - 615) < 1, qPrintable(QString::number(player->currentPlaybackTime())));
        double reached = 0;
        QVERIFY(bed.waitFor([&] {
            if (MYRMoviePlayerController::sharedPlayer() == player && player->playbackState() == PlaybackStatePlaying)
                reached = player->currentPlaybackTime();
            return !bed.errors.isEmpty();
        }, 40000));
        QCOMPARE(bed.errors, QStringList{orvio::localizedString(QStringLiteral("VIDEO_ERROR"))});
        QVERIFY2(reached >= 615, qPrintable(QString::number(reached)));

        QVERIFY(bed.waitFor([&] { return !bed.analyticsUpdates().isEmpty(); }));
        const QJsonObject update = bed.analyticsUpdates().last();
        QVERIFY(DetailsPlaybackBed::isFull(update));
        const int position = update.value(QStringLiteral("position")).toInt();
        QVERIFY2(position >= int(reached) && position <= 640, qPrintable(QString::number(position)));
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        QVERIFY(!bed.controls()->view()->parentWidget());
        QVERIFY(details->watchButton()->isVisible());
        QCOMPARE(bed.productEventNames().count(QStringLiteral("Video.End")), 1);
    }

    // Two details screens observe the one player. The second has played
    // its own preview before; the first screen's playback is none of its
    // business: it logs nothing, sends nothing and leaves its watch area alone.
    void ignoresAPlaybackItDidNotStart()
    {
        QVERIFY(bed.signIn());
        QVERIFY(bed.serveShortStream(QStringLiteral("101001")));
        MYRDetailsView *other = bed.openDetails(QStringLiteral("1002"));
        QVERIFY(other);
        other->actionsWatchPreviewButtonTapped();
        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *previewPlayer = bed.player();
        QVERIFY(bed.waitFor([&] { return DetailsPlaybackBed::playbackOf(other)->session()->isRunning(); }));
        bed.controls()->closeTapped();
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != previewPlayer; }));
        AppDetailsPlayback *otherPlayback = DetailsPlaybackBed::playbackOf(other);
        QVERIFY(!otherPlayback->session()->isRunning());
        const QString otherLabel = other->watchLabel()->text();
        bed.productEvents.clear();
        bed.service.clearLog();

        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *player = bed.player();
        QVERIFY(!otherPlayback->follows(player));
        QVERIFY(DetailsPlaybackBed::playbackOf(details)->follows(player));
        QVERIFY(bed.waitFor([&] { return DetailsPlaybackBed::playbackOf(details)->session()->isRunning(); }));
        QVERIFY(bed.waitFor([&] { return bed.controls()->view()->isVisible(); }));
        const int trims = AppMemoryTrim::trims();
        QPointer<MYRMoviePlayerController> gone(player);
        player->setCurrentPlaybackTime(33);
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }, 20000));
        // Once the reset player is gone, the heap its playback freed is given back.
        QVERIFY(bed.waitFor([&] { return !gone && AppMemoryTrim::trims() == trims + 1; }));
        QVERIFY(bed.waitFor([&] { return !bed.analyticsUpdates().isEmpty(); }));
        QTest::qWait(200);

        // One screen handled it: one "Video.Play", one "Video.End", one full update.
        QCOMPARE(bed.productEventNames(), (QStringList{QStringLiteral("Video.Play"), QStringLiteral("Video.End")}));
        QCOMPARE(bed.analyticsUpdates().size(), 1);
        QVERIFY(otherPlayback->session()->analyticsEvents().isEmpty());
        QVERIFY(!otherPlayback->session()->isRunning());
        QCOMPARE(other->watchLabel()->text(), otherLabel);
    }

    // "NOTIFICATION_PLAY_NEW_VIDEO" (a title picked in the player's strip):
    // "Closed" and a full update for the title playing; a screen shown
    // afterwards for the new title follows the new playback with a session of its own.
    void anotherTitlePickedInThePlayer()
    {
        QVERIFY(bed.signIn());
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        AppDetailsPlayback *playback = DetailsPlaybackBed::playbackOf(details);
        QVERIFY(bed.waitFor([&] { return playback->session()->isRunning(); }));

        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRDetailsView::kPlayNewVideoNotification));
        QVERIFY(!playback->session()->isRunning());
        QVERIFY(bed.waitFor([&] { return bed.analyticsUpdates().size() == 1; }));
        QCOMPARE(bed.analyticsUpdates().first().value(QStringLiteral("lastPlayState")).toString(),
                 QStringLiteral("Closed"));

        // The strip puts the new title into the player; its screen is shown during playback.
        MYRMoviePlayerController *player = bed.player();
        player->setContentURL(bed.service.url(QStringLiteral("/media/demo/stream.m3u8")));
        player->play();
        QVERIFY(bed.waitForPlaying());
        auto *next = WJView::viewFactory<MYRDetailsView>();
        QVERIFY(next);
        // The strip hands over the complete title.
        auto title = std::make_shared<MYRNode>();
        title->setNid(QStringLiteral("1002"));
        auto feature = std::make_shared<MYRNodeFeature>();
        feature->setNid(QStringLiteral("101002"));
        feature->setDuration(QStringLiteral("180"));
        title->setFeature(feature);
        next->setNode(title);
        next->setLoadAnalyticsAfterDisplay(true);
        next->setParent(bed.window.get());
        next->show();
        AppDetailsPlayback *nextPlayback = DetailsPlaybackBed::playbackOf(next);
        QVERIFY(nextPlayback);
        QVERIFY(nextPlayback->follows(player));
        QVERIFY(!playback->follows(player));
        QCOMPARE(nextPlayback->session()->lastPlayState(), QStringLiteral("Buffering"));
        QVERIFY(bed.waitFor([&] { return nextPlayback->session()->isRunning(); }));
        // The grant keeps the session's first events as its last state.
        QCOMPARE(nextPlayback->session()->lastPlayState(), QStringLiteral("Buffering"));
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/analytics/st/add/101002")).size(), 1);
    }

    // The splash's preview reel plays full screen on the shared player with
    // the controls over it, which lie on the window and never on the
    // splash's own view; at the end of the reel the player is dismissed.
    void watchingAgainAtOnce_data()
    {
        QTest::addColumn<int>("afterCloseMs");
        QTest::newRow("before the tidy-up of the end") << 0;
        QTest::newRow("while the picture fades out") << 700;
        QTest::newRow("after the player's reset") << 1300;
    }

    // The viewer closes the player and watches again at once, tapping while
    // the bars slide: the new playback plays in the window with its picture,
    // and a tap brings the controls over it (the end of the playback before
    // neither takes the new one's picture, controls or full screen away).
    void watchingAgainAtOnce()
    {
        QFETCH(int, afterCloseMs);
        WJAnimationTiming::setDurationScale(1); // the slides and the fade as the viewer sees them
        QVERIFY(bed.signIn());
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        QVERIFY(bed.waitFor([&] { return bed.controls()->isShowingControls() && bed.controls()->view()->isVisible(); }));
        const QPoint middle(bed.window->width() / 2, bed.window->height() / 2);
        const auto tap = [&] { QTest::mouseClick(bed.window->windowHandle(), Qt::LeftButton, {}, middle); };

        bed.controls()->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
        QTest::qWait(afterCloseMs);
        QVERIFY(bed.waitFor([&] { return details->watchButton()->isVisible() && details->watchButton()->isEnabled(); }));
        details->watchButton()->click();
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(80);
            tap();
        }
        QVERIFY(bed.waitForPlaying());
        QTest::qWait(1500); // past every delayed step of the playback before
        if (!bed.controls()->isShowingControls())
            tap();
        QVERIFY(bed.waitFor([&] { return bed.controls()->isShowingControls() && bed.controls()->topBarView()->y() == 0; }));
        QWidget *controls = bed.controls()->view();
        QWidget *hit = bed.window->childAt(middle.x(), 40);
        QVERIFY(hit && (hit == controls || controls->isAncestorOf(hit)));
        QWidget *picture = bed.player()->view();
        QCOMPARE(picture->window(), bed.window.get());
        QVERIFY(picture->isVisible());
        QCOMPARE(picture->geometry(), bed.window->rect());
        QVERIFY(bed.player()->isFullscreen());
        const double position = bed.player()->currentPlaybackTime();
        QVERIFY(bed.waitFor([&] { return bed.player()->currentPlaybackTime() > position + 0.3; }));

        // Closed again, this playback is tidied away like the first.
        MYRMoviePlayerController *player = bed.player();
        bed.controls()->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        QVERIFY(!controls->parentWidget());
        QVERIFY(bed.waitFor([&] { return details->watchButton()->isVisible(); }));
        QVERIFY(bed.waitFor([&] {
            const QList<QWidget *> children = bed.window->findChildren<QWidget *>();
            return std::none_of(children.cbegin(), children.cend(), [](const QWidget *child) {
                return MYRMoviePlayerController::isPlayerView(child) && child->isVisible();
            });
        }));
        WJAnimationTiming::setDurationScale(0);
    }

    void splashReelPlaysOnTheSharedPlayer()
    {
        MYRSplashViewController splash;
        QWidget *splashView = splash.view();
        QVERIFY(splashView);
        splashView->setParent(bed.window.get());
        splashView->setGeometry(bed.window->rect());
        splashView->show();
        QSignalSpy dismissed(&splash, &MYRSplashViewController::playerDismissed);
        AppSplashReel::install();
        splash.showVideoWithURL(bed.service.url(QStringLiteral("/media/hls/stream.m3u8")).toString());
        MYRSplashViewController::setVideoPresenter(nullptr);

        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *player = bed.player();
        QWidget *controls = bed.controls()->view();
        QCOMPARE(controls->parentWidget(), bed.window.get());
        QVERIFY(!splashView->isAncestorOf(controls));
        QVERIFY(controls->isVisible());
        QCOMPARE(player->view()->geometry(), bed.window->rect());
        QVERIFY(player->isFullscreen());
        // The controls lie over the picture, not under it.
        const QObjectList stack = bed.window->children();
        QVERIFY(stack.indexOf(controls) > stack.indexOf(player->view()));
        QVERIFY(bed.waitFor([&] { return bed.controls()->actionButton()->isEnabled(); }));

        player->setCurrentPlaybackTime(33);
        QVERIFY(bed.waitFor([&] { return dismissed.count() == 1; }, 20000));
        QVERIFY(!controls->parentWidget());
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }));
        QVERIFY(bed.productEvents.isEmpty()); // no details screen took it for its own
    }
};

QTEST_MAIN(TestDetailsPlayback)
#include "tst_details_playback.moc"
