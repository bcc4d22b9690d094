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

    // The picture's GL widget joins a shown window: a window prepared before
    // its first showing keeps its native window (and so its place and its
    // keyboard focus); an unprepared one is recreated by Qt.
    void preparedWindowKeepsItsNativeWindow_data()
    {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("prepared") << true;
        QTest::newRow("not prepared") << false;
    }
    void preparedWindowKeepsItsNativeWindow()
    {
        QFETCH(bool, prepared);
        QWidget window;
        window.resize(320, 240);
        if (prepared)
            MYRMpvVideoWidget::prepareWindow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WId before = window.winId();
        QWidget *picture = MYRMoviePlayerController::sharedPlayer()->view();
        picture->setParent(&window);
        picture->setGeometry(window.rect());
        picture->show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.winId() == before, prepared);
        picture->setParent(nullptr);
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
