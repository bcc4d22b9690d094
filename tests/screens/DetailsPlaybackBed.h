/*
 * Runs the details screen's playback through the application's own handler and a real mpv backend,
 * and records what that handler reports. setUp replaces the recording playback that the base
 * installs with an AppDetailsPlaybackHandler, whose hooks append to `errors` and `productEvents`.
 * tearDown undoes this in the reverse order. The remaining helpers read the outcome back from the
 * service's recorded requests or from the shared player and controls.
 */
#pragma once

#include "DetailsTestBed.h"

#include "app/AppDetailsPlayback.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvBackend.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "screens/details/MYRDetailsView.h"
#include "service/MYRViewingAnalyticsSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// The details screen's bed with the application's playback seam installed
// and the shared player on real libmpv against the stand-in's streams. What
// the playback tells the application (errors, product-analytics events) is
// recorded.
class DetailsPlaybackBed : public DetailsTestBed
{
public:
    QStringList errors;
    QList<QPair<QString, QVariantMap>> productEvents;

    // The base setUp runs first because it installs RecordingPlayback as the shared handler, and
    // the setShared call below must override it. The base's result is returned, but the hooks are
    // installed even when it is false.
    bool setUp(bool picture)
    {
        const bool up = DetailsTestBed::setUp();
        errors.clear();
        productEvents.clear();
        // `picture` is captured by value, so every backend this factory makes gets the flag passed
        // to this setUp. The factory is installed before the shared player is reset.
        MYRMoviePlayerController::setBackendFactory(
            [picture] { return std::make_unique<MYRMpvBackend>(MYRMpvBackend::Options{picture, false}); });
        MYRMoviePlayerController::reset();
        AppDetailsPlaybackHooks hooks;
        hooks.showError = [this](const QString &message) { errors << message; };
        hooks.showUnexpectedError = [this] { errors << QStringLiteral("unexpected"); };
        hooks.displayAlert = [this](const QString &message, const QString &) { errors << message; };
        // Analytics page names are dropped; only logEvent calls are kept, in `productEvents`.
        hooks.trackAnalytics = [](const QString &) {};
        hooks.logEvent = [this](const QString &event, const QVariantMap &properties) {
            productEvents.append({event, properties});
        };
        m_handler = std::make_unique<AppDetailsPlaybackHandler>(hooks);
        // The shared pointer is raw while m_handler owns the handler, so tearDown must clear it
        // before m_handler is destroyed.
        MYRDetailsPlaybackHandler::setShared(m_handler.get());
        return up;
    }

    void tearDown()
    {
        MYRDetailsPlaybackHandler::setShared(nullptr);
        // The shared controls' view is detached first, so that deleting the window in the base
        // tearDown does not also delete, through Qt parent ownership, a view the shared controller
        // still returns.
        if (QWidget *controls = MYRPlayerControlsViewController::sharedInstance()->view())
            controls->setParent(nullptr);
        MYRMoviePlayerController::reset();
        MYRMoviePlayerController::setBackendFactory({});
        DetailsTestBed::tearDown();
        // The handler is destroyed last, after the shared pointer to it was cleared above.
        m_handler.reset();
    }

    // Serves the short test stream (36 s) for media `nid`.
    bool serveShortStream(const QString &mediaNid)
    {
        // For example, serveShortStream("1001") answers "/api/media/1001" with
        // {"mediaUrls":{"bcHLS":"<service url>/media/hls/stream.m3u8"}}.
        const QByteArray stream = service.url(QStringLiteral("/media/hls/stream.m3u8")).toString().toUtf8();
        return serve(QStringLiteral("/api/media/") + mediaNid, "{\"mediaUrls\":{\"bcHLS\":\"" + stream + "\"}}");
    }

    // The "JSON" texts of the viewing-analytics updates sent so far, in order.
    QList<QJsonObject> analyticsUpdates()
    {
        QList<QJsonObject> updates;
        // The requests are scanned in the order they were sent. A "JSON" form value that does not
        // parse yields an empty object, so the count of entries still matches the count of
        // requests.
        for (const DevServiceRequest &request : service.requests()) {
            if (request.path.startsWith(QStringLiteral("/api/analytics/st/upd/")))
                updates << QJsonDocument::fromJson(request.formValue(QStringLiteral("JSON")).toUtf8()).object();
        }
        return updates;
    }
    // A full update is told apart from a partial one only by the presence of the "sleepCount" key.
    static bool isFull(const QJsonObject &update) { return update.contains(QStringLiteral("sleepCount")); }
    static QStringList eventNames(const QJsonObject &update)
    {
        QStringList names;
        // A missing "events" key gives an empty list, and an entry without a "name" gives an empty
        // string.
        for (const QJsonValue &event : update.value(QStringLiteral("events")).toArray())
            names << event.toObject().value(QStringLiteral("name")).toString();
        return names;
    }
    QStringList productEventNames() const
    {
        QStringList names;
        for (const auto &event : productEvents)
            names << event.first;
        return names;
    }

    static AppDetailsPlayback *playbackOf(MYRDetailsView *details) { return AppDetailsPlayback::of(details, false); }
    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }

    bool waitForPlaying(int timeoutMs = 15000)
    {
        // Polls the shared player until it reports Playing; the default is 15 seconds.
        return waitFor([] { return player()->playbackState() == MYRMoviePlayer::PlaybackStatePlaying; }, timeoutMs);
    }

private:
    std::unique_ptr<AppDetailsPlaybackHandler> m_handler;
};
