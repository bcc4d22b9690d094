/*
 * Turns gestures on a scroll area's viewport into refresh requests and shows a spinner while the
 * owner refreshes. attachTo reparents the control and filters the viewport's events; upward wheel
 * turns at the top go to pulled(), which sums them and emits valueChanged once per pull, and a
 * long mouse drag from the top emits directly. beginRefreshing and endRefreshing only show and
 * hide the spinner.
 */
#include "screens/browse/MYRRefreshControl.h"

#include "toolkit/views/WJActivityIndicatorView.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

MYRRefreshControl::MYRRefreshControl(QWidget *parent) : QWidget(parent)
{
    m_spinner = new WJActivityIndicatorView(WJActivityIndicatorView::Style::Gray, this);
    // 8 pixels of margin on each side of the spinner.
    resize(m_spinner->sizeHint() + QSize(16, 16));
    m_spinner->move(8, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void MYRRefreshControl::attachTo(QAbstractScrollArea *scrollArea)
{
    m_scrollArea = scrollArea;
    if (!scrollArea)
        return;
    auto *area = qobject_cast<QScrollArea *>(scrollArea);
    // A QScrollArea with content gets the control in that content; any other area puts it over the
    // viewport.
    setParent(area && area->widget() ? area->widget() : scrollArea->viewport());
    scrollArea->viewport()->installEventFilter(this);
    placeAtTop();
}

void MYRRefreshControl::setTintColor(const QColor &color)
{
    m_spinner->setColor(color);
}

void MYRRefreshControl::placeAtTop()
{
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, 0);
}

void MYRRefreshControl::beginRefreshing()
{
    m_refreshing = true;
    placeAtTop();
    show();
    raise();
    m_spinner->startAnimating();
}

void MYRRefreshControl::endRefreshing()
{
    m_refreshing = false;
    m_spinner->stopAnimating();
    hide();
}

void MYRRefreshControl::pulled(int distance, qint64 timestamp)
{
    // Wheel events at 0 and 1500 ms are two pulls: the second starts from 0 and may emit again.
    if (timestamp - m_lastPull > kPullPause) {
        m_pull = 0;
        m_spent = false; // a new pull
    }
    m_lastPull = timestamp;
    if (m_spent)
        return; // one pull, however long, makes one refresh
    m_pull += distance;
    if (m_pull >= kPullThreshold) {
        m_pull = 0;
        m_spent = true;
        emit valueChanged();
    }
}

bool MYRRefreshControl::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_scrollArea || watched != m_scrollArea->viewport())
        return QWidget::eventFilter(watched, event);
    const bool atTop =
        m_scrollArea->verticalScrollBar()->value() <= m_scrollArea->verticalScrollBar()->minimum();
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const int up = wheel->angleDelta().y();
        // Turning down resets the pull, so the next upward turn counts as a new one.
        if (atTop && up > 0)
            pulled(up, qint64(wheel->timestamp()));
        else if (up < 0) {
            m_pull = 0;
            m_spent = false;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // -1 marks a press away from the top, which the release then ignores.
        m_dragStartY = atTop ? int(static_cast<QMouseEvent *>(event)->position().y()) : -1;
        break;
    case QEvent::MouseButtonRelease: {
        const int y = int(static_cast<QMouseEvent *>(event)->position().y());
        // A drag down by a third of the viewport from the top is a pull.
        if (m_dragStartY >= 0 && y - m_dragStartY >= m_scrollArea->viewport()->height() / 3)
            emit valueChanged();
        m_dragStartY = -1;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
