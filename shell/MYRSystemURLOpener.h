#pragma once

#include <QUrl>

#include <functional>

// Opening a URL with the system (the browser for web pages). The desktop
// hands it to QDesktopServices; tests install an opener that records instead.
class MYRSystemURLOpener
{
public:
    using Opener = std::function<bool(const QUrl &url)>;

    // True when the system took the URL.
    static bool openURL(const QUrl &url);
    // Installs `opener`; an empty one returns to QDesktopServices.
    static void setOpener(Opener opener);
};
