#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class MYRGuide;
class QAbstractButton;
class MYRNode;
class MYRTerm;
class QWidget;

// What the catalogue and guide screens ask of the application controller:
// opening other screens, the unexpected-error popup and page tracking. The
// screens never hold the controller; they call the navigator installed with
// setShared() (the controller installs itself at start-up). Without one, the
// calls do nothing but leave a line in the log, so screens also work alone
// (tests, benchmarks).
//
// GUI thread only.
class MYRScreenNavigator
{
public:
    virtual ~MYRScreenNavigator() = default;

    // The installed navigator, or the one that does nothing.
    static MYRScreenNavigator &shared();
    // Installs `navigator` (nullptr: back to the one that does nothing). The
    // caller keeps it alive while it is installed.
    static void setShared(MYRScreenNavigator *navigator);

    // The title details screen for `title`, tinted with `categoryColor`.
    virtual void displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title,
                                            const QColor &categoryColor);
    // The playlist screen.
    virtual void displayPlaylist();
    // The sub-category screen showing `term`'s titles in a grid.
    virtual void displaySubCategory(const std::shared_ptr<MYRTerm> &term);
    // The guide details screen of the guide `nid`, on the viewer's current
    // day when `showCurrentGuideDay` is set.
    virtual void displayDetailsViewForGuideWithId(const QString &nid, bool showCurrentGuideDay = false);
    // The guide welcome panel, shown after a guide was joined.
    virtual void displayGuideWelcome();
    // The about-guides panel.
    virtual void displayGuideAbout();
    // The open guide details screen (if any) shows the viewer's current day.
    virtual void showCurrentGuideDay();
    // The guide details screen slides away.
    virtual void hideGuideDetailsView();
    // The one-time notification prompt.
    virtual void displayNotificationAlert();
    // The main frame's view, which the guide panels cover; nullptr when there is none.
    virtual QWidget *mainFrameView();
    // The sign-in road of a guide button: remember `guide` to show it after
    // the sign-in, then close the guide details and show the log-in screen.
    virtual void setGuideToDisplayAfterLogin(const std::shared_ptr<MYRGuide> &guide);
    virtual void hideGuideDetailsViewAndShowLogin();
    // The "UNEXPECTED_ERROR" popup.
    virtual void showUnexpectedError();
    // Records a screen view under `pageName` ("Home").
    virtual void trackAnalytics(const QString &pageName);
    // The main frame's top bar: its title (the logo, the search-results bar
    // or an upper-case text, as the frame reads it) and its title colour.
    virtual void setHeaderTitle(const QString &title);
    virtual void setHeaderColor(const QColor &color);
    // The application's facet list (category id -> facet definitions);
    // nothing when none was read.
    virtual std::optional<QVariantMap> facets();
    // The main frame's REMOVE button of the playlist's edit mode; nullptr without a frame.
    virtual QAbstractButton *removeButton();
};
