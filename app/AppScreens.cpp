/*
 * Implements the browsing screens the shell's controller asks for, and the navigators that pass
 * the screens' calls on to the shared controller. Pillar, sub-category, search-results, playlist
 * and guides screens sit in QPointer slots: display() makes each once through the view factory,
 * then reattaches or refreshes it; homeWillShow() detaches them, and takeOut() ties a detached
 * screen's deletion to the content view it left. The destructor deletes those still detached.
 * Navigator methods keep no state and return null where the main frame is absent.
 */
#include "app/AppScreens.h"

#include "playback/MYRMpvLibrary.h"
#include "screens/browse/MYRCategoryView.h"
#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRSearchResultsView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/guides/MYRGuidePanels.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

namespace {

QWidget *contentView()
{
    // Null while the controller has no main frame yet; display() then does nothing.
    MYRMainViewController *frame = MYRAppController::sharedInstance()->mainViewController();
    return frame ? frame->contentView() : nullptr;
}

// Takes a kept screen out of the content view without destroying it. It goes
// with the content view all the same (a relaunch of the controller).
void takeOut(QWidget *screen)
{
    // A screen already without a parent is out of the content view, so it is neither hidden nor
    // connected a second time.
    if (!screen || !screen->parentWidget())
        return;
    QWidget *content = screen->parentWidget();
    screen->hide();
    screen->setParent(nullptr);
    // Guarded: this object's destructor may delete the screen before the content view goes, and a
    // screen put back by then has a parent again and is left to it.
    const QPointer<QWidget> kept(screen);
    QObject::connect(content, &QObject::destroyed, [kept] {
        if (kept && !kept->parentWidget())
            delete kept.data();
    });
}

// A screen of the content view, made on first display and brought to the
// front again. `give` hands it its input. A screen still in the content view
// is rebuilt with refresh(); one put back rebuilds itself as it attaches (a
// refresh before that would build it, and ask the service, twice).
template <typename Screen, typename Give>
void display(QPointer<Screen> &slot, Give give)
{
    QWidget *content = contentView();
    if (!content)
        return;
    // First display: the factory makes the screen; a null result leaves the slot empty and nothing
    // is shown.
    if (!slot) {
        slot = WJView::viewFactory<Screen>();
        if (!slot)
            return;
    } else if (slot->parentWidget() == content) {
        give(slot.data());
        slot->refresh();
        slot->raise();
        return;
    }
    // A new or detached screen gets its input before setParent, so the build that attaching starts
    // already uses it; its geometry fills the content view at its current size.
    give(slot.data());
    slot->setGeometry(QRect(QPoint(0, 0), content->size()));
    slot->setParent(content); // the screen builds itself here
    slot->show();
    slot->raise();
}

} // namespace

AppBrowsingScreens::~AppBrowsingScreens()
{
    // Screens taken out of the content view are ours; with no application
    // left, the process is ending and they are left alone.
    if (!QCoreApplication::instance())
        return;
    // The QPointer slots are null for screens already destroyed, so only live screens without a
    // parent are deleted; attached ones go with the content view.
    for (QWidget *screen : {static_cast<QWidget *>(m_categoryView), static_cast<QWidget *>(m_subCategoryView),
                            static_cast<QWidget *>(m_searchResultsView), static_cast<QWidget *>(m_playlistView),
                            static_cast<QWidget *>(m_guidesView)}) {
        if (screen && !screen->parentWidget())
            delete screen;
    }
}

QWidget *AppBrowsingScreens::makeHomeView()
{
    // When the factory yields no MYRHomeView, the base class's home is used and no paint time is
    // logged.
    if (auto *home = WJView::viewFactory<MYRHomeView>()) {
        // The home is the connection's context, so the handler goes with it; it runs each time the
        // signal is emitted.
        QObject::connect(home, &MYRHomeView::rowsFirstPainted, home, [] {
            // Read by bench/bench_startup.sh.
            std::fprintf(stderr, "orvio: home rows first painted at %lld ms\n", QDateTime::currentMSecsSinceEpoch());
            // The start-up is done: the player library loads now, off the GUI thread.
            MYRMpvLibrary::preloadInBackground();
        });
        return home;
    }
    return MYRBrowsingScreens::makeHomeView();
}

void AppBrowsingScreens::homeWillShow()
{
    // The pillar screen is not kept like the others: it is removed and its slot cleared, so the
    // next displayCategory makes a new one.
    if (m_categoryView)
        WJView::removeFromSuperview(m_categoryView);
    m_categoryView = nullptr;
    // These four stay alive, detached, so reopening one reattaches the same screen, which rebuilds
    // itself on attach.
    takeOut(m_subCategoryView);
    takeOut(m_searchResultsView);
    takeOut(m_playlistView);
    takeOut(m_guidesView);
}

void AppBrowsingScreens::refreshHomeView(QWidget *homeView)
{
    // A home of another type, the base class's fallback, is left unrefreshed.
    if (auto *home = qobject_cast<MYRHomeView *>(homeView))
        home->refresh();
}

void AppBrowsingScreens::scrollHomeViewToTop(QWidget *homeView)
{
    auto *home = qobject_cast<MYRHomeView *>(homeView);
    if (home && home->scrollView()) {
        home->scrollView()->verticalScrollBar()->setValue(0);
        home->scrollView()->horizontalScrollBar()->setValue(0);
    }
}

void AppBrowsingScreens::displayCategory(const std::shared_ptr<MYRCategory> &category)
{
    display(m_categoryView, [&category](MYRCategoryView *screen) { screen->setCategory(category); });
}

void AppBrowsingScreens::displaySubCategory(const std::shared_ptr<MYRTerm> &term)
{
    display(m_subCategoryView, [&term](MYRSubCategoryView *screen) { screen->setSubCategory(term); });
}

void AppBrowsingScreens::displayPlaylist()
{
    // There is no input to give: a playlist screen is only made, reattached or refreshed.
    display(m_playlistView, [](MYRPlaylistView *) {});
}

void AppBrowsingScreens::displayGuides()
{
    display(m_guidesView, [](MYRGuidesView *) {});
}

void AppBrowsingScreens::displaySearchResultsForTerm(const QString &term)
{
    display(m_searchResultsView, [&term](MYRSearchResultsView *screen) { screen->setSearchTerm(term); });
}

void AppBrowsingScreens::removeSearchResultsView(QWidget *view)
{
    auto *results = qobject_cast<MYRSearchResultsView *>(view);
    if (!results)
        return;
    // refreshForRemove runs while the screen is still attached, before takeOut hides and detaches
    // it; a view of any other type is ignored.
    results->refreshForRemove();
    takeOut(results);
}

std::optional<QVariantMap> AppBrowsingScreens::subCategoryFacetsValues()
{
    // Nullopt when no sub-category screen exists or it has been destroyed; otherwise what the
    // screen reports.
    return m_subCategoryView ? m_subCategoryView->getFacetsValues() : std::nullopt;
}

void AppBrowsingScreens::updateSubCategoryFilterFacet(const QVariantMap &filters)
{
    // Filters for a screen not yet made are dropped, not kept for later.
    if (m_subCategoryView)
        m_subCategoryView->updateFilterFacet(filters);
}

void AppScreenNavigator::displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title,
                                                    const QColor &categoryColor)
{
    // Each navigator call fetches the shared controller anew rather than holding it.
    MYRAppController::sharedInstance()->displayDetailsViewForTitle(title, categoryColor);
}

void AppScreenNavigator::displayPlaylist()
{
    MYRAppController::sharedInstance()->displayPlaylist();
}

void AppScreenNavigator::displaySubCategory(const std::shared_ptr<MYRTerm> &term)
{
    MYRAppController::sharedInstance()->displaySubCategory(term);
}

void AppScreenNavigator::displayDetailsViewForGuideWithId(const QString &nid, bool showCurrentGuideDay)
{
    MYRAppController::sharedInstance()->displayDetailsViewForGuideWithId(nid, showCurrentGuideDay);
}

void AppScreenNavigator::displayGuideWelcome()
{
    MYRGuidePanels::displayGuideWelcome();
}

void AppScreenNavigator::displayGuideAbout()
{
    MYRGuidePanels::displayGuideAbout();
}

void AppScreenNavigator::showCurrentGuideDay()
{
    MYRAppController::sharedInstance()->showCurrentGuideDay();
}

void AppScreenNavigator::hideGuideDetailsView()
{
    MYRAppController::sharedInstance()->hideGuideDetailsView();
}

void AppScreenNavigator::displayNotificationAlert()
{
    MYRAppController::displayNotificationAlert();
}

QWidget *AppScreenNavigator::mainFrameView()
{
    // The main frame's whole view, not its content view, or null before the frame exists.
    MYRMainViewController *frame = MYRAppController::sharedInstance()->mainViewController();
    return frame ? frame->view() : nullptr;
}

void AppScreenNavigator::setGuideToDisplayAfterLogin(const std::shared_ptr<MYRGuide> &guide)
{
    MYRAppController::sharedInstance()->setGuideToDisplayAfterLogin(guide);
}

void AppScreenNavigator::hideGuideDetailsViewAndShowLogin()
{
    MYRAppController::sharedInstance()->hideGuideDetailsViewAndShowLogin();
}

void AppScreenNavigator::showUnexpectedError()
{
    MYRAppController::showUnexpectedError();
}

void AppScreenNavigator::trackAnalytics(const QString &pageName)
{
    MYRAppController::trackAnalytics(pageName);
}

void AppDetailsNavigator::switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title)
{
    MYRAppController::sharedInstance()->switchToDetailsViewForTitle(title);
}

void AppDetailsNavigator::hideDetailsView()
{
    MYRAppController::sharedInstance()->hideDetailsView();
}

void AppDetailsNavigator::hideDetailsViewAndShowLogin()
{
    MYRAppController::sharedInstance()->hideDetailsViewAndShowLogin();
}

void AppDetailsNavigator::setNodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &node)
{
    MYRAppController::sharedInstance()->setNodeToDisplayAfterLogin(node);
}

void AppDetailsNavigator::setEpisodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &episode)
{
    MYRAppController::sharedInstance()->setEpisodeToDisplayAfterLogin(episode);
}

std::shared_ptr<MYRNode> AppDetailsNavigator::episodeToDisplayAfterLogin() const
{
    return MYRAppController::sharedInstance()->episodeToDisplayAfterLogin();
}

void AppDetailsNavigator::showError(const QString &key)
{
    MYRAppController::showError(key);
}

void AppScreenNavigator::setHeaderTitle(const QString &title)
{
    // Header changes are dropped while no main frame exists.
    if (MYRMainViewController *frame = MYRAppController::sharedInstance()->mainViewController())
        frame->setHearderTitle(title);
}

void AppScreenNavigator::setHeaderColor(const QColor &color)
{
    if (MYRMainViewController *frame = MYRAppController::sharedInstance()->mainViewController())
        frame->setHeaderColor(color);
}

std::optional<QVariantMap> AppScreenNavigator::facets()
{
    return MYRAppController::sharedInstance()->facets();
}

QAbstractButton *AppScreenNavigator::removeButton()
{
    MYRMainViewController *frame = MYRAppController::sharedInstance()->mainViewController();
    return frame ? frame->removeButton() : nullptr;
}
