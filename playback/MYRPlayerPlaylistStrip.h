#pragma once

#include <QString>

#include <functional>
#include <memory>

class MYRNode;

// What a tap in the player's playlist strip needs from the application.
// Empty hooks do nothing.
struct MYRPlayerStripHooks
{
    // MYRAppController::showError (a text shown as it is; also the localized
    // "VIDEO_ERROR" when the title a tap started fails), showUnexpectedError.
    std::function<void(const QString &text)> showError;
    std::function<void()> showUnexpectedError;
    // MYRAppController::switchToDetailsViewForTitle:loadAnalyticsAfterDisplay:.
    std::function<void(const std::shared_ptr<MYRNode> &title, bool loadAnalyticsAfterDisplay)> switchToDetailsView;
    std::function<void(const QString &screenName)> trackAnalytics;
    // updateFullAnalytics of detailsView1, then of detailsView2: the open
    // title's last position goes out before the switch.
    std::function<void()> updateFullAnalytics;
};

// A title tapped in the playlist strip inside the player plays at once on the
// same player, or on the receiver while casting, from where the viewer left
// it, and the details screen switches to it. The strip itself has already
// announced the tap ("NOTIFICATION_PLAY_NEW_VIDEO"). A failure of the title's
// playback is told ("VIDEO_ERROR") as for a playback from the watch button.
class MYRPlayerPlaylistStrip
{
public:
    static void setHooks(MYRPlayerStripHooks hooks);

    // Pauses, shows the loading view, asks for the title's watched time (the
    // start) and its feature's stream, then plays it. Only the latest tap
    // plays: answers of an earlier tap that arrive later are dropped.
    static void stripTapped(const std::shared_ptr<MYRNode> &title);

    static constexpr const char *kNotAuthorizedMessage = "You are not authorized to play this video.";
    // While casting, the local player is paused again this long after its play.
    static constexpr double kRepauseSeconds = 0.5;
    // A failure of the title a tap started is told this long after the end
    // (when the playing screen has tidied the player away).
    static constexpr double kErrorDelaySeconds = 0.2;

private:
    static void mediaAnswered(const std::shared_ptr<MYRNode> &title, double start, const QString &address,
                              int errorCode, const QString &errorDomain);
};
