/*
 * Builds lists of view changes and either animates them together or applies them at once. animate
 * sends every frame change in one MYRViewAnimation batch and each alpha change as its own
 * animation. A shared counter counts them down so the completion runs once, after the last one
 * ends.
 */
#include "screens/details/MYRDetailsAnimation.h"

#include "shell/MYRViewAnimation.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"

#include <QWidget>

#include <memory>

namespace MYRDetailsAnimation {

Change moveTo(QWidget *view, const QRect &frame, std::optional<qreal> alpha)
{
    return Change{view, frame, alpha};
}

Change fadeTo(QWidget *view, qreal alpha)
{
    return Change{view, std::nullopt, alpha};
}

void animate(const QList<Change> &changes, double seconds, std::function<void()> completion)
{
    // One count for each animation started and one for this call, so the
    // completion runs once, after the last of them (also when all end at once).
    auto pending = std::make_shared<int>(1);
    // Heap-held so the counter and completion outlive this call when the animations end later.
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    const auto finishOne = [pending, done] {
        // An empty completion is skipped rather than called.
        if (--*pending == 0 && *done)
            (*done)();
    };
    QList<MYRViewAnimation::Move> moves;
    for (const Change &change : changes) {
        if (change.view && change.frame)
            moves.append({change.view, *change.frame});
    }
    // One count for the whole frame batch, because the batch ends with a single callback.
    if (!moves.isEmpty()) {
        ++*pending;
        MYRViewAnimation::animateFrames(moves, seconds, QEasingCurve::InOutQuad, [finishOne](bool) { finishOne(); });
    }
    for (const Change &change : changes) {
        if (change.view && change.alpha) {
            ++*pending;
            MYRViewAnimation::animateAlpha(change.view, *change.alpha, seconds, [finishOne](bool) { finishOne(); });
        }
    }
    // Drops this call's own count. Example: two alpha changes and no frames take pending from 1 to
    // 3; their two callbacks bring it to 1, and this call brings it to 0. With zero-length
    // animations that all end inside the call, the completion therefore runs here.
    finishOne();
}

void apply(const QList<Change> &changes)
{
    for (const Change &change : changes) {
        if (!change.view)
            continue;
        if (change.frame)
            change.view->setGeometry(*change.frame);
        if (change.alpha)
            WJView::setAlpha(change.view, *change.alpha);
    }
}

} // namespace MYRDetailsAnimation
