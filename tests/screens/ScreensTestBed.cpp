/*
 * Sets up and tears down what every screens test shares and offers helpers on top of it. setUp
 * chains the client bed, zero-length animations, the screen view registration, the recording
 * navigator and a shown 1024 x 768 window, then starts the service. tearDown is guarded by
 * isSetUp() and is also called from the destructor. The other helpers override service routes,
 * read recorded requests, or drive the playlist and device profile.
 */
#include "ScreensTestBed.h"

#include "platform/DeviceProfile.h"
#include "screens/MYRScreensViews.h"
#include "screens/browse/MYRHomeLayout.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "toolkit/views/WJAnimationTiming.h"

ScreensTestBed::~ScreensTestBed()
{
    // Teardown also runs when a test skips cleanup(); the isSetUp() guard makes a second call
    // return early.
    tearDown();
}

bool ScreensTestBed::setUp()
{
    // The client bed's result is not checked; setUp reports only whether the service and the
    // endpoint list came up.
    ClientTestBed::setUp();
    WJAnimationTiming::setDurationScale(0);
    registerScreensViews();
    navigator.calls.clear();
    MYRScreenNavigator::setShared(&navigator);
    window = std::make_unique<QWidget>();
    window->resize(1024, 768);
    window->show();
    return startServiceWithEndpointList();
}

void ScreensTestBed::tearDown()
{
    if (!isSetUp())
        return;
    orvio::DeviceProfile::resetCurrent();
    window.reset();
    MYRScreenNavigator::setShared(nullptr);
    MYRHomeLayout::clearOverrides();
    ClientTestBed::tearDown();
}

bool ScreensTestBed::serve(const QString &path, const QByteArray &body, int times)
{
    DevServiceOverride answer = DevServiceOverride::answer(path, 200, body);
    // A `times` of -1 keeps the override for all later requests.
    answer.times = times;
    return service.overrideRoute(answer);
}

bool ScreensTestBed::fail(const QString &path, int status)
{
    // Every failure answers with the same JSON body; only the status varies.
    return service.overrideRoute(path, status, "{\"error\":1}");
}

QStringList ScreensTestBed::targetsOf(const QString &path)
{
    QStringList targets;
    for (const DevServiceRequest &request : service.requestsTo(path))
        targets << request.target;
    return targets;
}

bool ScreensTestBed::setPlaylist(const QStringList &nids)
{
    // The current playlist ids are unflagged first, then the new ids are flagged in reverse. For
    // {"1","2"}, the requests are: unflag each existing id, flag "2", then flag "1", so "1" is
    // flagged last.
    QList<QPair<bool, QString>> steps;
    for (const QString &nid : MYRUserAccessor::sharedInstance()->playlistIds())
        steps.append({false, nid});
    for (auto it = nids.rbegin(); it != nids.rend(); ++it)
        steps.append({true, *it});
    for (const auto &[flag, nid] : steps) {
        bool answered = false;
        MYRAPIAccessor::setFlagValue(flag, nid, [&](bool, const WJError &) { answered = true; });
        // Each request must be answered before the next one is sent. A timeout returns false and
        // leaves the playlist partly changed.
        if (!waitFor([&] { return answered; }))
            return false;
    }
    return true;
}

void ScreensTestBed::useProfile(bool phone)
{
    // The non-phone case keeps the desktop profile unchanged.
    orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
    if (phone) {
        profile.setIdiom(orvio::DeviceProfile::Idiom::Phone);
        profile.setModel(QStringLiteral("iPhone"));
        profile.setScreenSize(QSizeF(568, 320)); // 320 x 568 held in landscape
        // The phone profile also uses a screen scale of 2.
        profile.setScreenScale(2.0);
    }
    orvio::DeviceProfile::setCurrent(profile);
}
