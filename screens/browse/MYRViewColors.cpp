#include "screens/browse/MYRViewColors.h"

#include <QPalette>
#include <QWidget>

namespace MYRViewColors {

QColor screenBackgroundColor()
{
    return QColor(245, 245, 245);
}

void setBackgroundColor(QWidget *view, const QColor &color)
{
    if (!view)
        return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

void setTextColor(QWidget *view, const QColor &color)
{
    if (!view)
        return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    view->setPalette(palette);
}

} // namespace MYRViewColors
