/*
 * Reads and writes a widget's parent-relative frame one part at a time, rounding each set value to
 * whole points, and animates y with one named move animation per view.
 */
#include "toolkit/views/WJViewFrame.h"

#include "toolkit/views/WJAnimationTiming.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace {

const char kMoveAnimationName[] = "WJMoveAnimation";

} // namespace

namespace WJView {

int x(const QWidget *view)
{
    return view->geometry().x();
}
int y(const QWidget *view)
{
    return view->geometry().y();
}
int width(const QWidget *view)
{
    return view->geometry().width();
}
int height(const QWidget *view)
{
    return view->geometry().height();
}
int maxX(const QWidget *view)
{
    return x(view) + width(view);
}
int maxY(const QWidget *view)
{
    return y(view) + height(view);
}

void setX(QWidget *view, qreal newX)
{
    // Rounded once per call: setX(10.5) gives 11, while adjustX by 0.4 from 10 gives 10.4 and
    // stays at 10, so small deltas are lost each time.
    view->setGeometry(qRound(newX), y(view), width(view), height(view));
}

void setY(QWidget *view, qreal newY)
{
    view->setGeometry(x(view), qRound(newY), width(view), height(view));
}

void setWidth(QWidget *view, qreal newWidth)
{
    view->setGeometry(x(view), y(view), qRound(newWidth), height(view));
}

void setHeight(QWidget *view, qreal newHeight)
{
    view->setGeometry(x(view), y(view), width(view), qRound(newHeight));
}

void setSize(QWidget *view, const QSizeF &size)
{
    view->setGeometry(x(view), y(view), qRound(size.width()), qRound(size.height()));
}

void setXY(QWidget *view, const QPointF &origin)
{
    view->setGeometry(qRound(origin.x()), qRound(origin.y()), width(view), height(view));
}

void setCenterX(QWidget *view, qreal centerX)
{
    // Halves are taken in floating point: width 101 centred on 160 gives x 109.5, rounded to 110.
    setX(view, centerX - width(view) / 2.0);
}

void setCenterY(QWidget *view, qreal centerY)
{
    setY(view, centerY - height(view) / 2.0);
}

void adjustX(QWidget *view, qreal dx)
{
    setX(view, x(view) + dx);
}
void adjustY(QWidget *view, qreal dy)
{
    setY(view, y(view) + dy);
}
void adjustWidth(QWidget *view, qreal dw)
{
    setWidth(view, width(view) + dw);
}
void adjustHeight(QWidget *view, qreal dh)
{
    setHeight(view, height(view) + dh);
}

void setYAnimated(QWidget *view, qreal newY)
{
    if (auto *running =
            view->findChild<QPropertyAnimation *>(kMoveAnimationName, Qt::FindDirectChildrenOnly)) {
        // Deleted at once rather than left to its own deletion, so the lookup never finds a
        // stopped animation and only one move runs.
        running->stop();
        delete running;
    }
    auto *animation = new QPropertyAnimation(view, "pos", view);
    animation->setObjectName(kMoveAnimationName);
    animation->setDuration(WJAnimationTiming::milliseconds(0.5));
    // No start value: the animation starts from the position the view has when it starts, with x
    // taken now and kept.
    animation->setEndValue(QPoint(x(view), qRound(newY)));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void adjustYAnimated(QWidget *view, qreal dy)
{
    // dy is added to the y the view has now, so during a running move it counts from the midway
    // point, not from the earlier target.
    setYAnimated(view, y(view) + dy);
}

void positionBelowView(QWidget *view, const QWidget *other, qreal margin)
{
    if (!other) {
        setY(view, 0);
    } else if (height(other) > 0) {
        setY(view, maxY(other) + margin);
    } else {
        setY(view, y(other));
    }
}

} // namespace WJView
