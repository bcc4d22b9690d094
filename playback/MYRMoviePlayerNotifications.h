#pragma once

#include <QString>
#include <QVariantMap>

// What the movie player posts on the default notification centre, with the
// player as sender. Observers read the state from MYRMoviePlayerController::sharedPlayer().
namespace MYRMoviePlayer {

// Load state changed: posted with `loadState` 1 (playable) once a media is
// open and its start position settled, and again after every completed seek.
inline constexpr const char *kLoadStateDidChangeNotification = "MPMoviePlayerLoadStateDidChangeNotification";
// The playback's state (MYRPlaybackState: opening, loading, playing, paused,
// seeking, stalled, casting, ended, failed, closed) moved; the user
// information holds the new one (an int of MYRPlayback::Phase) under "phase".
inline constexpr const char *kPlaybackPhaseDidChangeNotification = "MYRPlaybackPhaseDidChangeNotification";
inline constexpr const char *kPhaseUserInfoKey = "phase";
// Playback state changed (playing, paused, stopped).
inline constexpr const char *kPlaybackStateDidChangeNotification = "MPMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr const char *kWillEnterFullscreenNotification = "MPMoviePlayerWillEnterFullscreenNotification";
inline constexpr const char *kDidEnterFullscreenNotification = "MPMoviePlayerDidEnterFullscreenNotification";
inline constexpr const char *kWillExitFullscreenNotification = "MPMoviePlayerWillExitFullscreenNotification";
inline constexpr const char *kDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
// The media ended: user information holds the reason (an int) under
// kPlaybackDidFinishReasonUserInfoKey and, for an error, a text under "error".
inline constexpr const char *kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char *kPlaybackDidFinishReasonUserInfoKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr const char *kErrorUserInfoKey = "error";

enum LoadState { LoadStateUnknown = 0, LoadStatePlayable = 1, LoadStatePlaythroughOK = 2, LoadStateStalled = 4 };
enum PlaybackState {
    PlaybackStateStopped = 0,
    PlaybackStatePlaying = 1,
    PlaybackStatePaused = 2,
    PlaybackStateInterrupted = 3,
    PlaybackStateSeekingForward = 4,
    PlaybackStateSeekingBackward = 5,
};
enum FinishReason { FinishReasonPlaybackEnded = 0, FinishReasonPlaybackError = 1, FinishReasonUserExited = 2 };

// Whether a finish's user information tells a playback error: reason 1, or an "error" entry.
inline bool isPlaybackError(const QVariantMap &userInfo)
{
    return userInfo.contains(QString::fromLatin1(kErrorUserInfoKey))
           || userInfo.value(QString::fromLatin1(kPlaybackDidFinishReasonUserInfoKey)).toInt() == FinishReasonPlaybackError;
}

} // namespace MYRMoviePlayer
