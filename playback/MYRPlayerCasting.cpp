#include "playback/MYRPlayerCasting.h"

#include "playback/MYRCastDeviceSheet.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "platform/Bundle.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/cast/CastDeviceManager.h"
#include "platform/cast/CastDeviceScanner.h"
#include "service/model/MYRNode.h"

#include <QDebug>
#include <QEvent>
#include <QLayout>
#include <QPushButton>

#include <cmath>

namespace {

constexpr const char *kAlertTitle = "Chromecast";
constexpr const char *kDefaultStudio = "Orvio TV";
constexpr const char *kContentType = "application/x-mpegURL";
constexpr int kAreaWidth = 70;
constexpr int kImageWidth = 385;
constexpr int kImageHeight = 539;

MYRCastingHooks &castingHooks()
{
    static MYRCastingHooks hooks;
    return hooks;
}

double &connectTimeLimit()
{
    static double seconds = MYRPlayerCasting::kDefaultConnectTimeLimitSeconds;
    return seconds;
}

MYRMoviePlayerController *player()
{
    return MYRMoviePlayerController::sharedPlayer();
}

std::optional<int> integerValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void MYRPlayerCasting::setHooks(MYRCastingHooks hooks)
{
    castingHooks() = std::move(hooks);
}

void MYRPlayerCasting::setConnectTimeLimit(double seconds)
{
    connectTimeLimit() = seconds;
}

MYRPlayerCasting::MYRPlayerCasting(MYRPlayerControlsViewController *controls)
    : QObject(controls), m_controls(controls), m_deviceScanner(new CastDeviceScanner(this))
{
    connect(m_deviceScanner, &CastDeviceScanner::deviceDidComeOnline, this, &MYRPlayerCasting::deviceDidComeOnline);
    connect(m_deviceScanner, &CastDeviceScanner::deviceDidGoOffline, this, &MYRPlayerCasting::deviceDidGoOffline);
    followAreaSize();
    m_deviceScanner->startScan();
}

MYRPlayerCasting::~MYRPlayerCasting()
{
    m_startTimerCall.cancel();
    m_connectTimeLimitCall.cancel();
}

void MYRPlayerCasting::alert(const QString &message)
{
    if (castingHooks().displayAlert)
        castingHooks().displayAlert(message, QString::fromLatin1(kAlertTitle));
}

void MYRPlayerCasting::report(const QString &event, bool secondScreen)
{
    if (castingHooks().logAnalyticsEvent)
        castingHooks().logAnalyticsEvent(event, secondScreen);
}

// --- Discovery ---

void MYRPlayerCasting::setAreaShown(bool shown)
{
    QWidget *area = m_controls->chromecastAreaView();
    area->setFixedWidth(shown ? kAreaWidth : 0);
    area->setVisible(shown);
}

void MYRPlayerCasting::applyAreaState()
{
    followAreaSize();
    setAreaShown(!m_deviceScanner->devices().empty());
}

void MYRPlayerCasting::followAreaSize()
{
    // The area is laid out when the bar is first shown, which may be long
    // after casting began (a device rejoined before any playback was shown).
    m_controls->chromecastAreaView()->installEventFilter(this);
}

bool MYRPlayerCasting::eventFilter(QObject *watched, QEvent *event)
{
    // The casting background lies over the whole area, whenever it is sized.
    QWidget *area = m_controls->chromecastAreaView();
    if (event->type() == QEvent::Resize && watched == area)
        m_controls->chromecastBackgroundImageView()->setGeometry(area->rect());
    return QObject::eventFilter(watched, event);
}

void MYRPlayerCasting::deviceDidComeOnline(const CastDevice &device)
{
    setAreaShown(true);
    const QString lastDeviceId = orvio::UserDefaults::standard().stringValue(QString::fromLatin1(kLastDeviceIdKey));
    // A device cast to before is rejoined when it comes back (unless we are
    // already busy with a device).
    if (!lastDeviceId.isEmpty() && lastDeviceId == device.deviceID && m_currentChromecastDevice.isNull()) {
        m_isReconnecting = true;
        chromecastConnectToDevice(device);
    }
}

void MYRPlayerCasting::deviceDidGoOffline(const CastDevice &device)
{
    // The area stays while another device is there to choose.
    if (m_deviceScanner->devices().empty())
        setAreaShown(false);
    // Only the device in use ends the casting; the stored id stays, so the
    // device is rejoined when it comes back.
    if (!m_currentChromecastDevice.isNull() && device.deviceID == m_currentChromecastDevice.deviceID)
        endChromecastAndDeleteCurrentDeviceId(false);
}

// --- Choosing a device ---

void MYRPlayerCasting::chromecastTapped()
{
    m_controls->startControlsTimer();
    const auto &devices = m_deviceScanner->devices();
    if (devices.empty()) {
        alert(QStringLiteral("No Chromecast devices detected, please try again."));
        return;
    }
    QStringList titles;
    m_sheetDeviceIds.clear();
    for (const CastDevice &device : devices) {
        if (device.deviceID == m_currentChromecastDevice.deviceID)
            continue;
        m_sheetDeviceIds << device.deviceID;
        titles << device.friendlyName;
    }
    if (m_actionSheet)
        m_actionSheet->close();
    m_actionSheet = new MYRCastDeviceSheet(QStringLiteral("Select a device"), QStringLiteral("Cancel"), titles,
                                           isCasting() ? QStringLiteral("Disconnect") : QString(),
                                           m_controls->view());
    connect(m_actionSheet, &MYRCastDeviceSheet::clicked, this, &MYRPlayerCasting::actionSheetClickedButtonAtIndex);
    QWidget *area = m_controls->chromecastAreaView();
    if (QLayout *row = area->parentWidget()->layout())
        row->activate(); // the area's place, also before the bar was first shown
    const QRect anchor(area->mapTo(m_controls->view(), QPoint(0, 0)), area->size());
    m_actionSheet->showFrom(anchor);
}

void MYRPlayerCasting::actionSheetClickedButtonAtIndex(int index)
{
    m_controls->startControlsTimer();
    const int destructiveIndex = m_actionSheet ? m_actionSheet->destructiveButtonIndex() : -1;
    m_actionSheet = nullptr;
    if (index <= 0)
        return;
    if (isCasting() && index == destructiveIndex) {
        // Back to the local player, where the receiver was, as it was.
        int state = -1;
        double position = -1;
        if (m_mediaControlChannel) {
            m_mediaControlChannel->requestStatus();
            if (m_mediaControlChannel->mediaStatus())
                state = m_mediaControlChannel->mediaStatus()->playerState;
            position = m_mediaControlChannel->approximateStreamPosition();
        }
        if (position >= 0)
            player()->setCurrentPlaybackTime(position);
        endChromecast();
        if (state != CastMediaStatus::Paused) {
            player()->play();
            m_controls->showPlayState();
            m_controls->startTimer();
        }
        return;
    }
    if (index == destructiveIndex)
        return; // casting ended while the sheet was up
    if (isCasting()) {
        // A switch of device keeps the place and the play state: ending this
        // session shows the paused local player, but the title goes on on the
        // next device from where and as it went on this one.
        const bool playing = m_controls->actionTag() != MYRPlayerControlsViewController::kPausedTag;
        const double position = m_mediaControlChannel ? m_mediaControlChannel->approximateStreamPosition() : -1;
        if (position >= 0)
            player()->setCurrentPlaybackTime(position);
        endChromecast();
        m_autoplayOnNextDevice = playing;
    }
    // The button stands for the device it names, which may have gone meanwhile.
    const QString deviceId = m_sheetDeviceIds.value(index - 1);
    const CastDevice device = deviceId.isEmpty() ? CastDevice() : m_deviceScanner->deviceWithId(deviceId);
    if (device.isNull()) {
        alert(QStringLiteral("Device no longer reachable. Please try again."));
        return;
    }
    chromecastConnectToDevice(device);
}

// --- Connecting ---

void MYRPlayerCasting::chromecastConnectToDevice(const CastDevice &device)
{
    if (m_deviceManager) {
        // One connection at a time: a new choice replaces one still connecting.
        m_deviceManager->disconnect(this);
        m_deviceManager->disconnectFromDevice();
        m_deviceManager->deleteLater();
    }
    m_currentChromecastDevice = device;
    m_startChromecastVideoAtTime = -1;
    m_deviceManager = new CastDeviceManager(device, orvio::Bundle::infoValue(QStringLiteral("CFBundleIdentifier")),
                                            this);
    connect(m_deviceManager, &CastDeviceManager::didConnect, this, &MYRPlayerCasting::didConnect);
    connect(m_deviceManager, &CastDeviceManager::didConnectToCastApplication, this,
            &MYRPlayerCasting::didConnectToCastApplication);
    connect(m_deviceManager, &CastDeviceManager::didFailToConnect, this, &MYRPlayerCasting::didFailToConnect);
    connect(m_deviceManager, &CastDeviceManager::didDisconnect, this, [this](const CastError &) { endChromecast(); });
    connect(m_deviceManager, &CastDeviceManager::didFailToConnectToApplication, this,
            &MYRPlayerCasting::didFailToConnectToApplication);
    connect(m_deviceManager, &CastDeviceManager::didDisconnectFromApplication, this,
            [this](const CastError &) { endChromecastAndDeleteCurrentDeviceId(false); });
    connect(m_deviceManager, &CastDeviceManager::didReceiveApplicationStatusText, this,
            [](const QString &text) { qInfo().noquote() << text; });
    m_controls->chromecastButton()->hide();
    m_controls->chromecastActivityIndicatorView()->show();
    // A device that takes the connection and never answers (no TLS, no
    // launch) must not leave the viewer waiting with no button.
    m_connectTimeLimitCall.cancel();
    m_connectTimeLimitCall = orvio::MainQueue::after(connectTimeLimit(), [this] { connectTimeLimitReached(); });
    m_deviceManager->connectToDevice();
}

void MYRPlayerCasting::connectTimeLimitReached()
{
    if (!m_deviceManager)
        return;
    const CastError error{CastError::Timeout, QStringLiteral("The device did not answer in time.")};
    if (!m_deviceManager->isConnected())
        didFailToConnect(error);
    else
        didFailToConnectToApplication(error);
}

void MYRPlayerCasting::didConnect()
{
    const QString app = QString::fromLatin1(kApplicationId);
    if (m_isReconnecting)
        m_deviceManager->joinApplication(
            app, orvio::UserDefaults::standard().stringValue(QString::fromLatin1(kLastSessionIdKey)));
    else
        m_deviceManager->launchApplication(app);
}

void MYRPlayerCasting::didConnectToCastApplication(const QString &sessionId)
{
    const bool rejoined = m_isReconnecting;
    report(QStringLiteral("SwitchScreen"), true);
    m_lastPlayerState = -1;
    m_controls->chromecastButton()->setChecked(true);
    m_controls->chromecastButton()->show();
    m_controls->chromecastActivityIndicatorView()->hide();
    // The background covers the area as it is now (it had no width when the
    // bars were laid out), and follows it when it is laid out again.
    QWidget *background = m_controls->chromecastBackgroundImageView();
    background->setGeometry(m_controls->chromecastAreaView()->rect());
    background->lower();
    background->show();
    m_controls->slider()->show();
    m_isReconnecting = false;
    player()->pause();
    player()->setCasting(true); // the receiver plays it: no busy state of the local player shows
    m_chromecastSessionId = sessionId;

    auto *channel = new CastMediaChannel(m_deviceManager);
    m_mediaControlChannel = channel;
    connect(channel, &CastMediaChannel::didFailToLoad, this, &MYRPlayerCasting::didFailToLoad);
    // While connected, the channel that reports is the one the controls use.
    for (auto signal : {&CastMediaChannel::didUpdateStatus, &CastMediaChannel::didUpdateMetadata}) {
        connect(channel, signal, this, [this, channel] { didUpdateStatus(channel); });
    }
    connect(channel, &CastMediaChannel::didCompleteLoad, this, [this, channel](qint64) {
        if (m_deviceManager && m_deviceManager->isConnected())
            m_mediaControlChannel = channel;
    });
    m_deviceManager->addChannel(channel);
    const int statusRequestId = channel->requestStatus();
    m_rejoinAskedForMedia = false;
    if (rejoined && statusRequestId != 0) {
        // The receiver may be playing this title already: its answer tells
        // where, and the media goes out then (the connection's time limit
        // runs on until it does).
        m_rejoinStatusRequestId = statusRequestId;
        connect(channel, &CastMediaChannel::didReceiveStatusReply, this, [this](int requestId) {
            if (m_rejoinStatusRequestId != 0 && requestId == m_rejoinStatusRequestId)
                didReceiveRejoinStatus();
        });
    } else {
        sendToChromecast();
    }

    auto &defaults = orvio::UserDefaults::standard();
    defaults.setValue(QString::fromLatin1(kLastSessionIdKey), sessionId);
    defaults.setValue(QString::fromLatin1(kLastDeviceIdKey), m_currentChromecastDevice.deviceID);
    defaults.synchronize();
}

// --- The media ---

CastMediaInformation MYRPlayerCasting::mediaInformation(const std::shared_ptr<MYRNode> &title, const QUrl &contentURL,
                                                        double duration)
{
    CastMediaInformation media;
    CastMediaMetadata &metadata = media.metadata;
    const auto fields = title ? title->fields() : nullptr;
    metadata.metadataType = title && title->typeString() == QLatin1String("EPISODE") ? CastMediaMetadata::TVShow
                                                                                     : CastMediaMetadata::Movie;
    metadata.title = title ? title->title() : QString();
    if (fields) {
        metadata.artist = !fields->castValue().isNull() ? fields->castValue() : fields->instructorValue();
        if (!fields->seasonValue().isNull())
            metadata.seasonNumber = integerValue(fields->seasonValue());
        if (!fields->episodeValue().isNull())
            metadata.episodeNumber = integerValue(fields->episodeValue());
    }
    const QString studio = fields ? fields->studio() : QString();
    metadata.studio = studio.isEmpty() ? QString::fromLatin1(kDefaultStudio) : studio;
    if (title && !title->largeImageURL().isEmpty()) {
        metadata.imageURL = QUrl(title->largeImageURL());
        metadata.imageWidth = kImageWidth;
        metadata.imageHeight = kImageHeight;
    }
    media.contentID = contentURL.toString(QUrl::FullyEncoded);
    media.streamType = CastMediaInformation::Buffered;
    media.contentType = QString::fromLatin1(kContentType);
    media.streamDuration = duration;
    return media;
}

double MYRPlayerCasting::mediaDuration() const
{
    if (player()->duration() > 0)
        return player()->duration();
    // The player has not opened its media yet (a playback starting, a title
    // picked in the strip): the receiver's length of the same media, else the title's.
    if (m_mediaControlChannel && m_mediaControlChannel->mediaStatus()) {
        const CastMediaStatus &status = *m_mediaControlChannel->mediaStatus();
        if (status.streamDuration > 0 && status.contentID == player()->contentURL().toString(QUrl::FullyEncoded))
            return status.streamDuration;
    }
    const std::shared_ptr<MYRNode> title = m_controls->node();
    QString text;
    if (title && m_controls->isPreview() && title->preview())
        text = title->preview()->duration();
    else if (title && !m_controls->isPreview() && title->feature())
        text = title->feature()->duration();
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void MYRPlayerCasting::didReceiveRejoinStatus()
{
    m_rejoinStatusRequestId = 0;
    const auto &status = m_mediaControlChannel ? m_mediaControlChannel->mediaStatus() : std::nullopt;
    const bool inPlay = status
                        && (status->playerState == CastMediaStatus::Playing
                            || status->playerState == CastMediaStatus::Paused
                            || status->playerState == CastMediaStatus::Buffering);
    if (inPlay && status->contentID.isEmpty() && !m_rejoinAskedForMedia) {
        // The receiver holds a media session but did not say which media (a
        // status may leave its media out): ask once more, naming that
        // session, before the position is chosen.
        m_rejoinAskedForMedia = true;
        const int requestId = m_mediaControlChannel->requestStatus();
        if (requestId != 0) {
            m_rejoinStatusRequestId = requestId;
            return;
        }
    }
    // Rejoined while the receiver plays this title: it goes on from where
    // the receiver is, not from where the local player was.
    const bool sameTitle = inPlay && !status->contentID.isEmpty()
                           && status->contentID == player()->contentURL().toString(QUrl::FullyEncoded);
    if (sameTitle && m_startChromecastVideoAtTime == -1) {
        const double position = m_mediaControlChannel->approximateStreamPosition();
        if (position >= 0)
            m_startChromecastVideoAtTime = position;
    }
    sendToChromecast();
}

void MYRPlayerCasting::sendToChromecast()
{
    m_connectTimeLimitCall.cancel();
    m_rejoinStatusRequestId = 0;
    m_controls->loadingView()->hide();
    const CastMediaInformation media = mediaInformation(m_controls->node(), player()->contentURL(), mediaDuration());
    double position = m_startChromecastVideoAtTime != -1 ? m_startChromecastVideoAtTime : player()->currentPlaybackTime();
    if (!(position >= 0))
        position = 0;
    const bool autoplay =
        m_autoplayOnNextDevice.value_or(m_controls->actionTag() != MYRPlayerControlsViewController::kPausedTag);
    if (m_autoplayOnNextDevice) {
        // The play/pause button shows the receiver's state again.
        if (autoplay)
            m_controls->showPlayState();
        else
            m_controls->showPauseState();
        m_autoplayOnNextDevice.reset();
    }
    if (m_mediaControlChannel)
        m_mediaControlChannel->loadMedia(media, autoplay, position);
    m_startTimerCall.cancel();
    m_startTimerCall = orvio::MainQueue::after(kStartTimerDelaySeconds, [this] { m_controls->startTimer(); });
    for (const char *event : {"Opening", "Buffering"})
        report(QString::fromLatin1(event), true);
}

void MYRPlayerCasting::playANewVideo()
{
    if (!isCasting())
        return;
    m_controls->stopTimer();
    sendToChromecast();
    m_controls->enableButtons();
    m_controls->setAllowScrubberJump(true);
    m_isReconnecting = false;
}

// --- While casting ---

void MYRPlayerCasting::progress(double *position, double *duration)
{
    *position = 0;
    *duration = 0;
    if (!m_mediaControlChannel)
        return;
    m_mediaControlChannel->requestStatus();
    const double t = m_mediaControlChannel->approximateStreamPosition();
    const auto &status = m_mediaControlChannel->mediaStatus();
    const double d = status ? status->streamDuration : 0;
    // The paused local player only holds the position (no decoding ten times
    // a second); it goes there when it is shown again.
    if (t >= 0 && t != player()->currentPlaybackTime())
        player()->holdPlaybackTime(t);
    m_controls->setAllowScrubberJump(true);
    *position = std::max(0.0, t);
    *duration = d;
    if (t + 1 > d && d > 0) {
        // The title reached its end on the receiver.
        endChromecast();
        m_controls->setUserClosed(true);
        player()->stop();
    }
}

void MYRPlayerCasting::play()
{
    if (m_mediaControlChannel)
        m_mediaControlChannel->play();
    report(QStringLiteral("Playing"), true);
}

void MYRPlayerCasting::pause()
{
    if (m_mediaControlChannel)
        m_mediaControlChannel->pause();
    report(QStringLiteral("Paused"), true);
}

void MYRPlayerCasting::seekToFraction(double fraction)
{
    if (!m_mediaControlChannel || !m_mediaControlChannel->mediaStatus())
        return;
    m_mediaControlChannel->seekToTimeInterval(m_mediaControlChannel->mediaStatus()->streamDuration * fraction);
}

void MYRPlayerCasting::closeTapped()
{
    if (isCasting() && m_mediaControlChannel) {
        const double position = m_mediaControlChannel->approximateStreamPosition();
        if (position >= 0)
            player()->setCurrentPlaybackTime(position);
    }
    endChromecast();
}

void MYRPlayerCasting::didUpdateStatus(CastMediaChannel *channel)
{
    if (!m_deviceManager || !m_deviceManager->isConnected())
        return;
    m_mediaControlChannel = channel;
    const auto &status = channel->mediaStatus();
    if (!status)
        return;
    if (status->playerState != m_lastPlayerState && status->playerState == CastMediaStatus::Playing) {
        m_lastPlayerState = CastMediaStatus::Playing;
        report(QStringLiteral("Playing"), true);
    }
}

// --- Errors ---

void MYRPlayerCasting::didFailToConnect(const CastError &error)
{
    alert(QStringLiteral("It was not possible to connect to the device. %1").arg(error.localizedDescription()));
    endChromecast();
}

void MYRPlayerCasting::didFailToConnectToApplication(const CastError &error)
{
    qWarning().noquote() << "Chromecast: the receiver application failed:" << error.code << error.message;
    if (m_isReconnecting && error.code == CastError::ApplicationNotRunning) {
        // The stored session is over: nothing to rejoin, nothing to tell. The
        // connection goes too, so the device is offered again in the sheet
        // and the button comes back (casting never started: nothing to report).
        resetConnection();
        return;
    }
    alert(QStringLiteral("The Chromecast device got disconnected"));
    endChromecast();
}

void MYRPlayerCasting::didFailToLoad(const CastError &)
{
    alert(orvio::localizedString(QStringLiteral("VIDEO_ERROR")));
    endChromecast();
}

// --- The end ---

void MYRPlayerCasting::resetConnection()
{
    m_controls->chromecastButton()->setChecked(false);
    m_controls->chromecastBackgroundImageView()->hide();

    if (m_mediaControlChannel) {
        m_mediaControlChannel->disconnect(this);
        m_mediaControlChannel->stop();
    }
    if (m_deviceManager) {
        CastDeviceManager *manager = m_deviceManager;
        manager->disconnect(this);
        manager->leaveApplication();
        manager->stopApplication();
        manager->disconnectFromDevice();
        manager->deleteLater();
    }
    m_startTimerCall.cancel();
    m_connectTimeLimitCall.cancel();
    m_rejoinStatusRequestId = 0;
    m_rejoinAskedForMedia = false;
    m_autoplayOnNextDevice.reset();
    m_mediaControlChannel = nullptr;
    m_deviceManager = nullptr;
    m_chromecastSessionId.clear();
    m_currentChromecastDevice = CastDevice();

    m_controls->loadingView()->hide();
    m_controls->slider()->show();
    m_controls->chromecastButton()->show();
    m_controls->chromecastActivityIndicatorView()->hide();

    m_lastPlayerState = -1;
    m_startChromecastVideoAtTime = -1;
    m_isReconnecting = false;
}

void MYRPlayerCasting::showLocalPlayerState()
{
    // The local picture is wanted again: the player goes where the receiver was.
    player()->setCasting(false);
    player()->commitHeldPlaybackTime();
    if (player()->playbackState() == MYRMoviePlayer::PlaybackStatePlaying) {
        m_controls->showPlayState();
    } else {
        m_controls->showPauseState();
        m_controls->stopTimer();
    }
}

void MYRPlayerCasting::endChromecastAndDeleteCurrentDeviceId(bool deleteDeviceId)
{
    const bool wasCasting = isCasting();
    resetConnection();
    // Casting paused the local player (and it stays paused): the button says so.
    if (wasCasting)
        showLocalPlayerState();
    if (deleteDeviceId) {
        auto &defaults = orvio::UserDefaults::standard();
        defaults.remove(QString::fromLatin1(kLastDeviceIdKey));
        defaults.synchronize();
    }
    report(QStringLiteral("SwitchScreen"), false);
}
