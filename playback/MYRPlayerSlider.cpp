#include "playback/MYRPlayerSlider.h"

#include <QStyle>

#include <algorithm>
#include <cmath>

MYRPlayerSlider::MYRPlayerSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    setObjectName(QStringLiteral("slider"));
}

float MYRPlayerSlider::fraction() const
{
    // The thumb's place: during a drag QSlider reports a move (sliderMoved)
    // before it updates value(), which would be one move behind.
    return static_cast<float>(sliderPosition()) / kSteps;
}

void MYRPlayerSlider::setFraction(float fraction, bool)
{
    if (!std::isfinite(fraction))
        fraction = 0;
    const int value = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * kSteps));
    // Shown, a move that leaves the thumb on its pixel is not made: the
    // progress tick (ten a second) would repaint the window for nothing. The
    // ends are always reached.
    if (isVisible() && value != this->value() && value != 0 && value != kSteps) {
        const int span = std::max(1, width());
        if (QStyle::sliderPositionFromValue(minimum(), maximum(), value, span)
            == QStyle::sliderPositionFromValue(minimum(), maximum(), this->value(), span))
            return;
    }
    const QSignalBlocker quiet(this); // a programmatic move is not the viewer's
    setValue(value);
}
