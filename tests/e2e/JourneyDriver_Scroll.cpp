// The journey driver's scrolling: what a viewer does to bring into view what
// a scroll area holds out of view (the phone's small window holds less).
#include "tests/e2e/JourneyDriver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <optional>

namespace {

// Which way a scroll area shows more of a span (start, end) it shows only in
// part: +1 towards its start, -1 towards its end, 0 when the span lies in
// the shown span (or covers it).
int towards(int start, int end, int shownStart, int shownEnd)
{
    if ((start >= shownStart && end <= shownEnd) || (start <= shownStart && end >= shownEnd))
        return 0;
    return start < shownStart ? 1 : -1;
}

bool hasRange(const QScrollBar *bar)
{
    return bar->maximum() > bar->minimum();
}

QAbstractScrollArea *scrollAreaOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// What the viewer sees of a scroll area's viewport, in the window: the band
// of it along its middle lines where nothing else lies over it (a screen's
// top bar may lie over its edge); null when none.
QRect seenPart(QWidget *window, QAbstractScrollArea *area)
{
    const QRect viewport =
        QRect(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size()) & window->rect();
    const auto inArea = [&](int x, int y) { return area->isAncestorOf(window->childAt(QPoint(x, y))); };
    int top = -1;
    int bottom = -1;
    for (int y = viewport.top(); y <= viewport.bottom(); ++y) {
        if (inArea(viewport.center().x(), y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (top < 0)
        return {};
    const int middle = (top + bottom) / 2;
    int left = -1;
    int right = -1;
    for (int x = viewport.left(); x <= viewport.right(); ++x) {
        if (inArea(x, middle)) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A point of the window where a swipe by `way` scrolls `area` itself: over
// the part of it seen, at both ends of the swipe, and where nothing takes the
// pointer for itself (a button, a field, a slider, a scroll area inside it).
std::optional<QPoint> swipePoint(QWidget *window, QAbstractScrollArea *area, QPoint way)
{
    const QRect shown = seenPart(window, area);
    const auto free = [&](QPoint point) {
        if (!shown.contains(point))
            return false;
        for (QWidget *w = window->childAt(point); w && w != area->viewport(); w = w->parentWidget()) {
            if (!w || w == area || qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w) ||
                qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractScrollArea *>(w))
                return false;
        }
        return area->viewport()->isAncestorOf(window->childAt(point)) ||
               window->childAt(point) == area->viewport();
    };
    for (int y = shown.top() + 8; y <= shown.bottom() - 8; y += 8) {
        for (int x = shown.left() + 8; x <= shown.right() - 8; x += 24) {
            const QPoint from(x, y);
            if (free(from) && shown.contains(from + way))
                return from;
        }
    }
    return std::nullopt;
}

// A point of the window where the wheel turns `area` itself: over its
// viewport and not over a scroll area inside it, nearest to the middle.
QPoint wheelPoint(QWidget *window, QAbstractScrollArea *area)
{
    const QRect shown =
        QRect(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size()) & window->rect();
    for (int away = 0; away <= shown.height() / 2; away += 8) {
        for (int y : {shown.center().y() + away, shown.center().y() - away}) {
            const QPoint point(shown.center().x(), y);
            if (shown.contains(point) && scrollAreaOf(window->childAt(point)) == area)
                return point;
        }
    }
    return shown.center();
}

} // namespace

QWidget *JourneyDriver::scrollToText(const QString &text)
{
    if (QWidget *widget = seenText(text))
        return widget;
    for (QWidget *shown : shownTexts(text)) {
        // Only in a scroll area the viewer sees.
        QAbstractScrollArea *area = scrollAreaOf(shown);
        if (area && !seenPart(m_window, area).isNull() && scrollIntoView(shown)) {
            if (QWidget *widget = seenText(text))
                return widget;
        }
    }
    return nullptr;
}

void JourneyDriver::turnWheel(QPoint point, QPoint angleDelta) const
{
    // As Qt hands a wheel event from the system: to the widget under the
    // pointer, then to its parents until one takes it. (An event sent from
    // here is not the system's own: Qt would hand it to the first widget only.)
    QWidget *under = m_window->childAt(point);
    const QPointF global = m_window->mapToGlobal(QPointF(point));
    for (QWidget *widget = under ? under : m_window; widget; widget = widget->parentWidget()) {
        QWheelEvent wheel(widget->mapFrom(m_window, QPointF(point)), global, QPoint(), angleDelta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.ignore();
        QCoreApplication::sendEvent(widget, &wheel);
        if (wheel.isAccepted() || widget == m_window || widget->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
}

bool JourneyDriver::scrollStep(QAbstractScrollArea *area, Qt::Orientation orientation, bool forward,
                               int distance)
{
    QScrollBar *bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    QWindow *handle = m_window->windowHandle();
    const int before = bar->value();
    const auto moved = [&] {
        QTest::qWait(20);
        return bar->value() != before;
    };
    if (bar->isVisible()) {
        // The scroll bar on screen: a click on its arrow.
        const QStyleOptionSlider option = sliderOption(bar);
        const QRect arrow = bar->style()->subControlRect(
            QStyle::CC_ScrollBar, &option,
            forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, bar);
        const QPoint point = bar->mapTo(m_window, arrow.center());
        if (QWidget *top = m_window->childAt(point); top != bar && !bar->isAncestorOf(top)) {
            qInfo().noquote() << "cannot scroll" << describe(area) << ": its scroll bar is covered by"
                              << describe(top);
            return false;
        }
        beforeInput();
        QTest::mouseMove(handle, point);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
        if (moved())
            return true;
    } else {
        // A swipe over the area where nothing takes the pointer for itself
        // (a button, a row that scrolls sideways), by `distance`.
        const QPoint way = orientation == Qt::Vertical ? QPoint(0, forward ? -distance : distance)
                                                       : QPoint(forward ? -distance : distance, 0);
        if (const std::optional<QPoint> from = swipePoint(m_window, area, way)) {
            pointerDrag(*from, *from + way);
            if (moved())
                return true;
        }
        // Else a notch of the wheel: away from the viewer (+120) it scrolls up (or left).
        const int notch = forward ? -120 : 120;
        const QPoint point = wheelPoint(m_window, area);
        if (QWidget *top = m_window->childAt(point); !area->isAncestorOf(top)) {
            qInfo().noquote() << "cannot scroll" << describe(area) << ": covered by" << describe(top);
            return false;
        }
        beforeInput();
        turnWheel(point, orientation == Qt::Vertical ? QPoint(0, notch) : QPoint(notch, 0));
        if (moved())
            return true;
    }
    qInfo().noquote() << "cannot scroll" << describe(area) << (forward ? "forward" : "back") << "from"
                      << before << "of" << bar->minimum() << "to" << bar->maximum();
    return false;
}

bool JourneyDriver::scrollIntoView(QWidget *widget)
{
    if (!widget || !m_window || !widget->isVisible())
        return false;
    // The nearest scroll area that shows the widget only in part, the way to
    // scroll it and how far.
    struct Move
    {
        QAbstractScrollArea *area = nullptr;
        Qt::Orientation orientation = Qt::Vertical;
        bool forward = true;
        int distance = 0;
    };
    const auto nextMove = [&]() -> Move {
        const QRect target(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
        for (QWidget *w = widget->parentWidget(); w && w != m_window; w = w->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            if (!area)
                continue;
            const QRect shown = seenPart(m_window, area);
            if (shown.isNull())
                continue;
            if (const int way = towards(target.top(), target.bottom(), shown.top(), shown.bottom());
                way != 0 && hasRange(area->verticalScrollBar())) {
                const int by = way < 0 ? target.bottom() - shown.bottom() : shown.top() - target.top();
                return {area, Qt::Vertical, way < 0, qBound(16, by + 8, shown.height() * 3 / 4)};
            }
            if (const int way = towards(target.left(), target.right(), shown.left(), shown.right());
                way != 0 && hasRange(area->horizontalScrollBar())) {
                const int by = way < 0 ? target.right() - shown.right() : shown.left() - target.left();
                return {area, Qt::Horizontal, way < 0, qBound(16, by + 8, shown.width() * 3 / 4)};
            }
        }
        return {};
    };
    constexpr int kMostSteps = 300;
    Move last;
    for (int step = 0; step < kMostSteps; ++step) {
        const Move move = nextMove();
        if (!move.area)
            return true;
        // A step longer than the room left overshoots: back and forth, the
        // widget is as much in view as it gets once its middle is seen.
        if (move.area == last.area && move.orientation == last.orientation && move.forward != last.forward)
            return seenPart(m_window, move.area).contains(widget->mapTo(m_window, widget->rect().center()));
        if (!scrollStep(move.area, move.orientation, move.forward, move.distance))
            return false;
        last = move;
    }
    return false;
}

bool JourneyDriver::scrollUntil(QAbstractScrollArea *area, bool down, const std::function<bool()> &condition)
{
    constexpr int kMostSteps = 300;
    for (int step = 0; step < kMostSteps && !condition(); ++step) {
        const QRect shown = seenPart(m_window, area);
        if (shown.isNull() || !scrollStep(area, Qt::Vertical, down, shown.height() / 2))
            return condition();
    }
    return condition();
}
