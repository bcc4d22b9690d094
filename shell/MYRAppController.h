#pragma once

#include "platform/DelayedCall.h"
#include "platform/Reachability.h"
#include "shell/MYRBrowsingScreens.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRLoadingViewController.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRWindow.h"
#include "shell/account/MYRIntroStoryboard.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MYRCategory;
class MYRGuide;
class MYRNode;
class MYRTerm;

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
// _Browsing.cpp (the browsing screens of the content view, the side menu),
// _Overlays.cpp (settings panel, title and guide details, log-in slot),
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
    // New account screens (the splash in front) become the window's root.
    void displaySplash();
    void displayLogin() { displaySplash(); }
    // The main frame becomes the window's root (made once).
    void displayMain();
    // The home screen in front of the main frame's content view (made once),
    // the logo in the top bar, the menu closed; then pending link parameters
    // are routed and, for a viewer who has joined a guide, the notification prompt shows.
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

    // --- Browsing screens and the side menu (MYRAppController_Browsing.cpp) ---
    // The screens of the content view that the shell does not build itself;
    // the "not built yet" base until the application installs its own.
    static MYRBrowsingScreens &browsingScreens();
    // Installs `screens` (nullptr: back to the base).
    static void setBrowsingScreens(std::shared_ptr<MYRBrowsingScreens> screens);
    // Pillar screen; the menu closes and the pillar is published to the system search.
    void displayCategory(const std::shared_ptr<MYRCategory> &category);
    // Sub-category screen ("Navigation.Section" event); the menu closes.
    void displaySubCategory(const std::shared_ptr<MYRTerm> &term);
    // Guides screen ("Navigation.Section" event); the menu closes.
    void displayGuides();
    // Search results; the menu stays as it is.
    void displaySearchResultsForTerm(const QString &term);
    // Playlist screen ("Navigation.Playlist" event, open); the menu closes.
    void displayPlaylist();
    // The main frame's menu; opening it over the playlist logs "Navigation.Playlist" (closed).
    void showNavigation();
    void hideNavigation();
    void hideNavigationButKeepGrayOut();

    // --- Overlays over the main frame (MYRAppController_Overlays.cpp) ---
    // Makes the view of an overlay from its class name ("MYRSettingsView",
    // "MYRDetailsView", "MYRGuideDetailsView"); nullptr when there is none.
    using OverlayFactory = std::function<QWidget *(const QString &className)>;
    // By default the form loader's view of that class, when the class is
    // registered and has a form; an empty factory returns to that.
    static void setOverlayFactory(OverlayFactory factory);
    static QWidget *makeOverlay(const QString &className);
    // A new settings panel slides up (the grey-out is left as it is).
    void displaySettings();
    // The panel slides down; then "NOTIFICATION_HIDE_GRAYOUT".
    void hideSettings();
    void displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, const QColor &categoryColor)
    {
        displayDetailsViewForTitle(title, categoryColor, false);
    }
    // A new title details screen in slot 1 slides up under an inactive
    // grey-out; with `autoPlay`, it plays once it is up when the viewer is
    // signed in, the feature is free or the title has a preview.
    void displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, const QColor &categoryColor,
                                    bool autoPlay);
    void displayDetailsViewForGuideWithId(const QString &nid) { displayDetailsViewForGuideWithId(nid, false); }
    // A new guide details screen slides up under an inactive grey-out.
    void displayDetailsViewForGuideWithId(const QString &nid, bool showCurrentGuideDay);
    void showCurrentGuideDay();
    void hideGuideDetailsView();
    void switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title)
    {
        switchToDetailsViewForTitle(title, false);
    }
    // Replaces the open title details with a new one for `title`; the two
    // slots alternate.
    void switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, bool loadAnalyticsAfterDisplay);
    // Both details slots slide down, then new details for `title`.
    void hideDetailsViewAndShowNode(const std::shared_ptr<MYRNode> &title, bool play);
    // Both details slots slide down and are cleared; the grey-out goes.
    void hideDetailsView();
    void hideDetailsViewAndShowLogin();
    void hideGuideDetailsViewAndShowLogin();
    // The log-in popup slot slides down; then "NOTIFICATION_HIDE_GRAYOUT".
    void hideLogin();
    // Home, then the account screens under the grey-out.
    void displayHomeAndLogin();

    // Lengths and the colour of details reopened by hideDetailsViewAndShowNode.
    static constexpr double kOverlaySlideSeconds = 0.5;
    static constexpr double kOverlayHideSeconds = 0.25;
    static constexpr double kDetailsSwitchSeconds = 0.35;
    static constexpr double kGrayoutAfterSlideSeconds = 1.0;
    static QColor reopenedDetailsColor();

    // --- Deep links (MYRAppController_DeepLinks.cpp) ---
    // Link parameters delivered after start-up: the main frame with the home
    // screen replaces the account screens (the home screen routes them), or
    // they are routed at once.
    void readDeepLinkParamsAndShowHomeIfNeeded();
    // Routes deepLinkParams: a title's details (playing it on request), a
    // guide's details, a sub-category, a pillar, or a sub-category with facet
    // filters once the menu and the facet values have loaded. Parameters that
    // arrive before the first screen stay until the main frame exists.
    void readDeepLinkParamsAndShowIfNeeded();
    // Applies the link's facet filters to the sub-category screen, then drops the link.
    void showDeepLinkCategoryWithFilter();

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
    // The account screens' storyboard, whose first scene is the splash
    // screen; a new one each time the account screens are shown.
    MYRIntroStoryboard *splashViewController() const { return m_splashViewController.get(); }
    MYRMainViewController *mainViewController() const { return m_mainViewController.get(); }
    QWidget *homeView() const { return m_homeView; }
    // The overlays now held (nullptr when none).
    QWidget *settingsView() const { return m_settingsView; }
    QWidget *detailsView1() const { return m_detailsView1; }
    QWidget *detailsView2() const { return m_detailsView2; }
    QWidget *guideDetailsView() const { return m_guideDetailsView; }
    QWidget *loginView() const { return m_loginView; }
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
    // Slides a new overlay up from below the main frame (step 2 onwards of
    // the title and guide details displays), then `afterSlide`.
    void slideUpOverlay(QWidget *overlay, std::function<void()> afterSlide);

    QPointer<MYRWindow> m_window;
    std::unique_ptr<MYRLoadingViewController> m_loadingViewController;
    std::unique_ptr<MYRIntroStoryboard> m_splashViewController;
    std::unique_ptr<MYRMainViewController> m_mainViewController;
    QPointer<QWidget> m_homeView;
    QPointer<QWidget> m_settingsView;
    QPointer<QWidget> m_detailsView1;
    QPointer<QWidget> m_detailsView2;
    QPointer<QWidget> m_guideDetailsView;
    QPointer<QWidget> m_loginView;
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
    // A facet-filter link waiting for the facet values (registration or delay).
    quint64 m_facetsLinkObserver = 0;
    orvio::DelayedCall m_facetsLinkCall;
};
