// The browsing screens of the main frame's content view and the side menu.
// The screens themselves come from the installed MYRBrowsingScreens; the
// controller adds its own part of each display.
#include "platform/services/Services.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"

namespace {

// GUI thread only, like the screens.
std::shared_ptr<MYRBrowsingScreens> &installedScreensObject()
{
    // Empty until setBrowsingScreens installs an object.
    static std::shared_ptr<MYRBrowsingScreens> screens;
    return screens;
}

// Routes each navigation event name, as Latin-1 text, to the product analytics client.
void logEvent(const char *name, const QVariantMap &properties)
{
    orvio::Services::productAnalyticsClient()->logEvent(QString::fromLatin1(name), properties);
}

} // namespace

MYRBrowsingScreens &MYRAppController::browsingScreens()
{
    // A default-constructed fallback takes every call while nothing is installed, so callers never
    // test for null.
    static MYRBrowsingScreens notBuilt;
    const std::shared_ptr<MYRBrowsingScreens> &screens = installedScreensObject();
    return screens ? *screens : notBuilt;
}

void MYRAppController::setBrowsingScreens(std::shared_ptr<MYRBrowsingScreens> screens)
{
    // Installing null sends later calls back to the fallback.
    installedScreensObject() = std::move(screens);
}

void MYRAppController::displayCategory(const std::shared_ptr<MYRCategory> &category)
{
    // A null category is ignored; otherwise the order is display, close the side menu, then ask
    // for a deep link.
    if (!category)
        return;
    browsingScreens().displayCategory(category);
    hideNavigation();
    MYRAPIAccessor::createDeepLinkForCategory(category);
}

void MYRAppController::displaySubCategory(const std::shared_ptr<MYRTerm> &term)
{
    if (!term)
        return;
    // A null name becomes an empty string, so SectionName always holds text.
    const QString name = term->name().isNull() ? QStringLiteral("") : term->name();
    logEvent("Navigation.Section", {{QStringLiteral("SectionName"), name}});
    browsingScreens().displaySubCategory(term);
    hideNavigation();
}

void MYRAppController::displayGuides()
{
    logEvent("Navigation.Section", {{QStringLiteral("SectionName"), QStringLiteral("Guides")}});
    browsingScreens().displayGuides();
    hideNavigation();
}

void MYRAppController::displaySearchResultsForTerm(const QString &term)
{
    // Unlike the other displays, this logs no event and leaves the side menu as it is.
    browsingScreens().displaySearchResultsForTerm(term);
}

void MYRAppController::displayPlaylist()
{
    logEvent("Navigation.Playlist", {{QStringLiteral("Open"), true}});
    browsingScreens().displayPlaylist();
    hideNavigation();
}

void MYRAppController::showNavigation()
{
    if (!m_mainViewController)
        return;
    // When the playlist is the frontmost content, reopening the menu is logged as the playlist
    // closing.
    if (browsingScreens().isPlaylistView(m_mainViewController->frontMostContentSubview()))
        logEvent("Navigation.Playlist", {{QStringLiteral("Open"), false}});
    m_mainViewController->showNavigation();
}

void MYRAppController::hideNavigation()
{
    // Without a main frame, hiding is a no-op, as in hideNavigationButKeepGrayOut.
    if (m_mainViewController)
        m_mainViewController->hideNavigation();
}

void MYRAppController::hideNavigationButKeepGrayOut()
{
    if (m_mainViewController)
        m_mainViewController->hideNavigationButKeepGrayOut();
}
