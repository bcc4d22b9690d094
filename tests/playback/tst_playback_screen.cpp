// The picture on screen: a title playing on libmpv in a real window (OpenGL
// through Mesa under Xvfb) with the controls over it. Saves a screenshot.
#include "PlaybackTestBed.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvBackend.h"
#include "playback/MYRMpvVideoWidget.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRTitlePlayback.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QtTest>

using namespace MYRMoviePlayer;

class TestPlaybackScreen : public QObject
{
    Q_OBJECT

    PlaybackTestBed bed;

private slots:
    void init()
    {
        QVERIFY(bed.setUp(PlaybackTestBed::Engine::Mpv));
        // On screen: the picture through the render API, no sound.
        MYRMoviePlayerController::setBackendFactory(
            [] { return std::make_unique<MYRMpvBackend>(MYRMpvBackend::Options{true, false}); });
        MYRMoviePlayerController::reset();
    }
    void cleanup() { bed.tearDown(); }

    // The picture's GL widget joining a shown window makes Qt give the window
    // a new native window (GL composition); the window takes the keyboard
    // focus back, so the field the viewer was typing in keeps it.
    void windowKeepsTheFocusWhenThePictureJoins()
    {
        QWidget window;
        window.resize(640, 480);
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 30);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        const WId before = window.winId();
        QWidget *picture = MYRMoviePlayerController::sharedPlayer()->view();
        picture->setParent(&window);
        picture->setGeometry(300, 300, 320, 180);
        picture->show();
        QTRY_VERIFY(window.winId() != before); // Qt's new native window: what the window must survive
        QTRY_VERIFY(window.isActiveWindow());
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("demo"));
        QCOMPARE(field->text(), QStringLiteral("demo"));
        picture->setParent(nullptr);
    }

    // A second media put into a playing player whose picture is taken out
    // of its window and put back (as a play link for another title does):
    // the picture gets a new GL context, and mpv its new render context, so
    // the new media is drawn, not a black picture over a moving position.
    void pictureMovedBetweenWindowsKeepsDrawing()
    {
        QWidget window;
        window.resize(640, 360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        auto *video = qobject_cast<MYRMpvVideoWidget *>(player->view());
        QVERIFY(video);
        video->setParent(&window);
        video->setGeometry(window.rect());
        video->show();
        player->setContentURL(bed.service.url(QStringLiteral("/media/hls/stream.m3u8")));
        player->play();
        QVERIFY(bed.waitFor([&] { return player->playbackState() == PlaybackStatePlaying && video->framesDrawn() >= 5; },
                            20000));

        player->setContentURL(bed.service.url(QStringLiteral("/media/demo/stream.m3u8")));
        video->setParent(nullptr);
        video->setParent(&window);
        video->setGeometry(window.rect());
        video->show();
        player->play();
        const int before = video->framesDrawn();
        QVERIFY2(bed.waitFor([&] { return player->currentPlaybackTime() > 2 && video->framesDrawn() >= before + 20; }, 20000),
                 qPrintable(QStringLiteral("%1 frames at %2 s").arg(video->framesDrawn() - before).arg(player->currentPlaybackTime())));
        const QImage shot = window.grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 8)
            for (int x = 0; x < shot.width(); x += 8)
                colours.insert(shot.pixel(x, y) & 0xf0f0f0);
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
        video->setParent(nullptr);
    }

    // A resumed title shows its picture at the resume position (no earlier
    // frame is drawn), with the controls' bars over it.
    void frameOfVideoUnderTheControls()
    {
        QVERIFY(bed.signIn());
        QWidget window;
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        MYRTitlePlayback playback;
        MYRTitlePlaybackHooks hooks;
        hooks.watchedProgress = [] { return 0.5f; };
        hooks.placePlayerView = [&](QWidget *view) {
            view->setParent(&window);
            view->setGeometry(0, 0, 512, 288);
            view->show();
        };
        playback.setHooks(hooks);
        playback.setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("180")));
        playback.watchTapped();

        MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
        QVERIFY(bed.waitFor([&] { return player->isFullscreen() && player->view()->parent() == &window; }));
        auto *video = qobject_cast<MYRMpvVideoWidget *>(player->view());
        QVERIFY(video);
        double firstFrameAt = -1;
        connect(video, &MYRMpvVideoWidget::frameDrawn, this, [&] {
            if (firstFrameAt < 0)
                firstFrameAt = player->currentPlaybackTime();
        });
        // The controls over the picture, as the full-screen handler lays them.
        QWidget *controls = MYRPlayerControlsViewController::sharedInstance()->view();
        controls->setParent(&window);
        controls->setGeometry(window.rect());
        controls->show();
        controls->raise();
        MYRPlayerControlsViewController::sharedInstance()->showControls();

        QVERIFY(bed.waitFor([&] { return player->playbackState() == PlaybackStatePlaying && video->framesDrawn() >= 5; },
                            20000));
        QVERIFY2(firstFrameAt >= 89.9, qPrintable(QString::number(firstFrameAt)));

        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString folder = QDir(qEnvironmentVariable("ORVIO_TEST_BINARY_DIR", QDir::currentPath()))
                                   .filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("playback.png"))));

        // Between the bars the picture is the stream's: many colours, not black.
        QSet<QRgb> colours;
        qint64 brightness = 0;
        int samples = 0;
        for (int y = 120; y < 640; y += 8) {
            for (int x = 0; x < 1024; x += 8) {
                const QRgb pixel = shot.pixel(x, y);
                colours.insert(pixel & 0xf0f0f0);
                brightness += qGray(pixel);
                ++samples;
            }
        }
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
        QVERIFY2(brightness / samples > 40, qPrintable(QString::number(brightness / samples)));
        // The top bar lies over the picture.
        const QWidget *top = MYRPlayerControlsViewController::sharedInstance()->topBarView();
        QCOMPARE(top->mapTo(&window, QPoint(0, 0)).y(), 0);
        QVERIFY(top->isVisible());
        controls->setParent(nullptr);
    }
};

QTEST_MAIN(TestPlaybackScreen)
#include "tst_playback_screen.moc"
