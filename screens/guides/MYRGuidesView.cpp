/*
 * Guides screen: each ParentChange that leaves it with a parent tears down its grid and builds a
 * new MYRGuidesTitlesGridView. The screen makes itself the grid's delegate, puts the grid in the
 * form's "scrollView" or in itself, starts the load and tracks a page view. resizeEvent keeps the
 * scroll view and the grid at the screen's size.
 */
#include "screens/guides/MYRGuidesView.h"

#include "platform/LocalizedString.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRViewColors.h"
#include "screens/guides/MYRGuidesTitlesGridView.h"
#include "service/model/MYRTerm.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEvent>

MYRGuidesView::MYRGuidesView(QWidget *parent) : QWidget(parent) {}

void MYRGuidesView::awakeFromNib()
{
    m_scrollView = WJOutlet<QWidget>(this, QStringLiteral("scrollView"));
    // Opaque: the screen covers the one it comes in front of.
    MYRViewColors::setBackgroundColor(this, MYRViewColors::screenBackgroundColor());
}

bool MYRGuidesView::event(QEvent *event)
{
    // ParentChange arrives after the widget has been reparented, so parentWidget() is already the
    // new parent; a removal passes nullptr, and willMoveToSuperview then does nothing.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRGuidesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrollView)
        m_scrollView->setGeometry(rect());
    if (m_guidesTitlesGridView)
        m_guidesTitlesGridView->setGeometry(QRect(QPoint(0, 0), size()));
}

QWidget *MYRGuidesView::gridParent() const
{
    // The const_cast is needed only because the method is const and the screen itself is the
    // fallback parent.
    return m_scrollView ? m_scrollView.data() : const_cast<MYRGuidesView *>(this);
}

void MYRGuidesView::willMoveToSuperview(QWidget *newSuperview)
{
    if (!newSuperview)
        return;
    refresh();
    // No term is given to this screen: the page is then tracked under the
    // grid's own category.
    const QString guides = QString::fromLatin1(kGuidesCategory);
    // Example: with no sub-category, both parts fall back to kGuidesCategory, giving "Category -
    // GUIDES - GUIDES".
    const QString tid = m_subCategory ? m_subCategory->tid() : guides;
    const QString name = m_subCategory ? m_subCategory->name() : guides;
    MYRScreenNavigator::shared().trackAnalytics(QStringLiteral("Category - %1 - %2").arg(tid, name));
}

void MYRGuidesView::refresh()
{
    if (m_guidesTitlesGridView) {
        // The delegate is cleared before the grid is removed, so the old grid no longer has this
        // screen as its delegate.
        m_guidesTitlesGridView->setGridViewDelegate(nullptr);
        WJView::removeFromSuperview(m_guidesTitlesGridView);
    }
    m_guidesTitlesGridView = nullptr;
    createView();
}

void MYRGuidesView::createView()
{
    MYRScreenNavigator::shared().setHeaderTitle(orvio::localizedString(QStringLiteral("GUIDES")));
    auto *grid = WJView::viewFactory<MYRGuidesTitlesGridView>();
    if (!grid)
        return;
    m_guidesTitlesGridView = grid;
    // The grid is sized to the screen before it loads; resizeEvent keeps it that size afterwards.
    grid->setGeometry(QRect(QPoint(0, 0), size()));
    grid->setGridViewDelegate(this);
    grid->setCategoryId(QString::fromLatin1(kGuidesCategory));
    grid->setCategoryName(QString::fromLatin1(kGuidesCategory));
    // Stays false until the grid's dataLoadedWithResult turns it on when the answer arrives.
    grid->setShowAll(false);
    grid->setParent(gridParent());
    grid->show();
    const QPointer<MYRGuidesView> screen(this);
    // The QPointers let the callback tell whether the screen has been destroyed, or refresh() has
    // replaced this grid, since the load began.
    const QPointer<MYRGuidesTitlesGridView> loaded(grid);
    grid->loadWithCompletion([screen, loaded](bool success) {
        // A grid this screen has since replaced reports nothing.
        if (!screen || screen->m_guidesTitlesGridView != loaded)
            return;
        if (!success)
            MYRScreenNavigator::shared().showUnexpectedError();
    });
}
