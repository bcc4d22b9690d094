// Playback against the stand-in service over HTTPS, in a real window (run it
// under a display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
//
// 1. From the watch action (MYRTitlePlayback::watchTapped: media-URL call,
//    shared player, picture widget) to the first frame drawn on screen,
//    against bare libmpv on the same stream (mpv_create, loadfile, the first
//    frame drawn through the render API in a plain QOpenGLWidget).
// 2. The same for a resumed title (450 s of 900 s) against bare libmpv started
//    at 450 s ("start=").
// 3. The GUI thread during 5 s of playback with the controls shown over the
//    picture and their progress tick running (software GL under Xvfb): the
//    largest gap between two turns of a 2 ms timer, every GUI event's wall
//    and processor time and the frames (BenchStalls.h), and how much of the
//    paints was the video's render (the picture widget's paintGL, libmpv
//    drawing the frame) against the rest (the controls, and the window
//    composing the picture with the widgets over it).
//    With the argument "controls" only this part runs.
// 4. The resident memory before the first playback, after the title played
//    and its player closed and reset, and after the heap's free pages went
//    back to the system (malloc_trim, as the application does then); then
//    after each of twenty more playbacks on the client's road, closed, reset and
//    trimmed alike. The process caps the allocator's arenas as the
//    application does (platform/MemoryArenas.h); ORVIO_BENCH_ARENAS=default
//    leaves the C library's own limit, for comparison.
//
// Runs alternate between the two roads; medians of each are compared. Before
// each run the previous client player is taken away (outside the clock), and
// waits run the event loop without sleeping, as the application does. The
// first run of each road (a warm-up) is printed on its own: it pays what the
// first watch action of a process pays once.
#include "BenchEventLoop.h"
#include "BenchStalls.h"
#include "PlaybackTestBed.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvBackend.h"
#include "playback/MYRMpvVideoWidget.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRStreamTrust.h"
#include "playback/MYRTitlePlayback.h"
#include "platform/MemoryArenas.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTimer>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <functional>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kRuns = 15;

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// Bare libmpv: one handle, one loadfile, frames drawn through the render API.
class BareMpv : public QOpenGLWidget
{
public:
    BareMpv(const QByteArray &url, double start, QWidget *parent) : QOpenGLWidget(parent), m_url(url)
    {
        m_mpv = mpv_create();
        mpv_set_option_string(m_mpv, "vo", "libmpv");
        mpv_set_option_string(m_mpv, "ao", "null");
        mpv_set_option_string(m_mpv, "terminal", "no");
        mpv_set_option_string(m_mpv, "hwdec", "no");
        mpv_set_option_string(m_mpv, "tls-verify", "yes");
        mpv_set_option_string(m_mpv, "tls-ca-file", MYRStreamTrust::caFile().toLocal8Bit().constData());
        if (start > 0)
            mpv_set_option_string(m_mpv, "start", QByteArray::number(start, 'f', 3).constData());
        mpv_initialize(m_mpv);
    }
    ~BareMpv() override
    {
        makeCurrent();
        if (m_render)
            mpv_render_context_free(m_render);
        doneCurrent();
        mpv_terminate_destroy(m_mpv);
    }
    bool drew = false;

protected:
    void initializeGL() override
    {
        mpv_opengl_init_params gl{&procAddress, nullptr};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_create(&m_render, m_mpv, params);
        mpv_render_context_set_update_callback(
            m_render, [](void *self) { QMetaObject::invokeMethod(static_cast<BareMpv *>(self), [self] {
                                           auto *bare = static_cast<BareMpv *>(self);
                                           if (mpv_render_context_update(bare->m_render) & MPV_RENDER_UPDATE_FRAME) {
                                               bare->m_frame = true;
                                               bare->update();
                                           }
                                       }, Qt::QueuedConnection); },
            this);
        const char *command[] = {"loadfile", m_url.constData(), nullptr};
        mpv_command(m_mpv, command);
    }
    void paintGL() override
    {
        mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), width(), height(), 0};
        int flip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_render, params);
        if (m_frame)
            QMetaObject::invokeMethod(this, [this] { drew = true; }, Qt::QueuedConnection);
    }

private:
    QByteArray m_url;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    bool m_frame = false;
};

using BenchEventLoop::runUntil;

// The process's resident memory (VmRSS), in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The demo's title 1001 (900 s: the stand-in's demo stream looped to its runtime),
// watched to `progress`, its picture over the window.
void prepare(MYRTitlePlayback &playback, QWidget &window, float progress)
{
    MYRTitlePlaybackHooks hooks;
    hooks.watchedProgress = [progress] { return progress; };
    hooks.placePlayerView = [&window](QWidget *view) {
        view->setParent(&window);
        view->setGeometry(window.rect());
        view->show();
    };
    playback.setHooks(hooks);
    playback.setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("900")));
}

// Takes the previous client player away before a run, outside its clock:
// its teardown (the picture's GL context among it) is paid when a playback
// closes, not at the next watch action, and its picture, left in the window,
// would go on being painted during the next run of either road.
void clearPlayer()
{
    MYRMoviePlayerController::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Watch action to first frame, on the client's road.
double clientRun(QWidget &window, float progress)
{
    clearPlayer();
    MYRTitlePlayback playback;
    prepare(playback, window, progress);
    QElapsedTimer clock;
    clock.start();
    playback.watchTapped();
    MYRMpvVideoWidget *video = nullptr;
    if (!runUntil([&] {
            video = qobject_cast<MYRMpvVideoWidget *>(MYRMoviePlayerController::sharedPlayer()->view());
            return video && video->framesDrawn() > 0;
        }, 20000))
        return -1;
    const double ms = clock.nsecsElapsed() / 1e6;
    MYRMoviePlayerController::sharedPlayer()->stop();
    return ms;
}

double bareRun(QWidget &window, const QByteArray &url, double start)
{
    clearPlayer();
    QElapsedTimer clock;
    clock.start();
    auto *bare = new BareMpv(url, start, &window);
    bare->setGeometry(window.rect());
    bare->show();
    const bool drawn = runUntil([bare] { return bare->drew; }, 20000);
    const double ms = clock.nsecsElapsed() / 1e6;
    delete bare;
    return drawn ? ms : -1;
}

void compare(const char *what, QWidget &window, const QByteArray &url, float progress, double start)
{
    std::vector<double> client, bare;
    // Warm-up of both roads (connections, GL); the first of the process also
    // pays what a first watch action pays once.
    static bool first = true;
    const double firstClient = clientRun(window, progress);
    const double firstBare = bareRun(window, url, start);
    if (std::exchange(first, false))
        std::printf("first watch action of the process: client %.1f ms, bare libmpv %.1f ms\n", firstClient,
                    firstBare);
    for (int run = 0; run < kRuns; ++run) {
        client.push_back(clientRun(window, progress));
        bare.push_back(bareRun(window, url, start));
    }
    const double c = median(client), b = median(bare);
    std::printf("%-46s client %7.1f ms   bare libmpv %7.1f ms   ratio %.2f (target <= 1.1)\n", what, c, b,
                b > 0 ? c / b : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (!BenchStalls::useDisplay("bench_playback"))
        return 2;
    const bool cappedArenas = qgetenv("ORVIO_BENCH_ARENAS") != "default";
    if (cappedArenas)
        orvio::MemoryArenas::limit();
    BenchStalls::Application app(argc, argv);
    const bool controlsOnly = QCoreApplication::arguments().contains(QStringLiteral("controls"));
    PlaybackTestBed bed;
    if (!bed.setUp(PlaybackTestBed::Engine::Mpv) || !bed.signIn()) {
        std::fprintf(stderr, "the stand-in did not come up\n");
        return 1;
    }
    MYRMoviePlayerController::setBackendFactory(
        [] { return std::make_unique<MYRMpvBackend>(MYRMpvBackend::Options{true, false}); });
    const long startKb = residentKb();
    QWidget window;
    window.resize(1024, 768);
    window.show();
    runUntil([&] { return window.isVisible(); });
    const QByteArray url = bed.service.url(QStringLiteral("/media/demo/900s/stream.m3u8")).toEncoded();

    if (!controlsOnly) {
        std::printf("Watch action to first frame on screen, median of %d runs each, same stream over HTTPS:\n",
                    kRuns);
        compare("title from the start", window, url, 0.0f, 0);
        compare("resumed title (450 s of 900 s, bare: start=450)", window, url, 0.5f, 450);
    }

    // GUI-thread stalls during playback with the controls shown.
    MYRMoviePlayerController::reset();
    MYRTitlePlayback playback;
    prepare(playback, window, 0.0f);
    playback.watchTapped();
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    runUntil([&] { return player->playbackState() == MYRMoviePlayer::PlaybackStatePlaying; }, 20000);
    MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
    controls->view()->setParent(&window);
    controls->view()->setGeometry(window.rect());
    controls->view()->show();
    controls->view()->raise();
    controls->showControls();
    controls->startTimer();
    auto *video = qobject_cast<MYRMpvVideoWidget *>(player->view());
    // The largest gap between turns of a 2 ms timer over `seconds`.
    auto measure = [](double seconds, double *worst, int *over16, int *turns) {
        QElapsedTimer clock, sinceLast;
        clock.start();
        sinceLast.start();
        *worst = 0;
        *over16 = *turns = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double gap = sinceLast.nsecsElapsed() / 1e6;
            sinceLast.restart();
            *worst = std::max(*worst, gap);
            *over16 += gap > 16.0 ? 1 : 0;
            ++*turns;
        });
        tick.start(2);
        runUntil([&] { return clock.elapsed() >= seconds * 1000; }, int(seconds * 1000) + 1000);
    };
    double worst = 0;
    int over16 = 0, turns = 0;
    const int framesBefore = video ? video->framesDrawn() : 0;
    app.watchPaintsOf("MYRMpvVideoWidget");
    app.startRecording();
    measure(5, &worst, &over16, &turns);
    app.stopRecording();
    std::printf("Playback with the controls shown, 5 s: %d frames drawn, %d turns of a 2 ms timer, longest gap "
                "%.1f ms, gaps over 16 ms: %d\n",
                video ? video->framesDrawn() - framesBefore : 0, turns, worst, over16);
    BenchStalls::report("  the GUI thread meanwhile");
    {
        qint64 paintNs = 0, paintCpuNs = 0;
        for (const BenchStalls::Frame &frame : app.frames()) {
            paintNs += frame.paintNs;
            paintCpuNs += frame.cpuNs;
        }
        const qint64 videoNs = app.watchedPaintNs("MYRMpvVideoWidget");
        std::printf("  window paints: %zu taking %.1f ms in all; the video's render (paintGL) %.1f ms of it (%.0f%%), "
                    "the rest (controls, composing the picture into the window and flushing it) %.1f ms\n",
                    app.frames().size(), paintNs / 1e6, videoNs / 1e6, paintNs > 0 ? 100.0 * videoNs / paintNs : 0.0,
                    (paintNs - videoNs) / 1e6);
        Q_UNUSED(paintCpuNs);
    }
    // The same with the picture still (paused): what the controls and the progress tick cost alone.
    player->pause();
    runUntil([] { return false; }, 300);
    app.startRecording();
    measure(2, &worst, &over16, &turns);
    app.stopRecording();
    std::printf("Paused with the controls shown, 2 s: %d turns of a 2 ms timer, longest gap %.1f ms, gaps over "
                "16 ms: %d\n",
                turns, worst, over16);
    BenchStalls::report("  the GUI thread meanwhile");
    controls->stopTimer();
    controls->view()->setParent(nullptr);

    // Memory once the title has been played and the player closed and reset
    // (as the application resets it after a close), then after the heap's free
    // pages went back to the system (what the application does once the reset
    // player is gone, app/AppMemoryTrim).
    QPointer<MYRMoviePlayerController> old(player);
    player->stop();
    MYRMoviePlayerController::reset();
    runUntil([&] { return !old; }, 5000);
    runUntil([] { return false; }, 500);
    const long closed = residentKb();
    QElapsedTimer trimClock;
    trimClock.start();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const double trimMs = trimClock.nsecsElapsed() / 1e6;
    const long trimmed = residentKb();
    std::printf("Resident memory: %ld MB before the first playback; %ld MB after playing and closing (the player "
                "reset and gone); %ld MB after malloc_trim(0) (%.1f ms), %ld MB given back\n",
                startKb / 1024, closed / 1024, trimmed / 1024, trimMs, (closed - trimmed) / 1024);
    std::printf("Resident memory after each of 20 more playbacks (closed, reset, trimmed; %s):",
                cappedArenas ? "arenas capped as in the application" : "the C library's default arenas");
    for (int run = 0; run < 20; ++run) {
        clientRun(window, 0.0f);
        QPointer<MYRMoviePlayerController> played(MYRMoviePlayerController::sharedPlayer());
        MYRMoviePlayerController::reset();
        runUntil([&] { return !played; }, 5000);
        runUntil([] { return false; }, 300); // the engine's threads end
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        std::printf(" %ld", residentKb() / 1024);
        std::fflush(stdout);
    }
    std::printf(" MB\n");
    bed.tearDown();
    return 0;
}
