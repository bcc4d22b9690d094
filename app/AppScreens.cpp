#include "app/AppScreens.h"

#include "screens/browse/MYRHomeView.h"
#include "screens/guides/MYRGuidePanels.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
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
