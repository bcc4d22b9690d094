/*
 * Audits what a viewer can actually read of the labels and buttons in a window, working from the
 * widgets' geometry and from a grabbed image of the window. For each widget, seenIn decides
 * whether it shows, clipping its rect only by scroll viewports and noting the first other parent
 * that cuts it. faults then lays out the text as the label or the style would, compares the size
 * it needs with the room it has, and measures its contrast on the grabbed pixels. Finally it
 * compares every pair of seen texts for overlap. seenTexts runs the same visibility filter and
 * only returns the widgets.
 */
#include "TextAudit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <cmath>

namespace TextAudit {

namespace {

// Added only when the button has both an icon and a text, so an icon-only button needs exactly the
// icon's width.
constexpr int kIconSpacing = 4; // between a button's icon and its text, as the styles lay them out
// The lowest ratio accepted; contrast() returns between 1.0 (one colour) and 21.0 (black on
// white).
constexpr double kMinimumContrast = 3.0;
// U+2026, the single-character ellipsis; a text that contains it is taken as already elided and is
// not size-checked.
const QChar kEllipsis(0x2026);

// Builds "Class#objectName", prefixed with the class of the nearest ancestor whose class name
// starts with "MYR". Only the first such ancestor is used, thanks to the break, so a QLabel#title
// inside a hypothetical MYRPanel reads "MYRPanel/QLabel#title".
QString describe(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        const QString className = QString::fromLatin1(parent->metaObject()->className());
        if (className.startsWith(QLatin1String("MYR"))) {
            name = className + QLatin1Char('/') + name;
            break;
        }
    }
    return name;
}

// Empty for any widget that is neither a QLabel nor a QAbstractButton, which the callers use to
// skip such widgets.
QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// AutoText counts as rich only when Qt's heuristic says so, matching how QLabel itself chooses a
// layout path.
bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Fills just the fields the style needs to place a push button's contents; the Flat feature
// matters because styles can give flat buttons different margins.
QStyleOptionButton buttonOption(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

// Whether the viewport of a scroll area (or the content inside it) may cut its children: that is scrolling.
bool scrolls(const QWidget *parent)
{
    // True only for the viewport widget that sits directly under a QAbstractScrollArea; other
    // widgets inside the area are not treated as scrolling.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(parent ? parent->parentWidget() : nullptr);
    return area && area->viewport() == parent;
}

// The front-most widget at `point` (in `parent`'s coordinates) among `parent`'s
// descendants, whatever takes the mouse; nullptr when none is there.
QWidget *frontMostAt(QWidget *parent, const QPoint &point)
{
    // children() lists siblings in stacking order, with the last one on top, so walking it in
    // reverse meets the front-most sibling first.
    const QObjectList children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child->isWindow() || child->isHidden() || !child->geometry().contains(point))
            continue;
        // Recurses in the child's own coordinates, so the deepest widget under the point wins and
        // its parent is returned only when no descendant covers the point.
        QWidget *deeper = frontMostAt(child, point - child->pos());
        return deeper ? deeper : child;
    }
    return nullptr;
}

// Relative luminance of an sRGB colour: each channel is linearised, then weighted. Pure white
// gives 1.0 and pure black gives 0.0.
double luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 keeps the ratio finite for black; white against black gives (1.05)/(0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Seen
{
    QWidget *widget;
    // In window coordinates, already cut to the widget's shown rect and to the window, so it is
    // the area that both the overlap test and the contrast test use.
    QRect textInWindow; // the text's rect, cut to what shows
};

// Whether `widget` shows in `window`: shown, not scrolled away, and the
// front-most widget at the centre of what shows of it (a clear button laid
// over it does not hide it), or meant to show but pushed out of the window
// or out of a parent. `shown` gets what shows (cut by scrolling
// viewports only), `cutBy` the first other parent that cuts it.
bool seenIn(QWidget *window, QWidget *widget, QRect *shown, QString *cutBy)
{
    // Also false when any ancestor below `window` is hidden.
    if (!widget->isVisibleTo(window))
        return false;
    *shown = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Walks from the innermost parent outward, so each scroll viewport further trims the rect
    // already trimmed by the ones inside it, and later parents are compared with that trimmed
    // rect.
    for (QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        const QRect parentRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (scrolls(parent))
            *shown &= parentRect;
        else if (!parentRect.contains(*shown) && cutBy->isEmpty())
            *cutBy = describe(parent);
    }
    // A widget scrolled entirely out of its viewport leaves an empty intersection.
    if (shown->isEmpty())
        return false; // scrolled away
    // Pushed out of the window or out of a parent: the viewer misses it, which is a fault to report.
    if (!window->rect().contains(*shown) || !cutBy->isEmpty())
        return true;
    // The centre of the visible part is used, so a widget half scrolled away is tested where it
    // really shows.
    QWidget *front = frontMostAt(window, shown->center());
    if (front == widget || widget->isAncestorOf(front))
        return true;
    const auto *clear = qobject_cast<const QAbstractButton *>(front);
    // A button with neither text nor icon in front, such as a transparent click area, does not
    // count as hiding the widget.
    return clear && clear->text().isEmpty() && clear->icon().isNull();
}

} // namespace

QList<QWidget *> seenTexts(QWidget *window)
{
    QList<QWidget *> seen;
    // findChildren is recursive, so nested labels and buttons are all considered; `shown` and
    // `cutBy` are discarded here.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QRect shown;
        QString cutBy;
        if ((qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget))
            && !textOf(widget).trimmed().isEmpty() && seenIn(window, widget, &shown, &cutBy))
            seen.append(widget);
    }
    return seen;
}

QRect contentsRect(const QAbstractButton *button)
{
    const QStyleOptionButton option = buttonOption(button);
    // The style's own rect for a push button's contents, so the check follows the current style's
    // frame and padding.
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

QSize neededSize(const QAbstractButton *button)
{
    const QFontMetrics metrics(button->font());
    // Height is one line of the font; multi-line button texts are measured as their full advance
    // on one line.
    QSize size(metrics.horizontalAdvance(button->text()), metrics.height());
    if (!button->icon().isNull()) {
        // actualSize can be smaller than iconSize for icons without a large enough pixmap.
        const QSize icon = button->icon().actualSize(button->iconSize());
        size.rwidth() += icon.width() + (button->text().isEmpty() ? 0 : kIconSpacing);
        size.rheight() = std::max(size.height(), icon.height());
    }
    return size;
}

namespace {

// Where a button's text goes: the styles centre icon and text together in the contents rect.
QRect buttonTextRect(const QAbstractButton *button)
{
    const QRect contents = contentsRect(button);
    const QFontMetrics metrics(button->font());
    const int textWidth = metrics.horizontalAdvance(button->text());
    const QSize needed = neededSize(button);
    // Centres the text-plus-icon block, then skips the icon and spacing on its left. With a
    // contents width of 100, an icon of 16, spacing 4 and text 40, needed is 60, so the block
    // starts at x+20 and the text at x+40.
    const int left = contents.x() + (contents.width() - needed.width()) / 2 + (needed.width() - textWidth);
    QRect text(left, contents.y() + (contents.height() - metrics.height()) / 2, textWidth, metrics.height());
    // Clipped to the button so that an overflowing text does not reach beyond it into a
    // neighbour's overlap test.
    return text.intersected(button->rect());
}

} // namespace

QRect textRect(const QLabel *label)
{
    // contentsRect already excludes the frame; the label's margin is taken off separately on each
    // side.
    QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
    const Qt::Alignment alignment = label->alignment();
    if (isRichText(label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        // Without word wrap the document keeps its natural width, so a long line can be wider than
        // the label and is then reported.
        if (label->wordWrap())
            document.setTextWidth(contents.width());
        const QSize size = document.size().toSize();
        return QStyle::alignedRect(label->layoutDirection(), alignment, size, contents);
    }
    int flags = int(alignment);
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // For plain text the alignment flags give the position and word wrap gives the height of the
    // wrapped lines.
    return QFontMetrics(label->font()).boundingRect(contents, flags, label->text());
}

double contrast(const QImage &image, const QRect &area)
{
    // An area fully outside the image returns 0.0, below any passing ratio.
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return 0.0;
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb background = 0;
    int most = -1;
    // The most frequent colour is taken as the background; when several tie, the winner depends on
    // hash order.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starting at 1.0 makes a single-colour area score 1:1, which means no visible text.
    double strongest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = std::max(strongest, ratio(it.key(), background));
    return strongest;
}

QStringList faults(QWidget *window, const QWidget *skip)
{
    QStringList found;
    // Grabbed once before the loop, so every contrast reading comes from the same frame.
    const QImage shot = window->grab().toImage();
    const QRect windowRect = window->rect();
    QList<Seen> seen;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<const QLabel *>(widget);
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        // Widgets inside `skip` are left out here, yet still take part in frontMostAt when other
        // widgets are tested.
        if ((!label && !button) || textOf(widget).trimmed().isEmpty()
            || (skip && (skip == widget || skip->isAncestorOf(widget))))
            continue;
        const QString name = describe(widget) + QStringLiteral(" \"") + textOf(widget) + QStringLiteral("\"");

        QRect shown;
        QString cutBy;
        if (!seenIn(window, widget, &shown, &cutBy))
            continue;
        // Such a widget is still checked for fit and contrast below.
        if (!windowRect.contains(shown))
            found << name + QStringLiteral(": outside the window (%1,%2 %3x%4)")
                                .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        else if (!cutBy.isEmpty())
            found << name + QStringLiteral(": cut by ") + cutBy;

        // The text in its rect.
        QRect text;
        const bool elided = textOf(widget).contains(kEllipsis);
        if (label) {
            text = textRect(label);
            const QRect contents = label->contentsRect();
            // Compared with the label's contentsRect, which includes the margin, while textRect
            // placed the text inside the margin.
            if (!elided && !contents.contains(text))
                found << name + QStringLiteral(": needs %1x%2, has %3x%4")
                                    .arg(text.width()).arg(text.height()).arg(contents.width()).arg(contents.height());
        } else {
            text = buttonTextRect(button);
            const QSize needed = neededSize(button);
            const QRect contents = contentsRect(button);
            // Width is compared with the contents rect, but height only with the whole button.
            if (!elided && (needed.width() > contents.width() || needed.height() > button->height()))
                found << name + QStringLiteral(": needs %1x%2, has %3x%4")
                                    .arg(needed.width()).arg(needed.height()).arg(contents.width()).arg(button->height());
        }
        const QRect wholeText(widget->mapTo(window, text.topLeft()), text.size());
        const QRect textInWindow = wholeText & shown & windowRect;
        if (textInWindow.isEmpty())
            continue;
        const double measured = contrast(shot, textInWindow);
        // A partly hidden text is never judged for contrast, because its most common pixel may not
        // be its background.
        if (textInWindow == wholeText && measured < kMinimumContrast)
            found << name + QStringLiteral(": contrast %1:1").arg(measured, 0, 'f', 2);
        seen.append({widget, textInWindow});
    }
    // Every pair is tested once, j > i, so two overlapping texts produce one line.
    for (qsizetype i = 0; i < seen.size(); ++i) {
        for (qsizetype j = i + 1; j < seen.size(); ++j) {
            if (seen[i].textInWindow.intersects(seen[j].textInWindow))
                found << describe(seen[i].widget) + QStringLiteral(" \"") + textOf(seen[i].widget)
                             + QStringLiteral("\" overlaps ") + describe(seen[j].widget) + QStringLiteral(" \"")
                             + textOf(seen[j].widget) + QLatin1Char('"');
        }
    }
    return found;
}

} // namespace TextAudit
