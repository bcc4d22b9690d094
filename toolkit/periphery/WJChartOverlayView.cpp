/*
 * Connects the overlay bubble to its outlets once its form is loaded, then stretches the
 * background image to the background view's current size; without a "bkgView" outlet the
 * background stays as the form loaded it.
 */
#include "toolkit/periphery/WJChartOverlayView.h"

#include "platform/Bundle.h"
#include "toolkit/periphery/WJStretchableImage.h"
#include "toolkit/views/WJFormLoader.h"

#include <QLabel>
#include <QPixmap>

WJChartOverlayView::WJChartOverlayView(QWidget *parent) : QWidget(parent) {}

void WJChartOverlayView::awakeFromNib()
{
    m_bkgView = WJOutlet<QLabel>(this, QStringLiteral("bkgView"));
    m_label = WJOutlet<QLabel>(this, QStringLiteral("label"));
    if (!m_bkgView)
        return;
    const QPixmap image(orvio::Bundle::pathForResource(QStringLiteral("overlayBkg.png"), QString()));
    m_bkgView->setPixmap(WJStretchableImage::stretched(image, m_bkgView->size(), 23, 25));
}

void WJChartOverlayView::showDetails(QObject *) {}
