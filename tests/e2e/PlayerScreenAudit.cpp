/*
 * Checks how readable a window's controls are from a picture of the window's own pixels. grab
 * captures the window once as device pixels. audit takes that picture and walks every visible
 * labelled QLabel, button and slider under `controls` that lives in `window`. It reports any that
 * lie partly outside the window, text that does not fit, contrast under 3:1 against the pixels
 * around it, and pairs that overlap. Contrast rests on WCAG relative luminance. whiteMarkIn and
 * meanLuminance are separate probes on the same kind of picture.
 */
#include "tests/e2e/PlayerScreenAudit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace PlayerScreenAudit {

namespace {

double channel(int value)
{
    // Linearizes one sRGB channel from 0–255 to 0–1, as WCAG relative luminance does.
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

QString describe(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    // Gives `Class "name" (text)` for findings; the text part is omitted when the widget shows
    // none.
    return QStringLiteral("%1 \"%2\"%3")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
             text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(text));
}

// The text a widget shows, and whether it is one the audit reads.
bool isControl(const QWidget *widget)
{
    // Empty labels are skipped, so spacer or picture labels are never audited.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QSlider *>(widget);
}

// Whether the text of `widget` fits its rect in its font.
QString textFit(const QWidget *widget)
{
    const QFontMetrics metrics(widget->font());
    QString text;
    QRect room;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        text = label->text();
        room = label->contentsRect();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        text = button->text();
        // Keeps 4 px of padding on each side; a button with an icon also loses the icon's width.
        room = button->rect().adjusted(4, 0, -4, 0);
        if (!button->icon().isNull())
            room.setWidth(room.width() - button->iconSize().width());
    }
    if (text.isEmpty())
        return {};
    const int width = metrics.horizontalAdvance(text);
    // Height is checked too: a 20 px tall label in a font 24 px high fails even when its text is
    // narrow.
    if (width > room.width() || metrics.height() > room.height())
        return QStringLiteral("%1: text of %2 x %3 in %4 x %5")
            .arg(describe(widget))
            .arg(width)
            .arg(metrics.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

// The contrast of what a widget draws against the pixels around it: the
// pixels of its top and bottom edges are its background (text and marks are
// centred); its ink is the pixel inside that stands out most from them. The
// background's weakest tenth counts, so a bright patch of picture under part
// of the widget is not averaged away.
double inkContrast(const QImage &screen, const QRect &rect, QColor *ink, QColor *background)
{
    QList<QColor> edge;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y : {rect.top(), rect.top() + 1, rect.bottom() - 1, rect.bottom()})
            edge.append(screen.pixelColor(x, y));
    }
    // An empty rect yields the maximum ratio, so it can never be reported as low contrast.
    if (edge.isEmpty())
        return 21;
    std::sort(edge.begin(), edge.end(), [](const QColor &a, const QColor &b) { return luminance(a) < luminance(b); });
    const QColor median = edge.at(edge.size() / 2);
    // Starting at 1 means a uniform interior leaves `strongest` as the median, and the result is
    // then the edge's own spread.
    double best = 1;
    QColor strongest = median;
    // The two rows at each end belong to the edge, so a 6-row rect has a 2-row interior.
    for (int y = rect.top() + 2; y <= rect.bottom() - 2; ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            const double ratio = contrast(pixel, median);
            if (ratio > best) {
                best = ratio;
                strongest = pixel;
            }
        }
    }
    QList<double> ratios;
    for (const QColor &pixel : edge)
        ratios.append(contrast(strongest, pixel));
    std::sort(ratios.begin(), ratios.end());
    if (ink)
        *ink = strongest;
    if (background)
        *background = median;
    // Picks the tenth-lowest ratio. A 40 px wide rect has 160 edge pixels, so this is index 16.
    return ratios.at(ratios.size() / 10);
}

} // namespace

QImage grab(QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return {};
    // Converting to RGB32 gives pixelColor one layout. A ratio of 1 lets audit index the image in
    // device pixels, after it has scaled widget rects itself.
    QImage image = screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 keeps black from dividing by zero. White on black gives (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList audit(QWidget *window, QWidget *controls, const QImage &screen)
{
    QStringList problems;
    const QRect inWindow = window->rect();
    const double scale = window->devicePixelRatioF();
    QList<QWidget *> seen;
    for (QWidget *widget : controls->findChildren<QWidget *>()) {
        // Widgets in other top-level windows are not in this picture, so they are skipped.
        if (!widget->isVisible() || !isControl(widget) || widget->window() != window)
            continue;
        // Window coordinates let the check against `inWindow` and the overlap test compare rects
        // directly.
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!rect.intersects(inWindow))
            continue; // slid out of sight
        seen.append(widget);
        if (!inWindow.contains(rect))
            problems << QStringLiteral("%1: outside the window").arg(describe(widget));
        const QString fit = textFit(widget);
        if (!fit.isEmpty())
            problems << fit;
        // Logical to device pixels, truncated. At scale 2, (10, 20, 100×30) becomes (20, 40,
        // 200×60).
        const QRect device(QPoint(int(rect.left() * scale), int(rect.top() * scale)),
                           QSize(int(rect.width() * scale), int(rect.height() * scale)));
        const QRect onScreen = device.intersected(screen.rect());
        // Below 6 rows no interior would be left between the 2-row top and bottom edges.
        if (onScreen.height() < 6 || onScreen.width() < 2)
            continue;
        QColor ink;
        QColor background;
        const double ratio = inkContrast(screen, onScreen, &ink, &background);
        if (ratio < 3.0)
            problems << QStringLiteral("%1: contrast %2:1 (%3 on %4)")
                            .arg(describe(widget))
                            .arg(ratio, 0, 'f', 2)
                            .arg(ink.name(), background.name());
    }
    // Every pair is compared once. Ancestor and descendant pairs are skipped, since a child always
    // lies inside its parent.
    for (int i = 0; i < seen.size(); ++i) {
        for (int j = i + 1; j < seen.size(); ++j) {
            QWidget *a = seen.at(i);
            QWidget *b = seen.at(j);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                problems << QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b));
        }
    }
    return problems;
}

QRect whiteMarkIn(const QImage &screen, const QRect &area)
{
    QRect mark;
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            // Uniting with a 1×1 rect grows the bounding box; the first hit turns the empty rect
            // into that pixel.
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) >= 200)
                mark |= QRect(x, y, 1, 1);
        }
    }
    return mark;
}

double meanLuminance(const QImage &screen, const QRect &area)
{
    const QRect inside = area.intersected(screen.rect());
    double sum = 0;
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            sum += luminance(screen.pixelColor(x, y));
            ++count;
        }
    }
    // An area wholly off the picture counts no pixels and yields 0 rather than dividing by zero.
    return count ? sum / count : 0;
}

} // namespace PlayerScreenAudit
