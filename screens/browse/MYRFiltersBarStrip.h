#pragma once

#include <QPoint>
#include <QScrollArea>

class QScrollBar;

// The phone's strip of the sub-category's filter bar: the 1024-point bar
// scrolled sideways within the screen's width. A mouse drag begun anywhere on
// the bar scrolls it, on a filter button too (a press that moves further than
// the drag distance is a drag, and the button lets it go without a tap); the
// wheel scrolls it either way. Over its edges the strip shows that more of the
// bar lies beyond them: a soft shade at each edge with more beyond (the bar
// seems to run on under it), and a scroll indicator along its bottom, as long
// as the bar is wider than the strip.
class MYRFiltersBarStrip : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kFadeWidth = 28;
    static constexpr int kIndicatorHeight = 3;

    explicit MYRFiltersBarStrip(QWidget *parent = nullptr);

    // The bar shown in the strip; its buttons may be added later.
    void setBar(QWidget *bar);

    // Whether part of the bar lies beyond the left or the right edge.
    bool hasMoreLeft() const;
    bool hasMoreRight() const;
    // Where the scroll indicator lies, in the strip's coordinates (empty when the bar fits).
    QRect indicatorRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    class EdgeHints;

    // Watches `widget` and everything in it for drags.
    void watch(QWidget *widget);
    bool pointerEvent(QWidget *widget, QEvent *event);

    EdgeHints *m_hints = nullptr;
    QPoint m_pressGlobal;
    int m_pressValue = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_lettingGo = false;
};
