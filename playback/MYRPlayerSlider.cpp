#include "playback/MYRPlayerSlider.h"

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
    const QSignalBlocker quiet(this); // a programmatic move is not the viewer's
    setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * kSteps)));
}
