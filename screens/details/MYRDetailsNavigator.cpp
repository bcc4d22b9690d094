/*
 * Keeps one installable navigator behind a function-local static pointer. shared() returns that
 * navigator, or a static base instance whose virtual methods only log when none is installed. The
 * logging bodies belong to the base class, so a subclass that overrides only some methods still
 * logs for the rest.
 */
#include "screens/details/MYRDetailsNavigator.h"

#include "service/model/MYRNode.h"

#include <QtDebug>

namespace {

MYRDetailsNavigator *&installed()
{
    static MYRDetailsNavigator *navigator = nullptr;
    return navigator;
}

void logUnrouted(const char *operation)
{
    qInfo("MYRDetailsNavigator: no navigator installed for %s", operation);
}

} // namespace

MYRDetailsNavigator &MYRDetailsNavigator::shared()
{
    // The fallback lives for the whole program, so the reference shared() returns stays valid
    // after setShared(nullptr).
    static MYRDetailsNavigator nothing;
    MYRDetailsNavigator *navigator = installed();
    return navigator ? *navigator : nothing;
}

void MYRDetailsNavigator::setShared(MYRDetailsNavigator *navigator)
{
    installed() = navigator;
}

void MYRDetailsNavigator::switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &)
{
    logUnrouted("switchToDetailsViewForTitle");
}

void MYRDetailsNavigator::hideDetailsView()
{
    logUnrouted("hideDetailsView");
}

void MYRDetailsNavigator::hideDetailsViewAndShowLogin()
{
    logUnrouted("hideDetailsViewAndShowLogin");
}

void MYRDetailsNavigator::setNodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &)
{
    logUnrouted("setNodeToDisplayAfterLogin");
}

void MYRDetailsNavigator::setEpisodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &)
{
    logUnrouted("setEpisodeToDisplayAfterLogin");
}

std::shared_ptr<MYRNode> MYRDetailsNavigator::episodeToDisplayAfterLogin() const
{
    // Nothing is kept without an installed navigator, so panelLoaded finds no episode to jump to.
    return nullptr;
}

void MYRDetailsNavigator::showError(const QString &key)
{
    qInfo("MYRDetailsNavigator: no navigator installed for showError (%s)", qPrintable(key));
}
