/*
 * Prepares and dismantles the shared movie player for the playback tests. setUp brings up the
 * client bed, sets animation durations to zero, and installs a fake or mpv backend factory before
 * resetting the shared player. It then subscribes one private observer object to the player's
 * notifications, which fill events, finishes and phases. tearDown runs in roughly the reverse
 * order. title builds catalogue nodes whose feature and preview nids are derived from the title's
 * nid.
 */
#include "PlaybackTestBed.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvBackend.h"
#include "playback/testing/MYRFakeMediaBackend.h"
#include "platform/NotificationCenter.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJAnimationTiming.h"

using namespace MYRMoviePlayer;

// tearDown returns at once when isSetUp() is false, so destroying a bed that was never set up does
// nothing.
PlaybackTestBed::~PlaybackTestBed()
{
    tearDown();
}

bool PlaybackTestBed::setUp(Engine engine)
{
    ClientTestBed::setUp();
    // The controls start Cast discovery when first made: keep its questions on
    // loopback (a test with a responder sets its own target first).
    if (qEnvironmentVariableIsEmpty("ORVIO_CAST_MDNS_TARGET"))
        qputenv("ORVIO_CAST_MDNS_TARGET", "127.0.0.1:9");
    WJAnimationTiming::setDurationScale(0);
    // The factory is installed before the reset, so the player made after the reset uses the
    // engine the test asked for.
    if (engine == Engine::Fake)
        MYRMoviePlayerController::setBackendFactory([] { return std::make_unique<MYRFakeMediaBackend>(); });
    else
        MYRMoviePlayerController::setBackendFactory(
            [] { return std::make_unique<MYRMpvBackend>(MYRMpvBackend::Options{false, false}); });
    MYRMoviePlayerController::reset();
    events.clear();
    finishes.clear();
    phases.clear();
    // Every subscription below is registered under this one object, which tearDown releases first.
    m_observer = std::make_unique<QObject>();
    auto &center = orvio::NotificationCenter::defaultCenter();
    center.addObserver(m_observer.get(), QString::fromLatin1(kLoadStateDidChangeNotification), nullptr,
                       [this](const orvio::Notification &) {
                           // The state is recorded as a number, so entries read like "load:1".
                           events << QStringLiteral("load:%1").arg(MYRMoviePlayerController::sharedPlayer()->loadState());
                       });
    center.addObserver(m_observer.get(), QString::fromLatin1(kPlaybackStateDidChangeNotification), nullptr,
                       [this](const orvio::Notification &) {
                           events << QStringLiteral("state:%1").arg(MYRMoviePlayerController::sharedPlayer()->playbackState());
                       });
    center.addObserver(m_observer.get(), QString::fromLatin1(kPlaybackDidFinishNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           // The reason comes from userInfo; if the key is absent, toInt() gives 0
                           // and the entry reads "finish:0".
                           events << QStringLiteral("finish:%1").arg(
                               notification.userInfo.value(QString::fromLatin1(kPlaybackDidFinishReasonUserInfoKey)).toInt());
                           finishes << notification;
                       });
    center.addObserver(m_observer.get(), QString::fromLatin1(kPlaybackPhaseDidChangeNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           const auto phase = MYRPlayback::Phase(
                               notification.userInfo.value(QString::fromLatin1(kPhaseUserInfoKey)).toInt());
                           phases << QString::fromLatin1(MYRPlayback::phaseName(phase));
                       });
    // name is captured by value, so each handler records its own notification's name, with no
    // ":value" suffix.
    for (const char *name : {kDidEnterFullscreenNotification, kDidExitFullscreenNotification})
        center.addObserver(m_observer.get(), QString::fromLatin1(name), nullptr,
                           [this, name](const orvio::Notification &) { events << QString::fromLatin1(name); });
    // The bed counts as set up only when the service comes up with its endpoint list.
    return startServiceWithEndpointList();
}

void PlaybackTestBed::tearDown()
{
    if (!isSetUp())
        return;
    m_observer.reset();
    MYRMoviePlayerController::reset();
    // An empty factory leaves no engine installed for later tests.
    MYRMoviePlayerController::setBackendFactory({});
    MYRUserAccessor::resetSharedInstance();
    ClientTestBed::tearDown();
}

bool PlaybackTestBed::signIn()
{
    return signInDemoViewer();
}

MYRFakeMediaBackend *PlaybackTestBed::fake()
{
    // qobject_cast returns null when the backend is not the fake one, for example with
    // Engine::Mpv.
    return qobject_cast<MYRFakeMediaBackend *>(MYRMoviePlayerController::sharedPlayer()->backend());
}

std::shared_ptr<MYRNode> PlaybackTestBed::title(const QString &nid, const QString &featureDuration,
                                                bool freeFeature, bool withFeature, bool withPreview)
{
    auto node = std::make_shared<MYRNode>();
    node->setNid(nid);
    node->setTitle(QStringLiteral("Title ") + nid);
    node->setType(QStringLiteral("product_video"));
    if (withFeature) {
        auto feature = std::make_shared<MYRNodeFeature>();
        // For nid "7", the feature nid is "100007" and the preview nid is "200007"; a non-numeric
        // nid converts to 0, giving "100000".
        feature->setNid(QString::number(100000 + nid.toInt()));
        feature->setDuration(featureDuration);
        feature->setIsFree(freeFeature);
        node->setFeature(feature);
    }
    if (withPreview) {
        auto preview = std::make_shared<MYRNodePreview>();
        preview->setNid(QString::number(200000 + nid.toInt()));
        preview->setDuration(QStringLiteral("36"));
        node->setPreview(preview);
    }
    return node;
}
