#pragma once

#include "platform/DelayedCall.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class MYRMoviePlayerController;
class MYRNode;
class QWidget;

// What a title playback needs from the screen that owns it (the title
// details screen) and from the application controller. Empty hooks do nothing.
struct MYRTitlePlaybackHooks
{
    // Whether a viewer is signed in (empty: the session's loggedIn()).
    std::function<bool()> loggedIn;
    // The watched fraction of the shown title: the shown episode's detail
    // panel's `progress`, else the title's panel's (0 when unknown).
    std::function<float()> watchedProgress;
    // The fully loaded title of that panel, whose feature duration sizes the
    // watched position (empty or nullptr: the shown episode, else the title).
    std::function<std::shared_ptr<MYRNode>()> panelTitle;

    // MYRAppController::showError (a key or a text, localized there),
    // showUnexpectedError, displayAlertWithMessage:title:, trackAnalytics.
    std::function<void(const QString &keyOrText)> showError;
    std::function<void()> showUnexpectedError;
    std::function<void(const QString &message, const QString &title)> displayAlert;
    std::function<void(const QString &screenName)> trackAnalytics;

    // Lay the player's view over the cover, in the main view controller's view
    // (taken out of wherever it was first).
    std::function<void(QWidget *playerView)> placePlayerView;
    // The media-URL request ended without playback: hide the watch (or the
    // preview button's) indicator and the empty-play image, bring the watch
    // button back (or enable the preview button).
    std::function<void(bool preview)> requestEnded;
    // The player became playable: hide the watch and preview indicators and
    // the empty-play image.
    std::function<void()> becamePlayable;

    // The viewing-analytics session of the playback (title nid, media nid).
    // For the full title: a new event list, the previous session stopped,
    // "Opening" logged, then the session asked for. For a preview: the
    // session asked for, the previous one stopped when it is granted.
    std::function<void(const QString &titleNid, const QString &mediaNid, bool preview)> startAnalytics;
    // One playback event ("Buffering" right after play of the full title).
    std::function<void(const QString &event)> logAnalyticsEvent;
};

// The start of a title's playback from its details screen: the choice of the
// full title or its preview, the media URL and its failures, the shared
// player and controls set up, and the resume position applied once the
// player is first playable. One per details screen; it observes the shared
// player's load-state and finish notifications while it lives.
class MYRTitlePlayback : public QObject
{
    Q_OBJECT
public:
    explicit MYRTitlePlayback(QObject *parent = nullptr);
    ~MYRTitlePlayback() override;

    void setHooks(MYRTitlePlaybackHooks hooks) { m_hooks = std::move(hooks); }
    // The screen's title, and the episode shown in it (nullptr: none).
    void setNode(const std::shared_ptr<MYRNode> &node) { m_node = node; }
    std::shared_ptr<MYRNode> node() const { return m_node; }
    void setEpisode(const std::shared_ptr<MYRNode> &episode) { m_episode = episode; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }

    // The watch button (the full title when the viewer may watch it, else the preview).
    void watchTapped();
    // The preview button of the actions bar.
    void actionsWatchPreviewButtonTapped();
    // Close of the screen: a media URL that arrives afterwards is not played.
    void close() { m_preventVideoStart = true; }

    bool isPreview() const { return m_isPreview; }
    bool preventVideoStart() const { return m_preventVideoStart; }
    // Whole seconds of the chosen media's duration.
    int videoPlayingDuration() const { return m_videoPlayingDuration; }

    // What the watch button plays.
    struct Choice
    {
        bool full = false;       // the viewer may watch the full title
        bool isPreview = false;  // the chosen media is a preview
        QString titleNid;        // the shown episode's, else the title's
        QString mediaNid;        // empty when the chosen media has none
        QString mediaDuration;   // seconds, as the media's text
    };
    static Choice chooseMedia(const std::shared_ptr<MYRNode> &title, const std::shared_ptr<MYRNode> &episode,
                              bool loggedIn);
    // Whether a watched position p of a feature of duration d is where
    // playback starts: 60.5 <= p <= d - 60.5.
    static bool isStartPosition(double position, double duration);

    // Called on the player's load-state notification (registered by the constructor).
    void onMovieState();

    static constexpr const char *kNotAuthorizedMessage = "You are not authorized to play this video.";

private:
    void requestMedia(const QString &mediaNid, bool preview);
    void mediaURLAnswered(const QString &address, int errorCode, const QString &errorDomain, bool preview);
    void startSequence(const QString &address, bool preview);
    void onFinished(int reason, bool hasError);
    bool loggedIn() const;
    // The watched position p of the panel's title, and whether progress > 0.
    double watchedPosition(float *progress, double *duration) const;
    bool isOwnPlayback() const;

    MYRTitlePlaybackHooks m_hooks;
    std::shared_ptr<MYRNode> m_node;
    std::shared_ptr<MYRNode> m_episode;
    QColor m_categoryColor;
    QString m_titleNid;
    QString m_mediaNid;
    bool m_isPreview = false;
    bool m_preventVideoStart = false;
    int m_videoPlayingDuration = 0;
    QPointer<MYRMoviePlayerController> m_player; // the player of this screen's playback
    quint64 m_playbackNumber = 0;       // and its media
    orvio::DelayedCall m_errorCall;
};
