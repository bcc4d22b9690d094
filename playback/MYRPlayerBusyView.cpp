/*
 * Builds the busy overlay: a mouse-transparent widget holding a fixed 72 px dark disc, with the
 * spinner centred once inside the disc. resizeEvent centres the disc in the overlay again, and the
 * show and hide events start and stop the spinner, so it turns only while the overlay is visible.
 */
#include "playback/MYRPlayerBusyView.h"

#include "toolkit/views/WJActivityIndicatorView.h"

#include <QPainter>

namespace {

// The dark disc under the spinner: it keeps the white spokes readable over
// a white frame as over a black one.
class BusyDisc : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Alpha 153 of 255 is the 60 % black of the disc.
        painter.setBrush(QColor(0, 0, 0, 153));
        painter.drawEllipse(rect());
    }
};

} // namespace

MYRPlayerBusyView::MYRPlayerBusyView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_disc = new BusyDisc(this);
    m_disc->setObjectName(QStringLiteral("loadingIndicator"));
    m_disc->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_disc->setAccessibleName(QStringLiteral("Loading"));
    m_disc->resize(kDiscSize, kDiscSize);
    m_spinner = new WJActivityIndicatorView(WJActivityIndicatorView::Style::WhiteLarge, m_disc);
    m_spinner->setHidesWhenStopped(false);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred once here, since the disc never changes size.
    m_spinner->move((kDiscSize - m_spinner->width()) / 2, (kDiscSize - m_spinner->height()) / 2);
}

bool MYRPlayerBusyView::isAnimating() const
{
    return m_spinner->isAnimating();
}

void MYRPlayerBusyView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spinner->startAnimating();
}

void MYRPlayerBusyView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spinner->stopAnimating();
}

void MYRPlayerBusyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Example: a 400 by 300 overlay puts the disc at (164, 114).
    m_disc->move((width() - kDiscSize) / 2, (height() - kDiscSize) / 2);
}
