/*
 * Audits the visible labels and buttons under a root widget in one window and returns each finding
 * as a line of text. audit() walks the root and its descendants, scrolls each one into view inside
 * any scroll area, and uses font metrics to check whether its text fits the space its widget gives
 * it. It then measures what is actually drawn: inkOf grabs the window and the widget with the
 * text, clears the text, grabs them again and puts the text back. From those pixels come cut or
 * missing text and a contrast ratio; the drawn boxes, kept per anchor, are then compared pairwise
 * for overlap. Auditing moves scroll areas and briefly changes texts.
 */
#include "tests/shell/ScreenAudit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One text a viewer reads: the widget, where its text is drawn (window
// coordinates) and whether it fits the space it has.
struct Text
{
    QWidget *widget = nullptr;
    QRect drawn;     // the text's own rect
    QRect space;     // the rect the widget gives its text
    QString problem; // why it does not fit
    const QWidget *anchor = nullptr; // what `drawn` is relative to, once inked
};

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget->objectName();
    QString path = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + name;
    // Adds the first named ancestor below the window, if there is one, so that unnamed widgets can
    // still be told apart.
    for (const QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            path += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    return path;
}

QRect toWindow(const QWidget *widget, const QRect &rect)
{
    // Only the corner is mapped; the size is kept, which holds because widgets are not scaled.
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// The part of the window `widget` may draw in: its ancestors clip it.
QRect clipOf(const QWidget *widget)
{
    // Intersects the widget's rect with every ancestor's rect, the window's included; the result
    // is empty when the widget is scrolled or pushed fully outside them.
    QRect clip = toWindow(widget, widget->rect());
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        clip &= toWindow(up, up->rect());
    return clip;
}

bool isImageLabel(const QLabel *label)
{
    // A pixmap or a movie makes the label an image; its text, if any, is not audited.
    return !label->pixmap().isNull() || label->movie();
}

std::optional<Text> labelText(QLabel *label)
{
    if (label->text().isEmpty() || isImageLabel(label))
        return std::nullopt;
    Text text;
    text.widget = label;
    QRect space = label->contentsRect();
    const int margin = label->margin();
    // The margin shrinks the space on all four sides.
    space.adjust(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label->font());
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // Laid out in an unbounded box of the label's width: what the text needs.
    const QRect needed = metrics.boundingRect(QRect(space.x(), space.y(), space.width(), 100000),
                                              flags, label->text());
    // Placed in the space by the label's own alignment, as the label would draw it.
    QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(), needed.size(), space);
    text.space = toWindow(label, space);
    text.drawn = toWindow(label, drawn);
    // One pixel of slack: 121 px in 120 passes, 122 fails. Width is checked first, so a text both
    // too wide and too high reports only its width.
    if (needed.width() > space.width() + 1)
        text.problem = QStringLiteral("text %1 px wide in %2 px").arg(needed.width()).arg(space.width());
    else if (needed.height() > space.height() + 1)
        text.problem = QStringLiteral("text %1 px high in %2 px").arg(needed.height()).arg(space.height());
    return text;
}

std::optional<Text> buttonText(QAbstractButton *button)
{
    if (button->text().isEmpty())
        return std::nullopt;
    Text text;
    text.widget = button;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->isFlat())
        option.features |= QStyleOptionButton::Flat;
    // The style's push-button contents rect serves as the text space for any kind of button.
    const QRect space = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    QSize needed(metrics.horizontalAdvance(button->text()), metrics.height());
    // The icon's width plus a 4 px gap: a 16 px icon beside 50 px of text needs 70 px.
    if (!button->icon().isNull())
        needed.rwidth() += button->iconSize().width() + 4;
    text.space = toWindow(button, space);
    // Centred in the contents rect.
    text.drawn = toWindow(button, QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, needed, space));
    if (needed.width() > space.width() + 1)
        text.problem = QStringLiteral("text %1 px wide in %2 px").arg(needed.width()).arg(space.width());
    else if (needed.height() > space.height() + 1)
        text.problem = QStringLiteral("text %1 px high in %2 px").arg(needed.height()).arg(space.height());
    return text;
}

bool related(const QWidget *a, const QWidget *b)
{
    // Text inside a widget's own descendant may legitimately overlap it, so such pairs are not
    // compared.
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        // Turns a 0 to 1 channel into linear light; the weights below sum to 1, so luminance runs
        // from 0 for black to 1 for white.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

void setShownText(QWidget *widget, const QString &value)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(value);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(value);
}

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// What the text of one widget puts on the screen: the window grabbed over the
// widget's visible part with and without the text, and the widget alone
// (not clipped by anything) the same way.
struct Ink
{
    int shown = 0; // pixels the text changes in the window
    int alone = 0; // pixels it changes in the widget drawn by itself
    QRect box;     // where the changed pixels lie (window coordinates)
    std::optional<double> contrast;
};

// Both images come from the same rect, so they have the same size.
int changedPixels(const QImage &with, const QImage &without)
{
    int count = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x)
            count += with.pixel(x, y) != without.pixel(x, y);
    }
    return count;
}

// The text's colour is the drawn pixel farthest from what it covers; the
// contrast is that colour's against the pixels the text changed, of which the
// worst tenth counts.
Ink inkOf(QWidget *window, QWidget *widget)
{
    Ink ink;
    // Only the part of the window the widget may draw in is grabbed.
    const QRect area = clipOf(widget) & window->rect();
    const auto grabbed = [](QWidget *from, const QRect &rect) {
        return from->grab(rect).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage with = grabbed(window, area);
    // Grabbing the widget itself ignores its ancestors' clipping, giving the full ink to compare
    // the shown ink against.
    const QImage aloneWith = grabbed(widget, widget->rect());
    const QString saved = shownText(widget);
    // Both grabs with the text come first; the text is then cleared for the second pair and
    // restored before anything else runs.
    setShownText(widget, QString());
    const QImage without = grabbed(window, area);
    const QImage aloneWithout = grabbed(widget, widget->rect());
    setShownText(widget, saved);
    ink.alone = changedPixels(aloneWith, aloneWithout);

    QColor colour;
    // The colour stays invalid until a pixel differs; with no differing pixel, the early return
    // below leaves contrast unset.
    double best = 0.0;
    QList<QColor> under;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a == b)
                continue;
            ++ink.shown;
            ink.box |= QRect(area.x() + x, area.y() + y, 1, 1);
            under.append(QColor(b));
            const double ratio = ScreenAudit::contrast(QColor(a), QColor(b));
            if (ratio > best) {
                best = ratio;
                colour = QColor(a);
            }
        }
    }
    if (under.isEmpty())
        return ink;
    QList<double> ratios;
    ratios.reserve(under.size());
    for (const QColor &background : std::as_const(under))
        ratios.append(ScreenAudit::contrast(colour, background));
    std::sort(ratios.begin(), ratios.end());
    // Index size/10 takes the worst tenth: with 25 pixels it is the third-lowest ratio, and with
    // fewer than 10 it is the lowest.
    ink.contrast = ratios.at(ratios.size() / 10);
    return ink;
}

} // namespace

namespace ScreenAudit {

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Always at least 1: equal colours give 1, and white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList audit(QWidget *window, QWidget *root)
{
    QStringList findings;
    // findChildren searches all descendants; the root is put first so it is audited too.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    QList<Text> texts;
    for (QWidget *widget : std::as_const(widgets)) {
        // Hidden widgets and those of another window are skipped.
        if (!widget->isVisible() || widget->window() != window)
            continue;
        // What a scroll view holds is read as the viewer reads it: scrolled into view.
        for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            // Every enclosing scroll area, innermost first, scrolls with zero margins, so the
            // widget ends up in view of the outer ones as well.
            if (auto *scroll = qobject_cast<QScrollArea *>(up); scroll && scroll->widget()
                && scroll->widget()->isAncestorOf(widget))
                scroll->ensureWidgetVisible(widget, 0, 0);
        }
        // A widget that is still fully clipped is not read.
        if (clipOf(widget).isEmpty())
            continue;
        std::optional<Text> text;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // The image is cut when its full rect is not inside the part of the window it may draw
            // in.
            if (isImageLabel(label) && !clipOf(label).contains(toWindow(label, label->rect())))
                findings << nameOf(label) + QStringLiteral(": the image is cut");
            text = labelText(label);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = buttonText(button);
        }
        if (!text)
            continue;
        const QString name = nameOf(widget);
        // A text ending in an ellipsis is shortened on purpose, so its fit problem is not
        // reported, but its ink is still checked.
        const bool elided = shownText(widget).endsWith(QChar(0x2026));
        if (!text->problem.isEmpty() && !elided)
            findings << name + QStringLiteral(": ") + text->problem;
        const Ink ink = inkOf(window, widget);
        // No pixel changes with the text removed, so there is nothing to measure further.
        if (ink.shown == 0) {
            findings << name + QStringLiteral(": its text is not drawn");
            continue;
        }
        // A cut is reported below 97 %: of 1000 pixels alone, 960 shown is a cut.
        if (ink.shown < ink.alone * 0.97)
            findings << name + QStringLiteral(": the text is cut by the window or a parent (%1 of %2 pixels show)")
                                   .arg(ink.shown)
                                   .arg(ink.alone);
        // Ratios below 3:1 are reported, with two decimals.
        if (ink.contrast && *ink.contrast < 3.0)
            findings << name + QStringLiteral(": contrast %1:1").arg(*ink.contrast, 0, 'f', 2);
        // Kept where it stays put: in the outermost scrolled contents holding
        // the widget (which scrolling moves), else in the window.
        const QWidget *anchor = window;
        // The loop keeps going upward, so the outermost scrolled contents holding the widget wins.
        for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up); scroll && scroll->widget()
                && scroll->widget()->isAncestorOf(widget))
                anchor = scroll->widget();
        }
        // The measured ink box replaces the layout estimate and is moved into the anchor's
        // coordinates, so texts in the same scrolled contents compare correctly even though
        // scrolling moved them between measurements.
        text->drawn = ink.box.translated(-anchor->mapTo(window, QPoint(0, 0)));
        text->anchor = anchor;
        texts.append(*text);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            // Related widgets, and texts on different anchors, whose positions cannot be compared,
            // are skipped.
            if (related(texts[i].widget, texts[j].widget) || texts[i].anchor != texts[j].anchor)
                continue;
            const QRect overlap = texts[i].drawn & texts[j].drawn;
            // Touching edges are not an overlap: it must exceed 2 px in both directions.
            if (overlap.width() > 2 && overlap.height() > 2)
                findings << nameOf(texts[i].widget) + QStringLiteral(" overlaps ") + nameOf(texts[j].widget);
        }
    }
    return findings;
}

} // namespace ScreenAudit
