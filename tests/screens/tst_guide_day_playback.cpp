// A guide day's video through the guide screens' player road as the
// application installs it, on real libmpv (no picture, no sound) against the
// stand-in's stream: played to its end for a signed-in viewer with no
// viewing-analytics request, nothing for a signed-out viewer or without an
// address, and the notifications of a playback the screen did not start
// left alone.
#include "DetailsPlaybackBed.h"

#include "app/AppGuideDayPlayback.h"
#include "platform/NotificationCenter.h"
#include "screens/guides/MYRGuideDayPlayback.h"
#include "service/model/MYRNode.h"

#include <QtTest>

class TestGuideDayPlayback : public QObject
{
    Q_OBJECT

private:
    DetailsPlaybackBed bed;
    QWidget *m_guideScreen = nullptr; // stands for the guide details screen

    QUrl stream() { return bed.service.url(QStringLiteral("/media/hls/stream.m3u8")); }

    static std::shared_ptr<MYRNode> day()
    {
        auto node = std::make_shared<MYRNode>();
        node->setNid(QStringLiteral("700101"));
        node->setTitle(QStringLiteral("Day 1"));
        return node;
    }

    int analyticsRequests()
    {
        int count = 0;
        for (const DevServiceRequest &request : bed.service.requests()) {
            if (request.path.startsWith(QStringLiteral("/api/analytics/")))
                ++count;
        }
        return count;
    }

private slots:
    void init()
    {
        QVERIFY(bed.setUp(false));
        AppGuideDayPlaybackHooks hooks;
        hooks.showError = [this](const QString &key) { bed.errors << key; };
        AppGuideDayPlayback::install(hooks);
        m_guideScreen = new QWidget(bed.window.get());
        m_guideScreen->setGeometry(bed.window->rect());
        m_guideScreen->show();
    }
    void cleanup()
    {
        MYRGuideDayPlayback::setPlayer(nullptr);
        delete m_guideScreen;
        m_guideScreen = nullptr;
        bed.tearDown();
    }

    // Signed in: full screen with the controls over the window; at the end
    // the player leaves full screen and is tidied away and reset; no
    // viewing-analytics request and no product-analytics event.
    void playsADayToItsEnd()
    {
        QVERIFY(bed.signIn());
        MYRGuideDayPlayback::play(stream(), day(), m_guideScreen);
        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *player = bed.player();
        QCOMPARE(player->contentURL(), stream());
        QWidget *controls = bed.controls()->view();
        QVERIFY(bed.waitFor([&] { return controls->parentWidget() && controls->isVisible(); }));
        QCOMPARE(controls->window(), bed.window.get());
        QCOMPARE(bed.controls()->node()->nid(), QStringLiteral("700101"));
        QCOMPARE(player->view()->geometry(), bed.window->rect()); // full screen
        AppGuideDayPlayback *playback = m_guideScreen->findChild<AppGuideDayPlayback *>();
        QVERIFY(playback && playback->follows(player));

        player->setCurrentPlaybackTime(33);
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }, 20000));
        QVERIFY(!controls->parentWidget());
        QCOMPARE(analyticsRequests(), 0);
        QVERIFY(bed.productEvents.isEmpty());
        QVERIFY(bed.errors.isEmpty());
    }

    // A stream that cannot be opened: the player is tidied away and the
    // viewer told "VIDEO_ERROR" once.
    void failedStreamIsTold()
    {
        QVERIFY(bed.signIn());
        MYRMoviePlayerController *player = bed.player();
        MYRGuideDayPlayback::play(bed.service.url(QStringLiteral("/media/hls/missing.m3u8")), day(), m_guideScreen);
        QVERIFY(bed.waitFor([&] { return !bed.errors.isEmpty(); }, 20000));
        QCOMPARE(bed.errors, QStringList{QStringLiteral("VIDEO_ERROR")});
        QVERIFY(bed.waitFor([&] { return MYRMoviePlayerController::sharedPlayer() != player; }, 5000));
        QTest::qWait(300);
        QCOMPARE(bed.errors.size(), 1);
        QVERIFY(!bed.controls()->view()->parentWidget());
    }

    // Nothing plays (nor is shown) for a signed-out viewer or without an address.
    void nothingPlays_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("signed out") << false << true;
        QTest::newRow("no address") << true << false;
    }
    void nothingPlays()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, withAddress);
        if (signedIn)
            QVERIFY(bed.signIn());
        MYRMoviePlayerController *player = bed.player();
        MYRGuideDayPlayback::play(withAddress ? stream() : QUrl(), day(), m_guideScreen);
        QTest::qWait(500);
        QCOMPARE(player->playbackState(), MYRMoviePlayer::PlaybackStateStopped);
        QVERIFY(player->contentURL().isEmpty());
        QVERIFY(!player->view()->parentWidget());
        QVERIFY(!bed.controls()->view()->parentWidget());
    }

    // Once another media is put into the shared player, the day's handlers
    // no longer act: its full-screen exit leaves the controls where they are.
    void ignoresPlaybacksItDidNotStart()
    {
        QVERIFY(bed.signIn());
        MYRGuideDayPlayback::play(stream(), day(), m_guideScreen);
        QVERIFY(bed.waitForPlaying());
        MYRMoviePlayerController *player = bed.player();
        QWidget *controls = bed.controls()->view();
        QVERIFY(bed.waitFor([&] { return controls->parentWidget() && controls->isVisible(); }));
        AppGuideDayPlayback *playback = m_guideScreen->findChild<AppGuideDayPlayback *>();

        player->setContentURL(stream()); // another screen's playback
        QVERIFY(!playback->follows(player));
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRMoviePlayer::kDidExitFullscreenNotification), player);
        QVERIFY(controls->parentWidget());
        QVERIFY(controls->isVisible());
    }
};

QTEST_MAIN(TestGuideDayPlayback)
#include "tst_guide_day_playback.moc"
