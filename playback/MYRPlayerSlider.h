#pragma once

#include <QSlider>

// The position slider of the player's controls: a value from 0 to 1 (the
// fraction of the duration) over a fine integer track.
class MYRPlayerSlider : public QSlider
{
    Q_OBJECT
public:
    explicit MYRPlayerSlider(QWidget *parent = nullptr);

    float fraction() const;
    // Moves the thumb; `animated` is accepted for the callers' sake (a 0.1 s
    // tick moves the thumb by a few points, which needs no animation). While
    // shown, a move that would leave the thumb on the same pixel is dropped
    // (no repaint); the value then stays within a pixel of `fraction`.
    void setFraction(float fraction, bool animated = false);

    static constexpr int kSteps = 10000;
};
