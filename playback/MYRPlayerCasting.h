#pragma once

#include "platform/DelayedCall.h"
#include "playback/MYRCastDeviceSheet.h"
#include "platform/cast/CastDevice.h"
#include "platform/cast/CastDeviceManager.h"
#include "platform/cast/CastError.h"
#include "platform/cast/CastMediaChannel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CastDeviceScanner;
class MYRNode;
class MYRPlayerControlsViewController;
class QUrl;

// What casting needs from the application. Empty hooks do nothing.
struct MYRCastingHooks
{
    // MYRAppController::displayAlertWithMessage (every casting alert is titled "Chromecast").
    std::function<void(const QString &message, const QString &title)> displayAlert;
    // One viewing event of the casting ("SwitchScreen", "Opening", "Buffering",
    // "Playing", "Paused") for the title details screens: the application
    // reports it to detailsView1, then to detailsView2, through their
    // logAnalyticsEvent(name, secondScreen).
    std::function<void(const QString &event, bool secondScreen)> logAnalyticsEvent;
};

// The casting half of the player's controls: discovery of receivers (started
// with the controls, never stopped), the device sheet, connecting, launching
// or rejoining the service's receiver application, sending the title the
// movie player holds, following the receiver's playback, and the end of
// casting for every reason. While casting, the local movie player stays
// paused and holds the stream's address, duration and position.
//
// The last device and receiver session are kept in the user defaults
// ("lastChromecastDeviceID", "lastChromecastSessionID") so a device that drops
// off the network and comes back is rejoined. Only devices that discovery
// reported are connected to, and nothing of the viewer's session goes to the
// receiver: the media item carries the stream's address and the title's texts.
class MYRPlayerCasting : public QObject
{
    Q_OBJECT
public:
    explicit MYRPlayerCasting(MYRPlayerControlsViewController *controls);
    ~MYRPlayerCasting() override;

    static void setHooks(MYRCastingHooks hooks);

    static constexpr const char *kApplicationId = "5A7D0C93";
    static constexpr const char *kLastDeviceIdKey = "lastChromecastDeviceID";
    static constexpr const char *kLastSessionIdKey = "lastChromecastSessionID";
    static constexpr double kStartTimerDelaySeconds = 2.0;
    // Time a connection may take from the device's choice to the media sent
    // (TCP, TLS, launching or rejoining the receiver application); past it
    // the attempt fails as a connection that could not be made.
    static constexpr double kDefaultConnectTimeLimitSeconds = 20.0;
    static void setConnectTimeLimit(double seconds);

    CastDeviceScanner *deviceScanner() const { return m_deviceScanner; }
    CastDeviceManager *deviceManager() const { return m_deviceManager; }
    CastMediaChannel *mediaControlChannel() const { return m_mediaControlChannel; }
    CastDevice currentChromecastDevice() const { return m_currentChromecastDevice; }
    QString chromecastSessionId() const { return m_chromecastSessionId; }
    bool isCasting() const { return !m_chromecastSessionId.isEmpty(); }
    bool isReconnecting() const { return m_isReconnecting; }
    double startChromecastVideoAtTime() const { return m_startChromecastVideoAtTime; }
    void setStartChromecastVideoAtTime(double seconds) { m_startChromecastVideoAtTime = seconds; }
    // The device sheet while it is shown.
    MYRCastDeviceSheet *actionSheet() const { return m_actionSheet; }

    // The Chromecast button, and the choice made in its sheet (0 = cancel).
    void chromecastTapped();
    void actionSheetClickedButtonAtIndex(int index);
    void chromecastConnectToDevice(const CastDevice &device);
    void endChromecast() { endChromecastAndDeleteCurrentDeviceId(true); }
    void endChromecastAndDeleteCurrentDeviceId(bool deleteDeviceId);
    void sendToChromecast();
    // Loads the media the movie player now holds on the receiver (a new title
    // chosen while casting).
    void playANewVideo();

    // The controls' casting paths.
    // The receiver's position and its media's duration for the progress tick;
    // ends casting at the end of the title.
    void progress(double *position, double *duration);
    void play();
    void pause();
    void seekToFraction(double fraction);
    // The close button: the receiver's position goes to the movie player, casting ends.
    void closeTapped();
    // The controls made a new view: show the area as the devices say.
    void applyAreaState();

    // The media item of `title` for the receiver: its stream and duration
    // come from the movie player.
    static CastMediaInformation mediaInformation(const std::shared_ptr<MYRNode> &title, const QUrl &contentURL,
                                                 double duration);
    // The length of the media the movie player holds: its own once it knows
    // it, else the receiver's for the same media, else the title's.
    double mediaDuration() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The casting background follows the size of the Chromecast area.
    void followAreaSize();
    void deviceDidComeOnline(const CastDevice &device);
    void deviceDidGoOffline(const CastDevice &device);
    void setAreaShown(bool shown);
    void didConnect();
    void didConnectToCastApplication(const QString &sessionId);
    void didFailToConnect(const CastError &error);
    void didFailToConnectToApplication(const CastError &error);
    void didFailToLoad(const CastError &error);
    void didUpdateStatus(CastMediaChannel *channel);
    // The first status of a rejoined session has come: the media goes out.
    void didReceiveRejoinStatus();
    void connectTimeLimitReached();
    // The play/pause button shows what the local player does now.
    void showLocalPlayerState();
    // The connection and the casting state dropped, the controls back to "not casting".
    void resetConnection();
    void alert(const QString &message);
    void report(const QString &event, bool secondScreen);

    MYRPlayerControlsViewController *m_controls;
    CastDeviceScanner *m_deviceScanner = nullptr;
    QPointer<CastDeviceManager> m_deviceManager;
    QPointer<CastMediaChannel> m_mediaControlChannel;
    QPointer<MYRCastDeviceSheet> m_actionSheet;
    CastDevice m_currentChromecastDevice;
    // The ids of the devices the sheet's buttons name, in order.
    QStringList m_sheetDeviceIds;
    QString m_chromecastSessionId;
    double m_startChromecastVideoAtTime = -1;
    int m_lastPlayerState = -1;
    bool m_isReconnecting = false;
    // The status request whose answer a rejoin waits for before it sends the media (0: none).
    int m_rejoinStatusRequestId = 0;
    // The rejoin asked again for the media of the receiver's session.
    bool m_rejoinAskedForMedia = false;
    // Set while switching devices: whether the title plays on the next one.
    std::optional<bool> m_autoplayOnNextDevice;
    orvio::DelayedCall m_startTimerCall;
    orvio::DelayedCall m_connectTimeLimitCall;
};
