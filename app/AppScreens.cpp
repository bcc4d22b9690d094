#include "app/AppScreens.h"

#include "screens/browse/MYRHomeView.h"
#include "shell/MYRAppController.h"
#include "toolkit/views/WJViewFactory.h"

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

QWidget *AppBrowsingScreens::makeHomeView()
{
    if (auto *home = WJView::viewFactory<MYRHomeView>()) {
        // Read by bench/bench_startup.sh.
        QObject::connect(home, &MYRHomeView::rowsFirstPainted, home, [] {
            std::fprintf(stderr, "orvio: home rows first painted at %lld ms\n", QDateTime::currentMSecsSinceEpoch());
        });
        return home;
    }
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
