#pragma once

#include "screens/MYRScreenNavigator.h"
#include "screens/details/MYRDetailsNavigator.h"
#include "screens/browse/MYRCategoryView.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/browse/MYRSearchResultsView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/guides/MYRGuidesView.h"
#include "shell/MYRBrowsingScreens.h"

#include <QPointer>

// Where the shell and the catalogue screens meet in the application: the
// shell's controller gets its browsing screens from the screens library, and
// the screens' calls to open other screens reach the controller. Neither
// library links the other the wrong way round (the screens build on the
// shell), so the executable joins them.
//
// The pillar, sub-category and search-results screens are made once in the
// main frame's content view and brought to the front again; the home screen
// takes them out of the content view (and forgets the pillar screen). A
// screen put back into the content view rebuilds itself as it attaches.
class AppBrowsingScreens : public MYRBrowsingScreens
{
public:
    ~AppBrowsingScreens() override;

    QWidget *makeHomeView() override;
    void homeWillShow() override;
    void refreshHomeView(QWidget *homeView) override;
    void scrollHomeViewToTop(QWidget *homeView) override;
    void displayCategory(const std::shared_ptr<MYRCategory> &category) override;
    void displaySubCategory(const std::shared_ptr<MYRTerm> &term) override;
    void displaySearchResultsForTerm(const QString &term) override;
    void displayPlaylist() override;
    void displayGuides() override;
    void removeSearchResultsView(QWidget *view) override;
    std::optional<QVariantMap> subCategoryFacetsValues() override;
    void updateSubCategoryFilterFacet(const QVariantMap &filters) override;

    MYRCategoryView *categoryView() const { return m_categoryView; }
    MYRSubCategoryView *subCategoryView() const { return m_subCategoryView; }
    MYRSearchResultsView *searchResultsView() const { return m_searchResultsView; }
    MYRGuidesView *guidesView() const { return m_guidesView; }

private:
    QPointer<MYRCategoryView> m_categoryView;
    QPointer<MYRSubCategoryView> m_subCategoryView;
    QPointer<MYRSearchResultsView> m_searchResultsView;
    QPointer<MYRPlaylistView> m_playlistView;
    QPointer<MYRGuidesView> m_guidesView;
};

class AppScreenNavigator : public MYRScreenNavigator
{
public:
    void displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, const QColor &categoryColor) override;
    void displayPlaylist() override;
    void displaySubCategory(const std::shared_ptr<MYRTerm> &term) override;
    void displayDetailsViewForGuideWithId(const QString &nid, bool showCurrentGuideDay) override;
    void displayGuideWelcome() override;
    void displayGuideAbout() override;
    void showCurrentGuideDay() override;
    void hideGuideDetailsView() override;
    void displayNotificationAlert() override;
    QWidget *mainFrameView() override;
    void setGuideToDisplayAfterLogin(const std::shared_ptr<MYRGuide> &guide) override;
    void hideGuideDetailsViewAndShowLogin() override;
    void showUnexpectedError() override;
    void trackAnalytics(const QString &pageName) override;
    void setHeaderTitle(const QString &title) override;
    void setHeaderColor(const QColor &color) override;
    std::optional<QVariantMap> facets() override;
    QAbstractButton *removeButton() override;
};

// The title details screen's calls into the controller.
class AppDetailsNavigator : public MYRDetailsNavigator
{
public:
    void switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title) override;
    void hideDetailsView() override;
    void hideDetailsViewAndShowLogin() override;
    void setNodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &node) override;
    void setEpisodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &episode) override;
    std::shared_ptr<MYRNode> episodeToDisplayAfterLogin() const override;
    void showError(const QString &key) override;
};
