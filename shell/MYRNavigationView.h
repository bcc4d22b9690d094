#pragma once

#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <memory>

class MYRCategory;
class MYRTerm;
class QAbstractButton;
class WJActivityIndicatorView;

// The side menu that slides in from the left over the main frame: an account
// header (the viewer's name or the log-in button, and the playlist button),
// the fixed entries (home, guides, settings, join) and, built in code, one
// section per pillar of the catalogue with one row per sub-category.
//
// The pillars are loaded when the menu is put into the main frame; their
// sub-categories are then asked for one pillar after the other, and once the
// request for the last pillar has been answered (successfully or not) the
// menu posts "CategoryLoadedNotification", on which links that need the menu
// wait. A failed or empty pillar request shows the unexpected-error popup,
// builds no section and posts nothing. A pillar whose sub-categories fail or
// come back empty takes no room.
//
// Made from its form ("MYRNavigationView") with WJView::viewFactory.
class MYRNavigationView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    // The two guide sub-categories appended to their pillars.
    static constexpr const char *kMyYogaGuidesTid = "26706";
    static constexpr const char *kMyYogaGuidesName = "MY YOGA GUIDES";
    static constexpr const char *kSpiritualGrowthGuidesTid = "26806";
    static constexpr const char *kSpiritualGrowthGuidesName = "SPIRITUAL GROWTH GUIDES";
    // The log-in button's title while nobody is signed in.
    static constexpr const char *kSignInTitle = "Log In/ Sign Up";
    // The vocabulary of the sub-categories and the one page asked for.
    static constexpr const char *kSubCategoryVocabularyId = "1";
    static constexpr const char *kSubCategoryPage = "0";
    static constexpr const char *kSubCategoryPageSize = "100";
    // A row button's tag: row index + pillar index x kPillarTagStride.
    static constexpr int kPillarTagStride = 10000;
    // Section layout, in points.
    static constexpr qreal kFirstSectionY = 10;
    static constexpr qreal kSectionGap = 10;
    static constexpr int kHeaderLabelX = 24;
    static constexpr int kHeaderLabelWidth = 295;
    static constexpr int kHeaderLabelHeight = 35;
    static constexpr int kHeaderLineOffset = 32;
    static constexpr int kHeaderLineHeight = 3;
    static constexpr int kHeaderWidth = 320;
    static constexpr int kRowHeight = 48;
    static constexpr int kRowLabelX = 24;
    static constexpr int kSeparatorHeight = 2;
    static constexpr int kSpinnerOffset = 20;
    static constexpr int kSpinnerMargin = 40;
    // A pillar title shrinks to fit down to half its size.
    static constexpr qreal kHeaderMinimumFontScale = 0.5;
    // Settings open this long after the menu started closing.
    static constexpr double kSettingsDelaySeconds = 0.4;

    // Red 92, green 115, blue 138 (of 255).
    static QColor menuColor();
    // Red 115, green 66, blue 133 (of 255): the tint of the sub-categories.
    static QColor linkColor();
    // White 234 (of 255).
    static QColor separatorColor();

    explicit MYRNavigationView(QWidget *parent = nullptr);
    ~MYRNavigationView() override;

    void awakeFromNib() override;

    // Put into a superview: the header, then the pillars are loaded.
    void willMoveToSuperview(QWidget *newSuperview);
    // The header for the session as it stands (signed in or not).
    void renderHeader();
    void refresh() { renderHeader(); }
    // Builds the section of the pillar at currentIndex and asks for its sub-categories.
    void loadNextCategory();

    // --- Actions ---
    // A pillar's header: the pillar screen of the pillar at the button's tag.
    void categorySelected(const QAbstractButton *sender);
    // A row: the sub-category of the button's tag; a negative tag (the guides entry): the guides screen.
    void subcategorySelected(const QAbstractButton *sender);
    void homeTapped();
    // The service's web site (its root page) in the system browser.
    void joinTapped();
    void signInTapped();
    void settingsTapped();
    void playlistTapped();

    // --- Lookups for links ---
    // A loaded sub-category with `tid`; of several pillars holding it, the last wins. nullptr when none.
    std::shared_ptr<MYRTerm> getSubCateogryTitleWithTID(const QString &tid) const;
    // The pillar screen of the first pillar with `uid`; before the pillars
    // have loaded, the uid is kept and shown when they arrive.
    void showCategoryWithUID(const QString &uid);

    QString initialUid() const { return m_initialUid; }
    void setInitialUid(const QString &uid) { m_initialUid = uid; }

    // --- State and outlets ---
    // The pillars in the order the service sent them; empty until they have loaded.
    const QList<std::shared_ptr<MYRCategory>> &categories() const { return m_categories; }
    int currentIndex() const { return m_currentIndex; }
    qreal currentY() const { return m_currentY; }
    QScrollArea *scrollView() const { return m_scrollView; }
    // The widget inside the scroll view that holds the sections.
    QWidget *sectionsView() const;
    MYRLabel *usernameLabel() const { return m_usernameLabel; }
    MYRButton *signInButton() const { return m_signInButton; }
    MYRButton *playlistButton() const { return m_playlistButton; }
    MYRButton *joinButton() const { return m_joinButton; }
    QAbstractButton *homeButton() const { return m_homeButton; }
    QAbstractButton *guidesButton() const { return m_guidesButton; }
    QAbstractButton *settingsButton() const { return m_settingsButton; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The join entry keeps its distance to the bottom and the scroll view
    // takes the height between, as the form places them at its own height.
    void resizeEvent(QResizeEvent *event) override;

private:
    // The pillars' answer of load number `load`.
    void pillarsLoaded(const QList<std::shared_ptr<MYRTerm>> &terms);
    // The answer for the pillar at currentIndex.
    void subCategoriesLoaded(QList<std::shared_ptr<MYRTerm>> terms, bool failed);
    void addRow(const std::shared_ptr<MYRTerm> &term, int pillarIndex, int rowIndex);
    void setContentHeight(qreal height);
    // The sections as wide as the scroll view's viewport, which a shown
    // scroll bar narrows: every part of them follows the change.
    void fitSectionsToViewport();

    QPointer<QScrollArea> m_scrollView;
    QPointer<MYRLabel> m_usernameLabel;
    QPointer<MYRButton> m_signInButton;
    QPointer<MYRButton> m_playlistButton;
    QPointer<MYRButton> m_joinButton;
    QPointer<QAbstractButton> m_homeButton;
    QPointer<QAbstractButton> m_guidesButton;
    QPointer<QAbstractButton> m_settingsButton;

    QList<std::shared_ptr<MYRCategory>> m_categories;
    int m_currentIndex = 0;
    qreal m_currentY = 0;
    QString m_initialUid;
    // The section being loaded: its header label, line and spinner.
    QPointer<QWidget> m_pendingHeaderLabel;
    QPointer<QWidget> m_pendingHeaderLine;
    QPointer<WJActivityIndicatorView> m_spinner;
    // Numbers the loads, so that answers of a load replaced by a newer one are dropped.
    quint64 m_load = 0;
    // Distances to the bottom in the form: of the join entry's top, of the scroll view's bottom.
    int m_joinFromBottom = -1;
    int m_scrollViewBottomMargin = -1;
};
