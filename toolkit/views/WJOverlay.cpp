/*
 * Lays an overlay over a whole host under a tag and removes it again by the same tag.
 */
#include "toolkit/views/WJOverlay.h"

#include "toolkit/views/WJViewSubviews.h"

#include <QWidget>

namespace WJOverlay {

void attach(QWidget *overlay, QWidget *host, int tag)
{
    overlay->setParent(host);
    overlay->setGeometry(host->rect());
    WJView::setTag(overlay, tag);
    overlay->raise();
    // Needed after setParent(), which leaves the widget hidden.
    overlay->show();
}

void detach(QWidget *host, int tag)
{
    if (!host)
        return;
    const auto children = host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (WJView::tag(child) == tag) {
            WJView::removeFromSuperview(child);
            // Only the first match goes.
            return;
        }
    }
}

} // namespace WJOverlay
