/*
 * Builds the pillar screen from the category set on it. Each time it gets a parent, createView
 * gives the shared navigator the category's title and the pillar colour, then stacks one titles
 * row per non-null sub-category into the scroll area's content widget, each row as wide as the
 * device screen and placed at the running sum of the heights above it, and starts each row's
 * loading. refresh removes all rows, builds them again and scrolls to the top. awakeFromNib must
 * run first: without the scroll area rowsView is null and createView does nothing.
 */
#include "screens/browse/MYRCategoryView.h"

#include "platform/DeviceProfile.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/browse/MYRViewColors.h"
#include "screens/guides/MYRGuidesTitlesListView.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJScrollViewAdditions.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A sub-category whose row shows guides.
bool isGuideTerm(const MYRTerm &term)
{
    // Two fixed tids count as guide rows, as does any name containing "GUIDES", compared
    // case-sensitively.
    return term.tid() == QLatin1String("26706") || term.tid() == QLatin1String("26806") ||
           term.name().contains(QLatin1String("GUIDES"));
}

} // namespace

QColor MYRCategoryView::pillarColor()
{
    return QColor::fromRgbF(0.451f, 0.259f, 0.522f, 1.0f);
}

MYRCategoryView::MYRCategoryView(QWidget *parent) : QWidget(parent) {}

void MYRCategoryView::awakeFromNib()
{
    // Opaque: the screen covers the one it comes in front of.
    MYRViewColors::setBackgroundColor(this, MYRViewColors::screenBackgroundColor());
    m_scrollView = WJOutlet<QScrollArea>(this, QStringLiteral("scrollView"));
    if (m_scrollView) {
        // Not resizable, so the content widget keeps the size createView gives it and the area
        // scrolls over it.
        m_scrollView->setWidgetResizable(false);
        if (!m_scrollView->widget())
            m_scrollView->setWidget(new QWidget);
        // The scroll area fills its content: with the screens' grey, not the style's.
        MYRViewColors::setBackgroundColor(m_scrollView->widget(), MYRViewColors::screenBackgroundColor());
    }
}

QWidget *MYRCategoryView::rowsView() const
{
    return m_scrollView ? m_scrollView->widget() : nullptr;
}

bool MYRCategoryView::event(QEvent *event)
{
    // Qt reports the new parent only after the change; a view taken out of its parent gets null
    // and does nothing.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRCategoryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrollView)
        m_scrollView->setGeometry(rect());
}

void MYRCategoryView::willMoveToSuperview(QWidget *newSuperview)
{
    if (!newSuperview || !m_category)
        return;
    createView();
    MYRScreenNavigator::shared().trackAnalytics(
        QStringLiteral("Pillar - %1 - %2").arg(m_category->uid(), m_category->title()));
}

void MYRCategoryView::createView()
{
    QWidget *rows = rowsView();
    if (!m_category || !rows)
        return;
    MYRScreenNavigator &navigator = MYRScreenNavigator::shared();
    navigator.setHeaderTitle(m_category->title());
    navigator.setHeaderColor(pillarColor());

    // Rows take the device's screen width, not this view's width.
    const int screenWidth = qRound(orvio::DeviceProfile::current().screenSize().width());
    WJScrollView::setContentWidth(m_scrollView, screenWidth);
    int y = 0;
    for (const std::shared_ptr<MYRTerm> &term : m_category->subcategories()) {
        if (!term)
            continue;
        const bool guides = isGuideTerm(*term);
        // Guide rows are a subclass of the titles row, so both are handled through the same
        // pointer below.
        MYRTitlesListView *row = guides ? WJView::viewFactory<MYRGuidesTitlesListView>()
                                        : WJView::viewFactory<MYRTitlesListView>();
        if (!row)
            continue;
        row->setShowAll(guides);
        WJView::setWidth(row, screenWidth);
        WJView::setXY(row, QPointF(0, y));
        if (row->titleLabel())
            row->titleLabel()->setText(term->name().toUpper());
        row->setCategoryId(term->tid());
        row->setCategoryColor(pillarColor());
        // Each row is parented and shown before it starts loading, and its height is read right
        // after, when the answer has not come yet.
        row->setParent(rows);
        row->show();
        row->loadDataWithCompletion();
        y += row->height();
    }
    // Rows stay where they are, also a row that fails or stays empty.
    WJScrollView::setContentHeight(m_scrollView, y);
}

void MYRCategoryView::refresh()
{
    if (QWidget *rows = rowsView())
        WJView::removeAllSubviews(rows);
    createView();
    if (m_scrollView) {
        // Both bars go back to zero so the rebuilt rows start at the top.
        m_scrollView->verticalScrollBar()->setValue(0);
        m_scrollView->horizontalScrollBar()->setValue(0);
    }
}
