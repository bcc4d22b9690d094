/*
 * Fades a widget by animating the opacity of a QGraphicsOpacityEffect it owns. Each fade is a
 * FadeAnimation made a child of that effect and named so that runFade can find it. Starting a fade
 * first replaces the running one, so a view has one live fade, and the public fades act on the
 * view only from the callback.
 */
#include "toolkit/views/WJViewFade.h"

#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QWidget>

namespace {

// Marks the one live fade among the effect's direct children; runFade looks it up by this name.
const char kFadeAnimationName[] = "WJFadeAnimation";

// One running fade. `after` runs once: with true when the fade reached its end,
// with false when a newer fade of the same view replaced it.
class FadeAnimation : public QPropertyAnimation
{
    Q_OBJECT

public:
    // Parented to the effect, so the fade goes when the effect or its view does.
    FadeAnimation(QGraphicsOpacityEffect *effect, std::function<void(bool finished)> after)
        : QPropertyAnimation(effect, "opacity", effect), m_after(std::move(after))
    {
        setObjectName(kFadeAnimationName);
        connect(this, &QAbstractAnimation::finished, this, [this] { end(true); });
    }

    void replace()
    {
        // stop() does not emit finished, so end(false) is called here to run the callback.
        stop();
        end(false);
    }

private:
    void end(bool finished)
    {
        // Taken out first so the callback runs at most once even if end() is reached again; with
        // the name cleared too, a fade started from inside the callback does not find this one.
        auto after = std::move(m_after);
        m_after = nullptr;
        setObjectName(QString()); // no longer found as the view's running fade
        deleteLater();
        if (after)
            after(finished);
    }

    std::function<void(bool)> m_after;
};

QGraphicsOpacityEffect *opacityEffect(QWidget *view)
{
    // A graphics effect of another kind casts to null and is replaced below.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1.0);
        effect->setEnabled(false);
        // At full opacity the view draws without its effect: cheaper, and an
        // ancestor's fade then never nests two live effects (Qt would paint
        // the inner one with a second painter on the same device).
        QObject::connect(effect, &QGraphicsOpacityEffect::opacityChanged, effect,
                         [effect](qreal opacity) { effect->setEnabled(opacity < 1.0); });
        view->setGraphicsEffect(effect);
    }
    return effect;
}

void runFade(QWidget *view, qreal to, double seconds, QEasingCurve::Type curve,
             std::function<void(bool finished)> after)
{
    QGraphicsOpacityEffect *effect = opacityEffect(view);
    if (auto *running = effect->findChild<FadeAnimation *>(kFadeAnimationName, Qt::FindDirectChildrenOnly))
        running->replace();
    auto *animation = new FadeAnimation(effect, std::move(after));
    animation->setDuration(WJAnimationTiming::milliseconds(seconds));
    animation->setEasingCurve(curve);
    // Starts from the current opacity: a fadeOut that replaces a fadeIn at 0.5 goes from 0.5 to 0,
    // over the full length.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    animation->start();
}

void fadeInFromZero(QWidget *view, double seconds, QEasingCurve::Type curve, std::function<void(bool)> after)
{
    // Set before show() so the first frame shown is already transparent.
    WJView::setAlpha(view, 0.0);
    view->show();
    runFade(view, 1.0, seconds, curve, std::move(after));
}

std::function<void(bool)> reportTo(QObject *delegate, const char *selector, const char *animationId)
{
    // A delegate destroyed before the fade ends is not called; a null selector becomes an empty
    // name and calls nothing.
    QPointer<QObject> target(delegate);
    const QByteArray member(selector ? selector : "");
    return [target, member, animationId](bool finished) {
        if (target && !member.isEmpty())
            QMetaObject::invokeMethod(target, member.constData(), Qt::DirectConnection,
                                      Q_ARG(QString, QString::fromLatin1(animationId)),
                                      Q_ARG(bool, finished));
    };
}

} // namespace

namespace WJView {

qreal alpha(const QWidget *view)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    // A view never faded or given an alpha has no effect and reads 1.
    return effect ? effect->opacity() : 1.0;
}

void setAlpha(QWidget *view, qreal value)
{
    opacityEffect(view)->setOpacity(value);
}

void fadeIn(QWidget *view)
{
    fadeInFromZero(view, 0.5, QEasingCurve::InOutQuad, nullptr);
}

void fadeInWithCompletion(QWidget *view, FadeCompletion completion)
{
    // The finished flag is dropped: completion runs for a replaced fade too.
    fadeInFromZero(view, 0.5, QEasingCurve::InOutQuad, [completion](bool) {
        if (completion)
            completion();
    });
}

void fadeInFast(QWidget *view)
{
    fadeInFromZero(view, 0.1, QEasingCurve::Linear, nullptr);
}

void fadeOut(QWidget *view)
{
    fadeOutWithCompletion(view, nullptr);
}

void fadeOutWithCompletion(QWidget *view, FadeCompletion completion)
{
    QPointer<QWidget> guard(view);
    // The guard skips hiding a view already destroyed; a replaced fade never hides, so a fadeIn
    // right after keeps the view shown.
    runFade(view, 0.0, 0.5, QEasingCurve::InOutQuad, [guard, completion](bool finished) {
        if (finished && guard)
            guard->hide();
        if (completion)
            completion();
    });
}

void fadeOutNotHide(QWidget *view)
{
    runFade(view, 0.0, 0.5, QEasingCurve::InOutQuad, nullptr);
}

void fadeOutAndRemove(QWidget *view)
{
    QPointer<QWidget> guard(view);
    runFade(view, 0.0, 0.5, QEasingCurve::InOutQuad, [guard](bool finished) {
        // Removed only when the fade finished and the view still exists.
        if (finished && guard)
            removeFromSuperview(guard);
    });
}

void fadeInFastNotUsingBloksWithDelegate(QWidget *view, QObject *delegate, const char *selector)
{
    view->show();
    runFade(view, 1.0, 0.1, QEasingCurve::Linear,
            reportTo(delegate, selector, "UIView+Additions_fadeInFastNotUsingBloksWithDelegate"));
}

void fadeOutNotUsingBloksWithDelegate(QWidget *view, QObject *delegate, const char *selector)
{
    runFade(view, 0.0, 0.5, QEasingCurve::InOutQuad,
            reportTo(delegate, selector, "UIView+Additions_fadeOutNotUsingBloksWithDelegate"));
}

} // namespace WJView

#include "WJViewFade.moc"
