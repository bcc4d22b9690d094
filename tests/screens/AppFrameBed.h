#pragma once

#include "app/AppScreens.h"

#include <memory>

class MYRAppController;
class MYRMainViewController;
class MYRWindow;
class ScreensTestBed;

// The application's main frame on top of a screens' test bed, as the
// application joins it: the controller with the application's browsing
// screens and its screen and details navigators, in a window of the device
// profile's size. Call setUp() after the bed's and tearDown() before it.
class AppFrameBed
{
public:
    void setUp();
    void tearDown();

    // The main frame with the home screen, shown; true once its menu has loaded.
    bool showMainFrame();

    static MYRAppController *controller();
    static MYRMainViewController *frame();

    AppScreenNavigator navigator;
    AppDetailsNavigator detailsNavigator;
    std::shared_ptr<AppBrowsingScreens> screens;
    std::unique_ptr<MYRWindow> window;
};
