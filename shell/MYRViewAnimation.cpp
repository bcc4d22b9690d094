#include "shell/MYRViewAnimation.h"

#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFade.h"

#include <QGraphicsOpacityEffect>
#include <QPauseAnimation>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

const char kFrameAnimationName[] = "MYRFrameAnimation";
const char kAlphaAnimationName[] = "MYRAlphaAnimation";

// The completion shared by the views of one call: runs when the last of them
// has arrived (or been taken over by a newer animation).
struct Batch
{
    int remaining = 0;
    bool finished = true;
    MYRViewAnimation::Completion completion;

    void oneEnded(bool arrived)
    {
        finished = finished && arrived;
        if (--remaining > 0)
            return;
        MYRViewAnimation::Completion done = std::move(completion);
        completion = nullptr;
        if (done)
            done(finished);
    }
};

// One view's part of a call; found again by name on the view (or its
// opacity effect) so that a newer animation of the same kind replaces it.
class ViewAnimation : public QPropertyAnimation
{
public:
    ViewAnimation(QObject *target, const QByteArray &property, const char *name, std::shared_ptr<Batch> batch)
        : QPropertyAnimation(target, property, target), m_batch(std::move(batch))
    {
        setObjectName(QString::fromLatin1(name));
        connect(this, &QAbstractAnimation::finished, this, [this] { end(true); });
    }

    static void replaceRunning(QObject *target, const char *name)
    {
        const auto running = target->findChildren<ViewAnimation *>(QString::fromLatin1(name),
                                                                   Qt::FindDirectChildrenOnly);
        for (ViewAnimation *animation : running) {
            animation->stop();
            animation->end(false);
        }
    }

private:
    void end(bool arrived)
    {
        if (!m_batch)
            return;
        std::shared_ptr<Batch> batch = std::move(m_batch);
        setObjectName(QString()); // no longer the view's running animation
        deleteLater();
        batch->oneEnded(arrived);
    }

    std::shared_ptr<Batch> m_batch;
};

// Displacement still to go of a spring released at rest-distance 1, over a
// 0.5 s slide: damping ratio 0.6 and the natural frequency chosen so that
// the motion settles (below 0.2 %) by the end of the slide.
qreal springProgress(qreal progress)
{
    if (progress >= 1.0)
        return 1.0;
    constexpr double kDuration = 0.5;
    constexpr double kDamping = 0.6;
    constexpr double kInitialVelocity = 0.1;           // distances per second
    constexpr double kDecay = 12.4;                    // damping x natural frequency, 1/s
    const double omega = kDecay / kDamping;            // natural frequency
    const double omegaD = omega * std::sqrt(1.0 - kDamping * kDamping);
    const double t = progress * kDuration;
    const double b = (kDecay - kInitialVelocity) / omegaD;
    const double remaining = std::exp(-kDecay * t) * (std::cos(omegaD * t) + b * std::sin(omegaD * t));
    return 1.0 - remaining;
}

} // namespace

void MYRViewAnimation::animateFrames(const QList<Move> &moves, double seconds, const QEasingCurve &curve,
                                     Completion completion)
{
    auto batch = std::make_shared<Batch>();
    batch->completion = std::move(completion);
    const int duration = WJAnimationTiming::milliseconds(seconds);

    QList<ViewAnimation *> started;
    for (const Move &move : moves) {
        if (!move.view)
            continue;
        ViewAnimation::replaceRunning(move.view, kFrameAnimationName);
        auto *animation = new ViewAnimation(move.view, "geometry", kFrameAnimationName, batch);
        animation->setDuration(duration);
        animation->setEasingCurve(curve);
        animation->setStartValue(move.view->geometry());
        animation->setEndValue(move.frame);
        started.append(animation);
    }
    if (started.isEmpty()) {
        // Nothing to move: the completion still waits for the length of the animation.
        auto *pause = new QPauseAnimation(duration);
        QObject::connect(pause, &QAbstractAnimation::finished, pause, [batch] {
            batch->remaining = 1;
            batch->oneEnded(true);
        });
        pause->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    batch->remaining = int(started.size());
    // Started after all are counted, since a zero-length animation ends inside start().
    QList<QPointer<ViewAnimation>> guarded(started.cbegin(), started.cend());
    for (const QPointer<ViewAnimation> &animation : guarded) {
        if (animation)
            animation->start();
    }
}

void MYRViewAnimation::animateOrigin(QWidget *view, const QPoint &origin, double seconds, const QEasingCurve &curve,
                                     Completion completion)
{
    if (!view) {
        animateFrames({}, seconds, curve, std::move(completion));
        return;
    }
    animateFrames({Move{view, QRect(origin, view->size())}}, seconds, curve, std::move(completion));
}

void MYRViewAnimation::animateAlpha(QWidget *view, qreal alpha, double seconds, Completion completion)
{
    if (!view) {
        if (completion)
            completion(true);
        return;
    }
    WJView::setAlpha(view, WJView::alpha(view)); // makes sure the view has its opacity effect
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        if (completion)
            completion(true);
        return;
    }
    ViewAnimation::replaceRunning(effect, kAlphaAnimationName);
    auto batch = std::make_shared<Batch>();
    batch->remaining = 1;
    batch->completion = std::move(completion);
    auto *animation = new ViewAnimation(effect, "opacity", kAlphaAnimationName, batch);
    animation->setDuration(WJAnimationTiming::milliseconds(seconds));
    animation->setStartValue(effect->opacity());
    animation->setEndValue(alpha);
    animation->start();
}

QEasingCurve MYRViewAnimation::springCurve()
{
    QEasingCurve curve;
    curve.setCustomType(&springProgress);
    return curve;
}
