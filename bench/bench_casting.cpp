// CPU of the client process while it casts, against the same client idle, in
// a real window (run it under a display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
//
// The title plays on libmpv with its picture (render API) from the stand-in
// over HTTPS, the controls over it. Then, 10 s each, side by side in one run:
// 1. idle: the title paused on its picture, the controls shown, no timer;
// 2. casting: the title sent to a scripted receiver on loopback (found through
//    a loopback discovery responder) that plays on (its position moves 1 s per
//    second, polled every 0.1 s by the controls), the local player paused;
// 3. for comparison, casting as it was done before: the paused local player
//    moved to the receiver's position by an exact seek at every 0.1 s tick.
// The process's CPU time (user + system, getrusage) over each 10 s is printed
// as a share of one core, and the ratios to idle. The scripted receiver runs
// in this process too (its share is counted with casting).
#include "PlaybackTestBed.h"

#include "playback/MYRCastDeviceSheet.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvBackend.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "platform/cast/CastDeviceScanner.h"
#include "platform/cast/CastMediaChannel.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/FakeMdnsResponder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kSeconds = 10;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Share of one core used by the process over `seconds` of serving the event loop.
double cpuShare(int seconds)
{
    QElapsedTimer clock;
    clock.start();
    const double before = processCpuSeconds();
    PlaybackTestBed::waitFor([&] { return clock.elapsed() >= seconds * 1000; }, seconds * 1000 + 2000);
    return 100.0 * (processCpuSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9);
}

MYRMoviePlayerController *player()
{
    return MYRMoviePlayerController::sharedPlayer();
}

MYRPlayerControlsViewController *controls()
{
    return MYRPlayerControlsViewController::sharedInstance();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FakeMdnsResponder responder;
    FakeCastReceiver receiver;
    if (!responder.startAsDiscoveryTarget() || !receiver.start()) {
        std::fprintf(stderr, "the scripted receiver did not start\n");
        return 1;
    }
    PlaybackTestBed bed;
    if (!bed.setUp(PlaybackTestBed::Engine::Mpv)) {
        std::fprintf(stderr, "the stand-in did not come up\n");
        return 1;
    }
    MYRMoviePlayerController::setBackendFactory(
        [] { return std::make_unique<MYRMpvBackend>(MYRMpvBackend::Options{true, false}); });
    MYRMoviePlayerController::reset();

    QWidget window;
    window.resize(1024, 768);
    QWidget *picture = player()->view();
    picture->setParent(&window);
    picture->setGeometry(window.rect());
    QWidget *view = controls()->view();
    view->setParent(&window);
    view->setGeometry(window.rect());
    view->raise();
    window.show();
    PlaybackTestBed::waitFor([&] { return window.isVisible(); });

    // The title plays locally, then rests paused on its picture.
    controls()->setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("900")));
    player()->setContentURL(bed.service.url(QStringLiteral("/media/demo/900s/stream.m3u8")));
    player()->play();
    if (!PlaybackTestBed::waitFor([] { return player()->playbackState() == MYRMoviePlayer::PlaybackStatePlaying; },
                                  20000)) {
        std::fprintf(stderr, "the title did not play\n");
        return 1;
    }
    PlaybackTestBed::waitFor([] { return player()->currentPlaybackTime() > 2; }, 10000);
    player()->pause();
    controls()->showPauseState();
    controls()->stopTimer();
    controls()->showControls();
    PlaybackTestBed::waitFor([] { return false; }, 1000);

    const double idle = cpuShare(kSeconds);

    // Casting to the receiver, which plays on from where the title was.
    responder.devices << FakeMdnsResponder::Device{QStringLiteral("bench-tv"), QStringLiteral("Bench TV"), receiver.port()};
    MYRPlayerCasting *casting = controls()->casting();
    casting->deviceScanner()->startScan();
    if (!PlaybackTestBed::waitFor([&] { return !casting->deviceScanner()->devices().empty(); })) {
        std::fprintf(stderr, "the receiver was not found\n");
        return 1;
    }
    controls()->showPlayState(); // sent with autoplay
    controls()->chromecastTapped();
    casting->actionSheet()->clickButtonAtIndex(1);
    receiver.advancePerStatus = MYRPlayerControlsViewController::kProgressSeconds;
    // Polled from 2 s after the load on.
    if (!PlaybackTestBed::waitFor([&] { return controls()->isCasting() && controls()->isTimerRunning(); }, 10000)) {
        std::fprintf(stderr, "casting did not start\n");
        return 1;
    }
    const double castingShare = cpuShare(kSeconds);

    // The former way: an exact seek of the paused player at every tick.
    QTimer formerTick;
    QObject::connect(&formerTick, &QTimer::timeout, [&] {
        if (CastMediaChannel *channel = controls()->mediaControlChannel())
            player()->setCurrentPlaybackTime(channel->approximateStreamPosition());
    });
    formerTick.start(int(MYRPlayerControlsViewController::kProgressSeconds * 1000));
    const double former = cpuShare(kSeconds);
    formerTick.stop();

    std::printf("Client process CPU, %d s each, share of one core (same run, side by side):\n", kSeconds);
    std::printf("  idle (title paused on its picture, controls shown)      %6.1f %%\n", idle);
    std::printf("  casting to the scripted receiver                        %6.1f %%   ratio to idle %.2f\n",
                castingShare, idle > 0 ? castingShare / idle : 0.0);
    std::printf("  casting, local player seeked exactly every 0.1 s (before) %5.1f %%   ratio to idle %.2f\n", former,
                idle > 0 ? former / idle : 0.0);

    controls()->endChromecast();
    controls()->stopTimer();
    view->setParent(nullptr);
    bed.tearDown();
    return 0;
}
