/*
 * Turns each mouse press on the overlay into a notification on the default centre. Adding and
 * removing go through the shared overlay helpers under this class's tag.
 */
#include "toolkit/views/WJBlockerView.h"

#include "platform/NotificationCenter.h"
#include "toolkit/views/WJOverlay.h"
#include "toolkit/views/WJViewFactory.h"

#include <QMouseEvent>

WJBlockerView::WJBlockerView(QWidget *parent) : QWidget(parent) {}

void WJBlockerView::blockerTouched()
{
    orvio::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kTouchedNotification));
}

WJBlockerView *WJBlockerView::addForView(QWidget *host)
{
    if (!host)
        return nullptr;
    auto *blocker = WJView::viewFactory<WJBlockerView>();
    // If the factory gives nothing, nothing is attached and null is returned.
    if (blocker)
        WJOverlay::attach(blocker, host, kTag);
    return blocker;
}

void WJBlockerView::removeForView(QWidget *host)
{
    WJOverlay::detach(host, kTag);
}

void WJBlockerView::mousePressEvent(QMouseEvent *event)
{
    // Accepting stops the press from going on to the host widget below.
    event->accept();
    blockerTouched();
}
