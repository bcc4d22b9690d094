#include "toolkit/periphery/WJChartOverlayView.h"

#include "platform/Bundle.h"
#include "toolkit/views/WJFormLoader.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

namespace {

// `image` stretched to `size` by its middle row and column, the caps kept:
// the left cap `leftCap` wide, the top cap `topCap` high, the right and bottom
// caps the rest of the image.
QPixmap stretched(const QPixmap &image, const QSize &size, int leftCap, int topCap)
{
    QPixmap result(size);
    result.fill(Qt::transparent);
    if (image.isNull() || size.isEmpty())
        return result;
    const QMargins caps(leftCap, topCap, std::max(0, image.width() - leftCap - 1),
                        std::max(0, image.height() - topCap - 1));
    QPainter painter(&result);
    qDrawBorderPixmap(&painter, QRect(QPoint(0, 0), size), caps, image);
    return result;
}

} // namespace

WJChartOverlayView::WJChartOverlayView(QWidget *parent) : QWidget(parent) {}

void WJChartOverlayView::awakeFromNib()
{
    m_bkgView = WJOutlet<QLabel>(this, QStringLiteral("bkgView"));
    m_label = WJOutlet<QLabel>(this, QStringLiteral("label"));
    if (!m_bkgView)
        return;
    const QPixmap image(orvio::Bundle::pathForResource(QStringLiteral("overlayBkg.png"), QString()));
    m_bkgView->setPixmap(stretched(image, m_bkgView->size(), 23, 25));
}

void WJChartOverlayView::showDetails(QObject *) {}
