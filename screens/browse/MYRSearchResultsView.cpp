/*
 * Rebuilds the search results screen whenever it gains a parent: the old grid and extra subviews
 * go, and a fresh titles grid for the stored term fills the screen and starts loading. The load's
 * answer first checks that the screen still exists and holds that same grid, so an answer after a
 * rebuild or destruction does nothing. Only then is an error shown, or the search reported and
 * tracked.
 */
#include "screens/browse/MYRSearchResultsView.h"

#include "platform/LocalizedString.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "screens/browse/MYRViewColors.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEvent>

MYRSearchResultsView::MYRSearchResultsView(QWidget *parent) : QWidget(parent) {}

void MYRSearchResultsView::awakeFromNib()
{
    // Opaque: the screen covers the one it comes in front of.
    MYRViewColors::setBackgroundColor(this, MYRViewColors::screenBackgroundColor());
}

bool MYRSearchResultsView::event(QEvent *event)
{
    // Every parent change, losing the parent included, goes through willMoveToSuperview, which
    // rebuilds only with a parent.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRSearchResultsView::willMoveToSuperview(QWidget *newSuperview)
{
    if (newSuperview)
        refresh();
}

void MYRSearchResultsView::refresh()
{
    refreshForRemove();
    createView();
}

void MYRSearchResultsView::refreshForRemove()
{
    if (m_titlesGridView)
        WJView::removeFromSuperview(m_titlesGridView);
    // Subviews tagged kKeptSubviewTag survive; everything else the form or earlier builds added is
    // removed.
    WJView::removeAllSubviewsButViewsWithTag(this, kKeptSubviewTag);
    m_titlesGridView = nullptr;
}

void MYRSearchResultsView::createView()
{
    MYRScreenNavigator::shared().setHeaderTitle(orvio::localizedString(QStringLiteral("SEARCH RESULTS")));
    MYRTitlesGridView *grid = WJView::viewFactory<MYRTitlesGridView>();
    if (!grid)
        return;
    m_titlesGridView = grid;
    grid->setGeometry(rect());
    grid->setSearchTerm(m_searchTerm);
    grid->setParent(this);
    grid->show();
    // Copied so the report names the term this grid searched, even if setSearchTerm changes it
    // before the answer.
    const QString term = m_searchTerm;
    const QPointer<MYRSearchResultsView> screen(this);
    const QPointer<MYRTitlesGridView> loaded(grid);
    grid->loadWithCompletion([screen, loaded, term](bool success) {
        // An answer for a grid this screen has since replaced reports nothing.
        if (!screen || screen->m_titlesGridView != loaded)
            return;
        if (!success) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        // Only a signed-in viewer's search is logged with the service; analytics record it either
        // way.
        if (MYRUserAccessor::sharedInstance()->loggedIn())
            MYRAPIAccessor::logSearchedTerm(term);
        MYRScreenNavigator::shared().trackAnalytics(QStringLiteral("Searched term %1").arg(term));
    });
}
