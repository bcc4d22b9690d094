/*
 * Paints a view into a transparent premultiplied image, sized to the screen or to the view.
 */
#include "toolkit/views/WJViewSnapshot.h"

#include "platform/DeviceProfile.h"

#include <QPainter>
#include <QWidget>

namespace {

QImage render(QWidget *view, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A zero size gives a null image, returned unpainted.
    if (image.isNull())
        return image;
    // A new QImage's pixels are uninitialised.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->render(&painter);
    return image;
}

} // namespace

namespace WJView {

QImage screenshot(QWidget *view)
{
    return render(view, orvio::DeviceProfile::current().screenSize().toSize());
}

QImage snapshot(QWidget *view)
{
    return render(view, view->size());
}

} // namespace WJView
