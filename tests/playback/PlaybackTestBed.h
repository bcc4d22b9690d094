#pragma once

#include "tests/support/ClientTestBed.h"

#include "platform/Notification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class MYRNode;
class MYRMediaBackend;
class MYRFakeMediaBackend;

// What the playback tests share: the client's bed with the stand-in and its
// endpoint list, animations of length 0, a fresh shared player on the engine
// the test asks for, and a record of the player's notifications.
class PlaybackTestBed : public ClientTestBed
{
public:
    enum class Engine { Fake, Mpv };

    explicit PlaybackTestBed(MainQueueTime time = MainQueueTime::Real) : ClientTestBed(time) {}
    ~PlaybackTestBed();

    // Call in init(): false (with a warning) when the stand-in did not come up.
    bool setUp(Engine engine);
    void tearDown();

    // Signs in as the stand-in's demo subscriber.
    bool signIn();
    // The shared player's fake engine (Engine::Fake only).
    static MYRFakeMediaBackend *fake();

    // A title as the catalogue has it: nid N, feature 100000 + N, preview 200000 + N.
    static std::shared_ptr<MYRNode> title(const QString &nid, const QString &featureDuration,
                                          bool freeFeature = false, bool withFeature = true,
                                          bool withPreview = true);

    // The player's notifications since setUp() (or the last clear): name, and
    // for load state, playback state and finish "name:value".
    QStringList events;
    QList<orvio::Notification> finishes;
    // The moves of the media's state since setUp() (or the last clear), by name.
    QStringList phases;

private:
    std::unique_ptr<QObject> m_observer;
};
