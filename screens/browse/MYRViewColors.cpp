/*
 * Sets widget colours through their palettes and computes text colours that keep a minimum
 * contrast. contrastRatio compares two colours by relative luminance, which is the linearized red,
 * green and blue channels weighted for brightness. readableTextColor uses that ratio to step a
 * text colour towards black or white until the ratio is met. Alpha plays no part in either
 * measure.
 */
#include "screens/browse/MYRViewColors.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double relativeLuminance(const QColor &color)
{
    const auto linear = [](double channel) {
        // Linearizes one 0..1 channel: a straight slope near black, a 2.4 power curve above it.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double amount)
{
    // Rounds each channel of the linear blend: amount 0 gives `from`, 1 gives `to`. The alpha is
    // always `from`'s.
    const auto channel = [amount](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  from.alpha());
}

} // namespace

namespace MYRViewColors {

QColor screenBackgroundColor()
{
    return QColor(245, 245, 245);
}

void setBackgroundColor(QWidget *view, const QColor &color)
{
    if (!view)
        return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    // Without autofill the Window colour set above is not painted behind the view.
    view->setAutoFillBackground(true);
}

void setTextColor(QWidget *view, const QColor &color)
{
    if (!view)
        return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, color);
    // ButtonText as well, so a button passed here draws its label in the same colour as a label
    // would.
    palette.setColor(QPalette::ButtonText, color);
    view->setPalette(palette);
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The +0.05 keeps the ratio finite when one colour is black: black on white gives (1 + 0.05) /
    // (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColor(const QColor &text, const QColor &background, double ratio)
{
    if (contrastRatio(text, background) >= ratio)
        return text;
    // Picks whichever of black and white contrasts more with the background. On the grey 245
    // background that is black.
    const QColor towards = contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background)
                               ? QColor(Qt::black)
                               : QColor(Qt::white);
    // Steps 1% at a time, so the first shade that passes is the smallest change from `text` at
    // that resolution. If even the full mix misses, the extreme itself is returned.
    for (int step = 1; step <= 100; ++step) {
        const QColor shade = mixed(text, towards, step / 100.0);
        if (contrastRatio(shade, background) >= ratio)
            return shade;
    }
    return towards;
}

} // namespace MYRViewColors
