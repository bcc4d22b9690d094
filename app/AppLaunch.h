#pragma once

#include "app/AppDetailsPlayback.h"
#include "app/AppScreens.h"
#include "app/LaunchOptions.h"
#include "platform/services/SingleInstanceChannel.h"
#include "shell/MYRAppDelegate.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvio {

// The application's start-up around its event loop, as `orvio` runs it and
// as the end-to-end test builds it in its own process: the reading of the
// trusted authorities (on another thread), the device profile, the
// single-instance channel, the endpoint list's address, the reading ahead of
// the session's secret items (on other threads; the session is made when they
// have been read), the screens' registrations, the navigators, playback joined
// to the details screens and the splash, then the delegate's launch.
// Destroying it takes the screens away before the window, in the order the
// application needs.
//
//     AppLaunch launch(options);
//     if (const std::optional<int> status = launch.launch())
//         return *status;           // handed over to a running instance, or failed
//     return application.exec();
class AppLaunch
{
public:
    explicit AppLaunch(const LaunchOptions &options);
    ~AppLaunch();
    AppLaunch(const AppLaunch &) = delete;
    AppLaunch &operator=(const AppLaunch &) = delete;

    // The application's names (organisation, name, version); called once the
    // application object exists, before anything reads the settings.
    static void setApplicationIdentity(const QString &version);

    // Runs the start-up. Nothing when the application goes on to its event
    // loop; otherwise the process's exit status (0: the links went to the
    // instance already running; 1: the launch failed, or another instance runs
    // and the links could not be handed to it).
    std::optional<int> launch();

    MYRAppDelegate &delegate() { return m_delegate; }

private:
    QList<QUrl> m_links;
    SingleInstanceChannel m_channel;
    AppScreenNavigator m_navigator;
    AppDetailsNavigator m_detailsNavigator;
    std::unique_ptr<AppDetailsPlaybackHandler> m_detailsPlayback;
    MYRAppDelegate m_delegate;
    bool m_launched = false;
    // Gone with the launch: the session's items read ahead make no session then.
    QObject m_alive;
};

} // namespace orvio
