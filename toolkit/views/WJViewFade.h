#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

// Fades of any widget. A widget's alpha is the opacity of a
// QGraphicsOpacityEffect installed on it on first need (1 without one).
// Lengths come from WJAnimationTiming (0 in tests: the fade ends inside the call).
//
// A fade started on a view whose previous fade still runs replaces it, going
// on from the current alpha. The replaced fade's callback still runs (told it
// did not finish), but its hiding or removal does not happen: it would undo
// the newer fade (fadeOut followed at once by fadeIn must leave the view shown).
namespace WJView {

using FadeCompletion = std::function<void()>;

qreal alpha(const QWidget *view);
void setAlpha(QWidget *view, qreal alpha);

// Alpha 0 and shown, then alpha 1 in 0.5 s.
void fadeIn(QWidget *view);
// As fadeIn, then `completion`, whether or not the fade finished.
void fadeInWithCompletion(QWidget *view, FadeCompletion completion);
// Alpha 0 and shown, then alpha 1 in 0.1 s, linear.
void fadeInFast(QWidget *view);

// Alpha 0 in 0.5 s from the current alpha, then hidden.
void fadeOut(QWidget *view);
// As fadeOut; hidden, then `completion`.
void fadeOutWithCompletion(QWidget *view, FadeCompletion completion);
// Alpha 0 in 0.5 s; the view stays shown at alpha 0.
void fadeOutNotHide(QWidget *view);
// Alpha 0 in 0.5 s, then removed from its parent (see removeFromSuperview).
void fadeOutAndRemove(QWidget *view);

// Old-style fades that report to a delegate instead of a callback: at the end
// `selector` (an invokable method or slot name of `delegate`, taking a QString
// animation id and a bool "finished") is called with the animation id
// "UIView+Additions_fadeInFastNotUsingBloksWithDelegate" or
// "UIView+Additions_fadeOutNotUsingBloksWithDelegate".
// Shown if hidden, then alpha 1 in 0.1 s, linear, from the current alpha.
void fadeInFastNotUsingBloksWithDelegate(QWidget *view, QObject *delegate, const char *selector);
// Alpha 0 in 0.5 s, ease-in-ease-out, from the current alpha; not hidden.
void fadeOutNotUsingBloksWithDelegate(QWidget *view, QObject *delegate, const char *selector);

} // namespace WJView
