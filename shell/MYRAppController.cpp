/*
 * Builds the process-wide controller and puts the root screens in its window. start() loads the
 * endpoint list, then sets up reachability, reads the bundled facet list and signs in from the
 * stored token; displayFirstScreen then picks home or the account screens. The main frame and home
 * view are made once and reused, while the splash storyboard is made anew each time and the
 * loading screen is replaced. Notification observers and asynchronous callbacks both reach the
 * controller, so the destructor unregisters it and the callbacks check a guarded pointer.
 */
#include "shell/MYRAppController.h"

#include "platform/Bundle.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/services/DeepLinkClient.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRNode.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Returns a reference so that sharedInstance and resetSharedInstance read and clear the same slot;
// it starts null.
MYRAppController *&sharedController()
{
    static MYRAppController *controller = nullptr;
    return controller;
}

// Phone screens 1136 pixels high are the 4-inch ones; 960 the 3.5-inch ones.
constexpr double kFourInchPixelHeight = 1136.0;

} // namespace

MYRAppController *MYRAppController::sharedInstance()
{
    MYRAppController *&controller = sharedController();
    if (!controller) {
        controller = new MYRAppController;
        // The screens are widgets: they must go before the application object does.
        static bool cleanupAdded = false;
        // The flag keeps a reset followed by a new instance from registering the routine a second
        // time.
        if (!cleanupAdded) {
            cleanupAdded = true;
            qAddPostRoutine([] { resetSharedInstance(); });
        }
    }
    return controller;
}

void MYRAppController::resetSharedInstance()
{
    // The slot is cleared before the delete runs; a reset with no controller deletes nullptr,
    // which does nothing.
    delete std::exchange(sharedController(), nullptr);
}

MYRAppController::MYRAppController()
{
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    // Only phones with a positive scale are measured: a height of 568 points at scale 2 is 1136
    // pixels, so true; 480 at scale 2 is 960, so false.
    if (device.idiom() == orvio::DeviceProfile::Idiom::Phone && device.screenScale() > 0.0)
        m_is4InchesScreen =
            qFuzzyCompare(device.portraitScreenSize().height() * device.screenScale(), kFourInchPixelHeight);
}

MYRAppController::~MYRAppController()
{
    // Observers are removed first, so no lambda that captured this runs while the controller is
    // being destroyed.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    // data() is null for a widget already deleted elsewhere, and deleting null does nothing.
    delete m_errorView.data();
    delete m_notificationView.data();
    delete m_homeView.data();
}

void MYRAppController::start()
{
    // The guarded pointer becomes null if a reset deletes the controller before the callbacks
    // arrive.
    QPointer<MYRAppController> self(this);
    MYRAPIAccessor::initializeURLSWithCompletion([self](bool loaded) {
        // Without the endpoint list the loading screen stays: no message, no retry.
        if (!self || !loaded)
            return;
        self->configureReachability();
        self->readFacets();
        // The first screen waits for the sign-in reply whatever its outcome; the success flag is
        // ignored.
        MYRUserAccessor::sharedInstance()->autoLoginWithSuccess(
            [self](bool, const std::optional<QStringList> &) {
                if (self)
                    self->displayFirstScreen();
            });
    });

    auto &center = orvio::NotificationCenter::defaultCenter();
    // These lambdas capture a raw this; the destructor's removeObserver keeps them from outliving
    // it.
    center.addObserver(this, QString::fromLatin1(kCategoryLoadedNotification), nullptr,
                       [this](const orvio::Notification &) { setCategoryLoaded(); });
    center.addObserver(this, QString::fromLatin1(kFacetsLoadedNotification), nullptr,
                       [this](const orvio::Notification &) { setFacetsLoaded(); });
}

void MYRAppController::displayFirstScreen()
{
    const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
    const std::shared_ptr<MYRUser> user = session->user();
    // A signed-in viewer with an empty or missing subscription list counts as unsubscribed.
    const bool subscribed = user && user->subscriptions() && !user->subscriptions()->isEmpty();
    if (session->loggedIn() && subscribed) {
        displayMainHome();
    } else if (!m_deepLinkParams) {
        displaySplash();
    } else {
        // A missing key gives an invalid QVariant, whose toInt() is 0, so the splash shows.
        const QVariant clicked = m_deepLinkParams->value(QString::fromLatin1(orvio::kDeepLinkClickedLinkKey));
        if (clicked.toInt() != 0)
            displayMainHome();
        else
            displaySplash();
    }
}

void MYRAppController::displayLoading()
{
    // The old loading screen is destroyed only by the move below, after the window has switched
    // its root away from it.
    auto loading = std::make_unique<MYRLoadingViewController>();
    if (m_window) {
        m_window->setRootViewController(loading.get());
        m_window->makeKeyAndVisible();
    }
    m_loadingViewController = std::move(loading);
}

void MYRAppController::displaySplash()
{
    // The account screens are made anew each time they are asked for: a new
    // splash in front, for the session as it is now, and nothing left of
    // earlier visits (a log-in screen with the values typed then).
    std::unique_ptr<MYRIntroStoryboard> previous = std::exchange(m_splashViewController,
                                                                 std::make_unique<MYRIntroStoryboard>());
    // Without a window the new storyboard is still made and kept.
    if (m_window) {
        m_window->setRootViewController(m_splashViewController.get());
        m_window->makeKeyAndVisible();
    }
    // Later: this may run inside one of the old scenes' own calls.
    if (previous)
        previous.release()->deleteLater();
}

void MYRAppController::displayMain()
{
    if (!m_mainViewController) {
        m_mainViewController = std::make_unique<MYRMainViewController>();
        m_mainViewController->view(); // the frame and its menu are made now
    }
    // The root is only set when it differs, so repeated calls leave the window alone.
    if (m_window && m_window->rootViewController() != m_mainViewController.get())
        m_window->setRootViewController(m_mainViewController.get());
}

void MYRAppController::displayHome()
{
    // Without the main frame this does nothing, so displayMain must run first.
    if (!m_mainViewController)
        return;
    QWidget *contentView = m_mainViewController->contentView();
    // makeHomeView may return null, as with the base screens; then only the top bar and menu are
    // set.
    if (m_homeView) {
        browsingScreens().homeWillShow();
    } else {
        m_homeView = browsingScreens().makeHomeView();
        if (m_homeView)
            m_homeView->setGeometry(QRect(QPoint(0, 0), contentView->size()));
    }
    if (m_homeView) {
        if (m_homeView->parentWidget() == contentView)
            m_homeView->raise();
        else
            m_homeView->setParent(contentView); // the home screen starts building here
        m_homeView->show();
    }
    // These are the same values as MYRTerm::defaultCategoryColor, written out.
    m_mainViewController->setHeaderColor(QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f));
    m_mainViewController->setHearderTitle(QString::fromLatin1(MYRMainViewController::kHeaderLogo));
    m_mainViewController->hideNavigation();
    if (m_homeView)
        browsingScreens().scrollHomeViewToTop(m_homeView);

    // Links are routed only after home is in front; the prompt shows only to viewers with joined
    // guides.
    readDeepLinkParamsAndShowIfNeeded();
    if (!MYRUserAccessor::sharedInstance()->guides().isEmpty())
        displayNotificationAlert();
}

void MYRAppController::displayMainHome()
{
    displayMain();
    displayHome();
}

void MYRAppController::displayMainHomeRefresh()
{
    displayMain();
    displayHome();
    // The refresh comes after both displays, so the home view it reloads already exists.
    refreshHome();
}

void MYRAppController::refreshHome()
{
    if (m_mainViewController)
        m_mainViewController->refresh();
    if (m_homeView) {
        browsingScreens().refreshHomeView(m_homeView);
        browsingScreens().scrollHomeViewToTop(m_homeView);
    }
}

void MYRAppController::readFacets()
{
    // Clearing first means a missing or malformed resource leaves no facets from an earlier read.
    m_facets.reset();
    const std::optional<QByteArray> data =
        orvio::Bundle::dataForResource(QStringLiteral("facets"), QStringLiteral("json"));
    if (!data)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject()) {
        qWarning("MYRAppController: the facet list is not a JSON object; no facets");
        return;
    }
    // Each top-level key becomes a map entry whose value is its converted JSON content.
    m_facets = document.object().toVariantMap();
}

void MYRAppController::logout()
{
    if (m_mainViewController)
        m_mainViewController->refresh();
    if (m_homeView)
        browsingScreens().refreshHomeView(m_homeView);
    // displayHome does nothing without a main frame, so a logout before it exists only clears
    // nothing.
    displayHome();
}
