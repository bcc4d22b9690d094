#pragma once

#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// The details screen's animations: several views move and fade together over
// one length, then one completion runs. Lengths go through WJAnimationTiming
// (0 in tests: everything ends, completion included, inside the call).
namespace MYRDetailsAnimation {

struct Change
{
    QWidget *view = nullptr;
    std::optional<QRect> frame;
    std::optional<qreal> alpha;
};

// A change of `view` to `frame` and/or `alpha`.
Change moveTo(QWidget *view, const QRect &frame, std::optional<qreal> alpha = std::nullopt);
Change fadeTo(QWidget *view, qreal alpha);

// Runs every change from the views' current state over `seconds`; then
// `completion` (may be empty), once.
void animate(const QList<Change> &changes, double seconds, std::function<void()> completion = {});

// Applies every change at once (no animation).
void apply(const QList<Change> &changes);

} // namespace MYRDetailsAnimation
