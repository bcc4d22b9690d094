#include "tests/support/LayoutAudit.h"

#include "tests/support/InkContrast.h"
#include "tests/support/PaintedInk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// How far past its widget a text is drawn in the audit's layers: enough to
// tell how much of an overflowing text the screen cuts off.
constexpr int kInkMargin = 64;
// A layer pixel at least this opaque is ink (fainter ones are the edge of
// the anti-aliasing).
constexpr int kInkAlpha = 64;
// Rounding of positions: ink may pass an edge by this much.
constexpr int kEdgeTolerance = 1;
// Two texts overlap when the part of both that is seen is larger than this in both directions.
constexpr int kOverlapTolerance = 2;
// A widget painted above another hides it where its painting is at least
// this opaque (a grey-out over a screen included: what lies under a veil is
// not there to be read).
constexpr int kCoverAlpha = 64;

QString shownText(const QWidget *widget, bool *field)
{
    *field = false;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        *field = true;
        return edit->displayText().isEmpty() ? edit->placeholderText() : edit->displayText();
    }
    return {};
}

bool isIconOnlyButton(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button && button->text().trimmed().isEmpty() && !button->icon().isNull();
}

// A button showing an icon (with or without a text).
bool showsIcon(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button && !button->icon().isNull();
}

// Whether the audit checks the widget: a label, button or field showing a
// text, or a button showing only an icon.
bool showsTextOrIcon(const QWidget *widget)
{
    bool field = false;
    return !shownText(widget, &field).trimmed().isEmpty() || isIconOnlyButton(widget);
}

// A slider (not a scroll bar): its groove and handle are its marks.
bool isSlider(const QWidget *widget)
{
    return qobject_cast<const QSlider *>(widget) != nullptr;
}

// A control a viewer taps: a button showing a text or an icon, or a slider.
bool isControl(const QWidget *widget)
{
    return isSlider(widget) || (qobject_cast<const QAbstractButton *>(widget) && showsTextOrIcon(widget));
}

// A label showing a picture (or a movie) instead of a text.
bool showsPicture(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && (!label->pixmap().isNull() || label->movie());
}

// The product of the opacities of the widget's and its ancestors' fades.
qreal shownOpacity(const QWidget *widget)
{
    qreal opacity = 1.0;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
            effect && effect->isEnabled())
            opacity *= effect->opacity();
    }
    return opacity;
}

QString describeWidget(const QWidget *widget, const QString &text)
{
    QString line = QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
    if (text.isEmpty())
        return line + (showsPicture(widget) ? QStringLiteral(" (picture)")
                       : isSlider(widget)   ? QStringLiteral(" (slider)")
                                            : QStringLiteral(" (icon)"));
    QString plain = text.simplified();
    if (plain.size() > 60)
        plain = plain.left(59) + QChar(0x2026);
    return line + QStringLiteral(" \"%1\"").arg(plain);
}

QString describeRect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// How far `inner` passes each edge of `outer`, as text ("4 px past the right edge").
QString passedEdges(const QRect &inner, const QRect &outer, bool heightOnly = false)
{
    QStringList edges;
    const auto add = [&](int by, const char *edge) {
        if (by > kEdgeTolerance)
            edges.append(QStringLiteral("%1 px past the %2 edge").arg(by).arg(QLatin1String(edge)));
    };
    if (!heightOnly) {
        add(outer.left() - inner.left(), "left");
        add(inner.right() - outer.right(), "right");
    }
    add(outer.top() - inner.top(), "top");
    add(inner.bottom() - outer.bottom(), "bottom");
    return edges.join(QStringLiteral(", "));
}

bool isScrollViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

QRect rectInWindow(const QWidget *widget, QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The widget's rectangle cut by every ancestor below the window (or only by
// the scroll areas' viewports: the part of it that is not scrolled out of view).
QRect clippedByAncestors(const QWidget *widget, QWidget *window, bool viewportsOnly = false)
{
    QRect clipped = rectInWindow(widget, window);
    for (const QWidget *ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        if (!viewportsOnly || isScrollViewport(ancestor))
            clipped &= rectInWindow(ancestor, window);
    }
    return clipped;
}

// Whether a widget holds several shown children that lie past its edges:
// a strip that moves them by itself, as a carousel does.
bool isStrip(const QWidget *widget)
{
    int outside = 0;
    for (const QObject *child : widget->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        if (w && !w->isWindow() && !w->isHidden() && !widget->rect().contains(w->geometry()))
            ++outside;
    }
    return outside >= 2;
}

// Whether `ink` (a picture) fills `area` along one axis, cut evenly at both
// its ends, and lies within it along the other: a picture scaled to fill its
// frame (a cover filling a wider frame, its top and bottom cut), not a
// picture that runs past an edge.
bool fillsEvenly(const QRect &ink, const QRect &area)
{
    const auto even = [](int before, int after) { return before > kEdgeTolerance && qAbs(before - after) <= 2; };
    const auto within = [](int lowGap, int highGap) { return lowGap >= -kEdgeTolerance && highGap >= -kEdgeTolerance; };
    const int left = area.left() - ink.left();
    const int right = ink.right() - area.right();
    const int top = area.top() - ink.top();
    const int bottom = ink.bottom() - area.bottom();
    return (even(top, bottom) && within(-left, -right)) || (even(left, right) && within(-top, -bottom));
}

// The first ancestor (below the window) whose rectangle cuts `ink`; nullptr when none does.
const QWidget *cuttingAncestor(const QWidget *widget, QWidget *window, const QRect &ink)
{
    for (const QWidget *ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        const QRect area = rectInWindow(ancestor, window);
        if (!area.adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance, kEdgeTolerance).contains(ink))
            return ancestor;
    }
    return nullptr;
}

// The window's shown widgets in the order they are painted (a widget before
// its children, siblings from bottom to top): a widget painted later than
// another and not inside it lies above it.
void paintOrder(QWidget *widget, QHash<const QWidget *, int> &order, QList<QWidget *> &widgets)
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        order.insert(w, int(widgets.size()));
        widgets.append(w);
        paintOrder(w, order, widgets);
    }
}

// A widget of the window that shows a text or an icon, with what the audit
// measured of it.
struct Audited
{
    QWidget *widget = nullptr;
    QString text;         // the text it shows; empty for an icon-only button and a picture
    bool field = false;   // a line edit: its text scrolls sideways
    bool picture = false; // a label showing a picture
    bool icon = false;    // a button showing an icon
    bool slider = false;  // a slider: its marks are what is read
    QRect rect;         // in the window's coordinates
    QPoint origin;      // the widget's top-left corner in the window
    QRegion exposed;    // Qt's visible region, in the window's coordinates
    // Over `reach` (the rectangle grown by the contrast's background reach,
    // inside the window): 2 where the widget is seen (exposed, not under a
    // widget painted above it), 1 beside it where what surrounds it is seen,
    // 0 elsewhere.
    QRect reach;
    QImage seen;
    std::unique_ptr<PaintedInk> ink;
    QRect textInk;    // in the window's coordinates; null when no text was drawn
    QRegion textArea; // the text items' boxes, in the window's coordinates
    QRect pictureInk; // a picture label's picture, in the window's coordinates

    int seenAt(QPoint p) const
    {
        return reach.contains(p) ? seen.constScanLine(p.y() - reach.y())[p.x() - reach.x()] : 0;
    }
    bool anySeen() const
    {
        for (int y = 0; y < seen.height(); ++y) {
            const uchar *line = seen.constScanLine(y);
            if (std::any_of(line, line + seen.width(), [](uchar v) { return v == 2; }))
                return true;
        }
        return false;
    }
};

// A widget that may hide the audited ones painted before it.
struct Cover
{
    QWidget *widget = nullptr;
    QRect clip; // its rectangle cut by its ancestors, in the window's coordinates
    QPoint origin;
    qreal opacity = 1;
    bool opaque = false; // painted opaque all over (Qt's own notion, or a GL picture)
    // Over `clip`: 1 where its painting hides what lies under it; made when first needed.
    QImage hides;

    const QImage &hidden()
    {
        if (!hides.isNull())
            return hides;
        hides = QImage(clip.size(), QImage::Format_Grayscale8);
        if (opaque) {
            hides.fill(1);
            return hides;
        }
        const QImage alphas = PaintedInk(widget, 0, clip.translated(-origin)).paintedAlphas();
        for (int y = 0; y < hides.height(); ++y) {
            const uchar *alpha = alphas.constScanLine(y);
            uchar *line = hides.scanLine(y);
            for (int x = 0; x < hides.width(); ++x)
                line[x] = alpha[x] * opacity >= kCoverAlpha;
        }
        return hides;
    }
};

// Marks in `item.seen` what the viewer sees of the widget: its visible region
// (and the ring around it), less what widgets painted above it hide.
void markSeen(Audited &item, std::vector<Cover> &covers, const QHash<const QWidget *, int> &order)
{
    item.seen = QImage(item.reach.size(), QImage::Format_Grayscale8);
    item.seen.fill(0);
    const auto markRegion = [&](const QRegion &region, uchar value) {
        for (const QRect &part : region) {
            const QRect r = part.intersected(item.reach).translated(-item.reach.topLeft());
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(item.seen.scanLine(y) + r.left(), r.width(), value);
        }
    };
    constexpr int reach = InkContrast::kBackgroundReach;
    QRegion ring;
    for (const QRect &part : item.exposed)
        ring += part.adjusted(-reach, -reach, reach, reach);
    markRegion(ring, 1);
    markRegion(item.exposed, 2);

    const int itemOrder = order.value(item.widget, -1);
    for (Cover &cover : covers) {
        if (order.value(cover.widget, -1) <= itemOrder || item.widget->isAncestorOf(cover.widget))
            continue;
        const QRect shared = cover.clip.intersected(item.reach);
        if (shared.isEmpty())
            continue;
        const QImage &hidden = cover.hidden();
        for (int y = shared.top(); y <= shared.bottom(); ++y) {
            uchar *line = item.seen.scanLine(y - item.reach.y()) - item.reach.x();
            const uchar *hides = hidden.constScanLine(y - cover.clip.y()) - cover.clip.x();
            for (int x = shared.left(); x <= shared.right(); ++x) {
                if (hides[x])
                    line[x] = 0;
            }
        }
    }
}

using Report = std::function<void(LayoutFinding::Kind, const QString &)>;

enum class Ink { Text, Icon, Marks };

// The contrast of the item's text, its icon or its marks (a slider's groove
// and handle) against the pixels around it.
void checkContrast(const QImage &picture, const Audited &item, Ink what, const Report &add)
{
    const bool icon = what != Ink::Text;
    const QImage &layer = what == Ink::Text   ? item.ink->shownText()
                          : what == Ink::Icon ? item.ink->pictures()
                                              : item.ink->fills();
    const QPoint layerOrigin = item.origin + item.ink->layerOrigin();
    // Beside an icon the button's own text is no background of it.
    const auto seenAt = [&](QPoint p) {
        if (icon && !item.text.isEmpty()) {
            const QPoint at = p - layerOrigin;
            if (item.ink->text().rect().contains(at) && qAlpha(item.ink->text().pixel(at)) > 0)
                return 0;
        }
        return item.seenAt(p);
    };
    const InkContrast::Measure contrast =
        InkContrast::measure(picture, layer, layerOrigin, seenAt, icon ? QColor() : item.ink->textColour());
    if (!contrast.measured || contrast.ratio >= LayoutAudit::kMinimumContrast)
        return;
    const QString drawn =
        icon ? QString() : QStringLiteral(" (drawn in %1)").arg(item.ink->textColour().name(QColor::HexArgb));
    add(LayoutFinding::Kind::Contrast,
        QStringLiteral("%1 %2%3 on %4: %5:1")
            .arg(what == Ink::Text   ? QStringLiteral("text")
                 : what == Ink::Icon ? QStringLiteral("icon")
                                     : QStringLiteral("marks"),
                 QColor(contrast.ink).name(), drawn,
                 QColor(contrast.background).name())
            .arg(contrast.ratio, 0, 'f', 2));
}

QRect padded(const QRect &rect, const QImage &picture)
{
    return rect.adjusted(-12, -12, 12, 12).intersected(picture.rect());
}

// What the audit measures of a widget it has decided to audit: its text,
// its picture or icon, as its own painting lays them out.
Audited describeItem(QWidget *widget, QWidget *window)
{
    Audited item;
    item.widget = widget;
    const QString text = shownText(widget, &item.field);
    item.text = text.trimmed().isEmpty() ? QString() : text;
    item.picture = item.text.isEmpty() && showsPicture(widget);
    item.icon = showsIcon(widget);
    item.slider = isSlider(widget);
    item.origin = widget->mapTo(window, QPoint(0, 0));
    item.rect = QRect(item.origin, widget->size());
    return item;
}

void measureInk(Audited &item)
{
    // A label paints its picture within itself: no margin needed to see it run past.
    item.ink = std::make_unique<PaintedInk>(item.widget, item.picture ? 0 : kInkMargin);
    if (item.picture) {
        const QRect ink = item.ink->inkRect(item.ink->pictures(), kInkAlpha);
        if (!ink.isNull())
            item.pictureInk = ink.translated(item.origin);
        return;
    }
    if (item.text.isEmpty())
        return;
    const QRect ink = item.ink->inkRect(item.ink->text(), kInkAlpha);
    if (!ink.isNull())
        item.textInk = ink.translated(item.origin);
    for (const QRect &box : item.ink->textBoxes())
        item.textArea += box.translated(item.origin);
    item.textArea &= item.exposed;
}

// The window's labels, buttons and fields that show a text or an icon, and
// its labels that show a picture, that are seen, with what they paint.
// `wanted` tells the ones to audit; the texts of the others are kept too
// (with `wanted` false), for the overlaps.
std::vector<Audited> collect(QWidget *window, const std::function<bool(const QWidget *)> &wanted)
{
    const QRect windowRect = window->rect();
    QHash<const QWidget *, int> order;
    QList<QWidget *> shown;
    paintOrder(window, order, shown);

    std::vector<Audited> audited;
    std::vector<Cover> covers;
    for (QWidget *widget : std::as_const(shown)) {
        const qreal opacity = shownOpacity(widget);
        if (!widget->isVisible() || opacity < 0.02)
            continue;
        const bool picture = showsPicture(widget);
        if (!showsTextOrIcon(widget) && !isSlider(widget)) {
            // A picture hides what lies under it, as any other widget.
            Cover cover;
            cover.widget = widget;
            cover.clip = clippedByAncestors(widget, window) & windowRect;
            cover.origin = widget->mapTo(window, QPoint(0, 0));
            cover.opacity = opacity;
            cover.opaque =
                widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->inherits("QOpenGLWidget");
            if (!cover.clip.isEmpty())
                covers.push_back(std::move(cover));
            if (!picture)
                continue;
        }
        Audited item = describeItem(widget, window);
        if (!wanted(widget) && item.text.isEmpty() && !isControl(widget))
            continue; // of the widgets not audited, only texts and controls are needed (their overlaps)
        item.exposed = widget->visibleRegion().translated(item.origin) & windowRect;
        if (item.exposed.isEmpty())
            continue;
        constexpr int reach = InkContrast::kBackgroundReach;
        item.reach = item.rect.adjusted(-reach, -reach, reach, reach).intersected(windowRect);
        audited.push_back(std::move(item));
    }

    for (auto it = audited.begin(); it != audited.end();) {
        markSeen(*it, covers, order);
        if (!it->anySeen()) {
            it = audited.erase(it);
            continue;
        }
        measureInk(*it);
        ++it;
    }
    return audited;
}

// The item's text (or picture) inside its rectangle and not cut by its own
// painting. False when it found a fault.
bool checkOwnPainting(const Audited &item, const Report &add)
{
    if (item.picture) {
        // A label paints only the part of its picture that its contents
        // rectangle holds: the picture's opaque part must lie inside it.
        const auto *label = qobject_cast<const QLabel *>(item.widget);
        const QPixmap pixmap = label->pixmap();
        if (!label->hasScaledContents() && !pixmap.isNull()) {
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            const QRect placed = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                     pixmap.deviceIndependentSize().toSize(), room);
            const QRect opaque =
                room.contains(placed) ? QRect() : PaintedInk::alphaBounds(pixmap.toImage(), kInkAlpha);
            const qreal scale = pixmap.devicePixelRatio();
            const QRect opaqueAt = opaque.isNull() ? opaque
                                                   : QRect(placed.topLeft() + (opaque.topLeft() / scale),
                                                           opaque.size() / scale);
            if (const QString cut = opaqueAt.isNull() ? QString() : passedEdges(opaqueAt, room); !cut.isEmpty()) {
                add(LayoutFinding::Kind::PictureCut,
                    QStringLiteral("the label cuts its picture (%1x%2 in %3x%4): it runs %5")
                        .arg(placed.width())
                        .arg(placed.height())
                        .arg(room.width())
                        .arg(room.height())
                        .arg(cut));
                return false;
            }
        }
        if (item.pictureInk.isNull())
            return true;
        if (const QString cut = passedEdges(item.pictureInk, item.rect); !cut.isEmpty()) {
            add(LayoutFinding::Kind::PictureCut, QStringLiteral("the picture runs %1").arg(cut));
            return false;
        }
        return true;
    }
    if (item.text.isEmpty())
        return true;
    if (item.textInk.isNull()) {
        add(LayoutFinding::Kind::TextCut, QStringLiteral("its text is not drawn"));
        return false;
    }
    const QRect inside = item.rect.adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance, kEdgeTolerance);
    const bool fits = item.field
                          ? (item.textInk.top() >= inside.top() && item.textInk.bottom() <= inside.bottom())
                          : inside.contains(item.textInk);
    if (!fits) {
        add(LayoutFinding::Kind::TextCut,
            QStringLiteral("the text runs %1").arg(passedEdges(item.textInk, item.rect, item.field)));
        return false;
    }
    if (item.field)
        return true;
    // A style clips a text wider than its contents rectangle (its padding).
    const QRect shownInk = item.ink->inkRect(item.ink->shownText(), kInkAlpha);
    if (shownInk.isNull()) {
        add(LayoutFinding::Kind::TextCut, QStringLiteral("the widget's own painting shows none of its text"));
        return false;
    }
    if (const QString cut = passedEdges(item.textInk, shownInk.translated(item.origin)); !cut.isEmpty()) {
        add(LayoutFinding::Kind::TextCut,
            QStringLiteral("the widget's own painting cuts the text: it runs %1 of what is shown of it")
                .arg(cut));
        return false;
    }
    return true;
}

// The widget inside the window, and its text (or picture) inside it and not
// cut by its own painting or by an ancestor (a scroll area's viewport aside).
void checkPlace(QWidget *window, const Audited &item, const Report &add)
{
    const QRect windowRect = window->rect();
    // A widget that a plain ancestor cuts at the window's edge lies past the
    // edge all the same; one scrolled partly out of view does not.
    const QRect clipped = clippedByAncestors(item.widget, window, true);
    if (!windowRect.adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance, kEdgeTolerance)
             .contains(clipped))
        add(LayoutFinding::Kind::OutsideWindow,
            QStringLiteral("it reaches %1").arg(passedEdges(clipped, windowRect)));
    if (!checkOwnPainting(item, add) || item.field)
        return;
    const QRect ink = item.picture ? item.pictureInk : item.textInk;
    if (ink.isNull())
        return;
    const QWidget *cutter = cuttingAncestor(item.widget, window, ink);
    // A strip that moves its pictures by itself (a carousel) shows them
    // partly at its edges; a frame shows the middle of a picture filling it.
    if (cutter && !isScrollViewport(cutter) && !(item.picture && isStrip(cutter))
        && !(item.picture && fillsEvenly(ink, rectInWindow(cutter, window))))
        add(item.picture ? LayoutFinding::Kind::PictureCut : LayoutFinding::Kind::TextCut,
            QStringLiteral("its ancestor %1 \"%2\" at %3 cuts the %4")
                .arg(QString::fromLatin1(cutter->metaObject()->className()), cutter->objectName(),
                     describeRect(rectInWindow(cutter, window)),
                     item.picture ? QStringLiteral("picture") : QStringLiteral("text")));
}

// A widget's own children painted over its text (a mark drawn over a
// button, a badge over a label) hide the glyphs they cross: the text is cut
// as surely as by an edge. The item's part that they hide is not audited
// otherwise (what lies under a widget is not seen).
void checkChildrenOverText(QWidget *window, const Audited &item, const Report &add)
{
    if (item.text.isEmpty() || item.textInk.isNull())
        return;
    const QImage &text = item.ink->text();
    const QPoint textOrigin = item.origin + item.ink->layerOrigin();
    for (QWidget *child : item.widget->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const qreal opacity = shownOpacity(child);
        const QRect area = rectInWindow(child, window) & item.textInk;
        if (opacity < 0.02 || area.isEmpty())
            continue;
        const QPoint childOrigin = child->mapTo(window, QPoint(0, 0));
        const QImage alphas = PaintedInk(child, 0).paintedAlphas();
        int hidden = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint inChild = QPoint(x, y) - childOrigin;
                const QPoint inText = QPoint(x, y) - textOrigin;
                if (!alphas.rect().contains(inChild) || !text.rect().contains(inText))
                    continue;
                if (qAlpha(text.pixel(inText)) >= kInkAlpha
                    && alphas.constScanLine(inChild.y())[inChild.x()] * opacity >= kCoverAlpha)
                    ++hidden;
            }
        }
        if (hidden > 2)
            add(LayoutFinding::Kind::TextCut, QStringLiteral("its child %1 \"%2\" paints over %3 px of its text")
                                                  .arg(QString::fromLatin1(child->metaObject()->className()),
                                                       child->objectName())
                                                  .arg(hidden));
    }
}

// The item's text and icon against the picture; an inactive control is
// exempt: it is not there to be read.
void checkContrasts(const QImage &picture, const Audited &item, const Report &add)
{
    if (item.picture || !item.widget->isEnabled())
        return;
    if (!item.text.isEmpty())
        checkContrast(picture, item, Ink::Text, add);
    if (item.icon)
        checkContrast(picture, item, Ink::Icon, add);
    if (item.slider)
        checkContrast(picture, item, Ink::Marks, add);
}

// The bounds of the part of `region` where both items are seen.
QRect seenByBoth(const Audited &a, const Audited &b, const QRegion &region)
{
    QRect seenBoth;
    for (const QRect &part : region) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                if (a.seenAt(QPoint(x, y)) == 2 && b.seenAt(QPoint(x, y)) == 2)
                    seenBoth |= QRect(x, y, 1, 1);
            }
        }
    }
    return seenBoth;
}

// Widgets that are not ancestor and descendant lying over each other where
// both are seen (a panel above both hides the place), at least one of them
// audited: their texts, or two controls (buttons, sliders), where a tap
// reaches only one of them.
QList<LayoutFinding> overlaps(const std::vector<Audited> &audited, const QImage &picture,
                              const std::function<bool(const QWidget *)> &wanted)
{
    QList<LayoutFinding> findings;
    const auto large = [](const QRect &r) { return r.width() > kOverlapTolerance && r.height() > kOverlapTolerance; };
    for (size_t i = 0; i < audited.size(); ++i) {
        const Audited &a = audited.at(i);
        for (size_t j = i + 1; j < audited.size(); ++j) {
            const Audited &b = audited.at(j);
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget) ||
                (!wanted(a.widget) && !wanted(b.widget)))
                continue;
            QString detail;
            if (const QRect texts = seenByBoth(a, b, a.textArea & b.textArea); large(texts))
                detail = QStringLiteral("its text overlaps the text of %1 at %2 over %3")
                             .arg(describeWidget(b.widget, b.text), describeRect(b.rect), describeRect(texts));
            else if (isControl(a.widget) && isControl(b.widget)) {
                if (const QRect controls = seenByBoth(a, b, a.rect & b.rect); large(controls))
                    detail = QStringLiteral("it lies over the control %1 at %2 over %3")
                                 .arg(describeWidget(b.widget, b.text), describeRect(b.rect), describeRect(controls));
            }
            if (!detail.isEmpty())
                findings.append({LayoutFinding::Kind::Overlap, describeWidget(a.widget, a.text), a.rect, detail,
                                 b.rect, padded(a.rect | b.rect, picture)});
        }
    }
    return findings;
}

// One picture pixel per point of `size`.
QImage atPointSize(const QPixmap &pixmap, QSize size)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QString LayoutAudit::kindName(LayoutFinding::Kind kind)
{
    switch (kind) {
    case LayoutFinding::Kind::TextCut:
        return QStringLiteral("text cut");
    case LayoutFinding::Kind::OutsideWindow:
        return QStringLiteral("outside the window");
    case LayoutFinding::Kind::Overlap:
        return QStringLiteral("overlap");
    case LayoutFinding::Kind::Contrast:
        return QStringLiteral("contrast");
    case LayoutFinding::Kind::PictureCut:
        return QStringLiteral("picture cut");
    case LayoutFinding::Kind::NotDimmed:
        return QStringLiteral("not dimmed");
    case LayoutFinding::Kind::NotRestored:
        return QStringLiteral("not restored");
    }
    return {};
}

QString LayoutAudit::describe(const LayoutFinding &finding)
{
    return QStringLiteral("[%1] %2 at %3: %4")
        .arg(kindName(finding.kind), finding.widget, describeRect(finding.rect), finding.detail);
}

bool LayoutAudit::audits(const QWidget *widget) const
{
    const auto inside = [widget](const QWidget *root) { return root == widget || root->isAncestorOf(widget); };
    return (!m_root || inside(m_root)) && (!m_except || !inside(m_except));
}

QList<LayoutFinding> LayoutAudit::run(const QImage &picture) const
{
    QList<LayoutFinding> findings;
    if (!m_window)
        return findings;
    const auto wanted = [this](const QWidget *widget) { return audits(widget); };
    std::vector<Audited> audited = collect(m_window, wanted);
    for (const Audited &item : audited) {
        if (!audits(item.widget))
            continue;
        const QString name = describeWidget(item.widget, item.text);
        const auto add = [&](LayoutFinding::Kind kind, const QString &detail) {
            findings.append({kind, name, item.rect, detail, QRect(), padded(item.rect, picture)});
        };
        checkPlace(m_window, item, add);
        checkChildrenOverText(m_window, item, add);
        checkContrasts(picture, item, add);
    }
    findings += overlaps(audited, picture, wanted);
    return findings;
}

QList<LayoutFinding> LayoutAudit::runScrolled(const std::function<QImage()> &picture) const
{
    QList<LayoutFinding> findings;
    QSet<QString> listed;
    const auto keep = [&](const QList<LayoutFinding> &found) {
        for (const LayoutFinding &finding : found) {
            if (!listed.contains(describe(finding))) {
                listed.insert(describe(finding));
                findings.append(finding);
            }
        }
    };
    keep(run(picture()));
    if (!m_window)
        return findings;
    const QWidget *root = m_root ? m_root : m_window;
    QList<QAbstractScrollArea *> areas = root->findChildren<QAbstractScrollArea *>();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(const_cast<QWidget *>(root)))
        areas.prepend(area);
    for (QAbstractScrollArea *area : std::as_const(areas)) {
        if (!area->isVisible())
            continue;
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            if (bar->maximum() <= bar->minimum())
                continue;
            const int was = bar->value();
            const int page = qMax(1, bar->pageStep());
            for (int value = bar->minimum();; value = qMin(bar->maximum(), value + page)) {
                bar->setValue(value);
                QCoreApplication::processEvents();
                keep(run(picture()));
                if (value >= bar->maximum())
                    break;
            }
            bar->setValue(was);
            QCoreApplication::processEvents();
        }
    }
    return findings;
}

QStringList LayoutAudit::lines(const QImage &picture) const
{
    QStringList described;
    for (const LayoutFinding &finding : run(picture))
        described.append(describe(finding));
    return described;
}

QList<QWidget *> LayoutAudit::seenTexts() const
{
    QList<QWidget *> seen;
    if (!m_window)
        return seen;
    for (const Audited &item : collect(m_window, [this](const QWidget *widget) { return audits(widget); })) {
        if (!item.text.isEmpty() && audits(item.widget))
            seen.append(item.widget);
    }
    return seen;
}

QList<LayoutFinding> LayoutAudit::auditAlone(QWidget *widget)
{
    QList<LayoutFinding> findings;
    if (!showsTextOrIcon(widget) && !showsPicture(widget) && !isSlider(widget))
        return findings;
    const QImage picture = atPointSize(widget->grab(), widget->size());
    Audited item = describeItem(widget, widget);
    item.exposed = item.rect;
    item.reach = item.rect;
    item.seen = QImage(item.rect.size(), QImage::Format_Grayscale8);
    item.seen.fill(2);
    measureInk(item);
    const QString name = describeWidget(widget, item.text);
    const auto add = [&](LayoutFinding::Kind kind, const QString &detail) {
        findings.append({kind, name, item.rect, detail, QRect(), item.rect});
    };
    checkOwnPainting(item, add);
    checkContrasts(picture, item, add);
    return findings;
}

QImage LayoutAudit::picture(QWidget *window)
{
    QPixmap pixmap;
    // The screen's pixels where a display shows the window (offscreen, the
    // screen holds no pixels of a widget's GL picture, and the rendering is
    // the same).
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QWidget *top = window->window();
        // Painted and sent to the display now (a window shown a moment ago
        // may not have been painted yet; the grab comes after on the same
        // connection).
        top->repaint();
        const QPoint at = window->mapTo(top, QPoint(0, 0));
        if (QScreen *screen = top->screen())
            pixmap = screen->grabWindow(top->winId(), at.x(), at.y(), window->width(), window->height());
    }
    if (pixmap.isNull())
        pixmap = window->grab();
    return atPointSize(pixmap, window->size());
}
