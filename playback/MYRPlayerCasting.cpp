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
#include <QLayout>
#include <QPushButton>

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

MYRPlayerCasting::MYRPlayerCasting(MYRPlayerControlsViewController *controls)
    : QObject(controls), m_controls(controls), m_deviceScanner(new CastDeviceScanner(this))
{
    connect(m_deviceScanner, &CastDeviceScanner::deviceDidComeOnline, this, &MYRPlayerCasting::deviceDidComeOnline);
    connect(m_deviceScanner, &CastDeviceScanner::deviceDidGoOffline, this, &MYRPlayerCasting::deviceDidGoOffline);
    m_deviceScanner->startScan();
}

MYRPlayerCasting::~MYRPlayerCasting()
{
    m_startTimerCall.cancel();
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
    setAreaShown(!m_deviceScanner->devices().empty());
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
        if (state != CastMediaStatus::Paused)
            player()->play();
        return;
    }
    if (index == destructiveIndex)
        return; // casting ended while the sheet was up
    if (isCasting())
        endChromecast();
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
    m_deviceManager->connectToDevice();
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
    report(QStringLiteral("SwitchScreen"), true);
    m_lastPlayerState = -1;
    m_controls->chromecastButton()->setChecked(true);
    m_controls->chromecastButton()->show();
    m_controls->chromecastActivityIndicatorView()->hide();
    m_controls->chromecastBackgroundImageView()->show();
    m_controls->slider()->show();
    m_isReconnecting = false;
    player()->pause();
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
    channel->requestStatus();
    sendToChromecast();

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

void MYRPlayerCasting::sendToChromecast()
{
    m_controls->loadingView()->hide();
    const CastMediaInformation media =
        mediaInformation(m_controls->node(), player()->contentURL(), player()->duration());
    double position = m_startChromecastVideoAtTime != -1 ? m_startChromecastVideoAtTime : player()->currentPlaybackTime();
    if (!(position >= 0))
        position = 0;
    if (m_mediaControlChannel)
        m_mediaControlChannel->loadMedia(media, m_controls->actionTag() != MYRPlayerControlsViewController::kPausedTag,
                                         position);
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
    if (t >= 0 && t != player()->currentPlaybackTime())
        player()->setCurrentPlaybackTime(t);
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

void MYRPlayerCasting::endChromecastAndDeleteCurrentDeviceId(bool deleteDeviceId)
{
    resetConnection();
    if (deleteDeviceId) {
        auto &defaults = orvio::UserDefaults::standard();
        defaults.remove(QString::fromLatin1(kLastDeviceIdKey));
        defaults.synchronize();
    }
    report(QStringLiteral("SwitchScreen"), false);
}
