// The tabs of the title details screen (Details, Episodes, Similar), the
// episode shown in place of its series and back, and the actions bar's
// playlist and see-full-series buttons.
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/details/MYRDetailsAnimation.h"
#include "screens/details/MYRDetailsColors.h"
#include "screens/details/MYRDetailsNavigator.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/details/MYRNodeDetailView.h"
#include "screens/details/MYRSimilarGridView.h"
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRButton.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"
#include "toolkit/views/WJWebImageView.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>

using MYRDetailsAnimation::fadeTo;
using MYRDetailsAnimation::moveTo;

namespace {

// The view's own frame moved sideways to `x`, keeping its current y and size; the animations below
// use it as a target frame.
QRect at(QWidget *view, int x)
{
    return QRect(QPoint(x, view->y()), view->size());
}

// The guarded pointer is null once its widget has been deleted, so a panel destroyed while its
// slide-out animation runs is simply skipped.
void hideIfAlive(const QPointer<QWidget> &view)
{
    if (view)
        view->hide();
}

} // namespace

// --- Tab state ---

void MYRDetailsView::setTabSelected(MYRButton *tab, bool selected)
{
    // A null tab is ignored. The selection is kept in the dynamic property "selected", which
    // isTabSelected reads back, and the text colour follows it.
    if (!tab)
        return;
    // Not a checkable button: a tap must not change the selection before the
    // tab's action has looked at it.
    tab->setProperty("selected", selected);
    MYRViewColors::setTextColor(tab, selected ? MYRDetailsColors::selectedTab() : MYRDetailsColors::slate());
}

bool MYRDetailsView::isTabSelected(MYRButton *tab) const
{
    // False for a null tab and for a tab whose "selected" property was never set, since an invalid
    // QVariant converts to false.
    return tab && tab->property("selected").toBool();
}

int MYRDetailsView::tabCentreX(MYRButton *tab) const
{
    // Horizontal centre in the parent's coordinates, or 0 for a null tab. Example: x 100 and width
    // 80 give 140.
    return tab ? tab->x() + tab->width() / 2 : 0;
}

QRect MYRDetailsView::indicatorUnder(MYRButton *tab) const
{
    // The indicator keeps its y and size and is centred under the tab. Example: an indicator 40
    // wide under a tab centred at 140 goes to x 120.
    const QRect current = m_tabIndicatorImageView->geometry();
    return QRect(QPoint(tabCentreX(tab) - current.width() / 2, current.y()), current.size());
}

// Builds the Episodes panel for the screen's title. It returns null, leaving m_episodesListView as
// it was, when the factory gives nothing or there is no content view.
MYREpisodesListView *MYRDetailsView::makeEpisodesPanel(bool hidden)
{
    auto *panel = WJView::viewFactory<MYREpisodesListView>();
    if (!panel || !m_contentView)
        return nullptr;
    panel->setNid(m_node ? m_node->nid() : QString());
    panel->setCategoryColor(m_categoryColor);
    panel->setDelegate(this);
    // A hidden panel is also made fully transparent, so the tab animation can bring it in.
    if (hidden) {
        panel->hide();
        WJView::setAlpha(panel, 0);
    }
    panel->setParent(m_contentView); // starts its load
    if (!hidden)
        panel->show();
    // Kept so that later taps on Episodes reuse this panel instead of building another one.
    m_episodesListView = panel;
    return panel;
}

// The Details tab, and its panel (the episode's while one is shown).
void MYRDetailsView::detailsTapped()
{
    // Tapping the tab that is already selected does nothing.
    if (isTabSelected(m_detailsTabButton))
        return;
    // While an episode is shown, its panel is the one the Details tab brings in.
    QWidget *incoming = m_episodeDetailView ? static_cast<QWidget *>(m_episodeDetailView.data())
                                            : static_cast<QWidget *>(m_nodeDetailView.data());
    if (!incoming)
        return;
    // Leaving Episodes, or Similar (in both cases the other panel slides out).
    QPointer<QWidget> outgoing;
    // The Episodes list counts as the outgoing panel only when no episode is shown.
    if (isTabSelected(m_episodesTabButton) && !m_episodeDetailView)
        outgoing = m_episodesListView.data();
    else if (isTabSelected(m_similarTabButton))
        outgoing = m_similarGridView.data();
    setTabSelected(m_detailsTabButton, true);
    setTabSelected(m_episodesTabButton, false);
    setTabSelected(m_similarTabButton, false);
    incoming->show();
    // The incoming panel starts one width off the left edge. It is animated to x 0 only when
    // another panel is leaving.
    WJView::setX(incoming, -incoming->width());
    if (!outgoing)
        return;
    // The incoming panel slides to x 0 while the outgoing one slides right, to its width plus 16.
    // At the end the outgoing panel is hidden if it still exists.
    MYRDetailsAnimation::animate({moveTo(m_tabIndicatorImageView, indicatorUnder(m_detailsTabButton)),
                                  moveTo(incoming, at(incoming, 0), 1.0),
                                  moveTo(outgoing, at(outgoing, outgoing->width() + 16), 0.0)},
                                 kTabAnimationSeconds, [outgoing] { hideIfAlive(outgoing); });
}

void MYRDetailsView::episodesTapped()
{
    if (isTabSelected(m_episodesTabButton))
        return;
    QPointer<QWidget> outgoing;
    // The outgoing panel has to be picked before the flags change, because it is read from them.
    if (isTabSelected(m_detailsTabButton))
        outgoing = m_nodeDetailView.data();
    else if (isTabSelected(m_similarTabButton))
        outgoing = m_similarGridView.data();
    setTabSelected(m_detailsTabButton, false);
    setTabSelected(m_similarTabButton, false);
    setTabSelected(m_episodesTabButton, true);
    // The panel is made lazily, hidden and transparent. If it cannot be made, the Episodes tab
    // stays marked as selected.
    if (!m_episodesListView && !makeEpisodesPanel(true))
        return;
    // Shares the row of the Details panel, or y 0 without one.
    m_episodesListView->move(m_episodesListView->x(), m_nodeDetailView ? m_nodeDetailView->y() : 0);
    m_episodesListView->show();
    if (!outgoing)
        return;
    // Starts one width plus 16 to the right, out of view.
    WJView::setX(m_episodesListView, m_episodesListView->width() + 16);
    // The slide starts after kEpisodesTabDelaySeconds. The guarded pointer makes the block do
    // nothing if the screen was destroyed during the delay.
    const QPointer<MYRDetailsView> self(this);
    WJBlockAdditions::performBlock(
        [self, outgoing] {
            if (!self || !self->m_episodesListView)
                return;
            // The list settles at x 16, and the outgoing panel moves left by its own width.
            const QList<MYRDetailsAnimation::Change> changes{
                moveTo(self->m_tabIndicatorImageView, self->indicatorUnder(self->m_episodesTabButton)),
                moveTo(self->m_episodesListView, at(self->m_episodesListView, 16), 1.0),
                moveTo(outgoing, at(outgoing, outgoing ? -outgoing->width() : 0), 0.0)};
            // When jumping straight to an episode, the end frames are applied at once and the
            // outgoing panel is hidden without animation.
            if (self->m_isJumpingToEpisode) {
                MYRDetailsAnimation::apply(changes);
                hideIfAlive(outgoing);
            } else {
                MYRDetailsAnimation::animate(changes, kTabAnimationSeconds, [outgoing] { hideIfAlive(outgoing); });
            }
        },
        kEpisodesTabDelaySeconds);
}

void MYRDetailsView::similarTapped()
{
    // Nothing happens if Similar is already selected or there is no content view.
    if (isTabSelected(m_similarTabButton) || !m_contentView)
        return;
    const int y = m_nodeDetailView ? m_nodeDetailView->y() : 0;
    // Makes a grid for `nid`: hidden, transparent and parked to the right at the Details panel's
    // y. On factory failure it returns false and leaves m_similarGridView as it was.
    const auto makeSimilar = [this, y](const QString &nid) {
        auto *grid = WJView::viewFactory<MYRSimilarGridView>();
        if (!grid)
            return false;
        grid->setNid(nid);
        grid->setCategoryColor(m_categoryColor);
        grid->hide();
        WJView::setAlpha(grid, 0);
        grid->move(grid->width() + 16, y);
        grid->setParent(m_contentView); // starts its load
        m_similarGridView = grid;
        return true;
    };

    QPointer<QWidget> outgoing;
    int outgoingX = 0;
    if (m_episodeDetailView) {
        // The episode's related titles, asked anew each time.
        if (m_similarGridView)
            WJView::removeFromSuperview(m_similarGridView);
        if (!makeSimilar(m_episodeDetailView->node() ? m_episodeDetailView->node()->nid() : QString()))
            return;
        // The Episodes tab is hidden while an episode is shown, so only Details can be leaving
        // here.
        if (isTabSelected(m_detailsTabButton)) {
            outgoing = m_episodeDetailView.data();
            outgoingX = 16 - outgoing->width();
        }
        setTabSelected(m_detailsTabButton, false);
    } else {
        // The list sits at x 16, so 16 minus its width moves it exactly one width left. Example:
        // width 320 gives x -304. The Details panel sits at 0 and goes to minus its width.
        if (isTabSelected(m_episodesTabButton) && m_episodesListView) {
            outgoing = m_episodesListView.data();
            outgoingX = 16 - outgoing->width();
        } else if (isTabSelected(m_detailsTabButton) && m_nodeDetailView) {
            outgoing = m_nodeDetailView.data();
            outgoingX = -outgoing->width();
        }
        setTabSelected(m_detailsTabButton, false);
        setTabSelected(m_episodesTabButton, false);
        // The title's grid is built once and reused on later taps.
        if (!m_similarGridView && !makeSimilar(m_node ? m_node->nid() : QString()))
            return;
        // A reused grid is put back to the right so that it slides in again.
        WJView::setX(m_similarGridView, m_similarGridView->width() + 16);
    }
    setTabSelected(m_similarTabButton, true);
    m_similarGridView->show();
    QList<MYRDetailsAnimation::Change> changes{moveTo(m_tabIndicatorImageView, indicatorUnder(m_similarTabButton)),
                                               moveTo(m_similarGridView, at(m_similarGridView, 16), 1.0)};
    if (outgoing)
        changes.append(moveTo(outgoing, at(outgoing, outgoingX), 0.0));
    // The outgoing pointer may be null when nothing was selected; hideIfAlive then does nothing.
    MYRDetailsAnimation::animate(changes, kTabAnimationSeconds, [outgoing] { hideIfAlive(outgoing); });
}

// --- An episode in place of its series ---

void MYRDetailsView::episodesListView(MYREpisodesListView *, const std::shared_ptr<MYRNode> &chosen)
{
    // Handles an episode chosen in the list. A null episode, or a missing content view, is
    // ignored.
    if (!chosen || !m_contentView)
        return;
    // A fresh title that carries only the chosen episode's nid and title.
    auto episode = std::make_shared<MYRNode>();
    episode->setNid(chosen->nid());
    episode->setTitle(chosen->title());
    showInTopBar(m_episodeTitleLabel, episode->title());
    MYRViewColors::setTextColor(m_episodeTitleLabel, MYRDetailsColors::topBarText());

    // A panel from an earlier episode is taken away before its replacement is built.
    if (m_episodeDetailView)
        WJView::removeFromSuperview(m_episodeDetailView);
    auto *panel = WJView::viewFactory<MYRNodeDetailView>();
    if (!panel)
        return;
    panel->setCategoryColor(MYRDetailsColors::slate());
    panel->setNode(episode);
    WJView::setAlpha(panel, 0);
    // Transparent and one width to the right, so it slides in to x 0.
    panel->move(panel->width(), 0);
    panel->setParent(m_contentView);
    panel->show();
    m_episodeDetailView = panel;
    // Both tabs are disabled during the load. Success re-enables Details; Episodes stays disabled
    // because it fades out and is hidden.
    m_detailsTabButton->setEnabled(false);
    m_episodesTabButton->setEnabled(false);
    if (m_thumbnailImageView)
        m_thumbnailImageView->removeImage();
    const QPointer<MYRDetailsView> self(this);
    const QPointer<MYRNodeDetailView> loading(panel);
    panel->loadWithCompletion([self, loading](bool success) {
        // A late answer is dropped if the screen or the panel is gone, or if another episode has
        // been chosen since. Only the latest choice builds its layout.
        if (!self || !loading || self->m_episodeDetailView != loading)
            return;
        // On failure an error is shown and the Details tab stays disabled.
        if (!success) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        self->m_detailsTabButton->setEnabled(true);
        self->createEpisodeView();
    });

    m_backButton->show();
    m_episodeTitleLabel->show();
    // Used to push the title label off the left edge. Example: width 375 puts it at 72 - 375 =
    // -303.
    const int screenWidth = width();
    const QList<MYRDetailsAnimation::Change> changes{
        moveTo(m_tabIndicatorImageView, indicatorUnder(m_detailsTabButton)),
        moveTo(panel, at(panel, 0), 1.0),
        moveTo(m_episodesListView, m_episodesListView ? at(m_episodesListView, m_episodesListView->width() + 16) : QRect(),
               0.0),
        fadeTo(m_episodesTabButton, 0.0),
        moveTo(m_backButton, at(m_backButton, 7), 1.0),
        moveTo(m_episodeTitleLabel, at(m_episodeTitleLabel, 72), 1.0),
        moveTo(m_titleLabel, at(m_titleLabel, 72 - screenWidth), 0.0)};
    // Runs after the slide: the Episodes list and its tab button are hidden, if the screen still
    // exists.
    const auto hideEpisodes = [self] {
        if (!self)
            return;
        hideIfAlive(self->m_episodesListView.data());
        self->m_episodesTabButton->hide();
    };
    // On a jump, the frames are set at once, the jump flag is cleared, and the navigator's pending
    // episode after sign-in is cleared so it is not shown again.
    if (m_isJumpingToEpisode) {
        MYRDetailsAnimation::apply(changes);
        hideEpisodes();
        m_isJumpingToEpisode = false;
        MYRDetailsNavigator::shared().setEpisodeToDisplayAfterLogin(nullptr);
    } else {
        MYRDetailsAnimation::animate(changes, kTabAnimationSeconds, hideEpisodes);
    }
}

void MYRDetailsView::backButtonTapped()
{
    // Without a shown episode there is nothing to go back from.
    if (!m_episodeDetailView)
        return;
    // From here on the title is shown: its layout and watch line read the title's panel.
    const QPointer<MYRNodeDetailView> leaving = m_episodeDetailView;
    m_episodeDetailView.clear();
    if (m_similarGridView) {
        // The episode's related titles: the title asks for its own.
        WJView::removeFromSuperview(m_similarGridView);
        m_similarGridView.clear();
    }
    if (m_episodesListView)
        m_episodesListView->show();
    // The Episodes tab faded to 0 when the episode came in; the fadeTo to 1.0 below brings it
    // back.
    m_episodesTabButton->show();
    setTabSelected(m_detailsTabButton, false);
    setTabSelected(m_similarTabButton, false);
    setTabSelected(m_episodesTabButton, true);
    // Both tabs stay disabled until the animation ends, where the completion enables them again.
    m_detailsTabButton->setEnabled(false);
    m_episodesTabButton->setEnabled(false);
    // The title's layout is rebuilt by the same full-or-sign-in rule used when the screen first
    // loaded.
    if (mayWatchFull(m_node))
        createAuthenticatedView();
    else
        createUnauthenticatedView();
    if (m_thumbnailImageView)
        m_thumbnailImageView->removeImage();
    // The series cover is loaded again, with an empty address when there is no title.
    loadCover(m_node ? m_node->largeImageURL() : QString());

    const int screenWidth = width();
    // The series shows its Episodes tab in the Details tab's place: the
    // episode's Details tab goes as the Episodes tab comes back.
    QList<MYRDetailsAnimation::Change> changes{
        moveTo(m_tabIndicatorImageView, indicatorUnder(m_episodesTabButton)),
        fadeTo(m_episodesTabButton, 1.0),
        fadeTo(m_detailsTabButton, 0.0),
        moveTo(m_backButton, at(m_backButton, screenWidth + 7), 0.0),
        moveTo(m_episodeTitleLabel, at(m_episodeTitleLabel, screenWidth + 72), 0.0),
        moveTo(m_titleLabel, at(m_titleLabel, 72), 1.0)};
    if (leaving)
        changes.append(moveTo(leaving, at(leaving, leaving->width()), 0.0));
    if (m_episodesListView)
        changes.append(moveTo(m_episodesListView, at(m_episodesListView, 16), 1.0));
    const QPointer<MYRDetailsView> self(this);
    // The leaving panel is removed even if the screen is gone; the remaining steps need the
    // screen.
    MYRDetailsAnimation::animate(changes, kTabAnimationSeconds, [self, leaving] {
        if (leaving)
            WJView::removeFromSuperview(leaving);
        if (!self)
            return;
        self->m_backButton->hide();
        self->m_episodeTitleLabel->hide();
        self->m_episodeTitleLabel->clear();
        self->m_detailsTabButton->hide();
        WJView::setAlpha(self->m_detailsTabButton, 1.0); // shown again with the next episode
        self->m_detailsTabButton->setEnabled(true);
        self->m_episodesTabButton->setEnabled(true);
    });
}

// --- Actions bar ---

void MYRDetailsView::setPlaylistButtonState(bool inPlaylist)
{
    // A missing button is ignored.
    MYRButton *button = m_actionsPlaylistActionButton;
    if (!button)
        return;
    const char *image = inPlaylist ? "video_detail_remove_from_playlist.png" : "video_detail_add_to_playlist.png";
    button->setIcon(QIcon(QPixmap::fromImage(MYRBundleImages::named(QString::fromLatin1(image)))));
    // Stores the image name without its four-character ".png" suffix. Example:
    // "video_detail_add_to_playlist.png" gives "video_detail_add_to_playlist".
    button->setProperty("image", QString::fromLatin1(image).chopped(4));
    button->setText(inPlaylist ? QStringLiteral("REMOVE FROM PLAYLIST") : QStringLiteral("ADD TO PLAYLIST"));
    // The action records what the next tap will do.
    button->setAction(inPlaylist ? RemoveFromPlaylist : AddToPlaylist);
}

void MYRDetailsView::actionsPlaylistActionButtonTapped()
{
    MYRButton *button = m_actionsPlaylistActionButton;
    // While an episode is shown, the playlist change applies to the episode rather than the
    // series.
    const auto title = shownTitle();
    // A change under way: the button waits for its answer.
    if (!button || !button->isEnabled() || !title)
        return;
    // The flag is set for any action other than RemoveFromPlaylist, so a button whose action was
    // never set adds the title.
    const bool flag = button->action() != RemoveFromPlaylist;
    if (m_actionsPlaylistActionActivityIndicatorView) {
        m_actionsPlaylistActionActivityIndicatorView->show();
        m_actionsPlaylistActionActivityIndicatorView->startAnimating();
    }
    // The button stays disabled while the request runs; the guard above drops taps in that time.
    button->setEnabled(false);
    const QPointer<MYRDetailsView> self(this);
    // The title is captured when tapped, so the request's answer is applied to that title even if
    // the shown title changes meanwhile.
    MYRAPIAccessor::setFlagValue(flag, title->nid(), [self, title](bool success, const WJError &) {
        if (!self)
            return;
        if (self->m_actionsPlaylistActionActivityIndicatorView) {
            self->m_actionsPlaylistActionActivityIndicatorView->stopAnimating();
            self->m_actionsPlaylistActionActivityIndicatorView->hide();
        }
        MYRButton *button = self->m_actionsPlaylistActionButton;
        button->setEnabled(true);
        if (!success) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        const auto session = MYRUserAccessor::sharedInstance();
        // On success, the session's playlist follows the change and the button flips to the
        // opposite state.
        if (button->action() == RemoveFromPlaylist) {
            session->removeItemFromPlaylistWithNodeId(title->nid());
            self->setPlaylistButtonState(false);
        } else {
            session->addItemToPlaylist(title);
            self->setPlaylistButtonState(true);
        }
        // The playlist refresh is posted only after a successful change.
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRScreenNotifications::kRefreshPlaylist));
    });
}

void MYRDetailsView::actionsSeeFullSeriesButtonTapped()
{
    // The series is taken from the shown episode first, then from the screen's own title.
    auto series = std::make_shared<MYRNode>();
    const auto episode = m_episodeDetailView ? m_episodeDetailView->node() : nullptr;
    // Only a null nid is skipped at this point. An empty, non-null nid passes here but is stopped
    // by the isEmpty check below.
    if (episode && episode->series() && !episode->series()->nid().isNull()) {
        series->setNid(episode->series()->nid());
        series->setTitle(episode->series()->title());
    } else if (m_node && m_node->series() && !m_node->series()->nid().isNull()) {
        series->setNid(m_node->series()->nid());
        series->setTitle(m_node->series()->title());
    }
    // With no series nid found, the tap does nothing.
    if (!series->nid().isEmpty())
        MYRDetailsNavigator::shared().switchToDetailsViewForTitle(series);
}
