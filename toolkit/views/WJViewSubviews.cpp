/*
 * Finds, tags and removes child widgets; tags are an int dynamic property, and every removal goes
 * through removeFromSuperview, which hides, detaches and defers deletion.
 */
#include "toolkit/views/WJViewSubviews.h"

#include "toolkit/views/WJActivityView.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace {

void removeDirectChildren(QWidget *view, const std::function<bool(const QWidget *)> &shouldRemove)
{
    // The child list is copied first, since each removal reparents a child while the loop runs;
    // children that are windows are skipped.
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child->isWindow() && shouldRemove(child))
            WJView::removeFromSuperview(child);
    }
}

} // namespace

namespace WJView {

int tag(const QWidget *view)
{
    // An unset property gives an invalid QVariant, read as 0.
    return view->property(kTagProperty).toInt();
}

void setTag(QWidget *view, int value)
{
    view->setProperty(kTagProperty, value);
}

QWidget *viewWithTag(QWidget *view, int value)
{
    if (!view)
        return nullptr;
    if (tag(view) == value)
        return view;
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (QWidget *found = viewWithTag(child, value))
            return found;
    }
    return nullptr;
}

void removeFromSuperview(QWidget *view)
{
    if (!view || !view->parentWidget())
        return;
    view->hide();
    // Detached at once so the parent's child lookups skip it; deleteLater destroys it on a later
    // event-loop turn, after code still running in it returns.
    view->setParent(nullptr);
    view->deleteLater();
}

HiddenWhileFilled::HiddenWhileFilled(QWidget *view)
{
    // Hiding the focus (or a parent of it) would move it elsewhere for good.
    const QWidget *focus = QApplication::focusWidget();
    if (!view || !view->isVisible() || (focus && (focus == view || view->isAncestorOf(focus))))
        return;
    // Held by QPointer: if the view is destroyed during the fill, the destructor shows nothing.
    m_view = view;
    m_view->hide();
}

HiddenWhileFilled::~HiddenWhileFilled()
{
    if (m_view)
        m_view->show();
}

void removeAllSubviews(QWidget *view)
{
    removeDirectChildren(view, [](const QWidget *) { return true; });
}

void removeAllSubviewsWithTag(QWidget *view, int value)
{
    removeDirectChildren(view, [value](const QWidget *child) { return tag(child) == value; });
}

void removeAllSubviewsButViewsWithTag(QWidget *view, int value)
{
    removeDirectChildren(view, [value](const QWidget *child) { return tag(child) != value; });
}

void showActivity(QWidget *view)
{
    WJActivityView::addForView(view);
}

void removeActivity(QWidget *view)
{
    WJActivityView::removeForView(view);
}

} // namespace WJView
