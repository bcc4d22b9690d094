#pragma once

#include "screens/browse/MYRCarrouselLayout.h"
#include "screens/browse/MYRTapOrDrag.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class MYRNode;
class MYRPageControl;
class QPushButton;
class QVariantAnimation;
class WJActivityIndicatorView;
class WJWebImageView;

// The carousel of featured titles at the top of the home screen: an endless
// strip of large pictures, the one in the middle scaled up, with a page
// indicator. It loads its titles itself each time it is put into a view. A
// tap on a picture opens the title's details. The viewer drags the strip or
// turns the wheel; the strip then settles on the nearest picture.
//
// The strip is virtual (MYRCarrouselLayout): its item views are widgets of
// the visible strip, placed by their frame minus the content offset. A frame
// of a drag only moves and paints: pictures are scaled once per size
// (MYRCarrouselViewItem) and the strip paints their shadows from one
// pre-rendered picture.
class MYRCarrouselView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultImage = "defaultCarrousel.png";

    explicit MYRCarrouselView(QWidget *parent = nullptr);
    ~MYRCarrouselView() override;

    void awakeFromNib() override;

    // Hides the page indicator and asks the service for the carousel's titles.
    void willMoveToSuperview(QWidget *newSuperview);
    // Lays out the titles of an answer (no title: an empty strip).
    void showTitles(const QList<std::shared_ptr<MYRNode>> &titles);

    // The titles laid out, in the order of the views' tags.
    const QList<std::shared_ptr<MYRNode>> &items() const { return m_items; }
    // Tags of the item views from left to right.
    QList<int> positions() const { return m_layout.positions(); }
    const MYRCarrouselLayout &layout() const { return m_layout; }
    int currentItem() const { return m_layout.currentItem(); }
    int numberOfItems() const { return m_layout.numberOfItems(); }

    // The strip's content offset; setting it scrolls as a drag would.
    double contentOffsetX() const { return m_layout.contentOffsetX(); }
    void setContentOffsetX(double offsetX);
    // Scrolls `pages` pictures right (negative: left), settling on a picture.
    void scrollByPages(int pages);

    // Opens the title of the view tagged 100 + `index`.
    void itemTapped(int index);

    QWidget *scrollView() const { return m_scrollView; }
    MYRPageControl *pageControll() const { return m_pageControll; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    // The item view with `tag` (100, 101, ...); nullptr when there is none.
    WJWebImageView *itemView(int tag) const { return m_itemViews.value(tag, nullptr); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The strip and the page dots take the carousel's width (the form's is
    // the tablet's); the spinner stays in the middle.
    void resizeEvent(QResizeEvent *event) override;

private:
    void removeItemViews();
    // Places every item view for the layout; the widest comes to the front.
    void placeItemViews();
    // The frame of the item view with `tag` on the strip.
    QRect viewFrame(int tag) const;
    // The pictures' shadows within `area` of the strip.
    void paintShadows(const QRect &area);
    // Shows the placeholder of the view with `tag` and loads its picture.
    void loadPicture(int tag);
    // Loads the pictures of `tags` one a frame (16 ms), while the
    // strip is still the one laid out as `generation`.
    void loadPicturesLater(QList<int> tags, quint64 generation);
    void settle(double targetOffsetX);
    void stripResized(int oldWidth);
    // A mouse event on the strip: drag to scroll, tap to open.
    bool pointerEvent(QEvent *event);
    // The item view under a point of the strip, topmost first; 0 when none.
    int tagAt(const QPoint &point) const;

    QWidget *m_scrollView = nullptr;
    MYRPageControl *m_pageControll = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    MYRCarrouselLayout m_layout;
    QList<std::shared_ptr<MYRNode>> m_items;
    QHash<int, WJWebImageView *> m_itemViews;
    QPointer<QVariantAnimation> m_settling;
    int m_wheelDelta = 0;
    MYRTapOrDrag m_pointer;
    double m_pressOffset = 0;
    int m_stripWidth = 0;
    // Numbers the layouts of the strip (showTitles).
    quint64 m_generation = 0;
};
