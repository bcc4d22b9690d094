#pragma once

#include "PlaybackTestBed.h"

#include "tests/support/FakeCastReceiver.h"
#include "tests/support/FakeMdnsResponder.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <vector>

class MYRNode;
class MYRPlayerCasting;
class MYRPlayerControlsViewController;
class MYRMoviePlayerController;

// What the casting tests share: the playback bed on the fake engine with the
// main queue in virtual time, three scripted receivers (A, B, C) on loopback
// found through a loopback discovery responder, and the alerts and viewing
// events the casting reports.
class CastingTestBed
{
public:
    PlaybackTestBed bed{ClientTestBed::MainQueueTime::Virtual};
    FakeMdnsResponder responder;
    std::vector<std::unique_ptr<FakeCastReceiver>> receivers;
    QStringList alerts;   // "title: message"
    QStringList reported; // "event:1" (second screen) or "event:0"

    // Call in initTestCase(): the responder, and discovery pointed at it.
    bool startResponder();
    // Call in init() and cleanup().
    bool setUp();
    bool tearDown();

    static MYRMoviePlayerController *player();
    static MYRPlayerControlsViewController *controls();
    static MYRPlayerCasting *casting();
    FakeCastReceiver &receiver(int i) { return *receivers[size_t(i)]; }
    static QString deviceId(int i) { return QStringLiteral("device-%1").arg(QChar('A' + i)); }

    // An episode of 180 s with both cast and instructor, no studio.
    static std::shared_ptr<MYRNode> episode();
    // The address the local player plays in these tests.
    static QUrl streamURL();

    // The local player holds the title at `position` of 180 s, playing.
    void playLocally(double position, const std::shared_ptr<MYRNode> &title = episode());
    // Devices 0..count-1 answer discovery (named "TV A"... unless `names` says otherwise).
    bool announce(int count, const QStringList &names = {});
    // Chooses device `i` in the sheet and waits until its title is loaded there.
    bool castTo(int i);
    // The receiver reports `state` at `position`; waits until the sender has it.
    bool receiverReports(int i, const QString &state, double position);
    // One 0.1 s progress tick, and the receiver's answer to its status request read.
    bool pollOnce(int i);
    // The receiver was asked to end the application session (not only the media).
    bool applicationStopped(int i);
    QJsonObject lastLoad(int i);
};
