// The full-screen player as the viewer sees it, in the real application's
// real window (xcb on Xvfb, Mesa GL), as the tablet or as the phone
// (ORVIO_DEVICE_PROFILE=phone): the splash's preview reel, a title from its
// details screen (with the playlist strip on the tablet, empty and with a
// title) and a guide day's video. Over a playing picture every control of
// the player must be readable on the screen's own pixels: the top bar dark
// with its close mark big enough to see and hit, each text fitting its rect,
// a contrast of 3:1 at least, nothing overlapping. Screenshots go to
// build/screenshots/player-<profile>/ (or ORVIO_PLAYER_SHOTS_DIR).
#include "app/AppGuideDayPlayback.h"
#include "app/AppLaunch.h"
#include "app/LaunchOptions.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvVideoWidget.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "screens/browse/MYRTitleCell.h"
#include <QAbstractItemModel> // before the collection view header
#include "screens/browse/MYRPlaylistView.h"
#include "screens/details/MYRDetailsView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "shell/MYRButton.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRWindow.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRSplashViewController.h"
#include "tests/e2e/AppTestMain.h"
#include "tests/e2e/PlayerTestSteps.h"
#include "tests/e2e/JourneyDriver.h"
#include "tests/support/DevService.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LayoutAudit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

QString shotsFolder()
{
    return playerShotsFolder(QStringLiteral(ORVIO_PLAYER_SHOTS_DIR));
}

// The bounding box of the near-white pixels (every channel at least 200)
// in `area` of `screen`; empty when there are none.
QRect whiteMarkIn(const QImage &screen, const QRect &area)
{
    QRect mark;
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 200)
                mark |= QRect(x, y, 1, 1);
        }
    }
    return mark;
}

// The mean relative luminance (0 to 1) of the pixels of `area` of `screen`.
double meanLuminance(const QImage &screen, const QRect &area)
{
    const QRect inside = area.intersected(screen.rect());
    double sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            sum += InkContrast::luminance(screen.pixel(x, y));
    }
    return inside.isEmpty() ? 0 : sum / (double(inside.width()) * inside.height());
}

} // namespace

class TestPlayerScreen : public QObject
{
    Q_OBJECT

    DevService m_service;
    std::unique_ptr<orvio::AppLaunch> m_launch;
    JourneyDriver m_driver{shotsFolder()};
    bool m_failed = false;

    static MYRAppController *controller() { return MYRAppController::sharedInstance(); }
    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }
    MYRWindow *window() const { return m_launch ? m_launch->delegate().window() : nullptr; }
    QAbstractButton *closeButton() const
    {
        return controls()->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
    }

    // A new media plays full screen, drawing frames, with the controls over it.
    bool playsWithControls(quint64 mediaBefore)
    {
        const bool playing = JourneyDriver::waitFor(
            [&] {
                auto *video = qobject_cast<MYRMpvVideoWidget *>(player()->view());
                return player()->playbackNumber() > mediaBefore && player()->isFullscreen() && video
                       && m_driver.isSeen(video) && video->framesDrawn() >= 5 && m_driver.isSeen(controls()->view())
                       && player()->playbackState() == MYRMoviePlayer::PlaybackStatePlaying
                       && player()->currentPlaybackTime() > 1.0;
            },
            30000);
        if (!playing)
            qInfo() << "player: media" << player()->playbackNumber() << "full screen" << player()->isFullscreen()
                    << "state" << player()->playbackState() << "at" << player()->currentPlaybackTime();
        return playing && showControls();
    }

    // The bars on screen, brought back with a tap on the picture when they have hidden.
    bool showControls()
    {
        if (!controls()->isShowingControls() && !m_driver.click(controls()->view()))
            return false;
        const bool shown = JourneyDriver::waitFor([&] {
            return controls()->isShowingControls() && controls()->topBarView()->y() == 0
                   && m_driver.isSeen(controls()->bottomBarView());
        });
        if (!shown)
            qInfo() << "controls: showing" << controls()->isShowingControls() << "view"
                    << controls()->view()->geometry() << controls()->view()->isVisible() << "top bar"
                    << controls()->topBarView()->geometry() << "bottom bar" << controls()->bottomBarView()->geometry() << "at the centre"
                    << window()->childAt(window()->rect().center()) << "loading" << controls()->loadingView()->isVisible();
        return shown;
    }

    // The controls over the playing picture, judged on the screen's pixels,
    // and saved as the screenshot `step`.
    bool controlsReadable(const QString &step)
    {
        QTest::qWait(400); // the progress tick and the paint of the last frame
        const QImage screen = LayoutAudit::picture(window());
        if (screen.isNull() || !m_driver.screenshot(step))
            return false;
        QStringList problems = LayoutAudit(window()).within(controls()->view()).lines(screen);

        // The top bar is dark over the picture, and its close mark shows.
        QWidget *top = controls()->topBarView();
        const QRect bar(top->mapTo(window(), QPoint(0, 8)), QSize(top->width(), top->height() - 8));
        const QRect closeRect(closeButton()->mapTo(window(), QPoint(0, 0)), closeButton()->size());
        const double barLight = meanLuminance(screen, bar);
        if (barLight > 0.05)
            problems << QStringLiteral("the top bar is light: mean luminance %1").arg(barLight);
        if (closeRect.width() < 44 || closeRect.height() < 44)
            problems << QStringLiteral("the close button is %1 x %2").arg(closeRect.width()).arg(closeRect.height());
        const QRect mark = whiteMarkIn(screen, closeRect);
        if (mark.width() < 20 || mark.height() < 20)
            problems << QStringLiteral("the close mark shows %1 x %2 white pixels").arg(mark.width()).arg(mark.height());
        if (!problems.isEmpty())
            qInfo().noquote() << step << "\n  " + problems.join(QStringLiteral("\n  "));
        return problems.isEmpty();
    }

    bool closePlayer()
    {
        return showControls() && m_driver.click(closeButton())
               && JourneyDriver::waitFor([&] { return !m_driver.isSeen(player()->view()) && !m_driver.isSeen(controls()->view()); });
    }

    // The details screen of "Hatha Sunrise", opened as a row's cover opens it.
    MYRDetailsView *openTitle()
    {
        auto title = std::make_shared<MYRNode>();
        title->setNid(QStringLiteral("1001"));
        title->setTitle(QStringLiteral("Hatha Sunrise"));
        controller()->displayDetailsViewForTitle(title, QColor());
        MYRDetailsView *details = nullptr;
        JourneyDriver::waitFor([&] {
            details = qobject_cast<MYRDetailsView *>(controller()->detailsView1());
            return details && details->node() && m_driver.isSeen(details->watchButton()) && details->y() <= 0;
        });
        QTest::qWait(600); // the slide's end
        return details;
    }

    // Watches the title of `details` up to the controls over its picture.
    bool watch(MYRDetailsView *details)
    {
        const quint64 mediaBefore = player()->playbackNumber();
        return JourneyDriver::waitFor([&] { return m_driver.isSeen(details->watchButton()); })
               && m_driver.click(details->watchButton()) && playsWithControls(mediaBefore);
    }

    // MY PLAYLIST opens the strip: a panel of its own over the picture, with
    // the titles of the playlist or, with none, a word that it is empty.
    bool stripOpens(int titles, const QString &step)
    {
        QAbstractButton *button = controls()->playlistButton();
        if (!m_driver.click(button))
            return false;
        auto *strip = qobject_cast<MYRPlaylistView *>(controls()->playlistView());
        if (!strip || !JourneyDriver::waitFor([&] {
                return button->isChecked() && m_driver.isSeen(strip) && strip->totalResults() == titles
                       && controls()->bottomBarView()->geometry().bottom() <= window()->height() + 1;
            })) {
            qInfo() << "strip" << strip << "titles" << (strip ? strip->totalResults() : -2);
            return false;
        }
        QTest::qWait(700); // the slide and the covers
        bool ok = controlsReadable(step);
        // The panel stands out from the picture: its own colour, not the picture's.
        const QImage screen = LayoutAudit::picture(window());
        const QRect panel(strip->mapTo(window(), QPoint(0, 0)), strip->size());
        QLabel *empty = strip->findChild<QLabel *>(QStringLiteral("emptyPlaylistLabel"));
        if (titles == 0) {
            ok = ok && empty && m_driver.isSeen(empty);
        } else {
            int covers = 0;
            for (MYRTitleCell *cell : strip->findChildren<MYRTitleCell *>())
                covers += cell->node() && m_driver.isSeen(cell);
            ok = ok && covers == titles && !(empty && m_driver.isSeen(empty));
        }
        const double light = meanLuminance(screen, panel);
        if (light > 0.1) {
            qInfo() << "the strip's panel is light:" << light;
            ok = false;
        }
        return ok && m_driver.click(button) && JourneyDriver::waitFor([&] { return !button->isChecked(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_launch = launchAgainst(m_service, m_driver);
        QVERIFY(m_launch);
        QCOMPARE(window()->size(), isPhone() ? QSize(568, 320) : QSize(1024, 768));
    }

    // The splash's preview reel: its length is the player's, its thumb moves.
    void previewReel()
    {
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.seenText(QStringLiteral("▶  WATCH PREVIEW")); }, 20000));
        const quint64 mediaBefore = player()->playbackNumber();
        QVERIFY(m_driver.clickText(QStringLiteral("▶  WATCH PREVIEW")));
        QVERIFY(playsWithControls(mediaBefore));
        QVERIFY(player()->duration() > 0);
        QVERIFY(JourneyDriver::waitFor([&] {
            return controls()->durationLabel()->text()
                   == QStringLiteral("/ ") + MYRPlayerControlsViewController::elapsedText(player()->duration());
        }));
        const float before = controls()->slider()->fraction();
        QVERIFY(JourneyDriver::waitFor([&] { return controls()->slider()->fraction() > before + 0.01f; }));
        QVERIFY(qAbs(controls()->slider()->fraction() - player()->currentPlaybackTime() / player()->duration()) < 0.02);
        QVERIFY(controlsReadable(QStringLiteral("preview-reel")));
        QVERIFY(closePlayer());
    }

    void signIn()
    {
        const QString failed = signInFromTheSplash(m_driver);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // A title from its details screen, then (tablet) its playlist strip,
    // empty, and after the title was added with one cover.
    void titlePlayback()
    {
        MYRDetailsView *details = openTitle();
        QVERIFY(details);
        QVERIFY(watch(details));
        QCOMPARE(controls()->titleLabel()->text(), details->node()->title());
        QVERIFY(controlsReadable(QStringLiteral("title-playing")));
        if (isPhone()) {
            QVERIFY(!m_driver.isSeen(controls()->playlistButton()));
            QVERIFY(closePlayer());
            return;
        }
        QVERIFY(stripOpens(0, QStringLiteral("title-strip-empty")));
        QVERIFY(closePlayer());

        MYRButton *add = details->actionsPlaylistActionButton();
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(add) && add->isEnabled(); }));
        QVERIFY(m_driver.click(add));
        QVERIFY(JourneyDriver::waitFor([&] { return add->text() == QLatin1String("REMOVE FROM PLAYLIST") && add->isEnabled(); }));
        QVERIFY(watch(details));
        QVERIFY(stripOpens(1, QStringLiteral("title-strip")));

        // The title tapped in the strip plays over its details screen, which
        // the application shows underneath: the picture and the controls stay in front.
        QAbstractButton *button = controls()->playlistButton();
        auto *strip = qobject_cast<MYRPlaylistView *>(controls()->playlistView());
        QVERIFY(m_driver.click(button));
        QVERIFY(JourneyDriver::waitFor([&] { return button->isChecked() && m_driver.isSeen(strip); }));
        QTest::qWait(700); // the slide
        MYRTitleCell *cell = nullptr;
        for (MYRTitleCell *candidate : strip->findChildren<MYRTitleCell *>())
            if (candidate->node() && m_driver.isSeen(candidate))
                cell = candidate;
        QVERIFY(cell);
        const quint64 mediaBefore = player()->playbackNumber();
        QVERIFY(m_driver.click(cell));
        QVERIFY(playsWithControls(mediaBefore));
        QTest::qWait(1000); // the details' switch
        QWidget *front = window()->childAt(window()->rect().center());
        QVERIFY2(front == player()->view() || (front && controls()->view()->isAncestorOf(front)) || front == controls()->view(),
                 qPrintable(QStringLiteral("in front: %1 %2").arg(QString::fromLatin1(front ? front->metaObject()->className() : "none"),
                                                                  front ? front->objectName() : QString())));

        // Closed with its strip open: the next playback starts with the strip closed.
        QVERIFY(showControls() && m_driver.click(button));
        QVERIFY(JourneyDriver::waitFor([&] { return button->isChecked(); }));
        QVERIFY(closePlayer());
        QVERIFY(!button->isChecked());

        // The playlist as it was, on the details screen now in front.
        MYRDetailsView *shown = nullptr;
        const bool detailsShown = JourneyDriver::waitFor([&] {
            for (QWidget *candidate : {controller()->detailsView1(), controller()->detailsView2()})
                if (auto *screen = qobject_cast<MYRDetailsView *>(candidate); screen && m_driver.isSeen(screen) && screen->y() <= 30)
                    shown = screen;
            return shown != nullptr;
        });
        if (!detailsShown) {
            for (QWidget *candidate : {controller()->detailsView1(), controller()->detailsView2()})
                qInfo() << "details" << candidate << (candidate ? candidate->geometry() : QRect())
                        << (candidate ? candidate->isVisible() : false);
        }
        QVERIFY(detailsShown);
        add = shown->actionsPlaylistActionButton();
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(add) && add->isEnabled(); }));
        QCOMPARE(add->text(), QStringLiteral("REMOVE FROM PLAYLIST"));
        QVERIFY(m_driver.click(add));
        QVERIFY(JourneyDriver::waitFor([&] { return add->text() == QLatin1String("ADD TO PLAYLIST") && add->isEnabled(); }));
    }

    // A guide day's video with a long name: the name is shortened to the bar,
    // the close button stays in it.
    void guideDayPlayback()
    {
        auto day = std::make_shared<MYRNode>();
        day->setNid(QStringLiteral("5001"));
        day->setTitle(QStringLiteral("Day 1: Finding stillness in the breath, a longer practice for the whole morning"));
        QWidget *frameView = controller()->mainViewController()->view();
        QWidget guideScreen(frameView); // stands in for the guide details screen
        guideScreen.setGeometry(frameView->rect());
        const quint64 mediaBefore = player()->playbackNumber();
        AppGuideDayPlayback::of(&guideScreen)->playMediaWithURL(m_service.url(QStringLiteral("/media/demo/stream.m3u8")), day);
        QVERIFY(playsWithControls(mediaBefore));
        QVERIFY(!controls()->playlistButton()->isChecked());
        QVERIFY(!m_driver.isSeen(controls()->playlistView()));
        QVERIFY(controls()->titleLabel()->text().endsWith(QChar(0x2026)));
        QVERIFY(controlsReadable(QStringLiteral("guide-day-playing")));
        QVERIFY(closePlayer());
    }

    void init()
    {
        if (m_failed)
            QSKIP("an earlier step failed");
    }

    void cleanup()
    {
        m_failed = m_failed || QTest::currentTestFailed();
        if (QTest::currentTestFailed())
            m_driver.screenshot(QStringLiteral("failed-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
    }

    void cleanupTestCase()
    {
        std::printf("player screenshots in %s\n", qPrintable(m_driver.shotsFolder()));
        m_driver.writeIndex(0);
        m_launch.reset();
        m_driver.setWindow(nullptr);
    }
};

int main(int argc, char *argv[])
{
    return runAppTest<TestPlayerScreen>(argc, argv, QStringLiteral("0.0.0-player"));
}

#include "tst_e2e_player.moc"
