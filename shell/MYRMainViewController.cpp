/*
 * Runs the main frame: the top bar, the content view that holds the browsing screens, the
 * grey-out, and the side menu that slides in from the left. viewDidLoad finds the outlets, records
 * the top bar's form geometry, connects the buttons, adds the menu and subscribes to the grey-out
 * and playlist edit-mode notifications. A resize of the root re-lays the frame from that recorded
 * form geometry. Changes to the playlist's remove and done buttons re-place the title. The
 * grey-out doubles as the button that dismisses the menu; showInactiveGrayout stops it from
 * closing the menu until hideGrayout runs.
 */
#include "shell/MYRMainViewController.h"

#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "shell/MYRAppController.h"
#include "shell/MYRNavigationView.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"
#include "shell/MYRViewAnimation.h"

#include <QEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

QColor MYRMainViewController::linkColor()
{
    return MYRNavigationView::linkColor();
}

MYRMainViewController::MYRMainViewController(QObject *parent) : MYRScrollViewController(parent) {}

MYRMainViewController::~MYRMainViewController()
{
    // Drops the four observers added in observeNotifications, whose lambdas capture this.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
}

void MYRMainViewController::didReceiveMemoryWarning()
{
    // Only the shared object cache is cleared here.
    WJObjectCache::clearCache();
}

int MYRMainViewController::supportedInterfaceOrientations() const
{
    // All orientations when the flag is set; otherwise landscape only.
    return m_allowLandscapeOrientation ? kOrientationMaskAll : kOrientationMaskLandscape;
}

void MYRMainViewController::viewDidLoad()
{
    MYRScrollViewController::viewDidLoad();
    // Outlets come first, because the layout, the connections and the recorded top-bar form below
    // all read them.
    loadOutlets();
    // On phones the search-results title is aligned left rather than as the form has it.
    if (!orvio::DeviceProfile::current().isTablet() && m_searchResultsTitleLabel)
        m_searchResultsTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view()->installEventFilter(this);
    // The title keeps clear of the playlist's buttons, which the playlist
    // screen shows, hides and widens.
    for (QWidget *button : {m_removeButton.data(), m_doneButton.data()}) {
        if (button)
            button->installEventFilter(this);
    }
    // Lays out at the view's present size; later sizes arrive through the resize filter.
    layoutFrame();
    connectActions();
    addNavigationView();
    // Subscribed last, once every outlet a notification handler touches has been found.
    observeNotifications();
}

void MYRMainViewController::loadOutlets()
{
    QWidget *root = view();
    m_frameView = WJOutlet<QWidget>(root, QStringLiteral("frameView"));
    m_contentView = WJOutlet<QWidget>(root, QStringLiteral("contentView"));
    m_removeButton = WJOutlet<MYRButton>(root, QStringLiteral("removeButton"));
    m_doneButton = WJOutlet<MYRButton>(root, QStringLiteral("doneButton"));
    m_showNavigationButton = WJOutlet<QPushButton>(root, QStringLiteral("showNavigationButton"));
    m_grayOutView = WJOutlet<QPushButton>(root, QStringLiteral("grayOutView"));
    m_logoImageView = WJOutlet<QLabel>(root, QStringLiteral("logoImageView"));
    m_topBarView = WJOutlet<QWidget>(root, QStringLiteral("topBarView"));
    m_searchResultsTopBarView = WJOutlet<QWidget>(root, QStringLiteral("searchResultsTopBarView"));
    m_titleLabel = WJOutlet<MYRLabel>(root, QStringLiteral("titleLabel"));
    m_searchResultsTitleLabel = WJOutlet<MYRLabel>(root, QStringLiteral("searchResultsTitleLabel"));
    m_searchButton = WJOutlet<QPushButton>(root, QStringLiteral("searchButton"));
    m_searchView = WJOutlet<QWidget>(root, QStringLiteral("searchView"));
    m_searchTextField = WJOutlet<QLineEdit>(root, QStringLiteral("searchTextField"));
    // The form's sheet styles the top bar and the grey-out only. Set on the
    // root it would also style everything the content view and the overlays
    // hold, so that Qt's style-sheet style polished every cell of every
    // screen (most of the cost of adding a row of covers); each of the two
    // gets it instead.
    const QString sheet = root->styleSheet();
    root->setStyleSheet(QString());
    for (QWidget *styled : {m_topBarView.data(), static_cast<QWidget *>(m_grayOutView.data())}) {
        if (styled)
            styled->setStyleSheet(sheet);
    }
    if (m_searchView)
        m_searchViewFrame = m_searchView->geometry();
    if (m_topBarView) {
        const auto formFrame = [](const QWidget *widget) { return widget ? widget->geometry() : QRect(); };
        // Form frames are captured once, before any layout moves them, because layoutTopBar
        // offsets these originals on every resize. A missing outlet records an invalid QRect,
        // which layoutTopBar then skips.
        m_topBarForm = {m_topBarView->width(),
                        formFrame(m_showNavigationButton),
                        formFrame(m_logoImageView),
                        formFrame(m_titleLabel),
                        formFrame(m_searchResultsTopBarView),
                        formFrame(m_searchButton),
                        formFrame(m_removeButton),
                        formFrame(m_doneButton)};
    }
    if (m_searchResultsTitleLabel)
        m_searchResultsTitleLabel->setText(orvio::localizedString(QString::fromLatin1(kSearchResultsKey)));
    if (!m_contentView) {
        // A form without a content view still gives the screens a place.
        qWarning("MYRMainViewController: the form has no content view");
        // Parented to the root, which owns it, so the screens still have a parent widget to go
        // into.
        m_contentView = new QWidget(root);
    }
}

// Each click goes through a lambda to the matching tap handler; outlets the form lacks stay
// unconnected.
void MYRMainViewController::connectActions()
{
    if (m_grayOutView)
        connect(m_grayOutView, &QPushButton::clicked, this, [this] { hideNavigationTapped(); });
    if (m_showNavigationButton)
        connect(m_showNavigationButton, &QPushButton::clicked, this, [this] { showNavigationTapped(); });
    if (m_searchButton)
        connect(m_searchButton, &QPushButton::clicked, this, [this] { searchTapped(); });
    if (MYRButton *button = removeButton())
        connect(button, &QPushButton::clicked, this, [this] { removeTapped(); });
    if (MYRButton *button = doneButton())
        connect(button, &QPushButton::clicked, this, [this] { doneTapped(); });
    connectSearchField();
}

void MYRMainViewController::addNavigationView()
{
    m_navigationView = WJView::viewFactory<MYRNavigationView>();
    if (!m_navigationView) {
        qWarning("MYRMainViewController: the side menu could not be made");
        return;
    }
    const QSizeF screen = orvio::DeviceProfile::current().screenSize();
    const int width = WJView::width(m_navigationView);
    // The height is the screen's shorter side, for example 768 on a 1024 by 768 screen.
    WJView::setHeight(m_navigationView, std::min(screen.width(), screen.height()));
    // An x of minus the width puts the menu just off the left edge; showNavigation later slides it
    // to x 0.
    WJView::setXY(m_navigationView, QPointF(-width, 0));
    // Added above the form's views; the menu starts loading the catalogue now.
    m_navigationView->setParent(view());
    m_navigationView->raise();
    m_navigationView->show();
}

void MYRMainViewController::observeNotifications()
{
    orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
    // Unlike showGrayout, this handler only fades the grey-out in; it neither raises it nor checks
    // whether it is already shown.
    center.addObserver(this, QString::fromLatin1(kShowGrayoutNotification), nullptr,
                       [this](const orvio::Notification &) {
                           if (m_grayOutView)
                               WJView::fadeIn(m_grayOutView);
                       });
    center.addObserver(this, QString::fromLatin1(kHideGrayoutNotification), nullptr,
                       [this](const orvio::Notification &) { hideGrayout(); });
    center.addObserver(this, QString::fromLatin1(kEditPlaylistNotification), nullptr,
                       [this](const orvio::Notification &) { enteredEditMode(); });
    center.addObserver(this, QString::fromLatin1(kDoneEditingPlaylistNotification), nullptr,
                       [this](const orvio::Notification &) { exitedEditMode(); });
}

bool MYRMainViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A root resize re-lays everything. A playlist button being shown, hidden, moved or resized
    // changes how much room the title has.
    if (watched == view() && event->type() == QEvent::Resize)
        layoutFrame();
    else if ((watched == m_removeButton || watched == m_doneButton) &&
             (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Move ||
              event->type() == QEvent::Resize))
        placeTitle();
    // The base class still sees every event.
    return MYRScrollViewController::eventFilter(watched, event);
}

void MYRMainViewController::layoutFrame()
{
    // Nothing to lay out before the frame view exists and the view has loaded.
    if (!m_frameView || !isViewLoaded())
        return;
    const QRect bounds = view()->rect();
    m_frameView->setGeometry(bounds);
    if (m_grayOutView)
        m_grayOutView->setGeometry(bounds);
    if (m_topBarView) {
        WJView::setWidth(m_topBarView, bounds.width());
        layoutTopBar(bounds.width());
    }
    if (m_contentView) {
        WJView::setWidth(m_contentView, bounds.width());
        // The content view runs from its own y to the bottom: at a root height of 768 and y 64,
        // its height is 704.
        WJView::setHeight(m_contentView, bounds.height() - WJView::y(m_contentView));
    }
}

void MYRMainViewController::layoutTopBar(int width)
{
    const TopBarForm &form = m_topBarForm;
    // A zero width means the form frames were never recorded, because the form has no top bar.
    if (form.width <= 0)
        return;
    // Right-side controls move by the whole growth and the logo by half, so it stays centred. A
    // bar 320 wide in the form shown at 480 moves the search button 160 right and the logo 80.
    const int grow = width - form.width;
    const auto place = [](QWidget *widget, const QRect &frame) {
        if (widget && frame.isValid())
            widget->setGeometry(frame);
    };
    for (const auto &[widget, frame] : {std::pair<QWidget *, QRect>{m_searchButton, form.searchButton},
                                        {m_removeButton, form.removeButton},
                                        {m_doneButton, form.doneButton}})
        place(widget, frame.translated(grow, 0));
    place(m_logoImageView, form.logo.translated(grow / 2, 0));

    // The title is placed first; the search-results bar then starts at the same left limit as the
    // title.
    placeTitle();
    const int titleX = titleLeft(width);
    // The search-results bar ends where the open search field begins, less the form's gap.
    if (form.searchResults.isValid()) {
        // The form's gap between the search-results bar's right edge and the search view, kept
        // between the bar and the open search field.
        const int gap = m_searchViewFrame.x() - (form.searchResults.right() + 1);
        const int right = searchViewOpenFrame().x() - gap;
        place(m_searchResultsTopBarView,
              QRect(titleX, form.searchResults.y(), right - titleX, form.searchResults.height()));
        if (m_searchResultsTitleLabel)
            WJView::setWidth(m_searchResultsTitleLabel, right - titleX);
    }
}

int MYRMainViewController::titleLeft(int width) const
{
    // The title, centred, keeps clear of the menu button by the form's margin.
    const TopBarForm &form = m_topBarForm;
    const int titleLeftLimit = form.menuButton.isValid() ? form.menuButton.right() + 1 + kTitleMargin : 0;
    // The title's form x moves by half the growth, but never to the left of the smaller of its
    // form x and the menu button's right edge plus the margin. A form x of 100 on a bar grown from
    // 320 to 480 gives 180.
    return std::max(form.title.x() + (width - form.width) / 2, std::min(form.title.x(), titleLeftLimit));
}

void MYRMainViewController::placeTitle()
{
    if (!m_titleLabel || !m_topBarView || m_topBarForm.width <= 0)
        return;
    const int width = m_topBarView->width();
    const int left = titleLeft(width);
    const int centre = width / 2;
    // Centred on the bar while its text fits between the menu side and the
    // playlist's buttons shown on the right; otherwise in the room left of them.
    int right = width - left;
    for (QWidget *button : {m_removeButton.data(), m_doneButton.data()}) {
        if (button && !button->isHidden() && button->x() < right + kTitleMargin)
            right = std::min(right, button->x() - kTitleMargin);
    }
    // The widest span centred on the bar that fits on both sides of the centre.
    const int halfRoom = std::min(centre - left, right - centre);
    // Polished first so the font metrics reflect the style sheet's font.
    m_titleLabel->ensurePolished();
    const int textWidth = m_titleLabel->fontMetrics().horizontalAdvance(m_titleLabel->text());
    // For width 480, left 180 and right 280: centre 240 gives a halfRoom of 40. Text up to 80 wide
    // gets the centred frame from 200 to 280; wider text gets 180 to 280.
    const QRect frame = textWidth <= 2 * halfRoom
                            ? QRect(centre - halfRoom, m_topBarForm.title.y(), 2 * halfRoom, m_topBarForm.title.height())
                            : QRect(left, m_topBarForm.title.y(), right - left, m_topBarForm.title.height());
    // When no room is left, the title keeps its current frame.
    if (frame.width() > 0)
        m_titleLabel->setGeometry(frame);
}

QWidget *MYRMainViewController::frontMostContentSubview() const
{
    if (!m_contentView)
        return nullptr;
    const QObjectList &children = m_contentView->children();
    // Children are kept in stacking order, so scanning from the end finds the screen on top. Child
    // windows are skipped.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto *widget = qobject_cast<QWidget *>(*it); widget && !widget->isWindow())
            return widget;
    }
    return nullptr;
}

void MYRMainViewController::refresh()
{
    if (m_navigationView)
        m_navigationView->refresh();
}

// --- Grey-out ---

void MYRMainViewController::showGrayout()
{
    if (!m_grayOutView)
        return;
    // Already fully shown, so it is neither raised nor faded again.
    if (!m_grayOutView->isHidden() && WJView::alpha(m_grayOutView) >= 1.0)
        return; // fully shown already
    // In front of the top bar and the screens; the menu and the overlays sit above its container.
    m_grayOutView->raise();
    WJView::fadeIn(m_grayOutView);
}

void MYRMainViewController::showInactiveGrayout()
{
    showGrayout();
    // Set after showing, so that taps on the grey-out no longer close the menu until hideGrayout
    // clears the flag.
    m_deactivateGrayoutAction = true;
}

void MYRMainViewController::hideGrayout()
{
    if (m_grayOutView)
        WJView::fadeOut(m_grayOutView);
    m_deactivateGrayoutAction = false;
}

// --- Side menu ---

void MYRMainViewController::showNavigation()
{
    if (m_navigationView)
        MYRViewAnimation::animateOrigin(m_navigationView, QPoint(0, WJView::y(m_navigationView)),
                                        kMenuSlideSeconds, QEasingCurve::InOutQuad);
    showGrayout();
    refresh();
}

void MYRMainViewController::hideNavigation(bool alsoHideGrayout)
{
    if (m_deactivateGrayoutAction)
        return; // an overlay owns the grey-out: nothing closes
    if (m_navigationView) {
        // Guards the completion, which may run after the controller is gone.
        const QPointer<MYRMainViewController> self(this);
        MYRViewAnimation::animateOrigin(
            m_navigationView, QPoint(-WJView::width(m_navigationView), WJView::y(m_navigationView)),
            kMenuSlideSeconds, QEasingCurve::InOutQuad, [self](bool) {
                if (!self)
                    return;
                const QWidget *front = self->frontMostContentSubview();
                // Once the menu is away, any front screen other than the search results closes the
                // search.
                if (!MYRAppController::browsingScreens().isSearchResultsView(front))
                    self->closeSearchTapped();
            });
    }
    // The grey-out fades out alongside the slide only when the caller asks for it.
    if (alsoHideGrayout)
        hideGrayout();
}

void MYRMainViewController::hideNavigationTapped()
{
    hideNavigation();
}

void MYRMainViewController::showNavigationTapped()
{
    showNavigation();
}

// --- Top bar ---

void MYRMainViewController::setHearderTitle(const QString &title)
{
    if (!m_titleLabel || !m_logoImageView)
        return;
    const auto setVisible = [](QWidget *widget, bool visible) {
        if (widget)
            widget->setVisible(visible);
    };
    // This special value shows the logo image in place of any text title.
    if (title == QLatin1String(kHeaderLogo)) {
        setVisible(m_titleLabel, false);
        setVisible(m_searchResultsTitleLabel, false);
        setVisible(m_logoImageView, true);
        // Kept so that closing the search can tell that the logo was shown.
        m_titleLabel->setText(title);
        return;
    }
    setVisible(m_logoImageView, false);
    setVisible(m_titleLabel, true);
    // The localized search-results title shows the search-results bar and its own label in place
    // of the plain title label.
    if (title == orvio::localizedString(QString::fromLatin1(kSearchResultsKey))) {
        setVisible(m_searchResultsTopBarView, true);
        setVisible(m_searchResultsTitleLabel, true);
        setVisible(m_logoImageView, false);
        setVisible(m_titleLabel, false);
    } else {
        setVisible(m_searchResultsTopBarView, false);
        setVisible(m_searchResultsTitleLabel, false);
        setVisible(m_titleLabel, true);
        // Shown in upper case, and re-placed because the text width has changed.
        m_titleLabel->setText(title.toUpper());
        placeTitle();
    }
}

QColor MYRMainViewController::readableOnWhite(const QColor &color)
{
    // WCAG contrast against white: (1.05) / (luminance + 0.05).
    const auto contrast = [](const QColor &c) {
        // Linearises a 0 to 1 sRGB channel before it is weighted into luminance.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double luminance =
            0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        // White, at luminance 1, gives 1.0; black, at 0, gives 21.
        return 1.05 / (luminance + 0.05);
    };
    // In whole 8-bit channels, as the label's style sheet will hold it.
    QColor readable(color.rgb());
    // At most 40 steps, each dividing the colour's value by 1.06 and rounding to 8-bit channels. A
    // colour still short of the target after 40 steps is returned as it stands.
    for (int step = 0; step < 40 && contrast(readable) < kMinimumTitleContrast; ++step)
        readable = QColor(readable.darker(106).rgb());
    return readable;
}

void MYRMainViewController::setHeaderColor(const QColor &color)
{
    if (!m_titleLabel)
        return;
    // The category colours come from the service, some too light to read on
    // the white bar: those are darkened, keeping their hue, to 3:1.
    const QColor shown = readableOnWhite(color);
    QPalette palette = m_titleLabel->palette();
    // Set both in the palette and in the style sheet below, because the form's sheet would
    // otherwise decide the colour.
    palette.setColor(QPalette::WindowText, shown);
    m_titleLabel->setPalette(palette);
    // The form's style sheet colours the title; the given colour wins.
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(shown.name(QColor::HexArgb)));
}

// --- The playlist's edit mode ---

void MYRMainViewController::enteredEditMode()
{
    // Edit mode hides search and the menu button and shows done; the remove button is left to the
    // playlist screen.
    for (QWidget *widget : {static_cast<QWidget *>(m_searchTextField), static_cast<QWidget *>(m_searchButton),
                            static_cast<QWidget *>(m_showNavigationButton), m_searchView.data()}) {
        if (widget)
            widget->hide();
    }
    if (m_doneButton)
        m_doneButton->show();
}

void MYRMainViewController::exitedEditMode()
{
    for (QWidget *widget : {m_searchView.data(), static_cast<QWidget *>(m_searchTextField),
                            static_cast<QWidget *>(m_searchButton), static_cast<QWidget *>(m_showNavigationButton)}) {
        if (widget)
            widget->show();
    }
    // Both playlist buttons are hidden on leaving edit mode, whichever of them were showing.
    for (QWidget *widget : {m_removeButton.data(), m_doneButton.data()}) {
        if (widget)
            widget->hide();
    }
}

void MYRMainViewController::removeTapped()
{
    // Posted for the playlist screen to act on; this controller removes nothing itself.
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kRemoveFromPlaylistNotification));
}

void MYRMainViewController::doneTapped()
{
    // This controller also observes the same name, so exitedEditMode runs through its own
    // observer.
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kDoneEditingPlaylistNotification));
}
