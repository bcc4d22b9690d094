#pragma once

#include <QList>
#include <QRectF>

// The geometry of the home carousel, kept apart from its widgets.
//
// The carousel shows its n titles on an endless strip: a content width of
// n x 502 x 2000 points, scrolled from its middle. That strip is virtual:
// offsets and item frames are numbers here, and only the few item views are
// widgets, placed at (frame x - content offset). The titles are laid out twice
// (at least five views: two titles give A B A B A B, one title five copies);
// as the viewer scrolls a page, the view that fell off one end moves to the
// other, so there are always views on both sides of the centred one. The view
// near the centre is scaled up, up to 1.15867 times.
//
// Item frames follow the rules of a scaled view: a view's frame is its
// untransformed frame scaled about its centre, its "x" is the scaled frame's
// left edge, and moving a view to x keeps its scale.
class MYRCarrouselLayout
{
public:
    static constexpr double kItemWidth = 502;
    static constexpr double kItemHeight = 271;
    static constexpr double kItemY = 43;
    // From one item's left edge to the next: the width and a 20-point gap.
    static constexpr double kItemPitch = 522;
    static constexpr double kItemGap = 20;
    // The width of one page in the page count.
    static constexpr double kPageWidth = 502;
    static constexpr double kStripLengthFactor = 2000;
    static constexpr int kFirstTag = 100;
    // A view wider than this (scaled) comes to the front.
    static constexpr double kFrontWidth = 542;

    // The index into the titles of each view, left to right, for n titles:
    // the titles twice; fewer than six views get the first titles again.
    // Empty for no titles.
    static QList<int> itemIndexes(int numberOfTitles);
    // Views left of the first centred one.
    static int leftPadding(int numberOfTitles);
    // The scale of a view whose x lies `distance` points right of the content offset.
    static double scaleForDistance(double distance);

    // Lays out n titles on a strip `stripWidth` wide, centred on view
    // kFirstTag + leftPadding (nothing for n = 0).
    void reset(int numberOfTitles, double stripWidth);

    int numberOfItems() const { return m_numberOfItems; }
    int numberOfItemsAsLeftPadding() const { return m_leftPadding; }
    double contentWidth() const { return m_contentWidth; }
    double initialOffset() const { return m_initialOffset; }
    double contentOffsetX() const { return m_contentOffsetX; }
    double stripWidth() const { return m_stripWidth; }
    // The strip was resized: the offset is the caller's to adjust.
    void setStripWidth(double width) { m_stripWidth = width; }
    int currentItem() const { return m_currentItem; }
    // Tags of the views from left to right.
    const QList<int> &positions() const { return m_positions; }
    int viewCount() const { return int(m_views.size()); }

    // The view with tag kFirstTag + i (scaled frame, content coordinates).
    QRectF frameForTag(int tag) const;
    double scaleForTag(int tag) const;

    // The page the content offset shows: the whole part of
    // (offset - initialOffset + 502) / 502, wrapped into 0..n-1.
    int pageForOffset(double offsetX) const;

    // Scrolls to `offsetX`: when the page changes, the views that scrolled
    // off one end move to the other (one per page crossed), currentItem
    // follows; then every view is scaled for its new place.
    void scrollTo(double offsetX);
    // Scales the view for its distance from the content offset.
    void scaleView(int tag);
    // The offset that centres the view nearest the strip's middle.
    double nearestCentredOffset(double offsetX) const;

private:
    struct View
    {
        double centerX = 0;
        double scale = 1;
    };

    View &view(int tag) { return m_views[tag - kFirstTag]; }
    const View &view(int tag) const { return m_views[tag - kFirstTag]; }
    double x(int tag) const;
    double maxX(int tag) const;
    void moveToX(int tag, double x);
    // The page count before wrapping.
    long long unwrappedPage(double offsetX) const;

    int m_numberOfItems = 0;
    int m_leftPadding = 0;
    double m_contentWidth = 0;
    double m_initialOffset = 0;
    double m_contentOffsetX = 0;
    double m_stripWidth = 0;
    int m_currentItem = 0;
    long long m_page = 0;
    QList<int> m_positions;
    QList<View> m_views;
};
