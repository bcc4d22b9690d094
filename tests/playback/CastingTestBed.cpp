/*
 * Shared setup and step helpers for the casting tests. It runs the playback bed on the fake media
 * engine, starts three fake cast receivers and routes the casting's alert and event hooks into the
 * alerts and reported lists. Tests call startResponder once, then setUp and tearDown around each
 * case. Each helper drives one step through the shared player, controls and casting instances and
 * then waits in bed.waitFor until the sender side shows the result. Device i is named device-A,
 * device-B and so on, and announce ties it to receiver i's port, so one index means the same
 * device in the responder, the receivers and the scanner.
 */
#include "CastingTestBed.h"

#include "playback/MYRCastDeviceSheet.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/MainQueue.h"
#include "platform/cast/CastDeviceScanner.h"
#include "platform/cast/CastNamespaces.h"
#include "service/model/MYRNode.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QWidget>

bool CastingTestBed::startResponder()
{
    return responder.startAsDiscoveryTarget();
}

bool CastingTestBed::setUp()
{
    // If the bed fails, no receivers are started and the hooks are left unchanged.
    if (!bed.setUp(PlaybackTestBed::Engine::Fake))
        return false;
    receivers.clear();
    // There is one receiver for each device that announce can advertise. A receiver that fails to
    // start aborts the setup, and the receivers already started stay in the vector until it is
    // cleared again.
    for (int i = 0; i < 3; ++i) {
        receivers.push_back(std::make_unique<FakeCastReceiver>());
        if (!receivers.back()->start())
            return false;
    }
    alerts.clear();
    reported.clear();
    // The hooks capture this, so tearDown clears them with setHooks({}) before the bed is torn
    // down.
    MYRPlayerCasting::setHooks({[this](const QString &message, const QString &title) { alerts << title + ": " + message; },
                                [this](const QString &event, bool secondScreen) {
                                    reported << event + (secondScreen ? ":1" : ":0");
                                }});
    controls()->view()->resize(1024, 768);
    return true;
}

bool CastingTestBed::tearDown()
{
    if (!casting()->currentChromecastDevice().isNull())
        controls()->endChromecast();
    // The responder sends a goodbye for each known device, and the wait checks that the scanner
    // drops them all. Its result is what tearDown returns, while the rest of the teardown runs
    // either way.
    for (const CastDevice &device : casting()->deviceScanner()->devices())
        responder.sendGoodbye(device.deviceID);
    const bool gone = bed.waitFor([] { return casting()->deviceScanner()->devices().empty(); });
    responder.devices.clear();
    MYRPlayerCasting::setHooks({});
    // Resets the values a test may have changed (connect time limit, user-closed flag, timer) so
    // they do not carry into the next case.
    MYRPlayerCasting::setConnectTimeLimit(MYRPlayerCasting::kDefaultConnectTimeLimitSeconds);
    controls()->setUserClosed(false);
    controls()->stopTimer();
    receivers.clear();
    bed.tearDown();
    return gone;
}

MYRMoviePlayerController *CastingTestBed::player()
{
    return MYRMoviePlayerController::sharedPlayer();
}

MYRPlayerControlsViewController *CastingTestBed::controls()
{
    return MYRPlayerControlsViewController::sharedInstance();
}

MYRPlayerCasting *CastingTestBed::casting()
{
    return controls()->casting();
}

std::shared_ptr<MYRNode> CastingTestBed::episode()
{
    // The JSON uses single quotes and becomes valid by replacing each ' with " before parsing, so
    // no value here may contain an apostrophe.
    const char *text =
        "{'nid': '1001', 'type': 'product_video', 'title': 'Roots of Balance, Part 2',"
        " 'product_type': 'episode',"
        " 'coverart_image': {'hdtv_385x539': 'https://img.orvio.example/covers/1001/hdtv_385x539.jpg'},"
        " 'feature': {'nid': '101001', 'duration': '180'},"
        " 'fields': {'season': [{'value': '2'}], 'episode': [{'value': '5'}],"
        "            'cast': [{'value': 'Mara Quill'}], 'instructor': [{'value': 'Ilse Brand'}],"
        "            'studio': [{'value': ''}]}}";
    return MYRNode::fromDictionary<MYRNode>(QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object());
}

QUrl CastingTestBed::streamURL()
{
    return QUrl(QStringLiteral("https://127.0.0.1/media/demo/stream.m3u8"));
}

void CastingTestBed::playLocally(double position, const std::shared_ptr<MYRNode> &title)
{
    player()->setContentURL(streamURL());
    player()->play();
    // Runs pending events three times after play(), before the fake engine gets its 180 s
    // duration, is opened and is moved to position.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    PlaybackTestBed::fake()->mediaDuration = 180;
    PlaybackTestBed::fake()->open();
    PlaybackTestBed::fake()->setPosition(position);
    controls()->setIsPreview(false);
    controls()->setNode(title);
    controls()->enableButtons();
}

bool CastingTestBed::announce(int count, const QStringList &names)
{
    responder.devices.clear();
    for (int i = 0; i < count; ++i)
        responder.devices << FakeMdnsResponder::Device{deviceId(i), names.value(i, QStringLiteral("TV %1").arg(QChar('A' + i))),
                                                       receiver(i).port()};
    casting()->deviceScanner()->startScan(); // asks again at once
    // Succeeds only when the scanner lists exactly count devices, so devices left from an earlier
    // announce must already be gone.
    return bed.waitFor([&] { return casting()->deviceScanner()->devices().size() == size_t(count); });
}

bool CastingTestBed::castTo(int i)
{
    controls()->chromecastTapped();
    MYRCastDeviceSheet *sheet = casting()->actionSheet();
    if (!sheet)
        return false;
    // Only indexes from 1 up are taken as device buttons; a name found at 0, or not found (-1),
    // makes the step fail.
    const int index = int(sheet->buttonTitles().indexOf(responder.devices[i].name));
    if (index < 1)
        return false;
    sheet->clickButtonAtIndex(index);
    // The cast counts as done only when all four hold: the controls are casting, the current
    // device is device i, receiver i got a LOAD, and the media channel has a status.
    return bed.waitFor([&] {
        return controls()->isCasting() && casting()->currentChromecastDevice().deviceID == deviceId(i)
            && !receiver(i).receivedOfType(QStringLiteral("LOAD")).isEmpty()
            && casting()->mediaControlChannel()->mediaStatus().has_value();
    });
}

bool CastingTestBed::receiverReports(int i, const QString &state, double position)
{
    receiver(i).playerState = state;
    receiver(i).position = position;
    receiver(i).sendMediaStatus();
    return bed.waitFor([&] {
        const auto &status = casting()->mediaControlChannel()->mediaStatus();
        // The wait keys on the position, so a status still showing the old position means the new
        // report has not arrived; for example receiverReports(0, "PLAYING", 42) waits until the
        // sender's status shows 42.
        return status && qAbs(status->streamPosition - receiver(i).position) < 1e-6;
    });
}

bool CastingTestBed::pollOnce(int i)
{
    // Counts GET_STATUS requests before advancing virtual time by one progress period. The wait
    // then needs a newer request plus a status at the receiver's position, and it checks for a
    // null media channel first.
    const auto asked = receiver(i).receivedOfType(QStringLiteral("GET_STATUS")).size();
    orvio::MainQueue::advanceTime(MYRPlayerControlsViewController::kProgressSeconds);
    return bed.waitFor([&] {
        const auto &status = casting()->mediaControlChannel() ? casting()->mediaControlChannel()->mediaStatus()
                                                               : std::nullopt;
        return receiver(i).receivedOfType(QStringLiteral("GET_STATUS")).size() > asked && status
            && qAbs(status->streamPosition - receiver(i).position) < 1e-6;
    });
}

bool CastingTestBed::applicationStopped(int i)
{
    const auto stops = receiver(i).receivedOfType(QStringLiteral("STOP"));
    // A STOP counts only when it was sent on CastNamespace::kReceiver; STOPs on other namespaces
    // are ignored.
    return std::any_of(stops.begin(), stops.end(),
                       [](const FakeCastReceiver::Received &m) { return m.nameSpace == CastNamespace::kReceiver; });
}

QJsonObject CastingTestBed::lastLoad(int i)
{
    const auto loads = receiver(i).receivedOfType(QStringLiteral("LOAD"));
    // Returns an empty object when receiver i never got a LOAD.
    return loads.isEmpty() ? QJsonObject() : loads.last().payload;
}
