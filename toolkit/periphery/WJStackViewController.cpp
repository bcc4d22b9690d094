/*
 * Builds a stack by placing each widget relative to the last listed one when it arrives, then
 * parenting it to the controller's container widget. The list holds QPointers, so a widget deleted
 * elsewhere leaves a null entry instead of a dangling one.
 */
#include "toolkit/periphery/WJStackViewController.h"

#include "toolkit/views/WJLabelAdditions.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QLabel>

#include <algorithm>

WJStackViewSpace::WJStackViewSpace(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAutoFillBackground(false);
}

WJStackViewController::WJStackViewController(int type, const QRect &frame, QObject *parent)
    : QObject(parent), m_type(type), m_view(new QWidget)
{
    m_view->setGeometry(frame);
}

WJStackViewController::~WJStackViewController()
{
    // Children adopted by the container go with it through Qt parent ownership. If the container
    // is already gone, data() is null and the delete does nothing.
    delete m_view.data();
}

QList<QWidget *> WJStackViewController::views() const
{
    QList<QWidget *> list;
    for (const auto &view : m_views)
        list.append(view.data());
    return list;
}

void WJStackViewController::setViewPosition(QWidget *view)
{
    if (!view)
        return;
    const QWidget *last = m_views.isEmpty() ? nullptr : m_views.last().data();
    // With no last view, or a null entry, the frame is empty at (0, 0). For example, downwards, a
    // last view at (0, 10) with height 30 and padding 5 puts the new view at (0, 45).
    const QRectF lastFrame = last ? QRectF(last->geometry()) : QRectF();
    if (m_type == 0)
        WJView::setXY(view, QPointF(lastFrame.x(), lastFrame.y() + lastFrame.height() + m_padding));
    else
        WJView::setXY(view, QPointF(lastFrame.x() + lastFrame.width() + m_padding, lastFrame.y()));
}

void WJStackViewController::adopt(QWidget *view)
{
    view->setParent(m_view);
    view->show();
}

void WJStackViewController::addView(QWidget *view)
{
    if (!view)
        return;
    setViewPosition(view);
    m_views.append(view);
    adopt(view);
}

void WJStackViewController::addLabel(QLabel *label)
{
    if (!label)
        return;
    WJLabel::adjustHeightToContent(label);
    addView(label);
}

void WJStackViewController::insertView(QWidget *view, int index)
{
    if (!view)
        return;
    setViewPosition(view);
    // Clamping turns index 10 with 3 views into an append at 3, and -1 into 0.
    m_views.insert(std::clamp<qsizetype>(index, 0, m_views.size()), view);
    adopt(view);
}

void WJStackViewController::insertSpaceOfSize(const QSizeF &size)
{
    // The spacer is made without a parent; addView parents it to the container.
    addView(new WJStackViewSpace(QRect(QPoint(0, 0), size.toSize())));
}

void WJStackViewController::insertSpaceOfHeight(float size)
{
    // Both sides get `size`, so in a rightward stack this spacer also advances by `size`.
    insertSpaceOfSize(QSizeF(size, size));
}

void WJStackViewController::insertSpaceOfWidth(float size)
{
    insertSpaceOfSize(QSizeF(size, size));
}

void WJStackViewController::removeLasView(QObject *)
{
    if (m_views.isEmpty())
        return;
    removeViewAtIndex(int(m_views.size() - 1));
}

void WJStackViewController::removeViewAtIndex(int index)
{
    if (index < 0 || index >= m_views.size())
        return;
    // Removed from the list first. An entry whose widget was already deleted is only dropped.
    const QPointer<QWidget> view = m_views.takeAt(index);
    if (view)
        WJView::removeFromSuperview(view);
}
