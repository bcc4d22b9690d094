#include "shell/MYRFocusMark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kOuterWidth = 1;
constexpr int kInnerWidth = 2;

// The ring itself: a widget beside the focused button, in its parent, lying
// right above it and reaching kOuterWidth + kInnerWidth points beyond its
// edges all round, transparent to the mouse. Drawn around the button, not
// over it, it leaves whatever the button paints whole (a text that starts
// at the button's edge, as "< BACK" does, lost its first glyph under a ring
// drawn inside).
class Ring : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("MYRFocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    static constexpr int kReach = kOuterWidth + kInnerWidth;

    // Around `button`, right above it in its parent.
    void follow(QWidget *button)
    {
        if (parentWidget() != button->parentWidget())
            setParent(button->parentWidget());
        setGeometry(button->geometry().adjusted(-kReach, -kReach, kReach, kReach));
        stackUnder(button);
        button->stackUnder(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(MYRFocusMark::outerColor(), kOuterWidth));
        painter.drawRect(outer);
        const qreal inset = kOuterWidth + kInnerWidth / 2.0;
        painter.setPen(QPen(MYRFocusMark::innerColor(), kInnerWidth));
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
};

// Follows the focus through the application's events.
class Tracker : public QObject
{
public:
    using QObject::QObject;

    QPointer<Ring> ring;
    QPointer<QAbstractButton> button;
    bool m_keyboardInUse = false; // the last input was a key, not a press of the mouse or a touch

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress) {
            m_keyboardInUse = true;
            return false;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
            // The viewer has taken the pointer: the mark goes until the
            // keyboard moves the focus again (a button marked from the
            // keyboard kept its mark through every later tap elsewhere).
            m_keyboardInUse = false;
            hide();
            return false;
        }
        if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::Resize && type != QEvent::Move
            && type != QEvent::Hide && type != QEvent::ParentChange)
            return false;
        auto *target = qobject_cast<QAbstractButton *>(watched);
        if (!target)
            return false;
        if (type == QEvent::FocusIn && showsMarkFor(static_cast<QFocusEvent *>(event)->reason()))
            showOn(target);
        else if ((type == QEvent::FocusOut || type == QEvent::Hide) && target == button)
            hide();
        else if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::ParentChange) && target == button
                 && ring)
            ring->follow(target);
        return false;
    }

private:
    // Tab and shortcuts always show where the focus went; a click never
    // does; any other move (a screen taking over, the window becoming
    // active) shows it while the viewer is using the keyboard.
    bool showsMarkFor(Qt::FocusReason reason) const
    {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return true;
        case Qt::MouseFocusReason:
            return false;
        default:
            return m_keyboardInUse;
        }
    }

    void showOn(QAbstractButton *target)
    {
        if (!target->parentWidget())
            return;
        if (!ring)
            ring = new Ring(target->parentWidget());
        button = target;
        ring->follow(target);
        ring->show();
    }

    void hide()
    {
        if (ring)
            ring->hide();
        button = nullptr;
    }
};

Tracker *&tracker()
{
    static Tracker *installed = nullptr;
    return installed;
}

} // namespace

namespace MYRFocusMark {

void install()
{
    if (tracker() || !qApp)
        return;
    tracker() = new Tracker(qApp);
    QObject::connect(tracker(), &QObject::destroyed, [] { tracker() = nullptr; });
    qApp->installEventFilter(tracker());
}

QColor innerColor()
{
    return QColor(115, 66, 133); // the link colour
}

QColor outerColor()
{
    return QColor(255, 255, 255);
}

QWidget *markOn(const QAbstractButton *button)
{
    const Tracker *installed = tracker();
    if (!installed || !installed->ring || installed->button != button || installed->ring->isHidden())
        return nullptr;
    return installed->ring;
}

} // namespace MYRFocusMark
