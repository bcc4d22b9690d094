// Discovery under a flood and the device sheet it fills, in a real window (run
// it under a display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
//
// A loopback discovery responder answers the client's question with some
// devices, and sends answers nobody asked for to the client's discovery socket
// (as a sender on the network that floods it), 16 devices to a packet. Rows:
// three receivers alone; three with 2,000 and with 20,000 unasked answers; and
// 20,000 devices answering the client's question. For each: the devices
// listed, and the time from a tap on the Chromecast button to the sheet
// painted and the event loop idle again (median of five taps). The player
// runs on the fake engine: the picture plays no part here.
#include "BenchEventLoop.h"
#include "BenchFigures.h"
#include "PlaybackTestBed.h"

#include "playback/MYRCastDeviceSheet.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "platform/cast/CastDeviceScanner.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/FakeMdnsResponder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kTaps = 5;

MYRPlayerControlsViewController *controls()
{
    return MYRPlayerControlsViewController::sharedInstance();
}

CastDeviceScanner *scanner()
{
    return controls()->casting()->deviceScanner();
}

QList<FakeMdnsResponder::Device> devices(const QString &prefix, int count, quint16 port)
{
    QList<FakeMdnsResponder::Device> list;
    for (int i = 0; i < count; ++i)
        list << FakeMdnsResponder::Device{prefix + QString::number(i), QStringLiteral("Room %1").arg(i), port};
    return list;
}

// Runs the loop until the device list has not changed for `quietMs`.
void settle(int quietMs = 300)
{
    size_t last = scanner()->devices().size();
    QElapsedTimer quiet;
    quiet.start();
    QTimer wake; // the loop looks at the clock at least this often
    wake.start(50);
    BenchEventLoop::runUntil(
        [&] {
            if (scanner()->devices().size() != last) {
                last = scanner()->devices().size();
                quiet.restart();
            }
            return quiet.elapsed() >= quietMs;
        },
        60000);
}

// Paint events of the sheet.
struct PaintWatch : QObject
{
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Milliseconds from a tap on the Chromecast button to the sheet painted and the loop idle.
double timeToShowTheSheet()
{
    QElapsedTimer clock;
    clock.start();
    controls()->chromecastTapped();
    MYRCastDeviceSheet *sheet = controls()->casting()->actionSheet();
    if (!sheet)
        return -1;
    PaintWatch watch;
    sheet->installEventFilter(&watch);
    BenchEventLoop::runUntil([&] { return watch.painted; }, 60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    sheet->removeEventFilter(&watch);
    sheet->clickButtonAtIndex(sheet->cancelButtonIndex());
    BenchEventLoop::runFor(50);
    return ms;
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
    responder.devicesPerPacket = 16;
    PlaybackTestBed bed;
    if (!bed.setUp(PlaybackTestBed::Engine::Fake)) {
        std::fprintf(stderr, "the stand-in did not come up\n");
        return 1;
    }

    QWidget window;
    window.resize(1024, 768);
    QWidget *view = controls()->view();
    view->setParent(&window);
    view->setGeometry(window.rect());
    window.show();
    BenchEventLoop::runUntil([&] { return window.isVisible(); });
    controls()->setNode(PlaybackTestBed::title(QStringLiteral("1001"), QStringLiteral("900")));
    controls()->showControls();
    BenchEventLoop::runFor(500);

    struct Row
    {
        const char *what;
        int asked;
        int unasked;
    };
    const Row rows[] = {{"3 receivers", 3, 0},
                        {"3 receivers + 2,000 unasked answers", 3, 2000},
                        {"3 receivers + 20,000 unasked answers", 3, 20000},
                        {"20,000 devices answer our question", 20000, 0}};

    std::printf("Discovery and the device sheet in a real window (%d taps each, median):\n", kTaps);
    std::printf("  %-40s %8s %18s\n", "", "listed", "sheet shown (ms)");
    for (const Row &row : rows) {
        responder.devices = devices(QStringLiteral("tv-"), row.asked, receiver.port());
        const int asked = responder.questions;
        scanner()->startScan();
        BenchEventLoop::runUntil([&] { return responder.questions > asked; });
        responder.sendUnasked(devices(QStringLiteral("flood-"), row.unasked, 9));
        BenchEventLoop::runUntil([&] { return responder.idle(); }, 60000);
        settle();
        const size_t listed = scanner()->devices().size();

        QList<double> taps;
        for (int i = 0; i < kTaps; ++i)
            taps << timeToShowTheSheet();
        std::printf("  %-40s %8zu %18.1f\n", row.what, listed, BenchFigures::median(taps));
        std::fflush(stdout);

        // Every device leaves before the next row.
        QStringList leaving;
        for (const CastDevice &device : scanner()->devices())
            leaving << device.deviceID;
        responder.devices = devices(QStringLiteral("tv-"), row.asked, receiver.port())
                            + devices(QStringLiteral("flood-"), row.unasked, 9);
        responder.sendGoodbye(leaving);
        BenchEventLoop::runUntil([&] { return scanner()->devices().empty(); }, 60000);
        responder.devices.clear();
    }

    view->setParent(nullptr);
    bed.tearDown();
    return 0;
}
