// The title details screen: outlets, display, the two build stages and the
// layouts of a title and of an episode. The watch area is in
// MYRDetailsView_Watch.cpp, the tabs and actions in MYRDetailsView_Tabs.cpp.
#include "screens/details/MYRDetailsView.h"

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "shell/MYRBackKey.h"
#include "screens/browse/MYRColorView.h"
#include "screens/details/MYRDetailsAnimation.h"
#include "screens/details/MYRDetailsColors.h"
#include "screens/details/MYRDetailsNavigator.h"
#include "screens/details/MYRDetailsPlayback.h"
#include "screens/details/MYRNodeDetailView.h"
#include "screens/details/MYRShadowView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRButton.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QLabel>

#include <algorithm>

namespace {

// Asked on each call, so the heights below follow the current device profile.
bool isTablet()
{
    return orvio::DeviceProfile::current().isTablet();
}

bool isSeries(const std::shared_ptr<MYRNode> &title)
{
    // A null title counts as not a series.
    return title && title->nodeType() == MYRNode::SeriesType;
}

// The shadow lives beside the view and goes with it.
void giveShadow(QWidget *view, int radius, qreal opacity, const QPoint &offset)
{
    auto *shadow = new MYRShadowView(view, QColor::fromRgbF(0, 0, 0, float(opacity)), radius, offset);
    QObject::connect(view, &QObject::destroyed, shadow, &QObject::deleteLater);
}

void setColorOf(QWidget *view, const QColor &color)
{
    // Only MYRColorView outlets take a colour this way. Any other widget, or null, is left as it
    // is.
    if (auto *colored = qobject_cast<MYRColorView *>(view))
        colored->setColor(color);
}

} // namespace

int MYRDetailsView::watchAreaHeightWithActions()
{
    return isTablet() ? 427 : 151;
}

int MYRDetailsView::watchAreaHeightWithoutActions()
{
    return isTablet() ? 365 : 141;
}

int MYRDetailsView::watchAreaHeightOfSeries()
{
    // 365 points would run past the bottom of a phone's 320-point screen.
    return isTablet() ? 365 : watchAreaHeightWithActions();
}

// Construction sets nothing up; the outlets and the display wait for awakeFromNib.
MYRDetailsView::MYRDetailsView(QWidget *parent) : QWidget(parent) {}

void MYRDetailsView::showInTopBar(QLabel *label, const QString &name)
{
    if (!label)
        return;
    // A name longer than the bar's room ends in "..." (the whole name in its tip).
    const QString shown = label->fontMetrics().elidedText(name, Qt::ElideRight, label->contentsRect().width());
    // Elides to the label's current content width, so the label must already have its final size
    // when this runs.
    label->setText(shown);
    // The tip is cleared when the name fits, so a previous long name's tip does not linger.
    label->setToolTip(shown == name ? QString() : name);
}

MYRDetailsView::~MYRDetailsView()
{
    // Unregisters this view, whose play-new-video observer lambda captures a raw `this`.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    // The handler is told while `this` is still a live object to pass.
    MYRDetailsPlaybackHandler::shared().detailsClosed(this);
}

void MYRDetailsView::awakeFromNib()
{
    // Outlets are looked up by the form's object names. The setup below checks most of them for
    // null before use.
    m_buttonsBar = WJOutlet<QWidget>(this, "buttonsBar");
    m_topBarView = WJOutlet<QWidget>(this, "topBarView");
    m_contentView = WJOutlet<QWidget>(this, "contentView");
    m_titleLabel = WJOutlet<QLabel>(this, "titleLabel");
    m_closeButton = WJOutlet<MYRButton>(this, "closeButton");
    m_leftButton = WJOutlet<MYRButton>(this, "leftButton");
    m_thumbnailImageView = WJOutlet<WJWebImageView>(this, "thumbnailImageView");
    m_watchActivityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, "watchActivityIndicatorView");
    m_emptyPlayImageView = WJOutlet<QLabel>(this, "emptyPlayImageView");
    m_thumbnailBehindView = WJOutlet<QWidget>(this, "thumbnailBehindView");
    m_watchLabel = WJOutlet<QLabel>(this, "watchLabel");
    m_watchDurationLabel = WJOutlet<QLabel>(this, "watchDurationLabel");
    m_watchButton = WJOutlet<MYRButton>(this, "watchButton");
    m_detailsTabButton = WJOutlet<MYRButton>(this, "detailsTabButton");
    m_episodesTabButton = WJOutlet<MYRButton>(this, "episodesTabButton");
    m_similarTabButton = WJOutlet<MYRButton>(this, "similarTabButton");
    m_tabIndicatorImageView = WJOutlet<QWidget>(this, "tabIndicatorImageView");
    m_backButton = WJOutlet<MYRButton>(this, "backButton");
    m_episodeTitleLabel = WJOutlet<QLabel>(this, "episodeTitleLabel");
    m_actionsView = WJOutlet<QWidget>(this, "actionsView");
    m_actionsWatchPreviewButton = WJOutlet<MYRButton>(this, "actionsWatchPreviewButton");
    m_actionsPlaylistActionButton = WJOutlet<MYRButton>(this, "actionsPlaylistActionButton");
    m_actionsSeeFullSeriesButton = WJOutlet<MYRButton>(this, "actionsSeeFullSeriesButton");
    m_actionsPreviewCounterLabel = WJOutlet<QLabel>(this, "actionsPreviewCounterLabel");
    m_actionsMiddleSeparatorView = WJOutlet<QWidget>(this, "actionsMiddleSeparatorView");
    m_actionsLastSeparatorView = WJOutlet<QWidget>(this, "actionsLastSeparatorView");
    m_actionsWatchPreviewActivityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(this, "actionsWatchPreviewActivityIndicatorView");
    m_actionsPlaylistActionActivityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(this, "actionsPlaylistActionActivityIndicatorView");
    m_progressBackgroundImageView = WJOutlet<QWidget>(this, "progressBackgroundImageView");
    m_progressView = WJOutlet<QWidget>(this, "progressView");

    setAutoFillBackground(true);
    // With autofill, the white Window colour paints the screen opaque over whatever lies behind
    // it.
    MYRViewColors::setBackgroundColor(this, Qt::white);
    if (m_thumbnailBehindView)
        m_thumbnailBehindView->installEventFilter(this);
    setUpWatchArea();
    const auto giveIcon = [](QAbstractButton *button, const char *image) {
        if (!button)
            return;
        button->setIcon(QIcon(QPixmap::fromImage(MYRBundleImages::named(QString::fromLatin1(image)))));
        // The icon side is 24, or the button's height minus 4 if that is smaller: a 20-high button
        // gets 16. It reads the form's height, so the buttons must already be sized.
        const int side = std::min(24, button->height() - 4);
        button->setIconSize(QSize(side, side));
    };
    giveIcon(m_actionsWatchPreviewButton, "video_detail_preview.png");
    giveIcon(m_actionsSeeFullSeriesButton, "video_detail_see_full_series.png");
    // Starts in the not-in-playlist state. layOutActionsBar sets the real state once the title is
    // known.
    setPlaylistButtonState(false);
    if (m_actionsPlaylistActionButton) {
        const int side = std::min(24, m_actionsPlaylistActionButton->height() - 4);
        m_actionsPlaylistActionButton->setIconSize(QSize(side, side));
    }
    connectActions();
    // When the form is loaded straight into a parent, display starts here, after the outlets
    // exist. m_displayed keeps a later ParentChange from building the screen again.
    if (parentWidget())
        willMoveToSuperview(parentWidget());
}

bool MYRDetailsView::event(QEvent *event)
{
    // ParentChange arrives after the reparent, so parentWidget() is already the new parent, or
    // null when the view was taken out.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRDetailsView::connectActions()
{
    // A null outlet is skipped, so a form without that button simply lacks its action.
    const auto onTap = [this](QAbstractButton *button, void (MYRDetailsView::*action)()) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, action);
    };
    onTap(m_closeButton, &MYRDetailsView::closeTapped);
    MYRBackKey::registerControl(m_closeButton, this); // Escape closes the details
    onTap(m_leftButton, &MYRDetailsView::leftButtonTapped);
    onTap(m_watchButton, &MYRDetailsView::watchTapped);
    onTap(m_detailsTabButton, &MYRDetailsView::detailsTapped);
    onTap(m_episodesTabButton, &MYRDetailsView::episodesTapped);
    onTap(m_similarTabButton, &MYRDetailsView::similarTapped);
    onTap(m_backButton, &MYRDetailsView::backButtonTapped);
    onTap(m_actionsWatchPreviewButton, &MYRDetailsView::actionsWatchPreviewButtonTapped);
    onTap(m_actionsPlaylistActionButton, &MYRDetailsView::actionsPlaylistActionButtonTapped);
    onTap(m_actionsSeeFullSeriesButton, &MYRDetailsView::actionsSeeFullSeriesButtonTapped);
    // All three tabs start unselected. createView selects one once the title's type is known.
    for (MYRButton *tab : {m_detailsTabButton, m_episodesTabButton, m_similarTabButton})
        setTabSelected(tab, false);
}

std::shared_ptr<MYRNode> MYRDetailsView::shownTitle() const
{
    // While the episode panel holds a node, that episode is the shown title; otherwise it is the
    // series or title itself.
    if (m_episodeDetailView && m_episodeDetailView->node())
        return m_episodeDetailView->node();
    return m_node;
}

// --- Display ---

void MYRDetailsView::willMoveToSuperview(QWidget *newSuperview)
{
    // Taken out of its view (closed, replaced): nothing is built again and
    // nothing registered again. Shown again elsewhere: it is already built.
    if (!newSuperview || m_displayed)
        return;
    // Set before the work starts, so a reparent during the build cannot start it a second time.
    m_displayed = true;

    // The shadows are added only here, because the guard above lets this body run once.
    giveShadow(this, 5, 0.25, QPoint(0, 5));
    if (m_thumbnailBehindView)
        giveShadow(m_thumbnailBehindView, 7, 0.4, QPoint(0, 0));
    // A tint given before display is kept; otherwise the default category tint is used.
    if (!m_categoryColor.isValid())
        m_categoryColor = MYRDetailsColors::defaultCategory();
    setColorOf(m_topBarView, MYRDetailsColors::teal());
    // Sheets of their own: the main frame's sheet names "#topBarView >
    // #titleLabel" and every MYRButton of a "topBarView", which would paint the
    // name in the bar's teal and pad BACK out of its button under any sheet
    // around the details that holds those rules.
    if (m_titleLabel)
        m_titleLabel->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(MYRDetailsColors::topBarText().name()));
    for (QWidget *button : {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_backButton)}) {
        if (button)
            button->setStyleSheet(QStringLiteral("background-color: %1; color: white; border: none; padding: 4px 6px;")
                                      .arg(MYRDetailsColors::slate().name()));
    }
    // The episode title takes the category tint rather than the slate of the other titles.
    if (m_episodeTitleLabel)
        MYRViewColors::setTextColor(m_episodeTitleLabel, m_categoryColor);
    for (WJActivityIndicatorView *indicator : {m_watchActivityIndicatorView, m_actionsWatchPreviewActivityIndicatorView,
                                               m_actionsPlaylistActionActivityIndicatorView}) {
        if (indicator)
            indicator->setColor(MYRDetailsColors::teal());
    }

    // The tab indicator stays hidden until createView places it under a tab.
    if (m_tabIndicatorImageView)
        m_tabIndicatorImageView->hide();
    if (m_actionsPlaylistActionButton)
        m_actionsPlaylistActionButton->setAction(AddToPlaylist);
    // Shows the name of the node given before its details load. Without a node the bar is empty.
    showInTopBar(m_titleLabel, m_node ? m_node->title() : QString());

    if (m_thumbnailImageView)
        m_thumbnailImageView->setShowLoader(false);
    // With no node the URL is empty, and loadCover clears any image.
    loadCover(m_node ? m_node->largeImageURL() : QString());

    // The detail panel is made for each display and loads the full node itself. Its completion
    // starts the second build stage in panelLoaded.
    m_nodeDetailView = WJView::viewFactory<MYRNodeDetailView>();
    if (m_nodeDetailView && m_contentView) {
        m_nodeDetailView->setCategoryColor(m_categoryColor);
        m_nodeDetailView->setNode(m_node);
        m_nodeDetailView->move(0, 0);
        m_nodeDetailView->setParent(m_contentView);
        m_nodeDetailView->show();
        // Held by QPointer because the load may finish after this screen has been closed and
        // destroyed.
        const QPointer<MYRDetailsView> self(this);
        m_nodeDetailView->loadWithCompletion([self](bool success) {
            if (self)
                self->panelLoaded(success);
        });
    }

    // The screen name joins nid and title, for example "Title - 12 - Name".
    if (m_node)
        MYRScreenNavigator::shared().trackAnalytics(
            QStringLiteral("Title - %1 - %2").arg(m_node->nid(), m_node->title()));

    auto &center = orvio::NotificationCenter::defaultCenter();
    const QString playNewVideo = QString::fromLatin1(kPlayNewVideoNotification);
    // Removed before it is added, so this view never holds two play-new-video observers.
    center.removeObserver(this, playNewVideo);
    center.addObserver(this, playNewVideo, nullptr, [this](const orvio::Notification &notification) {
        MYRDetailsPlaybackHandler::shared().playNewVideo(this, notification.sender);
    });

    // When set before display, the handler carries the viewing session over once this screen is
    // shown.
    if (m_loadAnalyticsAfterDisplay)
        MYRDetailsPlaybackHandler::shared().loadAnalytics(this);
}

void MYRDetailsView::panelLoaded(bool success)
{
    // A failed load, or one that yields no node, ends in the generic error. The screen keeps its
    // first-stage look.
    if (!success || !m_nodeDetailView || !m_nodeDetailView->node()) {
        MYRScreenNavigator::shared().showUnexpectedError();
        return;
    }
    // The loaded node replaces the one given, so the layouts read its full fields: preview,
    // feature and series.
    m_node = m_nodeDetailView->node();
    // The cover is loaded again only when the first request left no image, for example because the
    // given node had no URL.
    if (m_thumbnailImageView && m_thumbnailImageView->image().isNull())
        loadCover(m_node->largeImageURL());
    createView();
    // An episode kept across sign-in reopens here. The episodes tab is chosen first, then
    // episodesListView is called with no list and the kept episode.
    if (const auto episode = MYRDetailsNavigator::shared().episodeToDisplayAfterLogin()) {
        m_isJumpingToEpisode = true;
        episodesTapped();
        episodesListView(nullptr, episode);
    }
}

void MYRDetailsView::loadCover(const QString &url)
{
    if (!m_thumbnailImageView)
        return;
    // An empty URL clears the cover instead of requesting it.
    if (url.isEmpty()) {
        m_thumbnailImageView->removeImage();
        return;
    }
    m_thumbnailImageView->loadFromURL(url, true, kCoverCachingTime);
}

bool MYRDetailsView::mayWatchFull(const std::shared_ptr<MYRNode> &title) const
{
    // Full playback is open to signed-in viewers, and to anyone when the title's feature is free.
    // A title without a feature needs sign-in.
    return MYRUserAccessor::sharedInstance()->loggedIn() || (title && title->feature() && title->feature()->isFree());
}

QRect MYRDetailsView::coverFrameWithHeight(int height) const
{
    // Keeps the cover's position and width and changes only its height. m_thumbnailBehindView must
    // not be null.
    return QRect(m_thumbnailBehindView->pos(), QSize(m_thumbnailBehindView->width(), height));
}

QRect MYRDetailsView::frameBelow(QWidget *view, QWidget *above, int gap) const
{
    // Example: `above` at y 100 with height 151 and a gap of 20 puts `view` at y 271, keeping its
    // own x and size.
    return QRect(QPoint(view->x(), above->y() + above->height() + gap), view->size());
}

// --- The title's layouts ---

void MYRDetailsView::createView()
{
    if (m_tabIndicatorImageView)
        m_tabIndicatorImageView->show();
    // A series opens on the episodes tab, with the episodes button moved into the details tab's
    // place. Any other title opens on the details tab.
    if (isSeries(m_node)) {
        if (m_episodesTabButton && m_detailsTabButton) {
            WJView::setX(m_episodesTabButton, m_detailsTabButton->x());
            m_episodesTabButton->show();
        }
        setTabSelected(m_detailsTabButton, false);
        setTabSelected(m_episodesTabButton, true);
        // The episodes panel is made once; a later createView reuses it.
        if (!m_episodesListView)
            makeEpisodesPanel(false);
        if (m_nodeDetailView)
            m_nodeDetailView->hide();
        // Put where the detail panel sat, 16 points in from the left.
        if (m_episodesListView)
            m_episodesListView->move(16, m_nodeDetailView ? m_nodeDetailView->y() : 0);
        if (m_tabIndicatorImageView)
            m_tabIndicatorImageView->setGeometry(indicatorUnder(m_episodesTabButton));
        // For a series the watch button and its labels are hidden, and the cover takes the series
        // height.
        for (QWidget *view : {static_cast<QWidget *>(m_watchButton), static_cast<QWidget *>(m_watchLabel),
                              static_cast<QWidget *>(m_watchDurationLabel)}) {
            if (view)
                view->hide();
        }
        WJView::setHeight(m_thumbnailBehindView, watchAreaHeightOfSeries());
    } else {
        setTabSelected(m_detailsTabButton, true);
        setTabSelected(m_episodesTabButton, false);
        if (m_detailsTabButton)
            m_detailsTabButton->show();
        if (m_tabIndicatorImageView)
            m_tabIndicatorImageView->setGeometry(indicatorUnder(m_detailsTabButton));
    }
    // The layout depends on mayWatchFull, not on sign-in alone: a free feature also opens the
    // authenticated layout.
    if (mayWatchFull(m_node))
        createAuthenticatedView();
    else
        createUnauthenticatedView();
}

void MYRDetailsView::layOutActionsBar(const std::shared_ptr<MYRNode> &title)
{
    // Every outlet here is used without a null check, so the form must hold all of the actions
    // bar's views.
    const bool tablet = isTablet();
    const int buttonHeight = m_actionsPlaylistActionButton->height();
    const bool hasPreview = title && title->preview();
    // With a preview, the playlist button sits lower (45 or 19) to leave the preview row above it.
    // Without one, it moves up to 3.
    if (hasPreview) {
        m_actionsWatchPreviewButton->show();
        m_actionsPreviewCounterLabel->show();
        m_actionsPreviewCounterLabel->setText(title->preview()->humanReadableDuration());
        m_actionsMiddleSeparatorView->show();
        WJView::setY(m_actionsPlaylistActionButton, tablet ? 45 : 19);
    } else {
        m_actionsWatchPreviewButton->hide();
        m_actionsPreviewCounterLabel->hide();
        m_actionsMiddleSeparatorView->hide();
        WJView::setY(m_actionsPlaylistActionButton, 3);
    }

    // Offered only for an episode while the back button is hidden and the episode's series has a
    // nonempty id.
    const bool seeFullSeries = title && title->typeString() == QLatin1String("EPISODE") && m_backButton->isHidden()
                               && title->series() && !title->series()->nid().isEmpty();
    if (seeFullSeries) {
        WJView::setY(m_actionsSeeFullSeriesButton, m_actionsPlaylistActionButton->y() + (tablet ? 42 : 16));
        m_actionsSeeFullSeriesButton->show();
        m_actionsMiddleSeparatorView->show();
        // The last separator shows only when there is also a preview row.
        m_actionsLastSeparatorView->setVisible(hasPreview);
        WJView::setY(m_actionsLastSeparatorView, m_actionsPlaylistActionButton->y() + buttonHeight);
    } else {
        m_actionsSeeFullSeriesButton->hide();
        m_actionsLastSeparatorView->hide();
    }

    if (m_actionsPlaylistActionActivityIndicatorView) {
        // Centres the spinner on the playlist button: a 30-high button and a 20-high spinner give
        // an offset of 5.
        WJView::setY(m_actionsPlaylistActionActivityIndicatorView,
                     m_actionsPlaylistActionButton->y()
                         + (buttonHeight - m_actionsPlaylistActionActivityIndicatorView->height()) / 2);
    }
    setPlaylistButtonState(title && MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist(title->nid()));

    // The bar is placed 20 below the cover and made transparent. The caller's animation moves it
    // and fades it in.
    m_actionsView->setGeometry(frameBelow(m_actionsView, m_thumbnailBehindView, 20));
    WJView::setAlpha(m_actionsView, 0);
    m_actionsView->show();
    // Playlist actions need a signed-in viewer. An anonymous viewer sees only the preview and
    // series buttons.
    if (MYRUserAccessor::sharedInstance()->loggedIn()) {
        m_actionsPlaylistActionButton->show();
    } else {
        m_actionsPlaylistActionButton->hide();
        m_actionsLastSeparatorView->hide();
    }
}

void MYRDetailsView::createAuthenticatedView()
{
    m_layoutName = QStringLiteral("authenticated");
    // The sign-in button fades out in this layout.
    WJView::fadeOut(m_leftButton);
    const bool signedIn = MYRUserAccessor::sharedInstance()->loggedIn();
    // The bar shows for signed-in viewers, or for anyone when the title has a preview.
    const bool actionsBar = signedIn || m_node->preview();
    if (actionsBar)
        layOutActionsBar(m_node);
    else
        WJView::fadeOut(m_actionsView);

    // For a series, the progress views hide and the bar is faded out at the end, after either
    // branch.
    if (isSeries(m_node)) {
        // A series with a preview switches the watch area to its preview mode, with `false`
        // passed.
        if (m_node->preview()) {
            thumbnailPreviewMode(false);
        } else {
            m_watchAreaOffersPreview = false;
            for (QWidget *view : {static_cast<QWidget *>(m_watchButton), static_cast<QWidget *>(m_watchLabel),
                                  static_cast<QWidget *>(m_watchDurationLabel)})
                WJView::fadeOut(view);
            MYRDetailsAnimation::animate({MYRDetailsAnimation::moveTo(
                                             m_thumbnailBehindView, coverFrameWithHeight(watchAreaHeightOfSeries()))},
                                         kLayoutAnimationSeconds);
            m_watchLabel->clear();
            m_watchDurationLabel->clear();
        }
        m_progressBackgroundImageView->hide();
        m_progressView->hide();
        WJView::fadeOut(m_actionsView);
        return;
    }

    // The cover grows to the with-actions height, and the bar, when shown, moves to 25 below the
    // cover.
    m_watchAreaOffersPreview = false;
    const QRect frame = coverFrameWithHeight(watchAreaHeightWithActions());
    QList<MYRDetailsAnimation::Change> changes{MYRDetailsAnimation::moveTo(m_thumbnailBehindView, frame)};
    if (actionsBar) {
        // QRect::bottom() is top + height - 1, hence the + 1: a cover at y 0 that is 427 high puts
        // the bar at 452.
        const QRect actions(QPoint(m_actionsView->x(), frame.bottom() + 1 + 25), m_actionsView->size());
        changes.append(MYRDetailsAnimation::moveTo(m_actionsView, actions, 1.0));
    }
    const QPointer<MYRDetailsView> self(this);
    // The watch controls appear only once the move has ended. QPointer covers the screen being
    // closed in the meantime.
    MYRDetailsAnimation::animate(changes, kLayoutAnimationSeconds, [self] {
        if (!self)
            return;
        self->m_watchButton->show();
        self->m_watchLabel->show();
        self->updateWatchDurationLabel();
        // The resume check is skipped while m_isPreview is set.
        if (!self->m_isPreview)
            self->applyResumeCheck(self->m_nodeDetailView);
    });
}

void MYRDetailsView::createUnauthenticatedView()
{
    m_layoutName = QStringLiteral("unauthenticated");
    // The button names the node's type string as it stands, for example "SIGN IN TO WATCH FULL
    // EPISODE".
    m_leftButton->setText(QStringLiteral("SIGN IN TO WATCH FULL %1").arg(m_node->typeString()));
    const bool hasPreview = bool(m_node->preview());
    // frameHeight follows the cover's height at the end of this layout and is used below to place
    // the actions bar under the sign-in button.
    int frameHeight = m_thumbnailBehindView->height();
    if (isSeries(m_node)) {
        if (hasPreview) {
            // The watch area offers the preview to an anonymous viewer, and the cover takes the
            // with-actions height.
            thumbnailPreviewMode(true);
            frameHeight = watchAreaHeightWithActions();
        } else {
            // The sign-in button stays: it is the only way on for this viewer.
            m_watchAreaOffersPreview = false;
            for (QWidget *view : {static_cast<QWidget *>(m_watchButton), static_cast<QWidget *>(m_watchLabel),
                                  static_cast<QWidget *>(m_watchDurationLabel)})
                WJView::fadeOut(view);
            frameHeight = watchAreaHeightWithoutActions();
            const QRect frame = coverFrameWithHeight(frameHeight);
            // Starts transparent, then fades in as it moves to 20 below the shrunk cover.
            WJView::setAlpha(m_leftButton, 0);
            m_leftButton->show();
            MYRDetailsAnimation::animate(
                {MYRDetailsAnimation::moveTo(m_thumbnailBehindView, frame),
                 MYRDetailsAnimation::moveTo(m_leftButton,
                                             QRect(QPoint(m_leftButton->x(), frame.bottom() + 1 + 20),
                                                   m_leftButton->size()),
                                             1.0)},
                kLayoutAnimationSeconds);
            m_watchLabel->clear();
            m_watchDurationLabel->clear();
        }
    } else {
        // Made transparent here. In the no-preview branch the animation below fades it in, 20
        // below the cover.
        WJView::setAlpha(m_leftButton, 0);
        m_leftButton->show();
        if (hasPreview) {
            thumbnailPreviewMode(true);
            frameHeight = watchAreaHeightWithActions();
        } else {
            m_watchAreaOffersPreview = false;
            MYRDetailsAnimation::animate({MYRDetailsAnimation::moveTo(m_leftButton,
                                                                      frameBelow(m_leftButton, m_thumbnailBehindView, 20),
                                                                      1.0)},
                                         kLayoutAnimationSeconds);
        }
    }

    // Uses the same test as layOutActionsBar, but here the bar holds only the see-full-series
    // button.
    const bool seeFullSeries = m_node->typeString() == QLatin1String("EPISODE") && m_backButton->isHidden()
                               && m_node->series() && !m_node->series()->nid().isEmpty();
    if (seeFullSeries) {
        WJView::setY(m_actionsSeeFullSeriesButton, 3);
        m_actionsSeeFullSeriesButton->show();
        for (QWidget *view : {static_cast<QWidget *>(m_actionsWatchPreviewButton),
                              static_cast<QWidget *>(m_actionsPreviewCounterLabel), m_actionsMiddleSeparatorView,
                              m_actionsLastSeparatorView, static_cast<QWidget *>(m_actionsPlaylistActionButton)})
            view->hide();
        // Below the sign-in button where it ends up.
        const int signInBottom = m_thumbnailBehindView->y() + frameHeight + 20 + m_leftButton->height();
        // Example: cover at y 10 and 141 high, with a 40-high sign-in button, gives 10 + 141 + 20
        // + 40 = 211, so the bar goes to 231.
        WJView::setY(m_actionsView, signInBottom + 20);
        WJView::fadeIn(m_actionsView);
    } else {
        WJView::fadeOut(m_actionsView);
    }
}

// --- The episode's layouts ---

void MYRDetailsView::createEpisodeView()
{
    // The second build stage for an episode: shownTitle() gives the episode panel's node.
    const auto episode = shownTitle();
    if (m_detailsTabButton)
        m_detailsTabButton->show();
    setTabSelected(m_detailsTabButton, true);
    // The cover switches to the episode's image, and is cleared when the episode has none.
    loadCover(episode ? episode->largeImageURL() : QString());
    if (episode)
        MYRScreenNavigator::shared().trackAnalytics(
            QStringLiteral("Title - %1 - %2").arg(episode->nid(), episode->title()));
    // The same rule as for a title: signed in, or a free feature.
    if (mayWatchFull(episode))
        createEpisodeAuthenticatedView();
    else
        createEpisodeUnauthenticatedView();
}

void MYRDetailsView::createEpisodeUnauthenticatedView()
{
    m_layoutName = QStringLiteral("episodeUnauthenticated");
    const auto episode = shownTitle();
    m_leftButton->setText(QStringLiteral("SIGN IN TO WATCH FULL EPISODE"));
    WJView::setAlpha(m_leftButton, 0);
    m_leftButton->show();
    // The actions bar goes, and the sign-in button fades in and is moved below the cover.
    WJView::fadeOut(m_actionsView);
    WJView::fadeIn(m_leftButton);
    m_progressBackgroundImageView->hide();
    m_progressView->hide();
    // Without a preview the cover takes the shorter without-actions height.
    int frameHeight = watchAreaHeightWithoutActions();
    if (episode && episode->preview()) {
        // With a preview, the watch area plays the episode's preview, labelled with its length.
        m_watchAreaOffersPreview = true;
        m_watchLabel->setText(QStringLiteral("WATCH PREVIEW"));
        m_watchDurationLabel->setText(episode->preview()->humanReadableDuration());
        for (QWidget *view : {static_cast<QWidget *>(m_watchButton), static_cast<QWidget *>(m_watchLabel),
                              static_cast<QWidget *>(m_watchDurationLabel)}) {
            // Controls that are already showing are left as they are.
            if (view->isHidden())
                WJView::fadeIn(view);
        }
        frameHeight = watchAreaHeightWithActions();
    } else {
        m_watchAreaOffersPreview = false;
        m_watchButton->hide();
        m_watchLabel->hide();
        m_watchDurationLabel->hide();
        m_watchLabel->clear();
        m_watchDurationLabel->clear();
    }
    // The sign-in button's move carries no alpha; the fade-in above sets its opacity.
    const QRect frame = coverFrameWithHeight(frameHeight);
    MYRDetailsAnimation::animate(
        {MYRDetailsAnimation::moveTo(m_thumbnailBehindView, frame),
         MYRDetailsAnimation::moveTo(m_leftButton,
                                     QRect(QPoint(m_leftButton->x(), frame.bottom() + 1 + 20), m_leftButton->size()))},
        kLayoutAnimationSeconds);
}

void MYRDetailsView::createEpisodeAuthenticatedView()
{
    m_layoutName = QStringLiteral("episodeAuthenticated");
    const auto episode = shownTitle();
    // The three watch controls are shown transparent and fade in once the layout animation ends.
    m_watchAreaOffersPreview = false;
    for (QWidget *view : {static_cast<QWidget *>(m_watchButton), static_cast<QWidget *>(m_watchLabel),
                          static_cast<QWidget *>(m_watchDurationLabel)})
        WJView::setAlpha(view, 0);
    m_watchButton->show();
    m_watchLabel->show();
    updateWatchDurationLabel();
    WJView::fadeOut(m_leftButton);

    // The series' preview decides whether an anonymous viewer gets the bar.
    const bool actionsBar = MYRUserAccessor::sharedInstance()->loggedIn() || m_node->preview();
    if (actionsBar)
        layOutActionsBar(episode);
    else
        WJView::fadeOut(m_actionsView);

    const QRect frame = coverFrameWithHeight(watchAreaHeightWithActions());
    QList<MYRDetailsAnimation::Change> changes{MYRDetailsAnimation::moveTo(m_thumbnailBehindView, frame)};
    if (actionsBar) {
        changes.append(MYRDetailsAnimation::moveTo(
            m_actionsView, QRect(QPoint(m_actionsView->x(), frame.bottom() + 1 + 25), m_actionsView->size()), 1.0));
    }
    const QPointer<MYRDetailsView> self(this);
    MYRDetailsAnimation::animate(changes, kLayoutAnimationSeconds, [self] {
        // Stops if the screen was closed or the episode panel went away during the animation.
        if (!self || !self->m_episodeDetailView)
            return;
        for (QWidget *view : {static_cast<QWidget *>(self->m_watchButton), static_cast<QWidget *>(self->m_watchLabel),
                              static_cast<QWidget *>(self->m_watchDurationLabel)}) {
            // A hidden duration label stays hidden, while the button and the watch label always
            // fade in.
            if (!self->m_watchDurationLabel->isHidden() || view != self->m_watchDurationLabel)
                WJView::fadeIn(view);
        }
        // The resume check runs against the episode panel, whose node is the episode.
        self->applyResumeCheck(self->m_episodeDetailView);
    });
}
