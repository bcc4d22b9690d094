/*
 * Classifies left-button mouse events into the steps of one press. A press records its point.
 * Moves report Held until the Manhattan distance from the press reaches the platform's start-drag
 * distance, and Dragged from then on. The release reports Tapped or DragEnded.
 */
#include "screens/browse/MYRTapOrDrag.h"

#include <QApplication>
#include <QMouseEvent>

MYRTapOrDrag::Step MYRTapOrDrag::handle(const QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return Step::Ignored;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return Step::Ignored;
        m_pressed = true;
        m_dragging = false;
        m_pressPosition = m_position = mouse->position().toPoint();
        return Step::Pressed;
    case QEvent::MouseMove:
        if (!m_pressed)
            return Step::Ignored;
        m_position = mouse->position().toPoint();
        // Once dragging has started, moving back near the press still counts as a drag until the
        // next press. For example, with a drag distance of 10, a move of (6, 5) has length 11 and
        // starts the drag.
        if (!m_dragging && moved().manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        return m_dragging ? Step::Dragged : Step::Held;
    default:
        if (!m_pressed || mouse->button() != Qt::LeftButton)
            return Step::Ignored;
        m_pressed = false;
        m_position = mouse->position().toPoint();
        return m_dragging ? Step::DragEnded : Step::Tapped;
    }
}
