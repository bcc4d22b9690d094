#pragma once

#include <QColor>
#include <QWidget>

class QAbstractScrollArea;
class WJActivityIndicatorView;

// Pull to refresh for a vertical scroll area, as a desktop viewer does it:
// turning the wheel up (or dragging down with the mouse) past the top of the
// content. Once the pull passes a threshold the control emits valueChanged();
// its spinner turns at the top of the content between beginRefreshing() and
// endRefreshing(). It lives in the scroll area's content widget (a
// QScrollArea's), else at the top of its viewport, where the owner makes
// room for it while it turns (topRoom()).
class MYRRefreshControl : public QWidget
{
    Q_OBJECT

public:
    // Wheel steps (in eighths of a degree, 120 a notch) past the top that make a
    // pull. One pull emits once, however far it goes on: the next pull starts
    // after a pause or a turn down.
    static constexpr int kPullThreshold = 360;
    // A pause longer than this (ms) between wheel events starts the pull again.
    static constexpr qint64 kPullPause = 1000;

    explicit MYRRefreshControl(QWidget *parent = nullptr);

    // Watches `scrollArea` for pulls; the control becomes a child of its
    // content widget, or of its viewport when it has none.
    void attachTo(QAbstractScrollArea *scrollArea);
    // The height the spinner needs above the content when it lives in the viewport.
    int topRoom() const { return height(); }

    void setTintColor(const QColor &color);
    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();

    // How far the current pull has gone (0 when none).
    int pullDistance() const { return m_pull; }

signals:
    // The viewer pulled far enough.
    void valueChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pulled(int distance, qint64 timestamp);
    void placeAtTop();

    QAbstractScrollArea *m_scrollArea = nullptr;
    WJActivityIndicatorView *m_spinner = nullptr;
    bool m_refreshing = false;
    int m_pull = 0;
    qint64 m_lastPull = 0;
    bool m_spent = false;
    int m_dragStartY = -1;
};
