#pragma once

#include "app/AppLaunch.h"
#include "app/LaunchOptions.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRSplashViewController.h"
#include "shell/MYRWindow.h"
#include "tests/e2e/JourneyDriver.h"
#include "tests/support/DevService.h"

#include <QTest>

#include <memory>

#include <QString>

// What the player tests in the real application share.

inline bool isPhone()
{
    return qEnvironmentVariable("ORVIO_DEVICE_PROFILE") == QLatin1String("phone");
}

// ORVIO_PLAYER_SHOTS_DIR, else `base` with the profile ("-tablet", "-phone").
inline QString playerShotsFolder(const QString &base)
{
    const QString chosen = qEnvironmentVariable("ORVIO_PLAYER_SHOTS_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return base + (isPhone() ? QStringLiteral("-phone") : QStringLiteral("-tablet"));
}

// The application launched against the stand-in as the profile asks,
// its window exposed and given to `driver`; nullptr when it did not come.
inline std::unique_ptr<orvio::AppLaunch> launchAgainst(DevService &service, JourneyDriver &driver)
{
    orvio::LaunchOptions options;
    options.endpointsUrl = service.endpointsUrl();
    options.deviceIdiom = isPhone() ? orvio::DeviceProfile::Idiom::Phone : orvio::DeviceProfile::Idiom::Tablet;
    auto launch = std::make_unique<orvio::AppLaunch>(options);
    if (launch->launch().has_value())
        return nullptr;
    const auto window = [&] { return launch->delegate().window(); };
    if (!JourneyDriver::waitFor([&] { return window() && window()->isVisible(); }))
        return nullptr;
    driver.setWindow(window());
    if (!QTest::qWaitForWindowExposed(window()))
        return nullptr;
    return launch;
}

// Signs the stand-in's demo account in as a viewer does, from the splash:
// SIGN IN, the address and the password typed, the log-in button tapped,
// until the home screen is there. Empty when it went so, else the step that failed.
inline QString signInFromTheSplash(JourneyDriver &driver)
{
    MYRAppController *controller = MYRAppController::sharedInstance();
    MYRSplashViewController *splash = nullptr;
    if (!JourneyDriver::waitFor(
            [&] {
                splash = controller->splashViewController() ? controller->splashViewController()->splashViewController()
                                                            : nullptr;
                return splash && driver.isSeen(splash->loginButton());
            },
            20000)
        || !driver.click(splash->loginButton()))
        return QStringLiteral("SIGN IN on the splash");
    MYRLogInViewController *login = nullptr;
    if (!JourneyDriver::waitFor([&] {
            login = qobject_cast<MYRLogInViewController *>(controller->splashViewController()->topViewController());
            return login && driver.isSeen(login->usernameEmailTextField());
        }))
        return QStringLiteral("the log-in screen");
    if (!driver.typeInto(login->usernameEmailTextField(), QStringLiteral("demo@orvio.tv"))
        || !driver.typeInto(login->passwordTextField(), QStringLiteral("demo1234")))
        return QStringLiteral("typing the address and the password");
    if (!JourneyDriver::waitFor([&] { return login->logInButton()->isEnabled(); }) || !driver.click(login->logInButton()))
        return QStringLiteral("the log-in button");
    if (!JourneyDriver::waitFor(
            [&] { return MYRUserAccessor::sharedInstance()->loggedIn() && controller->homeView(); }, 20000))
        return QStringLiteral("the home screen after the sign-in");
    return QString();
}
