#include "tests/support/LayoutAudit.h"

#include "tests/support/InkContrast.h"
#include "tests/support/PaintedInk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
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

// Whether the audit checks the widget: a label, button or field showing a
// text, or a button showing only an icon.
bool showsTextOrIcon(const QWidget *widget)
{
    bool field = false;
    return !shownText(widget, &field).trimmed().isEmpty() || isIconOnlyButton(widget);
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
        return line + QStringLiteral(" (icon)");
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
    QString text;       // the text it shows; empty for an icon-only button
    bool field = false; // a line edit: its text scrolls sideways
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
    bool opaque = false;             // painted opaque all over (Qt's own notion, or a GL picture)
    std::unique_ptr<PaintedInk> ink; // made when first needed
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
        if (!cover.opaque && !cover.ink)
            cover.ink = std::make_unique<PaintedInk>(cover.widget, 0, cover.clip.translated(-cover.origin));
        for (int y = shared.top(); y <= shared.bottom(); ++y) {
            uchar *line = item.seen.scanLine(y - item.reach.y());
            for (int x = shared.left(); x <= shared.right(); ++x) {
                if (cover.opaque ||
                    cover.ink->paintedAlpha(QPoint(x, y) - cover.origin) * cover.opacity >= kCoverAlpha)
                    line[x - item.reach.x()] = 0;
            }
        }
    }
}

void checkContrast(const QImage &picture, const Audited &item,
                   const std::function<void(LayoutFinding::Kind, const QString &)> &add)
{
    const bool icon = item.text.isEmpty();
    const InkContrast::Measure contrast = InkContrast::measure(
        picture, icon ? item.ink->pictures() : item.ink->shownText(), item.origin + item.ink->layerOrigin(),
        [&](QPoint p) { return item.seenAt(p); }, icon ? QColor() : item.ink->textColour());
    if (!contrast.measured || contrast.ratio >= LayoutAudit::kMinimumContrast)
        return;
    const QString drawn =
        icon ? QString() : QStringLiteral(" (drawn in %1)").arg(item.ink->textColour().name(QColor::HexArgb));
    add(LayoutFinding::Kind::Contrast,
        QStringLiteral("%1 %2%3 on %4: %5:1")
            .arg(icon ? QStringLiteral("icon") : QStringLiteral("text"), QColor(contrast.ink).name(), drawn,
                 QColor(contrast.background).name())
            .arg(contrast.ratio, 0, 'f', 2));
}

QRect padded(const QRect &rect, const QImage &picture)
{
    return rect.adjusted(-12, -12, 12, 12).intersected(picture.rect());
}

// The window's labels, buttons and fields that show a text or an icon and
// are seen, with what they paint.
std::vector<Audited> collect(QWidget *window)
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
        if (!showsTextOrIcon(widget)) {
            Cover cover;
            cover.widget = widget;
            cover.clip = clippedByAncestors(widget, window) & windowRect;
            cover.origin = widget->mapTo(window, QPoint(0, 0));
            cover.opacity = opacity;
            cover.opaque =
                widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->inherits("QOpenGLWidget");
            if (!cover.clip.isEmpty())
                covers.push_back(std::move(cover));
            continue;
        }
        Audited item;
        item.widget = widget;
        const QString text = shownText(widget, &item.field);
        item.text = text.trimmed().isEmpty() ? QString() : text;
        item.origin = widget->mapTo(window, QPoint(0, 0));
        item.rect = QRect(item.origin, widget->size());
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
        it->ink = std::make_unique<PaintedInk>(it->widget, kInkMargin);
        if (!it->text.isEmpty()) {
            const QRect ink = it->ink->inkRect(it->ink->text(), kInkAlpha);
            if (!ink.isNull())
                it->textInk = ink.translated(it->origin);
            for (const QRect &box : it->ink->textBoxes())
                it->textArea += box.translated(it->origin);
            it->textArea &= it->exposed;
        }
        ++it;
    }
    return audited;
}

// The widget inside the window, and its text inside it and not cut by its own
// painting or by an ancestor (a scroll area's viewport aside).
void checkPlace(QWidget *window, const Audited &item,
                const std::function<void(LayoutFinding::Kind, const QString &)> &add)
{
    const QRect windowRect = window->rect();
    // A widget that a plain ancestor cuts at the window's edge lies past the
    // edge all the same; one scrolled partly out of view does not.
    const QRect clipped = clippedByAncestors(item.widget, window, true);
    if (!windowRect.adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance, kEdgeTolerance)
             .contains(clipped))
        add(LayoutFinding::Kind::OutsideWindow,
            QStringLiteral("it reaches %1").arg(passedEdges(clipped, windowRect)));
    if (item.text.isEmpty() || item.textInk.isNull())
        return;

    const QRect inside = item.rect.adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance, kEdgeTolerance);
    const bool fits = item.field
                          ? (item.textInk.top() >= inside.top() && item.textInk.bottom() <= inside.bottom())
                          : inside.contains(item.textInk);
    if (!fits) {
        add(LayoutFinding::Kind::TextCut,
            QStringLiteral("the text runs %1").arg(passedEdges(item.textInk, item.rect, item.field)));
        return;
    }
    if (item.field)
        return;
    // A style clips a text wider than its contents rectangle (its padding).
    const QRect shownInk = item.ink->inkRect(item.ink->shownText(), kInkAlpha);
    if (shownInk.isNull()) {
        add(LayoutFinding::Kind::TextCut, QStringLiteral("the widget's own painting shows none of its text"));
        return;
    }
    if (const QString cut = passedEdges(item.textInk, shownInk.translated(item.origin)); !cut.isEmpty()) {
        add(LayoutFinding::Kind::TextCut,
            QStringLiteral("the widget's own painting cuts the text: it runs %1 of what is shown of it")
                .arg(cut));
        return;
    }
    const QWidget *cutter = cuttingAncestor(item.widget, window, item.textInk);
    if (cutter && !isScrollViewport(cutter))
        add(LayoutFinding::Kind::TextCut,
            QStringLiteral("its ancestor %1 \"%2\" at %3 cuts the text")
                .arg(QString::fromLatin1(cutter->metaObject()->className()), cutter->objectName(),
                     describeRect(rectInWindow(cutter, window))));
}

// Texts of widgets that are not ancestor and descendant lying over each
// other, where both are seen (a panel above both hides the place).
QList<LayoutFinding> overlaps(const std::vector<Audited> &audited, const QImage &picture)
{
    QList<LayoutFinding> findings;
    for (size_t i = 0; i < audited.size(); ++i) {
        const Audited &a = audited.at(i);
        if (a.textArea.isEmpty())
            continue;
        for (size_t j = i + 1; j < audited.size(); ++j) {
            const Audited &b = audited.at(j);
            if (b.textArea.isEmpty() || a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            QRect seenBoth;
            for (const QRect &part : a.textArea &b.textArea) {
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    for (int x = part.left(); x <= part.right(); ++x) {
                        if (a.seenAt(QPoint(x, y)) == 2 && b.seenAt(QPoint(x, y)) == 2)
                            seenBoth |= QRect(x, y, 1, 1);
                    }
                }
            }
            if (seenBoth.width() <= kOverlapTolerance || seenBoth.height() <= kOverlapTolerance)
                continue;
            findings.append(
                {LayoutFinding::Kind::Overlap, describeWidget(a.widget, a.text), a.rect,
                 QStringLiteral("its text overlaps the text of %1 at %2 over %3")
                     .arg(describeWidget(b.widget, b.text), describeRect(b.rect), describeRect(seenBoth)),
                 b.rect, padded(a.rect | b.rect, picture)});
        }
    }
    return findings;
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
    }
    return {};
}

QString LayoutAudit::describe(const LayoutFinding &finding)
{
    return QStringLiteral("[%1] %2 at %3: %4")
        .arg(kindName(finding.kind), finding.widget, describeRect(finding.rect), finding.detail);
}

QList<LayoutFinding> LayoutAudit::run(const QImage &picture) const
{
    QList<LayoutFinding> findings;
    if (!m_window)
        return findings;
    std::vector<Audited> audited = collect(m_window);
    for (const Audited &item : audited) {
        const QString name = describeWidget(item.widget, item.text);
        const auto add = [&](LayoutFinding::Kind kind, const QString &detail) {
            findings.append({kind, name, item.rect, detail, QRect(), padded(item.rect, picture)});
        };
        checkPlace(m_window, item, add);
        // An inactive control's text is exempt: it is not there to be read.
        if (item.widget->isEnabled())
            checkContrast(picture, item, add);
    }
    findings += overlaps(audited, picture);
    return findings;
}
