#pragma once

#include <QPointF>
#include <QSizeF>

class QWidget;

// Frame helpers for any widget. Geometry is in points (Qt's device-independent
// pixels) relative to the parent, as QWidget::geometry(). Widgets sit on whole
// points, so setters round to the nearest point. Each setter changes only the
// part it names and keeps the rest of the frame.
namespace WJView {

int x(const QWidget *view);
int y(const QWidget *view);
int width(const QWidget *view);
int height(const QWidget *view);
// x + width and y + height.
int maxX(const QWidget *view);
int maxY(const QWidget *view);

void setX(QWidget *view, qreal x);
void setY(QWidget *view, qreal y);
void setWidth(QWidget *view, qreal width);
void setHeight(QWidget *view, qreal height);
void setSize(QWidget *view, const QSizeF &size);
void setXY(QWidget *view, const QPointF &origin);
// Moves the view so that its centre (x + width / 2, y + height / 2) lies on
// the given line; the size is kept.
void setCenterX(QWidget *view, qreal centerX);
void setCenterY(QWidget *view, qreal centerY);

// The value is added to the part.
void adjustX(QWidget *view, qreal dx);
void adjustY(QWidget *view, qreal dy);
void adjustWidth(QWidget *view, qreal dw);
void adjustHeight(QWidget *view, qreal dh);

// y set (or moved by dy) in a 0.5 s animation. A newer animated move of the
// same view replaces one still running.
void setYAnimated(QWidget *view, qreal y);
void adjustYAnimated(QWidget *view, qreal dy);

// Places `view` below `other`: y = other's y + height + margin when other's
// height is above 0; other's y (margin ignored) when its height is 0 or less;
// 0 when there is no other view.
void positionBelowView(QWidget *view, const QWidget *other, qreal margin);

} // namespace WJView
