#pragma once

#include "platform/Reachability.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRLoadingViewController.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRPlaceholderViewController.h"
#include "shell/MYRWindow.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MYRGuide;
class MYRNode;

// The process-wide navigator (sharedInstance()). There is no navigation
// stack: the controller owns the screens, puts the loading screen, the
// account screens or the main frame at the root of the window, and shows the
// one message popup and the notification prompt. Start-up (start()) loads
// the endpoint list, follows reachability, reads the facet list, signs the
// viewer in from the stored token and chooses the first screen.
//
// The class operations (showError, displayAlertWithMessage...) work on the
// shared instance and may be called from anywhere on the main thread.
//
// Split by subject: MYRAppController.cpp (instance, start-up, screens),
// _Alerts.cpp (popups, errors, screen tracking), _Reachability.cpp,
// _ServerTime.cpp, _DeepLinks.cpp, _Hooks.cpp.
class MYRAppController : public QObject
{
    Q_OBJECT

public:
    // Values of isConnected().
    static constexpr int kConnectionUnknown = 0;
    static constexpr int kConnectionReachable = 1;
    static constexpr int kConnectionNotReachable = 2;

    // Names and keys the controller posts, observes or stores.
    static constexpr const char *kCategoryLoadedNotification = "CategoryLoadedNotification";
    static constexpr const char *kFacetsLoadedNotification = "FacetsLoadedNotification";
    static constexpr const char *kNetworkStatusChangedNotification = "NOTIFICATION_NETWORK_STATUS_CHANGED";
    static constexpr const char *kHasShownNotificationAlertBeforeKey = "HAS_SHOWN_NOTIFICATION_ALERT_BEFORE";

    // The one controller of the process, made on first use (main thread).
    static MYRAppController *sharedInstance();
    // Destroys the shared controller with its screens; the next
    // sharedInstance() makes a new one (tests: a relaunch of the app).
    static void resetSharedInstance();

    ~MYRAppController() override;

    // --- Start-up and root screens (MYRAppController.cpp) ---
    void start();
    // A new loading screen becomes the window's root; the window shows.
    void displayLoading();
    // The account screens become the window's root (made once).
    void displaySplash();
    void displayLogin() { displaySplash(); }
    // The main frame becomes the window's root (made once).
    void displayMain();
    // The home screen in the main frame; then pending link parameters are
    // routed and, for a viewer who has joined a guide, the notification prompt shows.
    void displayHome();
    void displayMainHome();
    void displayMainHomeRefresh();
    // Reloads the side menu's header and the home screen.
    void refreshHome();
    // Reads the facet list from the bundle (nothing when it is missing).
    void readFacets();
    // The session has been cleared: back to the home screen.
    void logout();
    void setCategoryLoaded() { m_categoriesLoaded = true; }
    void setFacetsLoaded() { m_facetsLoaded = true; }

    // --- Deep links (MYRAppController_DeepLinks.cpp) ---
    void readDeepLinkParamsAndShowHomeIfNeeded();
    void readDeepLinkParamsAndShowIfNeeded();

    // --- Alerts, errors, tracking (MYRAppController_Alerts.cpp) ---
    // The one message popup with `title` and `message`, over whatever the
    // window shows (over a full-screen player when one is registered).
    static void displayAlertWithMessage(const QString &message, const QString &title);
    // The popup with the localized text of `key` under the localized "ERROR_TITLE".
    static void showError(const QString &key);
    static void showUnexpectedError();
    // The notification prompt, at most once per installation.
    static void displayNotificationAlert();
    static void requestNotificationPermission();
    // One screen view through the web-analytics tracker.
    static void trackAnalytics(const QString &screenName);
    // Where the message popup goes while a player is full screen: the hook
    // answers the player's controls view, or nullptr when no player is full
    // screen. An empty hook: always the window.
    static void setFullScreenPlayerHost(std::function<QWidget *()> host);

    // --- Reachability (MYRAppController_Reachability.cpp) ---
    void configureReachability();
    // `sender` is the posting monitor, or anything else (then the controller's own monitor is read).
    void reachabilityChanged(const void *sender);

    // --- Server clock (MYRAppController_ServerTime.cpp) ---
    // Asks the service for its time and sets serverTimeDelta (0 on failure);
    // `completion` (may be empty) gets whether that worked.
    void getServerTime(std::function<void(bool success)> completion);

    // --- Hooks of the lower layers (MYRAppController_Hooks.cpp) ---
    // The HTTP loader's connection popup and the session's alert, server
    // clock and return to home lead here from now on.
    static void installHooks();

    // --- State ---
    MYRWindow *window() const { return m_window; }
    void setWindow(MYRWindow *window) { m_window = window; }
    MYRLoadingViewController *loadingViewController() const { return m_loadingViewController.get(); }
    // SLOTS for the screens to come: placeholders until they are built.
    MYRPlaceholderViewController *splashViewController() const { return m_splashViewController.get(); }
    MYRPlaceholderViewController *mainViewController() const { return m_mainViewController.get(); }
    QWidget *homeView() const { return m_homeView; }
    MYRErrorView *errorView() const { return m_errorView; }
    MYRNotificationView *notificationView() const { return m_notificationView; }

    bool is4InchesScreen() const { return m_is4InchesScreen; }
    bool isWiFi() const { return m_isWiFi; }
    void setIsWiFi(bool isWiFi) { m_isWiFi = isWiFi; }
    bool categoriesLoaded() const { return m_categoriesLoaded; }
    bool facetsLoaded() const { return m_facetsLoaded; }
    int isConnected() const { return m_isConnected; }
    orvio::Reachability *reachability() const { return m_reachability.get(); }
    // Category nid → its facet definitions; nothing when the resource is missing.
    std::optional<QVariantMap> facets() const { return m_facets; }
    std::shared_ptr<MYRNode> nodeToDisplayAfterLogin() const { return m_nodeToDisplayAfterLogin; }
    void setNodeToDisplayAfterLogin(std::shared_ptr<MYRNode> node)
    {
        m_nodeToDisplayAfterLogin = std::move(node);
    }
    std::shared_ptr<MYRNode> episodeToDisplayAfterLogin() const { return m_episodeToDisplayAfterLogin; }
    void setEpisodeToDisplayAfterLogin(std::shared_ptr<MYRNode> node)
    {
        m_episodeToDisplayAfterLogin = std::move(node);
    }
    std::shared_ptr<MYRGuide> guideToDisplayAfterLogin() const { return m_guideToDisplayAfterLogin; }
    void setGuideToDisplayAfterLogin(std::shared_ptr<MYRGuide> guide)
    {
        m_guideToDisplayAfterLogin = std::move(guide);
    }
    // Server clock minus device clock, in seconds.
    double serverTimeDelta() const { return m_serverTimeDelta; }
    void setServerTimeDelta(double delta) { m_serverTimeDelta = delta; }
    // The link parameters last delivered by the deep-link client; nothing when none.
    std::optional<QVariantMap> deepLinkParams() const { return m_deepLinkParams; }
    void setDeepLinkParams(std::optional<QVariantMap> params) { m_deepLinkParams = std::move(params); }

private:
    MYRAppController();
    // The first screen after the automatic sign-in (start()).
    void displayFirstScreen();
    // Where the message popup shows now.
    QWidget *popupHost() const;

    QPointer<MYRWindow> m_window;
    std::unique_ptr<MYRLoadingViewController> m_loadingViewController;
    std::unique_ptr<MYRPlaceholderViewController> m_splashViewController;
    std::unique_ptr<MYRPlaceholderViewController> m_mainViewController;
    QPointer<QWidget> m_homeView;
    QPointer<MYRErrorView> m_errorView;
    QPointer<MYRNotificationView> m_notificationView;

    bool m_is4InchesScreen = false;
    bool m_isWiFi = false;
    bool m_categoriesLoaded = false;
    bool m_facetsLoaded = false;
    int m_isConnected = kConnectionUnknown;
    std::unique_ptr<orvio::Reachability> m_reachability;
    std::optional<QVariantMap> m_facets;
    std::shared_ptr<MYRNode> m_nodeToDisplayAfterLogin;
    std::shared_ptr<MYRNode> m_episodeToDisplayAfterLogin;
    std::shared_ptr<MYRGuide> m_guideToDisplayAfterLogin;
    double m_serverTimeDelta = 0.0;
    std::optional<QVariantMap> m_deepLinkParams;
};
