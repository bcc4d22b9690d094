/*
 * Sets up the form-built busy overlay. awakeFromNib finds its two outlets by name. The static
 * helpers build an instance from its form, title it, and attach or detach it on a host under the
 * fixed tag.
 */
#include "toolkit/views/WJActivityView.h"

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJOverlay.h"
#include "toolkit/views/WJViewFactory.h"

#include <QLabel>

WJActivityView::WJActivityView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

void WJActivityView::awakeFromNib()
{
    m_label = WJOutlet<QLabel>(this, QStringLiteral("label"));
    m_activity = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activity"));
    // Either outlet can be missing from the form, so each is checked before use.
    if (m_activity)
        m_activity->startAnimating();
    if (m_label)
        m_label->setText(QString());
}

WJActivityView *WJActivityView::addForView(QWidget *host, const QString &title)
{
    if (!host)
        return nullptr;
    auto *overlay = WJView::viewFactory<WJActivityView>();
    if (!overlay)
        return nullptr;
    // Without a label outlet, the title is dropped.
    if (overlay->label())
        overlay->label()->setText(title.isNull() ? QString(QLatin1String("")) : title);
    WJOverlay::attach(overlay, host, kTag);
    return overlay;
}

void WJActivityView::removeForView(QWidget *host)
{
    WJOverlay::detach(host, kTag);
}
