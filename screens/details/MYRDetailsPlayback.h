#pragma once

#include <memory>

class MYRDetailsView;
class MYRNode;

// Where the title details screen hands over to playback. The watch area's
// button (full title or preview), the preview button of the actions bar, the
// controller's autoplay and the switch during playback all end here, so the
// player is wired in one place. Until the application installs a handler,
// each call only leaves a log line.
//
// GUI thread only. The details view passed is alive during the call; a
// handler that keeps it must hold it by QPointer.
class MYRDetailsPlaybackHandler
{
public:
    virtual ~MYRDetailsPlaybackHandler() = default;

    // The installed handler, or the one that only logs.
    static MYRDetailsPlaybackHandler &shared();
    // Installs `handler` (nullptr: back to the logging one); the caller keeps it alive.
    static void setShared(MYRDetailsPlaybackHandler *handler);

    // Play `title` (the title shown, or the episode shown): its preview when
    // `preview` is set, else its full feature.
    virtual void play(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title, bool preview);
    // The preview button of the actions bar: always `title`'s preview. By
    // default the same as play() with `preview` set.
    virtual void playPreview(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title);
    // The screen replaced another during playback and carries its viewing session on.
    virtual void loadAnalytics(MYRDetailsView *details);
    // The screen was closed: stop its viewing session's timers.
    virtual void detailsClosed(MYRDetailsView *details);
    // "NOTIFICATION_PLAY_NEW_VIDEO" reached the displayed screen.
    virtual void playNewVideo(MYRDetailsView *details, const void *sender);
};
