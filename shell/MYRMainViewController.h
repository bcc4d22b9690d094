#pragma once

#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "shell/MYRNavigationView.h"
#include "shell/MYRScrollViewController.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

// The main frame: the root screen whenever the viewer browses. It holds the
// top bar (logo or title, the search field, the playlist's edit buttons), the
// content view in which the application controller places the browsing
// screens, the side menu that slides in from the left, and the grey-out that
// dims the frame under the menu and under the overlays.
//
// The form ("MYRMainViewController") keeps the top bar, the content view and
// the grey-out inside one container ("frameView"); the menu and the
// overlays are added to the frame's own view in code, above that container,
// so the grey-out always stays below them.
//
// While an overlay is open the grey-out is inactive (showInactiveGrayout):
// a tap on it and every request to hide the menu do nothing until
// hideGrayout.
//
// Split by subject: MYRMainViewController.cpp (view, grey-out, menu, top
// bar, edit mode), _Search.cpp, _DeepLinks.cpp.
class MYRMainViewController : public MYRScrollViewController
{
    Q_OBJECT

public:
    // Notifications the frame observes or posts.
    static constexpr const char *kShowGrayoutNotification = "NOTIFICATION_SHOW_GRAYOUT";
    static constexpr const char *kHideGrayoutNotification = "NOTIFICATION_HIDE_GRAYOUT";
    static constexpr const char *kEditPlaylistNotification = "NOTIFICATION_EDIT_PLAYLIST";
    static constexpr const char *kDoneEditingPlaylistNotification = "NOTIFICATION_DONE_EDITING_PLAYLIST";
    static constexpr const char *kRemoveFromPlaylistNotification = "NOTIFICATION_REMOVE_FROM_PLAYLIST";
    // The title that shows the logo instead of a text.
    static constexpr const char *kHeaderLogo = "MYR_HEADER_LOGO";
    // The localized key of the search-results bar.
    static constexpr const char *kSearchResultsKey = "SEARCH RESULTS";
    // Slide lengths, in seconds.
    static constexpr double kMenuSlideSeconds = 0.5;
    static constexpr double kGrayoutFadeSeconds = 0.5;
    static constexpr double kSearchSlideSeconds = 0.35;
    // Interface-orientation masks.
    static constexpr int kOrientationMaskAll = 30;
    static constexpr int kOrientationMaskLandscape = 24;

    // The colour of screens opened from a link: red 115, green 66, blue 133 (of 255).
    static QColor linkColor();

    explicit MYRMainViewController(QObject *parent = nullptr);
    ~MYRMainViewController() override;

    // Clears the memory cache.
    void didReceiveMemoryWarning();
    bool shouldAutorotate() const { return true; }
    // All orientations when allowLandscapeOrientation, else landscape only.
    int supportedInterfaceOrientations() const;
    bool allowLandscapeOrientation() const { return m_allowLandscapeOrientation; }
    void setAllowLandscapeOrientation(bool allow) { m_allowLandscapeOrientation = allow; }

    // Re-renders the menu's header.
    void refresh();

    // --- Grey-out ---
    // Fades the grey-out in (0.5 s) unless it is fully shown already.
    void showGrayout();
    // showGrayout, and taps on it and menu closes do nothing until hideGrayout.
    void showInactiveGrayout();
    // Fades the grey-out out and makes it active again.
    void hideGrayout();
    // Whether the grey-out belongs to an overlay (taps and menu closes ignored).
    bool isGrayoutInactive() const { return m_deactivateGrayoutAction; }

    // --- Side menu ---
    // Slides the menu in; the grey-out shows and the menu's header follows the session.
    void showNavigation();
    // hideNavigation(true) / hideNavigation(false).
    void hideNavigation() { hideNavigation(true); }
    void hideNavigationButKeepGrayOut() { hideNavigation(false); }
    // Slides the menu out (nothing while the grey-out is inactive); removes
    // the grey-out at once when `alsoHideGrayout`.
    void hideNavigation(bool alsoHideGrayout);

    // --- Top bar ---
    // kHeaderLogo shows the logo; the localized "SEARCH RESULTS" the search
    // results bar; any other text the title, in upper case.
    void setHearderTitle(const QString &title);
    // The title's colour; one too light to read on the white bar (below
    // kMinimumTitleContrast) is shown darkened, keeping its hue.
    void setHeaderColor(const QColor &color);
    static constexpr double kMinimumTitleContrast = 3.0;
    static QColor readableOnWhite(const QColor &color);

    // --- Actions of the form ---
    void hideNavigationTapped();
    void showNavigationTapped();
    void searchTapped();
    void closeSearchTapped();
    void removeTapped();
    void doneTapped();
    // Return in the search field: a search for a non-empty text. Always true.
    bool textFieldShouldReturn();

    // --- The playlist's edit mode (from its notifications) ---
    void enteredEditMode();
    void exitedEditMode();

    // --- Entry points of links ---
    void showDeepLinkCategoryWithUID(const QString &uid);
    void showDeepLinkGuideWithUID(const QString &uid);
    void showDeepLinkSubCategoryWithTID(const QString &tid);
    void showDeepLinkSubCategoryWithFilter();

    // --- Views (nullptr until the view is loaded) ---
    QWidget *contentView() const { return m_contentView; }
    MYRButton *removeButton() const { return static_cast<MYRButton *>(m_removeButton.data()); }
    MYRButton *doneButton() const { return static_cast<MYRButton *>(m_doneButton.data()); }
    MYRNavigationView *navigationView() const { return m_navigationView; }
    QPushButton *grayOutView() const { return m_grayOutView; }
    QPushButton *showNavigationButton() const { return m_showNavigationButton; }
    QLabel *logoImageView() const { return m_logoImageView; }
    QWidget *topBarView() const { return m_topBarView; }
    QWidget *searchResultsTopBarView() const { return m_searchResultsTopBarView; }
    MYRLabel *titleLabel() const { return m_titleLabel; }
    MYRLabel *searchResultsTitleLabel() const { return m_searchResultsTitleLabel; }
    QPushButton *searchButton() const { return m_searchButton; }
    QWidget *searchView() const { return m_searchView; }
    QLineEdit *searchTextField() const { return m_searchTextField; }
    // The last (front-most) child widget of the content view, or nullptr.
    QWidget *frontMostContentSubview() const;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadOutlets();
    void connectActions();
    // Return in the search field; the field starts closed.
    void connectSearchField();
    // The search field's close control, made when the field first opens.
    void addCloseSearchAction();
    void addNavigationView();
    void observeNotifications();
    // The frame's parts follow the size of its view.
    void layoutFrame();
    // The top bar's controls at `width`: those on the right keep their
    // distance to the right edge, the logo and the title stay centred, and
    // the titles narrow to the room between the buttons and the open search
    // field. At the form's width everything stays where the form puts it.
    void layoutTopBar(int width);
    // The title label's frame: centred on the bar, clear of the menu button
    // and of the playlist's REMOVE and DONE buttons while they show.
    void placeTitle();
    int titleLeft(int width) const;
    // Between the title and the buttons beside it.
    static constexpr int kTitleMargin = 10;
    // The search field's frame when open (the form's) and when closed (a
    // tenth as wide, centred under the search button).
    QRect searchViewOpenFrame() const;
    QRect searchViewClosedFrame() const;
    // Shows `term` in the link colour with the controller's displaySubCategory.
    static void displayLinkedSubCategory(const std::shared_ptr<class MYRTerm> &term);

    QPointer<QWidget> m_frameView;
    QPointer<QWidget> m_contentView;
    // The playlist's buttons, held as plain widgets: the event filter meets
    // them during their destruction, when they are no longer MYRButtons.
    QPointer<QWidget> m_removeButton;
    QPointer<QWidget> m_doneButton;
    QPointer<QPushButton> m_showNavigationButton;
    QPointer<QPushButton> m_grayOutView;
    QPointer<QLabel> m_logoImageView;
    QPointer<QWidget> m_topBarView;
    QPointer<QWidget> m_searchResultsTopBarView;
    QPointer<MYRLabel> m_titleLabel;
    QPointer<MYRLabel> m_searchResultsTitleLabel;
    QPointer<QPushButton> m_searchButton;
    QPointer<QWidget> m_searchView;
    QPointer<QLineEdit> m_searchTextField;
    QPointer<QAction> m_closeSearchAction; // owned by the search field
    QPointer<MYRNavigationView> m_navigationView;
    // The search field's frame as the form places it (open).
    QRect m_searchViewFrame;
    // The top bar's controls as the form places them.
    struct TopBarForm
    {
        int width = 0;
        QRect menuButton, logo, title, searchResults, searchButton, removeButton, doneButton;
    };
    TopBarForm m_topBarForm;
    bool m_deactivateGrayoutAction = false;
    bool m_allowLandscapeOrientation = false;
};
