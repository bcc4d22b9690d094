/*
 * Checks what a viewer can read in a window. audit first gathers every visible, non-transparent
 * label or button with text into TextWidget records holding its window-space frame and seen rect.
 * It then checks each record for placement, text fit and contrast, and finally checks every pair
 * for overlap. The contrast check blanks each widget's text for a moment and restores it, so audit
 * repaints and briefly changes the widgets it inspects.
 */
#include "ScreenAudit.h"

#include "screens/browse/MYRViewColors.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>

namespace {

// One text-bearing widget, gathered once by audit and reused by every check.
struct TextWidget
{
    QWidget *widget = nullptr;
    QString text;
    QRect frame; // in the window, cut to the viewport it scrolls in
    QRect seen;  // the part the viewer sees, in the window
};

// A label showing a pixmap counts as having no text, and any widget that is neither a QLabel nor a
// QAbstractButton gives an empty string; audit skips both.
QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// Counterpart of textOf; textContrast uses it to blank the text and then put the same string back.
void setTextOf(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
}

QString describe(const TextWidget &item)
{
    // Falls back to the class name when there is no object name, and collapses whitespace, giving
    // lines such as "titleLabel 'HATHA'".
    const QString name = item.widget->objectName().isEmpty() ? QString::fromLatin1(item.widget->metaObject()->className())
                                                             : item.widget->objectName();
    return QStringLiteral("%1 '%2'").arg(name, item.text.simplified());
}

// Multiplies WJView::alpha up the parent chain, including `window` itself, so a 0.5 child under a
// 0.5 parent ends at 0.25.
qreal effectiveAlpha(const QWidget *widget, const QWidget *window)
{
    qreal alpha = 1;
    for (const QWidget *view = widget; view; view = view->parentWidget()) {
        alpha *= WJView::alpha(view);
        if (view == window)
            break;
    }
    return alpha;
}

bool isScrollViewport(const QWidget *view)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(view->parentWidget());
    return area && area->viewport() == view;
}

// The frame of the widget in the window, cut to the scroll area's viewport it
// is scrolled in (what lies beyond is scrolled away, not cut).
QRect scrolledFrame(const QWidget *widget, const QWidget *window)
{
    // For example, a row at window y 550 with height 100, inside a viewport spanning y 0 to 600,
    // ends with y 550 and height 50.
    QRect frame(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (isScrollViewport(parent))
            frame &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    return frame;
}

// The parent (below the window) that cuts the widget's frame, other than a
// scroll area's viewport; nullptr when none does.
const QWidget *cuttingParent(const QWidget *widget, const QWidget *window)
{
    // Only parents below the first scroll viewport are checked; the climb stops at a viewport, and
    // the parents above it are never examined.
    const QRect frame(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (isScrollViewport(parent))
            return nullptr; // scrolled content: what lies beyond is scrolled away
        const QRect parentFrame(parent->mapTo(window, QPoint(0, 0)), parent->size());
        // Returns the nearest parent that does not wholly contain the widget's frame.
        if (!parentFrame.contains(frame))
            return parent;
    }
    return nullptr;
}

// The room a widget draws its text in, and the size its text needs there.
struct Fit
{
    QSize room;
    QSize need;
};

// The room is the rect the widget draws its text in. The need is measured with the widget's font,
// with the rich or plain, wrapped or single-line layout the widget uses.
Fit fitOf(const QWidget *widget, const QString &text)
{
    const QFontMetrics metrics(widget->font());
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const int margin = label->margin();
        // The label's margin is removed on all four sides of the contents rect.
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            // The document margin is zeroed so the document's size compares directly with the
            // contents rect.
            document.setDocumentMargin(0);
            document.setHtml(text);
            // Without word wrap the document lays the text out at its natural width.
            if (label->wordWrap())
                document.setTextWidth(room.width());
            return {room.size(), document.size().toSize()};
        }
        if (label->wordWrap()) {
            // A height of 1 << 20 leaves the height unbounded, so it comes from the wrapped lines.
            // The width is capped at the room, so a wrapped label can only fail on height.
            const QRect need = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                    int(label->alignment()) | Qt::TextWordWrap, text);
            return {room.size(), QSize(std::min(need.width(), room.width()), need.height())};
        }
        return {room.size(), metrics.size(0, text)};
    }
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    // Buttons other than push buttons use their whole rect as the room.
    QRect room = widget->rect();
    if (const auto *push = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        option.text = text;
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        // The style's contents rect for a button with this text, icon and flatness gives the push
        // button's room.
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    }
    int iconRoom = 0;
    if (button && !button->icon().isNull())
        iconRoom = button->iconSize().width() + 4; // the style's gap between icon and text
    QString shown = text;
    // Ampersands mark mnemonics and are not drawn, so they are left out of the measurement.
    shown.remove(QLatin1Char('&'));
    // The room's width is reduced by the icon and its gap.
    return {QSize(room.width() - iconRoom, room.height()), metrics.size(0, shown)};
}

// The contrast of the text with what is under it: the window's pixels with
// and without the text; the most changed pixel is the text's ink.
double textContrast(QWidget *window, const TextWidget &item)
{
    // Only the part the viewer sees is grabbed, so the pixels of covered parts are not compared.
    const QRect area = item.seen;
    const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QString text = textOf(item.widget);
    setTextOf(item.widget, QString());
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    setTextOf(item.widget, text);
    // Grabs of different sizes give 0, which is below the threshold, so audit reports them.
    if (with.size() != without.size())
        return 0;
    // The ratio starts at 1, so text that changes no pixel (for example, text drawn in the
    // background colour) reports 1.00:1.
    double best = 1;
    int bestChange = 0;
    for (int y = 0; y < with.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x) {
            // The change is the sum of the three channel differences, from 0 to 765. Only a
            // strictly larger change replaces the pixel kept, so on a tie the first pixel in row
            // order wins.
            const int change = std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                               std::abs(qBlue(a[x]) - qBlue(b[x]));
            if (change > bestChange) {
                bestChange = change;
                // The text pixel is compared with the same pixel grabbed without the text.
                best = MYRViewColors::contrastRatio(QColor(a[x]), QColor(b[x]));
            }
        }
    }
    return best;
}

} // namespace

namespace ScreenAudit {

QRect visibleRect(const QWidget *widget, const QWidget *window)
{
    // The visible region is in the widget's own coordinates; it is shifted into `window` space and
    // then cut to the window's rect.
    return widget->visibleRegion().boundingRect().translated(widget->mapTo(window, QPoint(0, 0))) & window->rect();
}

QStringList audit(QWidget *window, QWidget *root)
{
    if (!root)
        root = window;
    QList<TextWidget> items;
    // `root` comes first, followed by all its descendants, since findChildren searches
    // recursively.
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        const QString text = textOf(widget);
        // Widgets with blank text, hidden widgets and widgets in another top-level window are
        // skipped.
        if (text.trimmed().isEmpty() || !widget->isVisible() || widget->window() != window->window())
            continue;
        // A widget below 5% alpha, after multiplying along its parents, is treated as unseen.
        if (effectiveAlpha(widget, window) < 0.05)
            continue;
        TextWidget item{widget, text, scrolledFrame(widget, window), visibleRect(widget, window)};
        if (item.seen.isEmpty())
            continue; // covered, scrolled away or parked off screen
        items.append(item);
    }

    QStringList findings;
    for (const TextWidget &item : std::as_const(items)) {
        const QString name = describe(item);
        const QWidget *parent = cuttingParent(item.widget, window);
        // A widget outside the window is reported only as outside; "cut by its parent" is checked
        // only for frames within the window.
        if (!window->rect().contains(item.frame))
            findings << QStringLiteral("%1: lies outside the window (%2,%3 %4x%5)")
                            .arg(name)
                            .arg(item.frame.x())
                            .arg(item.frame.y())
                            .arg(item.frame.width())
                            .arg(item.frame.height());
        else if (parent)
            findings << QStringLiteral("%1: cut by its parent %2").arg(name, parent->objectName().isEmpty()
                                                                           ? QString::fromLatin1(parent->metaObject()->className())
                                                                           : parent->objectName());
        // A text holding U+2026 is treated as elided on purpose and skips the fit check.
        if (!item.text.contains(QChar(0x2026))) {
            const Fit fit = fitOf(item.widget, item.text);
            // Either dimension over the room is a finding, for example "text 310x20 in 300x20".
            if (fit.need.width() > fit.room.width() || fit.need.height() > fit.room.height())
                findings << QStringLiteral("%1: text %2x%3 in %4x%5")
                                .arg(name)
                                .arg(fit.need.width())
                                .arg(fit.need.height())
                                .arg(fit.room.width())
                                .arg(fit.room.height());
        }
        const double ratio = textContrast(window, item);
        // Printed with two decimals, for example "contrast 2.50:1".
        if (ratio < 3.0)
            findings << QStringLiteral("%1: contrast %2:1").arg(name).arg(ratio, 0, 'f', 2);
    }
    // Each unordered pair is checked once. Pairs where one widget contains the other, such as a
    // button and a label inside it, are skipped.
    for (int i = 0; i < items.size(); ++i) {
        for (int j = i + 1; j < items.size(); ++j) {
            const TextWidget &a = items.at(i);
            const TextWidget &b = items.at(j);
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            if (a.seen.intersects(b.seen))
                findings << QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b));
        }
    }
    // Per-widget findings come first, in the order the widgets were gathered, and the overlap
    // findings follow.
    return findings;
}

} // namespace ScreenAudit
