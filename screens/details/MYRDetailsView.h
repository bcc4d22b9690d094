#pragma once

#include "screens/details/MYREpisodesListView.h"
#include "screens/details/MYRNodeDetailView.h"
#include "screens/details/MYRSimilarGridView.h"
#include "shell/MYRDetailsOverlay.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

class MYRButton;
class MYRNode;
class QLabel;
class WJActivityIndicatorView;
class WJWebImageView;

// The title details screen: the cover with its watch area (watch or resume
// the full title, or its preview, or sign in to watch), the actions bar
// (preview, playlist, see the full series) and three tabs: Details (the
// panel of MYRNodeDetailView), Episodes of a series and Similar titles.
// Choosing an episode turns the screen into the episode's details, with a
// back button to the series. Made from the form "MYRDetailsView" by the
// application controller, which gives it its title and colour and slides it
// over the main frame.
//
// Built in two stages: when added to a view (colours, cover, name, and the
// Details panel starts loading), and once the panel has the complete title
// (the layout: full title for a signed-in viewer or a free feature, sign-in
// otherwise; series and episode variants). Being taken out of its view
// builds nothing again and registers nothing twice.
//
// Playback is not done here: the watch and preview taps go to
// MYRDetailsPlaybackHandler, which shows its progress through the operations
// under "What playback shows on the screen".
class MYRDetailsView : public QWidget,
                       public WJAwakeFromNib,
                       public MYRDetailsOverlay,
                       public MYREpisodesListViewDelegate
{
    Q_OBJECT

public:
    // What a tap on the playlist button does (its `action`).
    enum PlaylistAction { AddToPlaylist = 1, RemoveFromPlaylist = 2 };
    // Seconds of watched time at either end that do not count as a place to resume.
    static constexpr double kResumeMargin = 60.5;
    static constexpr double kTabAnimationSeconds = 0.5;
    static constexpr double kLayoutAnimationSeconds = 0.5;
    static constexpr double kResumeBarSeconds = 0.3;
    static constexpr double kEpisodesTabDelaySeconds = 0.1;
    // Cover artwork is kept this long in the caches (30 days).
    static constexpr double kCoverCachingTime = 2592000.0;
    static constexpr const char *kPlayNewVideoNotification = "NOTIFICATION_PLAY_NEW_VIDEO";
    static constexpr const char *kLastChromecastDeviceKey = "lastChromecastDeviceID";

    explicit MYRDetailsView(QWidget *parent = nullptr);
    ~MYRDetailsView() override;
    void awakeFromNib() override;

    // --- MYRDetailsOverlay (the controller) ---
    void setNode(const std::shared_ptr<MYRNode> &node) override { m_node = node; }
    void setCategoryColor(const QColor &color) override { m_categoryColor = color; }
    void setLoadAnalyticsAfterDisplay(bool load) override { m_loadAnalyticsAfterDisplay = load; }
    void watchTapped() override;

    // --- MYREpisodesListViewDelegate ---
    void episodesListView(MYREpisodesListView *list, const std::shared_ptr<MYRNode> &episode) override;

    std::shared_ptr<MYRNode> node() const { return m_node; }
    QColor categoryColor() const { return m_categoryColor; }
    bool loadAnalyticsAfterDisplay() const { return m_loadAnalyticsAfterDisplay; }
    // Set by Close: a stream address that arrives later must not start the player.
    bool preventVideoStart() const { return m_preventVideoStart; }
    void setPreventVideoStart(bool prevent) { m_preventVideoStart = prevent; }
    // Set by playback while the last playback was the preview.
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview) { m_isPreview = preview; }
    // The watch area offers the preview ("WATCH PREVIEW").
    bool watchAreaOffersPreview() const { return m_watchAreaOffersPreview; }
    // The episode's title while an episode is shown, else the screen's.
    std::shared_ptr<MYRNode> shownTitle() const;
    // The layout built last ("authenticated", "unauthenticated", "episodeAuthenticated",
    // "episodeUnauthenticated"); empty before the panel has loaded.
    QString layoutName() const { return m_layoutName; }

    // --- Actions (the form's buttons) ---
    void closeTapped();
    void leftButtonTapped();
    void detailsTapped();
    void episodesTapped();
    void similarTapped();
    void backButtonTapped();
    void actionsWatchPreviewButtonTapped();
    void actionsPlaylistActionButtonTapped();
    void actionsSeeFullSeriesButtonTapped();

    // The watched-time line and the resume bar from the shown panel's progress;
    // posts "NOTIFICATION_VIDEO_PROGRESS_UPDATED".
    void updateWatchDurationLabel();

    // --- What playback shows on the screen ---
    // The watch button's request runs: the button fades out, the watch
    // indicator turns and the empty-play image shows.
    void watchRequestStarted();
    // The preview button's request runs: the button is disabled, its indicator turns.
    void previewRequestStarted();
    // A request ended without playback: the watch button comes back (or the
    // preview button is enabled again) and the indicators go.
    void playbackRequestEnded(bool preview);
    // The player became playable: the watch and preview indicators and the empty-play image go.
    void hidePlaybackIndicators();
    // The player was tidied away: the watch button fades in, the preview button is enabled.
    void playbackEnded();
    // The shown episode's panel, else the title's.
    MYRNodeDetailView *shownPanel() const;
    // The watch area after a playback, from the player's resume position and
    // the fraction played: "RESUME FULL ..." with the bar, or "WATCH FULL ...";
    // the shown panel's progress follows, then the watched-time line.
    void updateDetailViewLabels(double resumePosition, float fraction);
    // The cover's frame (the part of the cover image its frame shows) in
    // `host`'s coordinates.
    QRect coverFrameIn(const QWidget *host) const;

    // --- Panels and outlets ---
    MYRNodeDetailView *nodeDetailView() const { return m_nodeDetailView; }
    MYRNodeDetailView *episodeDetailView() const { return m_episodeDetailView; }
    MYREpisodesListView *episodesListView() const { return m_episodesListView; }
    MYRSimilarGridView *similarGridView() const { return m_similarGridView; }
    QWidget *topBarView() const { return m_topBarView; }
    QWidget *contentView() const { return m_contentView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *episodeTitleLabel() const { return m_episodeTitleLabel; }
    MYRButton *closeButton() const { return m_closeButton; }
    MYRButton *leftButton() const { return m_leftButton; }
    MYRButton *backButton() const { return m_backButton; }
    WJWebImageView *thumbnailImageView() const { return m_thumbnailImageView; }
    QWidget *thumbnailBehindView() const { return m_thumbnailBehindView; }
    QLabel *emptyPlayImageView() const { return m_emptyPlayImageView; }
    QLabel *watchLabel() const { return m_watchLabel; }
    QLabel *watchDurationLabel() const { return m_watchDurationLabel; }
    MYRButton *watchButton() const { return m_watchButton; }
    MYRButton *detailsTabButton() const { return m_detailsTabButton; }
    MYRButton *episodesTabButton() const { return m_episodesTabButton; }
    MYRButton *similarTabButton() const { return m_similarTabButton; }
    QWidget *tabIndicatorImageView() const { return m_tabIndicatorImageView; }
    QWidget *actionsView() const { return m_actionsView; }
    MYRButton *actionsWatchPreviewButton() const { return m_actionsWatchPreviewButton; }
    MYRButton *actionsPlaylistActionButton() const { return m_actionsPlaylistActionButton; }
    MYRButton *actionsSeeFullSeriesButton() const { return m_actionsSeeFullSeriesButton; }
    QLabel *actionsPreviewCounterLabel() const { return m_actionsPreviewCounterLabel; }
    QWidget *actionsMiddleSeparatorView() const { return m_actionsMiddleSeparatorView; }
    QWidget *actionsLastSeparatorView() const { return m_actionsLastSeparatorView; }
    WJActivityIndicatorView *actionsPlaylistActionActivityIndicatorView() const
    {
        return m_actionsPlaylistActionActivityIndicatorView;
    }
    QWidget *progressBackgroundImageView() const { return m_progressBackgroundImageView; }
    QWidget *progressView() const { return m_progressView; }
    WJActivityIndicatorView *watchActivityIndicatorView() const { return m_watchActivityIndicatorView; }
    WJActivityIndicatorView *actionsWatchPreviewActivityIndicatorView() const
    {
        return m_actionsWatchPreviewActivityIndicatorView;
    }

    // Whether `tab` is the selected tab.
    bool isTabSelected(MYRButton *tab) const;
    // Seconds into a feature of `duration` at `progress`, to the millisecond:
    // the float fraction alone would put a position of exactly 60.5 s a hair
    // past the margin.
    static double watchedPosition(double duration, float progress);

    // The cover frame's heights (the watch area) on this device.
    static int watchAreaHeightWithActions();
    static int watchAreaHeightWithoutActions();
    static int watchAreaHeightOfSeries();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Display and the two stages.
    void willMoveToSuperview(QWidget *newSuperview);
    void panelLoaded(bool success);
    void createView();
    bool mayWatchFull(const std::shared_ptr<MYRNode> &title) const;
    void createAuthenticatedView();
    void createUnauthenticatedView();
    // The watch area offers the preview; `withSignInButton` brings the sign-in button in below it.
    void thumbnailPreviewMode(bool withSignInButton);
    void setUpWatchArea();
    void createEpisodeView();
    void createEpisodeAuthenticatedView();
    void createEpisodeUnauthenticatedView();
    // Steps shared by the title's and the episode's full-title layouts: the
    // buttons of the actions bar for `title`, whose preview decides.
    void layOutActionsBar(const std::shared_ptr<MYRNode> &title);
    void setPlaylistButtonState(bool inPlaylist);
    // The resume check: watch label and resume bar from `panel`'s progress.
    void applyResumeCheck(MYRNodeDetailView *panel);
    void loadCover(const QString &url);
    // A title's name in the top bar's `label`, cut with "..." when it is too long.
    static void showInTopBar(QLabel *label, const QString &name);
    // The children of the cover frame follow its height.
    void layOutWatchArea();
    QRect frameBelow(QWidget *view, QWidget *above, int gap) const;
    QRect coverFrameWithHeight(int height) const;
    void setTabSelected(MYRButton *tab, bool selected);
    int tabCentreX(MYRButton *tab) const;
    QRect indicatorUnder(MYRButton *tab) const;
    MYREpisodesListView *makeEpisodesPanel(bool hidden);
    void connectActions();

    // Panels.
    QPointer<MYRNodeDetailView> m_nodeDetailView;
    QPointer<MYRSimilarGridView> m_similarGridView;
    QPointer<MYREpisodesListView> m_episodesListView;
    QPointer<MYRNodeDetailView> m_episodeDetailView;

    std::shared_ptr<MYRNode> m_node;
    QColor m_categoryColor;
    bool m_loadAnalyticsAfterDisplay = false;
    bool m_isJumpingToEpisode = false;
    bool m_preventVideoStart = false;
    bool m_isPreview = false;
    bool m_watchAreaOffersPreview = false;
    bool m_displayed = false;
    QString m_layoutName;

    // Outlets.
    QWidget *m_buttonsBar = nullptr;
    QWidget *m_topBarView = nullptr;
    QWidget *m_contentView = nullptr;
    QLabel *m_titleLabel = nullptr;
    MYRButton *m_closeButton = nullptr;
    MYRButton *m_leftButton = nullptr;
    WJWebImageView *m_thumbnailImageView = nullptr;
    WJActivityIndicatorView *m_watchActivityIndicatorView = nullptr;
    QLabel *m_emptyPlayImageView = nullptr;
    QWidget *m_thumbnailBehindView = nullptr;
    QLabel *m_watchLabel = nullptr;
    QLabel *m_watchDurationLabel = nullptr;
    MYRButton *m_watchButton = nullptr;
    MYRButton *m_detailsTabButton = nullptr;
    MYRButton *m_episodesTabButton = nullptr;
    MYRButton *m_similarTabButton = nullptr;
    QWidget *m_tabIndicatorImageView = nullptr;
    MYRButton *m_backButton = nullptr;
    QLabel *m_episodeTitleLabel = nullptr;
    QWidget *m_actionsView = nullptr;
    MYRButton *m_actionsWatchPreviewButton = nullptr;
    MYRButton *m_actionsPlaylistActionButton = nullptr;
    MYRButton *m_actionsSeeFullSeriesButton = nullptr;
    QLabel *m_actionsPreviewCounterLabel = nullptr;
    QWidget *m_actionsMiddleSeparatorView = nullptr;
    QWidget *m_actionsLastSeparatorView = nullptr;
    WJActivityIndicatorView *m_actionsWatchPreviewActivityIndicatorView = nullptr;
    WJActivityIndicatorView *m_actionsPlaylistActionActivityIndicatorView = nullptr;
    QWidget *m_progressBackgroundImageView = nullptr;
    QWidget *m_progressView = nullptr;
};
