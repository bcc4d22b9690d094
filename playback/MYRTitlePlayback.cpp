/*
 * Starts a title's playback from its details screen. The watch or preview button picks a media and
 * asks the API for its address. Once the address arrives, the code sets up the shared player and
 * controls and starts playing. The constructor subscribes to the shared player's load-state and
 * finish notifications. Later handling keys on the player pointer and playback number recorded
 * when playback starts, so the resume position and error messages concern only media this object
 * started. Hooks from the owning screen supply sign-in state, watched progress, error display and
 * analytics, and close() stops an address that arrives afterwards from playing.
 */
#include "playback/MYRTitlePlayback.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvLibrary.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"

#include <QLabel>
#include <QUrl>
#include <QWidget>

using namespace MYRMoviePlayer;

namespace {

// Positions within this many seconds of either end restart from 0; for a 3600 s feature only
// positions from 60.5 to 3539.5 resume.
constexpr double kResumeMargin = 60.5;
// The finish handler's tidy-up delay, after which an error is told.
constexpr double kFinishErrorDelay = 0.2;

// Text that is not a number, including empty text, gives 0 seconds, so a missing duration yields a
// zero position and zero playing duration.
double seconds(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

MYRTitlePlayback::MYRTitlePlayback(QObject *parent) : QObject(parent)
{
    auto &center = orvio::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kLoadStateDidChangeNotification), nullptr,
                       [this](const orvio::Notification &) { onMovieState(); });
    // The load-state observer has no filter of its own; onMovieState checks ownership itself after
    // enabling the controls.
    center.addObserver(this, QString::fromLatin1(kPlaybackDidFinishNotification), nullptr,
                       [this](const orvio::Notification &notification) {
                           const QVariant reason = notification.userInfo.value(
                               QString::fromLatin1(kPlaybackDidFinishReasonUserInfoKey));
                           // Only finishes sent by the player this object started, with the
                           // playback number unchanged, are handled; another screen's media ends
                           // silently here.
                           if (notification.sender == m_player.data() && isOwnPlayback())
                               onFinished(reason.toInt(), notification.userInfo.contains(
                                                              QString::fromLatin1(kErrorUserInfoKey)));
                       });
}

MYRTitlePlayback::~MYRTitlePlayback()
{
    // Drops a still pending error message together with the object.
    m_errorCall.cancel();
}

bool MYRTitlePlayback::isStartPosition(double position, double duration)
{
    return position >= kResumeMargin && position <= duration - kResumeMargin;
}

// An episode, when given, stands in for the title throughout. Full playback needs sign-in or a
// free feature. For example, signed out with a feature that is not free gives isPreview true and
// the preview's nid, and with no preview the mediaNid stays empty.
MYRTitlePlayback::Choice MYRTitlePlayback::chooseMedia(const std::shared_ptr<MYRNode> &title,
                                                       const std::shared_ptr<MYRNode> &episode, bool loggedIn)
{
    Choice choice;
    const std::shared_ptr<MYRNode> &shown = episode ? episode : title;
    if (!shown)
        return choice;
    choice.titleNid = shown->nid();
    choice.full = loggedIn || (shown->feature() && shown->feature()->isFree());
    // An episode that may be watched in full returns here even without a feature, leaving mediaNid
    // empty, whereas a bare title without a feature falls through to its preview.
    if (choice.full && (episode || shown->feature())) {
        if (const auto feature = shown->feature()) {
            choice.mediaNid = feature->nid();
            choice.mediaDuration = feature->duration();
        }
        return choice;
    }
    choice.isPreview = true;
    if (const auto preview = shown->preview()) {
        choice.mediaNid = preview->nid();
        choice.mediaDuration = preview->duration();
    }
    return choice;
}

bool MYRTitlePlayback::loggedIn() const
{
    return m_hooks.loggedIn ? m_hooks.loggedIn() : MYRUserAccessor::sharedInstance()->loggedIn();
}

void MYRTitlePlayback::watchTapped()
{
    // Clears an earlier close(), so the answer to this tap can start playback.
    m_preventVideoStart = false;
    const Choice choice = chooseMedia(m_node, m_episode, loggedIn());
    m_isPreview = choice.isPreview;
    m_titleNid = choice.titleNid;
    // Truncated, not rounded: a duration of "95.8" gives 95.
    m_videoPlayingDuration = static_cast<int>(seconds(choice.mediaDuration));
    // No media to request: the alert and requestEnded(false) end the tap without any API call.
    if (choice.mediaNid.isEmpty()) {
        if (m_hooks.displayAlert)
            m_hooks.displayAlert(orvio::localizedString(QStringLiteral("UNEXPECTED_ERROR")),
                                 orvio::localizedString(QStringLiteral("APP_NAME")));
        if (m_hooks.requestEnded)
            m_hooks.requestEnded(false);
        return;
    }
    requestMedia(choice.mediaNid, false);
}

// This path sets no m_isPreview; startSequence sets it for the preview. A missing preview still
// sends a request with an empty nid, and a failed answer reports VIDEO_ERROR with
// requestEnded(true).
void MYRTitlePlayback::actionsWatchPreviewButtonTapped()
{
    const std::shared_ptr<MYRNode> &shown = m_episode ? m_episode : m_node;
    if (!shown)
        return;
    m_titleNid = shown->nid();
    const auto preview = shown->preview();
    m_videoPlayingDuration = preview ? static_cast<int>(seconds(preview->duration())) : 0;
    requestMedia(preview ? preview->nid() : QString(), true);
}

void MYRTitlePlayback::requestMedia(const QString &mediaNid, bool preview)
{
    // The callback may run after this object is destroyed; the QPointer turns it into a no-op
    // then.
    QPointer<MYRTitlePlayback> self(this);
    // The player library loads (if it has not yet) while the address is asked for.
    MYRMpvLibrary::preloadInBackground();
    MYRAPIAccessor::getMediaURLForId(mediaNid, [self, mediaNid, preview](const QString &address, const WJError &error) {
        if (!self)
            return;
        // m_mediaNid is set only when an answer arrives, so the answer that arrives last sets the
        // nid used by analytics.
        self->m_mediaNid = mediaNid;
        self->mediaURLAnswered(address, error.isNull() ? 0 : error.code(), error.domain(), preview);
    });
}

void MYRTitlePlayback::mediaURLAnswered(const QString &address, int errorCode, const QString &errorDomain,
                                        bool preview)
{
    // After close() the answer is dropped without calling requestEnded.
    if (m_preventVideoStart)
        return;
    // A failure, or an empty address without an error, ends the request. Code 101 in the media-URL
    // error domain gives the not-authorized text, a preview gives the localized video error, and a
    // full title gives the generic unexpected-error hook.
    if (errorCode != 0 || address.isEmpty()) {
        if (m_hooks.requestEnded)
            m_hooks.requestEnded(preview);
        const bool refused =
            errorCode == 101 && errorDomain == QLatin1String(MYRAPIAccessor::kMediaURLErrorDomain);
        if (refused) {
            if (m_hooks.showError)
                m_hooks.showError(QString::fromLatin1(kNotAuthorizedMessage));
        } else if (preview) {
            if (m_hooks.showError)
                m_hooks.showError(orvio::localizedString(QStringLiteral("VIDEO_ERROR")));
        } else if (m_hooks.showUnexpectedError) {
            m_hooks.showUnexpectedError();
        }
        return;
    }
    startSequence(address, preview);
}

// Position is feature duration times progress: a feature of "3600" watched to 0.5 gives 1800.
// Without a panel title from the hook, the episode or title is used, and a missing feature gives
// 0. Both out-parameters must point somewhere.
double MYRTitlePlayback::watchedPosition(float *progress, double *duration) const
{
    std::shared_ptr<MYRNode> panel = m_hooks.panelTitle ? m_hooks.panelTitle() : nullptr;
    if (!panel)
        panel = m_episode ? m_episode : m_node;
    *progress = m_hooks.watchedProgress ? m_hooks.watchedProgress() : 0.0f;
    *duration = panel && panel->feature() ? seconds(panel->feature()->duration()) : 0;
    return *duration * *progress;
}

void MYRTitlePlayback::startSequence(const QString &address, bool preview)
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
    const std::shared_ptr<MYRNode> shown = m_episode ? m_episode : m_node;

    player->setContentURL(QUrl(address));
    // The player and its playback number are recorded after the URL is set; isOwnPlayback compares
    // against them.
    m_player = player;
    m_playbackNumber = player->playbackNumber();
    // Lets onMovieState apply the start position again for this media.
    controls->setIsAlreadyPlaying(false);
    float preset = 0;
    double presetPosition = 0;
    if (preview) {
        m_isPreview = true;
    } else {
        // The slider shows the resume position before the player opens, and the
        // player opens there, so no frame from the start shows before the jump.
        float progress = 0;
        double duration = 0;
        const double position = watchedPosition(&progress, &duration);
        // m_isPreview here is watchTapped's choice. A signed-in viewer of full media with progress
        // inside the margins resumes, e.g. 0.5 of 3600 s at 1800.
        const bool resume = loggedIn() && !m_isPreview && progress > 0 && isStartPosition(position, duration);
        preset = resume ? progress : 0;
        presetPosition = resume ? position : 0;
        controls->slider()->setFraction(preset, true);
        if (resume)
            player->setInitialPlaybackTime(position);
    }
    if (m_hooks.placePlayerView)
        m_hooks.placePlayerView(player->view());
    if (m_categoryColor.isValid())
        controls->setCategoryColor(m_categoryColor);
    controls->setIsPreview(m_isPreview);
    controls->setNode(shown);
    // The title's refresh puts the slider and the time back to 0: the
    // resume position stays in view while the media loads.
    if (preset > 0) {
        controls->slider()->setFraction(preset, false);
        controls->timerLabel()->setText(MYRPlayerControlsViewController::elapsedText(presetPosition));
    }
    if (m_hooks.startAnalytics)
        m_hooks.startAnalytics(m_titleNid, m_mediaNid, m_isPreview);
    player->play();
    if (!preview && m_hooks.logAnalyticsEvent)
        m_hooks.logAnalyticsEvent(QStringLiteral("Buffering"));
    player->setFullscreen(true, true);
    // The buttons stay disabled until onMovieState sees a playable state.
    controls->disableButtons();
    if (m_hooks.trackAnalytics)
        m_hooks.trackAnalytics(QStringLiteral("Video Open - ") + m_mediaNid);
}

bool MYRTitlePlayback::isOwnPlayback() const
{
    // m_player is a QPointer, so a destroyed player reads as not ours.
    return m_player && m_player == MYRMoviePlayerController::sharedPlayer()
           && m_player->playbackNumber() == m_playbackNumber;
}

void MYRTitlePlayback::onMovieState()
{
    MYRMoviePlayerController *player = MYRMoviePlayerController::sharedPlayer();
    const int state = player->loadState();
    // Only playable or play-through states matter; loading and stalled states leave the controls
    // disabled.
    if (state != LoadStatePlayable && state != LoadStatePlaythroughOK)
        return;
    MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
    if (m_hooks.becamePlayable)
        m_hooks.becamePlayable();
    // Buttons and loading view are restored for any playback that becomes playable, before the
    // ownership check.
    controls->enableButtons();
    controls->loadingView()->hide();
    // The start position is this screen's business only for the media it
    // started; another screen's (or a guide day's) playback is left alone.
    if (controls->isAlreadyPlaying() || !isOwnPlayback())
        return;
    controls->startTimer();
    // A signed-out viewer or a preview keeps the position the player opened at.
    if (!loggedIn() || m_isPreview)
        return;
    float progress = 0;
    double duration = 0;
    const double position = watchedPosition(&progress, &duration);
    // Resume is decided again with fresh progress. Otherwise playback goes to 0, and the slider is
    // reset only when progress is 0; progress outside the margins leaves the slider as it was.
    if (progress > 0 && isStartPosition(position, duration)) {
        controls->slider()->setFraction(progress, true);
        player->setCurrentPlaybackTime(position);
    } else {
        if (progress <= 0)
            controls->slider()->setFraction(0, true);
        player->setCurrentPlaybackTime(0);
    }
    // Later load-state changes of this media leave the position alone.
    controls->setIsAlreadyPlaying(true);
}

void MYRTitlePlayback::onFinished(int reason, bool hasError)
{
    // Only an error finish, by its reason or by an error entry in the user info, is reported; any
    // other finish shows nothing.
    if (reason != FinishReasonPlaybackError && !hasError)
        return;
    // Told once the player has been tidied away (the finish handler's delay).
    QPointer<MYRTitlePlayback> self(this);
    m_errorCall = orvio::MainQueue::after(kFinishErrorDelay, [self] {
        // The message is skipped if this object is gone before the delay ends.
        if (self && self->m_hooks.showError)
            self->m_hooks.showError(orvio::localizedString(QStringLiteral("VIDEO_ERROR")));
    });
}
