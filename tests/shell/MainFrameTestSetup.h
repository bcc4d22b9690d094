#pragma once

#include "platform/NotificationCenter.h"
#include "shell/MYRAppController.h"
#include "shell/MYRWindow.h"
#include "tests/shell/RecordingBrowsingScreens.h"
#include "tests/shell/ShellTestBed.h"

#include <QObject>

#include <memory>

// What the tests of the main frame, its menu and the overlays share: the
// shell's test bed with the stand-in running and its endpoint list loaded, a
// window for the controller, and browsing screens that record. A test class
// derives from it (after QObject) and uses its members as its own.
struct MainFrameTestSetup
{
    static MYRAppController *controller() { return MYRAppController::sharedInstance(); }

    // Call in init(); false when the stand-in did not come up.
    bool setUp()
    {
        bed.setUp();
        if (!bed.startService() || !bed.loadEndpointList())
            return false;
        window = std::make_unique<MYRWindow>();
        MYRAppController::sharedInstance()->setWindow(window.get());
        screens = RecordingBrowsingScreens::install();
        return true;
    }

    // Call in cleanup().
    void tearDown()
    {
        MYRAppController::setBrowsingScreens(nullptr);
        bed.tearDown();
        window.reset();
    }

    // Shows the main frame with the home screen, as start-up does, and waits
    // until its side menu has loaded the catalogue, so that no request of the
    // menu is left when the test ends.
    static bool showMainFrameAndWaitForMenu()
    {
        QObject waiter;
        bool menuLoaded = false;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &waiter, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification), nullptr,
            [&menuLoaded](const orvio::Notification &) { menuLoaded = true; });
        MYRAppController::sharedInstance()->displayMainHome();
        return ShellTestBed::waitFor([&menuLoaded] { return menuLoaded; });
    }

    ShellTestBed bed;
    std::unique_ptr<MYRWindow> window;
    std::shared_ptr<RecordingBrowsingScreens> screens;
};
