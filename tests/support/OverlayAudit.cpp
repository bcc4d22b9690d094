#include "tests/support/OverlayAudit.h"

#include "tests/support/PaintedInk.h"

#include <QColor>
#include <QGraphicsEffect>
#include <QHash>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// A channel may pass what the veil lets through by this much (rounding of
// the blend, the fade's last steps).
constexpr int kDimTolerance = 8;
// Two pictures of one screen differ where a channel moves by more than this.
constexpr int kChangeTolerance = 16;
// Pixels found are grouped by cells of this size; neighbouring cells with
// pixels make one place.
constexpr int kCell = 16;
// A place with fewer pixels is noise (a stray pixel of a scaled picture).
constexpr int kDimmedMinimum = 32;
constexpr int kRestoredMinimum = 12;

QRect rectInWindow(const QWidget *widget, QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The widget's rectangle cut by its ancestors and the window.
QRect visibleRect(const QWidget *widget, QWidget *window)
{
    QRect clipped = rectInWindow(widget, window);
    for (const QWidget *ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget())
        clipped &= rectInWindow(ancestor, window);
    return clipped & window->rect();
}

QString describeWidget(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("the window");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                          widget->objectName());
}

// One place of pixels found: their bounds, how many, and the one that
// stands out most.
struct Place
{
    QRect bounds;
    int count = 0;
    QPoint worst;
    int worstBy = -1;
};

// The pixels `found` marks (with how much each stands out, -1 where not
// found), grouped into places: cells of kCell points holding found pixels,
// joined where they touch.
class Places
{
public:
    explicit Places(QSize size) : m_columns((size.width() + kCell - 1) / kCell), m_cells(
        size_t(m_columns) * size_t((size.height() + kCell - 1) / kCell)) {}

    void add(QPoint p, int by)
    {
        Place &cell = m_cells[size_t(p.y() / kCell) * size_t(m_columns) + size_t(p.x() / kCell)];
        cell.bounds |= QRect(p, QSize(1, 1));
        ++cell.count;
        if (by > cell.worstBy) {
            cell.worstBy = by;
            cell.worst = p;
        }
    }

    QList<Place> joined(int minimum) const
    {
        QList<Place> places;
        std::vector<bool> seen(m_cells.size(), false);
        const int rows = int(m_cells.size()) / m_columns;
        for (size_t start = 0; start < m_cells.size(); ++start) {
            if (seen[start] || m_cells[start].count == 0)
                continue;
            Place place;
            std::vector<size_t> todo{start};
            seen[start] = true;
            while (!todo.empty()) {
                const size_t at = todo.back();
                todo.pop_back();
                const Place &cell = m_cells[at];
                place.bounds |= cell.bounds;
                place.count += cell.count;
                if (cell.worstBy > place.worstBy) {
                    place.worstBy = cell.worstBy;
                    place.worst = cell.worst;
                }
                const int x = int(at) % m_columns;
                const int y = int(at) / m_columns;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= m_columns || ny >= rows)
                            continue;
                        const size_t next = size_t(ny) * size_t(m_columns) + size_t(nx);
                        if (!seen[next] && m_cells[next].count > 0) {
                            seen[next] = true;
                            todo.push_back(next);
                        }
                    }
                }
            }
            if (place.count >= minimum)
                places.append(place);
        }
        return places;
    }

private:
    int m_columns;
    std::vector<Place> m_cells;
};

QRect padded(const QRect &rect, const QRect &within)
{
    return rect.adjusted(-12, -12, 12, 12).intersected(within);
}

} // namespace

namespace OverlayAudit {

QRgb veilColour(QWidget *veil)
{
    // Its own painting at full opacity: a fade in progress (or a veil faded
    // out) is what the check is about, not what it measures against.
    QGraphicsEffect *effect = veil->graphicsEffect();
    const bool wasEnabled = effect && effect->isEnabled();
    if (wasEnabled)
        effect->setEnabled(false);
    const PaintedInk ink(veil, 0);
    if (wasEnabled)
        effect->setEnabled(true);
    // The colour covering most of it: its background, or a fill over it.
    QHash<QRgb, int> counts;
    for (const QImage *layer : {&ink.backgrounds(), &ink.fills()}) {
        for (int y = 0; y < layer->height(); y += 4) {
            const auto *line = reinterpret_cast<const QRgb *>(layer->constScanLine(y));
            for (int x = 0; x < layer->width(); x += 4) {
                if (qAlpha(line[x]) > 0)
                    ++counts[line[x]];
            }
        }
    }
    QRgb colour = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            colour = it.key();
        }
    }
    return colour;
}

QList<LayoutFinding> dimmed(QWidget *window, const QImage &picture, QWidget *veil,
                            const QList<const QWidget *> &overlays)
{
    QList<LayoutFinding> findings;
    const QRgb colour = veilColour(veil);
    const int alpha = qAlpha(colour);
    // A white pixel under the veil: the brightest it lets through.
    const int limit[3] = {qRed(colour) + 255 - alpha, qGreen(colour) + 255 - alpha, qBlue(colour) + 255 - alpha};
    QRegion area(visibleRect(veil, window) & picture.rect());
    for (const QWidget *overlay : overlays) {
        if (overlay)
            area -= visibleRect(overlay, window);
    }
    Places places(picture.size());
    for (const QRect &part : area) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = part.left(); x <= part.right(); ++x) {
                const QRgb pixel = line[x];
                const int by = std::max({qRed(pixel) - limit[0], qGreen(pixel) - limit[1], qBlue(pixel) - limit[2]});
                if (by > kDimTolerance)
                    places.add(QPoint(x, y), by);
            }
        }
    }
    const QColor through = QColor::fromRgb(qMin(255, limit[0]), qMin(255, limit[1]), qMin(255, limit[2]));
    for (const Place &place : places.joined(kDimmedMinimum)) {
        const QString detail =
            QStringLiteral("%1 px brighter than the veil lets through (%2 at %3 %: %4 at most), up to %5")
                .arg(place.count)
                .arg(QColor::fromRgb(qRed(colour), qGreen(colour), qBlue(colour)).name())
                .arg(qRound(alpha * 100.0 / 255.0))
                .arg(through.name(), QColor(picture.pixel(place.worst)).name());
        findings.append({LayoutFinding::Kind::NotDimmed, describeWidget(veil), place.bounds, detail, QRect(),
                         padded(place.bounds, picture.rect())});
    }
    return findings;
}

QList<LayoutFinding> restored(QWidget *window, const QImage &before, const QImage &after,
                              const QList<const QWidget *> &changedOnPurpose)
{
    QList<LayoutFinding> findings;
    if (before.size() != after.size()) {
        findings.append({LayoutFinding::Kind::NotRestored, describeWidget(nullptr), after.rect(),
                         QStringLiteral("the picture's size changed from %1x%2")
                             .arg(before.width())
                             .arg(before.height()),
                         QRect(), after.rect()});
        return findings;
    }
    QRegion area(after.rect());
    for (const QWidget *widget : changedOnPurpose) {
        if (widget)
            area -= visibleRect(widget, window);
    }
    Places places(after.size());
    for (const QRect &part : area) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto *was = reinterpret_cast<const QRgb *>(before.constScanLine(y));
            const auto *now = reinterpret_cast<const QRgb *>(after.constScanLine(y));
            for (int x = part.left(); x <= part.right(); ++x) {
                const int by = std::max({qAbs(qRed(was[x]) - qRed(now[x])), qAbs(qGreen(was[x]) - qGreen(now[x])),
                                         qAbs(qBlue(was[x]) - qBlue(now[x]))});
                if (by > kChangeTolerance)
                    places.add(QPoint(x, y), by);
            }
        }
    }
    for (const Place &place : places.joined(kRestoredMinimum)) {
        QWidget *under = window->childAt(place.bounds.center());
        const QString detail = QStringLiteral("%1 px differ from before the overlay opened, up to %2 -> %3")
                                   .arg(place.count)
                                   .arg(QColor(before.pixel(place.worst)).name(), QColor(after.pixel(place.worst)).name());
        findings.append({LayoutFinding::Kind::NotRestored, describeWidget(under), place.bounds, detail, QRect(), padded(place.bounds, after.rect())});
    }
    return findings;
}

} // namespace OverlayAudit
