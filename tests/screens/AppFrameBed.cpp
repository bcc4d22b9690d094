/*
 * Joins the shared application controller to a screens test bed. setUp registers this bed's
 * navigators and browsing screens with the controller. showMainFrame builds a window and shows the
 * home screen, then waits for the category-loaded notification. tearDown resets the controller
 * before releasing the screens and the window.
 */
#include "AppFrameBed.h"

#include "ScreensTestBed.h"

#include "platform/NotificationCenter.h"
#include "shell/MYRAppController.h"
#include "shell/MYRWindow.h"

void AppFrameBed::setUp()
{
    MYRScreenNavigator::setShared(&navigator);
    MYRDetailsNavigator::setShared(&detailsNavigator);
    screens = std::make_shared<AppBrowsingScreens>();
    MYRAppController::setBrowsingScreens(screens);
}

void AppFrameBed::tearDown()
{
    // The controller is reset first, while the screens and window it was given still exist.
    MYRAppController::resetSharedInstance();
    MYRAppController::setBrowsingScreens(nullptr);
    screens.reset();
    window.reset();
    MYRDetailsNavigator::setShared(nullptr);
}

bool AppFrameBed::showMainFrame()
{
    window = std::make_unique<MYRWindow>();
    controller()->setWindow(window.get());
    controller()->readFacets();
    QObject waiter;
    bool menuLoaded = false;
    // The observer is added before displayMainHome, so a notification posted during that call is
    // still caught; menuLoaded is captured by reference and is only read by the wait below.
    orvio::NotificationCenter::defaultCenter().addObserver(
        &waiter, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification), nullptr,
        [&menuLoaded](const orvio::Notification &) { menuLoaded = true; });
    controller()->displayMainHome();
    window->show();
    return ScreensTestBed::waitFor([&] { return menuLoaded; });
}

MYRAppController *AppFrameBed::controller()
{
    return MYRAppController::sharedInstance();
}

MYRMainViewController *AppFrameBed::frame()
{
    return controller()->mainViewController();
}
