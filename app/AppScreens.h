#pragma once

#include "screens/MYRScreenNavigator.h"
#include "shell/MYRBrowsingScreens.h"

// Where the shell and the catalogue screens meet in the application: the
// shell's controller gets its home screen from the screens library, and the
// screens' calls to open other screens reach the controller. Neither library
// links the other the wrong way round (the screens build on the shell), so
// the executable joins them.
class AppBrowsingScreens : public MYRBrowsingScreens
{
public:
    QWidget *makeHomeView() override;
    void refreshHomeView(QWidget *homeView) override;
    void scrollHomeViewToTop(QWidget *homeView) override;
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
};
