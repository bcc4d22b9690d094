/*
 * Sets up and clears the process-wide state the shell tests depend on, and runs sign-in operations
 * to completion. setUp() registers the shell views once per process, then sets up the base bed. It
 * zeroes animation durations, installs a fake reachability source, and replaces the system URL
 * opener and notification registrar with closures that record into the bed's public fields. It
 * finishes by making a fresh controller with its hooks installed. tearDown() uninstalls those
 * globals. signInAndQuit and signUpAndQuit differ only in the session call they pass to
 * signedInAndQuit, which waits for the completion and then drops the session in memory.
 */
#include "tests/shell/ShellTestBed.h"

#include "platform/Reachability.h"
#include "service/MYRAPIAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRRemoteNotifications.h"
#include "shell/MYRShellViews.h"
#include "shell/MYRSystemURLOpener.h"
#include "toolkit/WJURLLoader.h"
#include "toolkit/views/WJAnimationTiming.h"

ShellTestBed::ShellTestBed() : ClientTestBed(MainQueueTime::Virtual) {}

ShellTestBed::~ShellTestBed()
{
    tearDown();
}

void ShellTestBed::setUp()
{
    // A function-local static: init() calls setUp() before every test, but the views are
    // registered only on the first call in the process.
    static bool viewsRegistered = false;
    if (!viewsRegistered) {
        registerShellViews();
        viewsRegistered = true;
    }
    ClientTestBed::setUp();
    WJAnimationTiming::setDurationScale(0);
    network = std::make_shared<orvio::FakeReachabilitySource>();
    orvio::Reachability::setSharedSource(network);
    openedUrls.clear();
    notificationRegistrations = 0;
    // The closure captures this, so tearDown() must clear it before the bed goes away. It answers
    // true for every URL, so code under test sees each link as opened while nothing leaves the
    // test.
    MYRSystemURLOpener::setOpener([this](const QUrl &url) {
        openedUrls.append(url);
        return true;
    });
    MYRRemoteNotifications::setRegistrar([this] { ++notificationRegistrations; });
    MYRAppController::resetSharedInstance();
    MYRAppController::installHooks();
}

void ShellTestBed::tearDown()
{
    // Returns early when the base bed reports it is not set up. This lets the destructor call
    // tearDown() whether or not cleanup() already did.
    if (!isSetUp())
        return;
    MYRAppController::resetSharedInstance();
    MYRAppController::setFullScreenPlayerHost(nullptr);
    WJURLLoader::setErrorReporter(nullptr);
    orvio::Reachability::setSharedSource(nullptr);
    MYRSystemURLOpener::setOpener(nullptr);
    MYRRemoteNotifications::setRegistrar(nullptr);
    ClientTestBed::tearDown();
}

bool ShellTestBed::signInAndQuit(const QString &username, const QString &password)
{
    return signedInAndQuit([&](MYRUserAccessorSuccessCompletion done) {
        MYRUserAccessor::sharedInstance()->loginWithUsername(username, password, std::move(done));
    });
}

bool ShellTestBed::signUpAndQuit(const QString &username)
{
    return signedInAndQuit([&](MYRUserAccessorSuccessCompletion done) {
        MYRUserAccessor::sharedInstance()->signUpWithUsername(
            username, username + QStringLiteral("@example.org"), QStringLiteral("secret-1"), std::move(done));
    });
}

bool ShellTestBed::signedInAndQuit(const std::function<void(MYRUserAccessorSuccessCompletion)> &signIn)
{
    // The endpoint list is loaded only when the API accessor has no URLs yet. A failed load makes
    // the sign-in fail before any request is sent.
    if (!MYRAPIAccessor::sharedInstance().hasDefinedURLS() && !loadEndpointList())
        return false;
    bool done = false;
    bool signedIn = false;
    signIn([&](bool success, const std::optional<QStringList> &) {
        done = true;
        signedIn = success;
    });
    // False on a waitFor timeout or a refused sign-in. In both cases the session is left as it is,
    // not reset.
    if (!waitFor([&] { return done; }) || !signedIn)
        return false;
    MYRUserAccessor::resetSharedInstance();
    return true;
}

QList<MYRErrorView *> ShellTestBed::errorViewsIn(const QWidget *host)
{
    return host ? host->findChildren<MYRErrorView *>(Qt::FindDirectChildrenOnly) : QList<MYRErrorView *>();
}

QList<MYRNotificationView *> ShellTestBed::notificationViewsIn(const QWidget *host)
{
    return host ? host->findChildren<MYRNotificationView *>(Qt::FindDirectChildrenOnly)
                : QList<MYRNotificationView *>();
}
