/*
 * Passes each URL to the installed opener when there is one, else to QDesktopServices, and returns
 * what that one reports.
 */
#include "shell/MYRSystemURLOpener.h"

#include "shell/MYRInstalledHook.h"

#include <QDesktopServices>

namespace {

MYRInstalledHook<bool(const QUrl &)> &installedOpener()
{
    static MYRInstalledHook<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

bool MYRSystemURLOpener::openURL(const QUrl &url)
{
    // The opener is read on every call, so one set between calls is used from the next call on.
    const Opener opener = installedOpener().get();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void MYRSystemURLOpener::setOpener(Opener opener)
{
    installedOpener().set(std::move(opener));
}
