#pragma once

#include <QEasingCurve>
#include <QList>
#include <QRect>

#include <functional>

class QWidget;

// The frame and alpha animations of the shell's sliding views (the side
// menu, the overlays, the search field). Every length goes through
// WJAnimationTiming (0 in tests: the animation ends inside the call).
//
// An animation starts from the view's current state. A new animation of the
// same kind (frame or alpha) of a view replaces one still running for that
// view; the replaced animation's completion still runs, told that it did not
// finish, once the rest of its views have ended (as the platform's
// completions do when an animation is interrupted).
namespace MYRViewAnimation {

struct Move
{
    QWidget *view = nullptr;
    QRect frame;
};

// `finished`: every view of the call reached its target.
using Completion = std::function<void(bool finished)>;

// Moves every view of `moves` to its frame over `seconds`, then `completion`
// (may be empty). With no moves, `completion` still runs after `seconds`.
void animateFrames(const QList<Move> &moves, double seconds, const QEasingCurve &curve,
                   Completion completion = {});

// One view to `origin` (size kept).
void animateOrigin(QWidget *view, const QPoint &origin, double seconds, const QEasingCurve &curve,
                   Completion completion = {});

// The view's alpha (WJView::alpha) to `alpha` over `seconds`, then `completion`.
void animateAlpha(QWidget *view, qreal alpha, double seconds, Completion completion = {});

// The platform's spring slide: damping ratio 0.6, initial velocity 0.1, a
// slight overshoot that settles within the duration.
QEasingCurve springCurve();

} // namespace MYRViewAnimation
