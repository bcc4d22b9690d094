#include "app/AppScreens.h"

#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRPlaylistView.h"
#include "shell/MYRButton.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRAppController.h"
#include "toolkit/views/WJViewFactory.h"

#include <QScrollArea>
#include <QScrollBar>

QWidget *AppBrowsingScreens::makeHomeView()
{
    if (auto *home = WJView::viewFactory<MYRHomeView>())
        return home;
    return MYRBrowsingScreens::makeHomeView();
}

void AppBrowsingScreens::refreshHomeView(QWidget *homeView)
{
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

void AppScreenNavigator::displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title,
                                                    const QColor &categoryColor)
{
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

void AppBrowsingScreens::displayPlaylist()
{
    // Made once and brought to the front again, refreshed each time.
    MYRMainViewController *main = MYRAppController::sharedInstance()->mainViewController();
    if (!main)
        return;
    QWidget *contentView = main->contentView();
    if (!m_playlistView) {
        m_playlistView = WJView::viewFactory<MYRPlaylistView>();
        if (!m_playlistView)
            return;
        m_playlistView->setGeometry(contentView->rect());
        m_playlistView->setParent(contentView);
        m_playlistView->show();
    } else {
        m_playlistView->setGeometry(contentView->rect());
        m_playlistView->show();
        if (auto *playlist = qobject_cast<MYRPlaylistView *>(m_playlistView.data()))
            playlist->refresh();
    }
    m_playlistView->raise();
}

void AppScreenNavigator::setHeaderTitle(const QString &title, const QColor &color)
{
    if (MYRMainViewController *main = MYRAppController::sharedInstance()->mainViewController()) {
        main->setHearderTitle(title);
        main->setHeaderColor(color);
    }
}

QAbstractButton *AppScreenNavigator::removeButton()
{
    MYRMainViewController *main = MYRAppController::sharedInstance()->mainViewController();
    return main ? main->removeButton() : nullptr;
}
