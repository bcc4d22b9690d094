/*
 * Pure arithmetic for the endless home carousel. reset() builds the strip from the title count and
 * strip width. scrollTo() moves the content offset, moves one view from one end to the other for
 * each page crossed, and rescales every view. nearestCentredOffset() gives the offset to snap to.
 * Views are addressed by tag (kFirstTag + index into m_views), m_positions keeps their
 * left-to-right order, and m_page holds the last unwrapped page so scrollTo() knows how many moves
 * are due.
 */
#include "screens/browse/MYRCarrouselLayout.h"

#include <cmath>
#include <limits>

// Worked out: n = 1 gives 0 0 then 0 0 0 (five views); n = 2 gives 0 1 0 1 then 0 1 (six views); n
// = 3 gives 0 1 2 0 1 2 and returns at the size check.
QList<int> MYRCarrouselLayout::itemIndexes(int numberOfTitles)
{
    QList<int> indexes;
    if (numberOfTitles <= 0)
        return indexes; // no titles: an empty strip
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < numberOfTitles; ++i)
            indexes << i;
    }
    if (indexes.size() > 5)
        return indexes;
    indexes << 0;
    // Two titles append 0 1, which keeps the alternation. One title appends two more zeros.
    if (numberOfTitles == 2)
        indexes << 1;
    else
        indexes << 0 << 0;
    return indexes;
}

// The centred view is index leftPadding, and it always shows title 0: 0 0 [0] 0 0 for one title, 0
// 1 [0] 1 0 1 for two, and the second copy of title 0 from three titles on.
int MYRCarrouselLayout::leftPadding(int numberOfTitles)
{
    // The titles twice make more than five views from three titles on.
    return numberOfTitles >= 3 ? numberOfTitles : 2;
}

double MYRCarrouselLayout::scaleForDistance(double distance)
{
    // Beyond one pitch, a view keeps its natural size. Inside it, the scale peaks at 1.15867 when
    // the distance is 261 and falls linearly to about 1.0006 at 0 and at 522.
    if (distance < 0 || distance > kItemPitch)
        return 1.0;
    return 1.0 + 0.15867 * (1.0 - std::abs(261.0 - distance) / 262.0);
}

void MYRCarrouselLayout::reset(int numberOfTitles, double stripWidth)
{
    const QList<int> indexes = itemIndexes(numberOfTitles);
    m_numberOfItems = std::max(0, numberOfTitles);
    m_leftPadding = leftPadding(numberOfTitles);
    m_stripWidth = stripWidth;
    // Example: three titles give 3 x 502 x 2000 = 3,012,000 points, so the start at 1,506,000 lies
    // far from either end.
    m_contentWidth = m_numberOfItems * kItemWidth * kStripLengthFactor;
    m_initialOffset = m_contentWidth / 2;
    // This puts the strip's middle on initialOffset.
    m_contentOffsetX = m_initialOffset - stripWidth / 2;
    m_currentItem = 0;
    m_page = unwrappedPage(m_contentOffsetX);
    m_positions.clear();
    m_views.clear();
    for (int i = 0; i < indexes.size(); ++i) {
        // View centres fall at initialOffset + (i - leftPadding) x 522, so view leftPadding sits
        // centred. For a 1024-point strip, its x lands 261 past the offset, which is the peak
        // scale.
        const double x = m_initialOffset - kItemWidth / 2 - m_leftPadding * kItemPitch + i * kItemPitch;
        m_views.append(View{x + kItemWidth / 2, 1.0});
        m_positions.append(kFirstTag + i);
    }
    // Only the centred view is scaled here. The others stay at scale 1 until the first scrollTo().
    if (!m_views.isEmpty())
        scaleView(kFirstTag + m_leftPadding);
}

QRectF MYRCarrouselLayout::frameForTag(int tag) const
{
    const View &v = view(tag);
    const double width = kItemWidth * v.scale;
    const double height = kItemHeight * v.scale;
    const double centerY = kItemY + kItemHeight / 2;
    return QRectF(v.centerX - width / 2, centerY - height / 2, width, height);
}

double MYRCarrouselLayout::scaleForTag(int tag) const
{
    return view(tag).scale;
}

double MYRCarrouselLayout::x(int tag) const
{
    const View &v = view(tag);
    return v.centerX - kItemWidth * v.scale / 2;
}

double MYRCarrouselLayout::maxX(int tag) const
{
    const View &v = view(tag);
    return v.centerX + kItemWidth * v.scale / 2;
}

void MYRCarrouselLayout::moveToX(int tag, double newX)
{
    View &v = view(tag);
    v.centerX = newX + kItemWidth * v.scale / 2;
}

long long MYRCarrouselLayout::unwrappedPage(double offsetX) const
{
    // Truncation is toward zero. With a 1024-point strip, the reset offset gives (502 - 512) /
    // 502, about -0.02, which is page 0.
    const double page = (offsetX - m_initialOffset + kPageWidth) / kPageWidth;
    if (!std::isfinite(page))
        return 0;
    return static_cast<long long>(std::trunc(page));
}

int MYRCarrouselLayout::pageForOffset(double offsetX) const
{
    if (m_numberOfItems <= 0)
        return 0;
    // Example with three titles: an unwrapped page of -1 gives -1 here and is raised to 2.
    long long page = unwrappedPage(offsetX) % m_numberOfItems; // keeps the dividend's sign
    if (page < 0)
        page += m_numberOfItems;
    return int(page);
}

void MYRCarrouselLayout::scaleView(int tag)
{
    view(tag).scale = scaleForDistance(x(tag) - m_contentOffsetX);
}

void MYRCarrouselLayout::scrollTo(double offsetX)
{
    m_contentOffsetX = offsetX;
    if (m_views.isEmpty())
        return;
    // One view moves per page crossed, in the direction scrolled. (Counting
    // from the unwrapped page keeps one and two titles endless too, where the
    // wrapped page alone cannot tell the direction.)
    const long long page = unwrappedPage(offsetX);
    // Forward: the leftmost view jumps to 20 points past the rightmost view's scaled right edge
    // and becomes the last position.
    for (; m_page < page; ++m_page) {
        const int first = m_positions.takeFirst();
        moveToX(first, maxX(m_positions.last()) + kItemGap);
        m_positions.append(first);
    }
    // Backward: the rightmost view's left edge is placed one gap plus one unscaled width before
    // the leftmost view's scaled left edge.
    for (; m_page > page; --m_page) {
        const int last = m_positions.takeLast();
        moveToX(last, x(m_positions.first()) - kItemGap - kItemWidth);
        m_positions.prepend(last);
    }
    m_currentItem = pageForOffset(offsetX);
    for (int tag : std::as_const(m_positions))
        scaleView(tag);
}

double MYRCarrouselLayout::nearestCentredOffset(double offsetX) const
{
    // The loop compares view centres with the strip's middle. With no views, best stays at the
    // middle, so the given offset comes back unchanged.
    const double middle = offsetX + m_stripWidth / 2;
    double best = middle;
    double bestDistance = std::numeric_limits<double>::max();
    for (const View &v : m_views) {
        const double distance = std::abs(v.centerX - middle);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = v.centerX;
        }
    }
    return best - m_stripWidth / 2;
}
