#pragma once

#include <QPoint>

class QEvent;

// Tells a tap from a drag in the left-button mouse events of a scrolling
// view: a press and release that stayed within the platform's drag distance
// is a tap, anything that moved further a drag.
class MYRTapOrDrag
{
public:
    enum class Step {
        Ignored,   // not a left-button event of a press
        Pressed,   // the left button went down
        Held,      // moved, still within the drag distance
        Dragged,   // moved as a drag: see moved()
        Tapped,    // released without dragging
        DragEnded, // released after a drag
    };

    // What `event` means in the press under way.
    Step handle(const QEvent *event);

    // The distance from the press to the last event.
    QPoint moved() const { return m_position - m_pressPosition; }
    // Where the last event happened.
    QPoint position() const { return m_position; }

private:
    QPoint m_pressPosition;
    QPoint m_position;
    bool m_pressed = false;
    bool m_dragging = false;
};
