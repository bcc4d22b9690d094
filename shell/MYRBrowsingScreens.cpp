/*
 * Answers every browsing-screen request for a build without those screens. The home view is a
 * placeholder from MYRPlaceholderViewController, the display calls only log which screen is
 * missing, and the other hooks do nothing. The two type checks go by Qt class names through
 * inherits().
 */
#include "shell/MYRBrowsingScreens.h"

#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRPlaceholderViewController.h"

#include <QWidget>
#include <QtDebug>

namespace {

void logNotBuilt(const char *screen)
{
    // For example, displayCategory logs "no pillar screen in this build".
    qInfo("MYRBrowsingScreens: no %s screen in this build", screen);
}

} // namespace

QWidget *MYRBrowsingScreens::makeHomeView()
{
    return MYRPlaceholderViewController::makePlaceholderView(QStringLiteral("MYRHomeView"));
}

void MYRBrowsingScreens::homeWillShow() {}

void MYRBrowsingScreens::refreshHomeView(QWidget *) {}

void MYRBrowsingScreens::scrollHomeViewToTop(QWidget *) {}

void MYRBrowsingScreens::displayCategory(const std::shared_ptr<MYRCategory> &)
{
    logNotBuilt("pillar");
}

void MYRBrowsingScreens::displaySubCategory(const std::shared_ptr<MYRTerm> &)
{
    logNotBuilt("sub-category");
}

void MYRBrowsingScreens::displayGuides()
{
    logNotBuilt("guides");
}

void MYRBrowsingScreens::displaySearchResultsForTerm(const QString &)
{
    logNotBuilt("search-results");
}

void MYRBrowsingScreens::displayPlaylist()
{
    logNotBuilt("playlist");
}

bool MYRBrowsingScreens::isSearchResultsView(const QWidget *view) const
{
    // A null view is never the search-results screen; otherwise the answer holds only for classes
    // declaring that Qt class name.
    return view && view->inherits("MYRSearchResultsView");
}

bool MYRBrowsingScreens::isPlaylistView(const QWidget *view) const
{
    return view && view->inherits("MYRPlaylistView");
}

void MYRBrowsingScreens::removeSearchResultsView(QWidget *) {}

std::optional<QVariantMap> MYRBrowsingScreens::subCategoryFacetsValues()
{
    // Nothing, rather than an empty map, so callers can tell "no screen" apart from "no values".
    return std::nullopt;
}

void MYRBrowsingScreens::updateSubCategoryFilterFacet(const QVariantMap &)
{
    logNotBuilt("sub-category");
}
