// Feeds the Cast sender's dispatch what comes after the framing: a sequence
// of messages from the receiver (receiver status, media status, connection,
// heartbeat) with the sender's own requests in between, read by the device
// manager and the media channel as they would be off the socket. Besides
// crashes, memory faults and undefined behaviour, the media channel's status
// must stay what it promises: times of seconds from 0 to 10^7 and a position
// that is a number.
//
// Input: the first byte picks a launch or a join of the application; then
// one step a line. A line "<namespace><source><JSON object>" is a message:
// namespace r(eceiver), m(edia), c(onnection), h(eartbeat), anything else an
// application namespace nobody listens to; source r (receiver-0), t (the
// application's transport id as the last receiver status gave it), anything
// else a stranger. A line "!<request>[number]" is a request of the sender:
// l(oad), s(eek to the number), p(lay), u (pause), x (stop), g (get status),
// a (launch), j (join), v (leave), d (disconnect), n (connected again).

#include "platform/cast/CastDeviceManager.h"
#include "platform/cast/CastFrame.h"
#include "platform/cast/CastMediaChannel.h"
#include "platform/cast/CastNamespaces.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reaches past the socket: the connected state without a TLS handshake, and
// the dispatch of one message.
struct CastDispatchFuzzing
{
    static void setConnected(CastDeviceManager &manager) { manager.m_state = CastDeviceManager::State::Connected; }
    static void receive(CastDeviceManager &manager, const CastFrame &frame) { manager.handleFrame(frame); }
    static QString transportId(const CastDeviceManager &manager) { return manager.m_transportId; }
};

namespace {

const QString kAppId = QStringLiteral("ORVIOAPP");
const QString kSessionId = QStringLiteral("session-1");

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool isTime(double value)
{
    return std::isfinite(value) && value >= 0 && value <= 1e7;
}

// What the media channel promises about its status, after every step.
void checkStatus(const CastMediaChannel &media)
{
    const std::optional<CastMediaStatus> &status = media.mediaStatus();
    const double position = media.approximateStreamPosition();
    if (!status) {
        if (position != -1)
            fail("a position without any status");
        return;
    }
    if (!isTime(status->streamPosition) || !isTime(status->streamDuration) || !isTime(status->playbackRate))
        fail("a status time that is no number of seconds from 0 to 10^7");
    if (status->playerState < CastMediaStatus::Unknown || status->playerState > CastMediaStatus::Buffering)
        fail("a player state out of its range");
    if (!std::isfinite(position) || position < 0)
        fail("an approximate position that is no time");
}

void request(CastDeviceManager &manager, CastMediaChannel &media, const QByteArray &line)
{
    const char what = line.size() > 1 ? line[1] : '\0';
    const double number = line.mid(2).toDouble();
    switch (what) {
    case 'l': {
        CastMediaInformation information;
        information.contentID = QStringLiteral("https://media.example/title.m3u8");
        information.contentType = QStringLiteral("application/x-mpegURL");
        information.metadata.title = QStringLiteral("Title");
        media.loadMedia(information, true, isTime(number) ? number : 0);
        break;
    }
    case 's':
        media.seekToTimeInterval(isTime(number) ? number : 0);
        break;
    case 'p':
        media.play();
        break;
    case 'u':
        media.pause();
        break;
    case 'x':
        media.stop();
        break;
    case 'g':
        media.requestStatus();
        break;
    case 'a':
        manager.launchApplication(kAppId);
        break;
    case 'j':
        manager.joinApplication(kAppId, kSessionId);
        break;
    case 'v':
        manager.leaveApplication();
        break;
    case 'd':
        manager.disconnectFromDevice();
        break;
    case 'n':
        CastDispatchFuzzing::setConnected(manager);
        break;
    default:
        break;
    }
}

QString nameSpaceFor(char selector)
{
    switch (selector) {
    case 'r':
        return CastNamespace::kReceiver;
    case 'm':
        return CastNamespace::kMedia;
    case 'c':
        return CastNamespace::kConnection;
    case 'h':
        return CastNamespace::kHeartbeat;
    default:
        return QStringLiteral("urn:x-cast:tv.orvio.unheard");
    }
}

QString sourceFor(char selector, const CastDeviceManager &manager)
{
    switch (selector) {
    case 'r':
        return CastNamespace::kReceiverId;
    case 't':
        return CastDispatchFuzzing::transportId(manager);
    default:
        return QStringLiteral("sender-stranger");
    }
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The manager's timers want an application object; none of them fires here.
    static int argc = 1;
    static char name[] = "fuzz_castdispatch";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = [] {
        qInstallMessageHandler(quiet);
        return new QCoreApplication(argc, argv);
    }();
    (void)application;
    if (size < 1)
        return 0;

    CastDeviceManager manager(CastDevice{}, QStringLiteral("fuzz"));
    CastMediaChannel media;
    manager.addChannel(&media);
    CastDispatchFuzzing::setConnected(manager);
    if (data[0] & 1)
        manager.joinApplication(kAppId, kSessionId);
    else
        manager.launchApplication(kAppId);

    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (const QByteArray &line : input.split('\n')) {
        if (line.size() < 2)
            continue;
        if (line[0] == '!') {
            request(manager, media, line);
        } else {
            // The frame reader passes on JSON objects only.
            const QJsonDocument payload = QJsonDocument::fromJson(line.mid(2));
            if (!payload.isObject())
                continue;
            const CastFrame frame{sourceFor(line[1], manager), CastNamespace::kSenderId, nameSpaceFor(line[0]),
                                  payload.object()};
            CastDispatchFuzzing::receive(manager, frame);
        }
        checkStatus(media);
    }
    manager.removeChannel(&media);
    return 0;
}
