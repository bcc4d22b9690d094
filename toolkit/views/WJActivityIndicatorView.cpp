/*
 * Draws the spinner directly. A timer advances a step counter, and each paint draws twelve rotated
 * spokes whose opacity depends on how far each spoke trails the step. The style sets both size and
 * colour, so a later setStyle overwrites a colour set with setColor.
 */
#include "toolkit/views/WJActivityIndicatorView.h"

#include <QPainter>

namespace {

constexpr int kSpokes = 12;
// Integer division gives 83 ms, so twelve steps take 996 ms, about one turn a second.
constexpr int kStepMilliseconds = 1000 / kSpokes;

} // namespace

WJActivityIndicatorView::WJActivityIndicatorView(QWidget *parent)
    : WJActivityIndicatorView(Style::White, parent)
{
}

WJActivityIndicatorView::WJActivityIndicatorView(Style style, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyle(style);
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    // With the default of true, the spinner starts hidden until startAnimating.
    if (m_hidesWhenStopped)
        setVisible(false);
}

void WJActivityIndicatorView::setStyle(Style style)
{
    m_side = style == Style::WhiteLarge ? 37 : 20;
    m_color = style == Style::Gray ? QColor(Qt::gray) : QColor(Qt::white);
    resize(m_side, m_side);
    update();
}

void WJActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void WJActivityIndicatorView::startAnimating()
{
    m_timer.start();
    setVisible(true);
}

void WJActivityIndicatorView::stopAnimating()
{
    m_timer.stop();
    if (m_hidesWhenStopped)
        setVisible(false);
}

void WJActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, visibility is left alone; stopAnimating applies the choice later.
    if (!isAnimating())
        setVisible(!hides);
}

QSize WJActivityIndicatorView::sizeHint() const
{
    return QSize(m_side, m_side);
}

void WJActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side is used so the spokes fit a non-square widget.
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // Width is a tenth of the side, at least 1.5. That is 2 for the 20-point style and 3.7 for the
    // 37-point style.
    QPen pen(m_color, qMax(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        QColor spoke = m_color;
        // The spoke at m_step gets alpha 0.2 and the one just before it gets 1.0, so the brightest
        // spoke moves forward with each step.
        spoke.setAlphaF(0.2 + 0.8 * ((i + kSpokes - m_step) % kSpokes) / qreal(kSpokes - 1));
        pen.setColor(spoke);
        painter.setPen(pen);
        // Each spoke runs from 25% to 45% of the side above the centre, so from -5 to -9 for side
        // 20.
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / kSpokes);
    }
}
