/*
 * Base behaviour shared by the chart views: a palette indexed with wrap-around, helpers that add
 * tappable item buttons and click-through image views as children, and a single value overlay.
 * addItem creates each item and passes it through wireItem, so a press calls onTouchDown, which
 * builds the overlay from its form and places it over the press point, and a click calls
 * onTouchUp, which removes it. m_overlay is the only state the two handlers share, and while it is
 * set a further press shows nothing.
 */
#include "toolkit/periphery/WJChartAbstractView.h"

#include "platform/NotificationCenter.h"
#include "toolkit/periphery/WJChartItemView.h"
#include "toolkit/periphery/WJChartOverlayView.h"
#include "toolkit/periphery/WJDrawingUtil.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace WJChart {

QString formatValue(double value)
{
    return QString::asprintf("%.1f", value);
}

// Rounds the edges rather than the origin and size, so frames that share an edge meet on one
// pixel: x 0.4 with width 0.4 gives left 0 and right round(0.8) = 1, so the width is 1.
QRect frameRect(const QRectF &frame)
{
    const int left = int(std::lround(frame.x()));
    const int top = int(std::lround(frame.y()));
    const int right = int(std::lround(frame.x() + frame.width()));
    const int bottom = int(std::lround(frame.y() + frame.height()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace WJChart

WJChartAbstractView::WJChartAbstractView(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_colors(defaultColors())
{
    setGeometry(frame);
    setAutoFillBackground(false);
    // The widget itself fills nothing, so only children and paintEvent overrides draw.
    setAttribute(Qt::WA_TranslucentBackground);
}

WJChartAbstractView::~WJChartAbstractView()
{
    // Deregisters this view from the notification center before it is destroyed.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
    m_overlay = nullptr;
}

QList<QColor> WJChartAbstractView::defaultColors()
{
    static const float table[][3] = {
        {0.19f, 0.6f, 0.85f}, {0.58f, 0.75f, 0.16f}, {0.8f, 0.0f, 0.0f},  {1.0f, 0.68f, 0.0f},
        {0.41f, 0.0f, 0.28f}, {1.0f, 0.41f, 0.06f},  {0.11f, 0.0f, 0.34f}, {0.13f, 0.75f, 0.72f},
        {0.91f, 0.03f, 0.45f}, {0.42f, 0.18f, 0.18f}, {0.87f, 0.87f, 0.87f},
    };
    QList<QColor> colors;
    for (const auto &rgb : table)
        colors.append(QColor::fromRgbF(rgb[0], rgb[1], rgb[2], 1.0f));
    return colors;
}

QColor WJChartAbstractView::colorAt(qsizetype index) const
{
    if (m_colors.isEmpty())
        return QColor(Qt::black);
    // With the default eleven colours, index 13 gives colour 2.
    return m_colors.at(index % m_colors.size());
}

void WJChartAbstractView::onTouchDown(WJChartItemView *sender)
{
    if (m_overlay || !sender)
        return;
    // Forms are registered lazily, on the first press that needs an overlay, and only while the
    // loader does not yet know the overlay class.
    if (!WJFormLoader::isRegistered(QStringLiteral("WJChartOverlayView"))) {
        WJFormLoader::registerViewClass<WJChartOverlayView>();
        registerPeripheryForms();
    }
    auto *overlay = WJView::viewFactory<WJChartOverlayView>(this);
    if (!overlay)
        return;
    // The touch point is in the item's own coordinates, so it is mapped into this view and then
    // lifted 50 points so the bubble sits above the finger.
    const QPointF centre = sender->mapTo(this, sender->touchPoint()) - QPointF(0, 50);
    overlay->move(int(std::lround(centre.x() - overlay->width() / 2.0)),
                  int(std::lround(centre.y() - overlay->height() / 2.0)));
    if (overlay->label())
        overlay->label()->setText(sender->valueString());
    overlay->raise();
    overlay->show();
    m_overlay = overlay;
}

void WJChartAbstractView::onTouchUp()
{
    // m_overlay is a QPointer, so it already reads null if the overlay was deleted elsewhere.
    if (m_overlay)
        WJView::removeFromSuperview(m_overlay);
    m_overlay = nullptr;
}

WJChartItemView *WJChartAbstractView::addItem(const QRectF &frame, const QColor &color, const QString &valueString)
{
    auto *item = new WJChartItemView(this);
    const QRect rect = WJChart::frameRect(frame);
    item->setGeometry(rect);
    // The image is built from the rounded size, so it fills the item exactly.
    item->setImage(WJDrawingUtil::imageRect(QRectF(QPointF(0, 0), rect.size()), color));
    item->setValueString(valueString);
    wireItem(item);
    item->show();
    return item;
}

void WJChartAbstractView::wireItem(WJChartItemView *item)
{
    // pressed fires on press down, and clicked fires only on a release inside the item.
    connect(item, &QAbstractButton::pressed, this, [this, item] { onTouchDown(item); });
    connect(item, &QAbstractButton::clicked, this, [this] { onTouchUp(); });
}

QLabel *WJChartAbstractView::addImageView(const QImage &image, const QPointF &origin, qreal alpha)
{
    auto *view = new QLabel(this);
    view->setPixmap(QPixmap::fromImage(image));
    // Only the rounded top-left corner comes from frameRect, and the size stays the image's own,
    // so the pixmap is not scaled.
    view->setGeometry(QRect(WJChart::frameRect(QRectF(origin, image.size())).topLeft(), image.size()));
    // Lets presses fall through to the item buttons beneath.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (alpha < 1.0)
        WJView::setAlpha(view, alpha);
    view->show();
    return view;
}
