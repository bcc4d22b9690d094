/*
 * A do-nothing fallback for screen navigation. shared() returns the navigator that setShared()
 * stored in a function-local static pointer. When none is stored, it returns a static instance of
 * the base class, whose virtual methods only log the operation's name through logUnrouted().
 * Screens can therefore call shared() at any time without checking for null.
 */
#include "screens/MYRScreenNavigator.h"

#include "service/model/MYRGuide.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRTerm.h"

#include <QtDebug>

namespace {

// Returns a reference to the pointer itself, so setShared() can assign through it. The pointer
// starts as nullptr, which sends shared() to the fallback.
MYRScreenNavigator *&installed()
{
    static MYRScreenNavigator *navigator = nullptr;
    return navigator;
}

void logUnrouted(const char *operation)
{
    qInfo("MYRScreenNavigator: no navigator installed for %s", operation);
}

} // namespace

MYRScreenNavigator &MYRScreenNavigator::shared()
{
    // The base class's own instance, built on first use. Its methods are the logging stubs below.
    static MYRScreenNavigator nothing;
    MYRScreenNavigator *navigator = installed();
    return navigator ? *navigator : nothing;
}

void MYRScreenNavigator::setShared(MYRScreenNavigator *navigator)
{
    installed() = navigator;
}

void MYRScreenNavigator::displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &, const QColor &)
{
    logUnrouted("displayDetailsViewForTitle");
}

void MYRScreenNavigator::displayPlaylist()
{
    logUnrouted("displayPlaylist");
}

void MYRScreenNavigator::displaySubCategory(const std::shared_ptr<MYRTerm> &)
{
    logUnrouted("displaySubCategory");
}

void MYRScreenNavigator::displayDetailsViewForGuideWithId(const QString &, bool)
{
    logUnrouted("displayDetailsViewForGuideWithId");
}

void MYRScreenNavigator::displayGuideWelcome()
{
    logUnrouted("displayGuideWelcome");
}

void MYRScreenNavigator::displayGuideAbout()
{
    logUnrouted("displayGuideAbout");
}

void MYRScreenNavigator::showCurrentGuideDay()
{
    logUnrouted("showCurrentGuideDay");
}

void MYRScreenNavigator::hideGuideDetailsView()
{
    logUnrouted("hideGuideDetailsView");
}

void MYRScreenNavigator::displayNotificationAlert()
{
    logUnrouted("displayNotificationAlert");
}

// Returns nullptr without a log line, unlike the other stubs, so callers must handle a missing
// frame themselves.
QWidget *MYRScreenNavigator::mainFrameView()
{
    return nullptr;
}

void MYRScreenNavigator::setGuideToDisplayAfterLogin(const std::shared_ptr<MYRGuide> &)
{
    logUnrouted("setGuideToDisplayAfterLogin");
}

void MYRScreenNavigator::hideGuideDetailsViewAndShowLogin()
{
    logUnrouted("hideGuideDetailsViewAndShowLogin");
}

void MYRScreenNavigator::showUnexpectedError()
{
    logUnrouted("showUnexpectedError");
}

void MYRScreenNavigator::trackAnalytics(const QString &)
{
    logUnrouted("trackAnalytics");
}

void MYRScreenNavigator::setHeaderTitle(const QString &)
{
    logUnrouted("setHeaderTitle");
}

void MYRScreenNavigator::setHeaderColor(const QColor &)
{
    logUnrouted("setHeaderColor");
}

// Logs the call and answers std::nullopt, the same as when no facet list was read.
std::optional<QVariantMap> MYRScreenNavigator::facets()
{
    logUnrouted("facets");
    return std::nullopt;
}

// Like mainFrameView(), this answers nullptr and writes no log line.
QAbstractButton *MYRScreenNavigator::removeButton()
{
    return nullptr;
}
