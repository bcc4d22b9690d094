#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class MYRCategory;
class MYRTerm;
class QWidget;

// The browsing screens of the main frame's content view (home, pillar,
// sub-category, guides, search results, playlist). They are built by the
// catalogue and guide screens, which the shell does not link: the
// application installs an implementation with
// MYRAppController::setBrowsingScreens(), and the controller keeps its own
// part of each display (closing the side menu, the analytics events, the
// system-search publishing) around the calls below.
//
// Every operation of this base class is the "not built yet" answer: no view,
// nothing shown, one line in the log. GUI thread only.
class MYRBrowsingScreens
{
public:
    virtual ~MYRBrowsingScreens() = default;

    // A new home screen view without a parent; by default a placeholder
    // named "MYRHomeView" (an empty view with that name in small grey letters).
    virtual QWidget *makeHomeView();
    // The home screen is about to come to the front again: the pillar,
    // sub-category, playlist and search-results screens leave the content
    // view, and the pillar screen is forgotten.
    virtual void homeWillShow();
    // Reloads a home view made by makeHomeView().
    virtual void refreshHomeView(QWidget *homeView);
    // Scrolls a home view made by makeHomeView() back to the top, without animation.
    virtual void scrollHomeViewToTop(QWidget *homeView);

    // The pillar, sub-category, guides, search-results and playlist screens,
    // each made once in the content view and brought to the front again.
    virtual void displayCategory(const std::shared_ptr<MYRCategory> &category);
    virtual void displaySubCategory(const std::shared_ptr<MYRTerm> &term);
    virtual void displayGuides();
    virtual void displaySearchResultsForTerm(const QString &term);
    virtual void displayPlaylist();

    // Whether `view` (a subview of the content view) is the search-results
    // screen; by default, whether it is a "MYRSearchResultsView".
    virtual bool isSearchResultsView(const QWidget *view) const;
    // Whether `view` is the playlist screen; by default, whether it is a "MYRPlaylistView".
    virtual bool isPlaylistView(const QWidget *view) const;
    // Closing the search field over the search results: the results forget
    // their state and leave the content view; their owner keeps them.
    virtual void removeSearchResultsView(QWidget *view);

    // The facet values loaded by the sub-category screen (facet id -> its
    // values); nothing when there is no such screen or none were loaded.
    virtual std::optional<QVariantMap> subCategoryFacetsValues();
    // Applies filters (facet index -> facet value) to the sub-category screen.
    virtual void updateSubCategoryFilterFacet(const QVariantMap &filters);
};
