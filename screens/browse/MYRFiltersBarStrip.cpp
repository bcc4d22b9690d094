/*
 * Scrolls a wider bar sideways inside a scroll area whose scroll bars are hidden. Drags are caught
 * by event filters on the bar and all its descendants, including children added to the bar later.
 * A press passes through to the button under it. Once the pointer travels the drag distance, the
 * strip sends that widget a release outside itself so it lets go without a click, then moves the
 * scroll bar by the pointer's travel. An overlay covering the viewport repaints on every scroll
 * value or range change and draws edge shades and an indicator worked out from the scroll bar.
 */
#include "screens/browse/MYRFiltersBarStrip.h"

#include <QApplication>
#include <QChildEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Paints the edge shades and the scroll indicator over the strip; takes no presses.
class MYRFiltersBarStrip::EdgeHints : public QWidget
{
public:
    explicit EdgeHints(MYRFiltersBarStrip *strip) : QWidget(strip), m_strip(strip)
    {
        // Presses pass through to the bar beneath, so the overlay never blocks a tap or drag.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient runs transparent at `from` to dark at `to`. min and abs let a left shade
        // given as (28, 0) still cover x 0 to 28, with its dark side at the edge.
        const auto fade = [&](int from, int to) {
            QLinearGradient gradient(from, 0, to, 0);
            gradient.setColorAt(0, QColor(0, 0, 0, 0));
            gradient.setColorAt(1, QColor(0, 0, 0, 46));
            painter.fillRect(QRect(std::min(from, to), 0, std::abs(to - from), height()), gradient);
        };
        if (m_strip->hasMoreLeft())
            fade(kFadeWidth, 0);
        if (m_strip->hasMoreRight())
            fade(width() - kFadeWidth, width());
        const QRect indicator = m_strip->indicatorRect();
        if (!indicator.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 128));
            painter.drawRoundedRect(indicator, kIndicatorHeight / 2.0, kIndicatorHeight / 2.0);
        }
    }

private:
    MYRFiltersBarStrip *m_strip;
};

MYRFiltersBarStrip::MYRFiltersBarStrip(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar keeps its own size, so it can be wider than the strip and scroll.
    setWidgetResizable(false);
    m_hints = new EdgeHints(this);
    m_hints->show();
    const auto repaintHints = [this] { m_hints->update(); };
    // Shades and indicator depend on the value and the range, so both changes repaint the overlay.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_hints, repaintHints);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, m_hints, repaintHints);
}

void MYRFiltersBarStrip::setBar(QWidget *bar)
{
    setWidget(bar);
    // Filters go on the bar and its current descendants; buttons added later are caught in
    // eventFilter.
    watch(bar);
    // Keeps the overlay stacked above the viewport that holds the bar.
    m_hints->raise();
}

void MYRFiltersBarStrip::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    // findChildren searches recursively, so nested widgets are watched too.
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool MYRFiltersBarStrip::hasMoreLeft() const
{
    return horizontalScrollBar()->value() > horizontalScrollBar()->minimum();
}

bool MYRFiltersBarStrip::hasMoreRight() const
{
    return horizontalScrollBar()->value() < horizontalScrollBar()->maximum();
}

QRect MYRFiltersBarStrip::indicatorRect() const
{
    const QScrollBar *bar = horizontalScrollBar();
    // The full bar width in scroll units. A 1024 bar in a 375 viewport gives maximum 649 and page
    // 375, so content is 1024.
    const int content = bar->maximum() - bar->minimum() + bar->pageStep();
    if (bar->maximum() <= bar->minimum() || content <= 0)
        return QRect();
    const int room = viewport()->width();
    // The length is proportional to the visible share, with a floor of 12. From the example, 375 *
    // 375 / 1024 = 137.
    const int length = std::max(kIndicatorHeight * 4, room * bar->pageStep() / content);
    // At value 0 the indicator starts at 0; at the maximum it ends flush right at 375 - 137 = 238.
    // Value 324 gives 238 * 324 / 649 = 118.
    const int x = (room - length) * (bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
    // Above the bar's bottom line (2 points).
    return QRect(x, viewport()->height() - 2 - kIndicatorHeight - 1, length, kIndicatorHeight);
}

void MYRFiltersBarStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Indicator and shades are computed from viewport sizes, so the overlay must cover exactly the
    // viewport.
    m_hints->setGeometry(viewport()->geometry());
}

void MYRFiltersBarStrip::wheelEvent(QWheelEvent *event)
{
    // The strip scrolls sideways only: an up-and-down turn moves it too.
    const QPoint delta = event->angleDelta();
    // The larger axis of the turn wins, so a vertical wheel scrolls the strip too.
    const int turn = std::abs(delta.x()) >= std::abs(delta.y()) ? delta.x() : delta.y();
    QScrollBar *bar = horizontalScrollBar();
    // A 120 turn moves three single steps, leftward for a positive turn. turn * step is divided by
    // 40 after multiplying, so products under 40 move nothing.
    bar->setValue(bar->value() - turn * bar->singleStep() / 40);
    event->accept();
}

bool MYRFiltersBarStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Only children added directly to the bar are caught here; watch then covers their own
    // descendants.
    if (event->type() == QEvent::ChildAdded && watched == widget()) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
    }
    // A true result consumes the event, so the watched widget never receives it.
    if (auto *target = qobject_cast<QWidget *>(watched); target && pointerEvent(target, event))
        return true;
    return QScrollArea::eventFilter(watched, event);
}

bool MYRFiltersBarStrip::pointerEvent(QWidget *widget, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The synthetic release sent below passes back through this filter; letting it through
    // unchanged makes it reach the pressed widget.
    if (m_lettingGo)
        return false; // the release that lets the pressed widget go (below)
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        // Other buttons, and a second press while one is held, leave the tracking alone.
        if (mouse->button() != Qt::LeftButton || m_pressed)
            return false;
        m_pressed = true;
        m_dragging = false;
        m_pressGlobal = global;
        m_pressValue = horizontalScrollBar()->value();
        return false; // the button shows it is pressed, and taps if no drag follows
    case QEvent::MouseMove: {
        if (!m_pressed)
            return false;
        const int moved = global.x() - m_pressGlobal.x();
        // Only sideways travel counts. Once the drag distance is passed, the press becomes a drag
        // for the rest of the gesture.
        if (!m_dragging && std::abs(moved) >= QApplication::startDragDistance()) {
            m_dragging = true;
            // Let the pressed widget go without a tap: released outside itself.
            QMouseEvent letGo(QEvent::MouseButtonRelease, QPointF(-1, -1), widget->mapToGlobal(QPointF(-1, -1)),
                              Qt::LeftButton, Qt::NoButton, mouse->modifiers());
            m_lettingGo = true;
            // The flag is raised only around this send, so real events afterwards are filtered
            // again.
            QCoreApplication::sendEvent(widget, &letGo);
            m_lettingGo = false;
        }
        if (!m_dragging)
            return false;
        // Content follows the pointer: dragging right by 30 from value 200 sets 170.
        horizontalScrollBar()->setValue(m_pressValue - moved);
        return true;
    }
    default: {
        if (!m_pressed || mouse->button() != Qt::LeftButton)
            return false;
        const bool dragged = m_dragging;
        m_pressed = false;
        m_dragging = false;
        // Resetting both flags readies the next press, whether or not this one became a drag.
        return dragged; // a drag's release taps nothing
    }
    }
}
