/*
 * Home carousel widget. Once the carousel titles arrive from MYRAPIAccessor, it builds one
 * MYRCarrouselViewItem per layout view on the scrollView outlet and keeps their frames in step
 * with MYRCarrouselLayout. Drags, taps, wheel turns and arrow keys move the strip's content
 * offset, and every change goes through setContentOffsetX(), which scrolls the layout, updates the
 * page dots and re-places the item views. A settle animation snaps the strip to the nearest
 * centred view. The strip's events arrive through an event filter, which also paints the shadows
 * under the pictures, and m_generation lets deferred picture loads of an older layout stop.
 */
#include "screens/browse/MYRCarrouselView.h"

#include "screens/browse/MYRCarrouselViewItem.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRPageControl.h"
#include "screens/browse/MYRTitleCell.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"
#include "toolkit/views/WJWebImageView.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

MYRCarrouselView::MYRCarrouselView(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets the arrow keys reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
}

MYRCarrouselView::~MYRCarrouselView() = default;

void MYRCarrouselView::awakeFromNib()
{
    // Outlets are found by object name in the loaded form. Any of them may be missing, hence the
    // null checks throughout.
    m_scrollView = WJOutlet<QWidget>(this, QStringLiteral("scrollView"));
    m_pageControll = WJOutlet<MYRPageControl>(this, QStringLiteral("pageControll"));
    m_activityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating();
    if (m_scrollView) {
        // The filter is how this widget paints shadows on the strip and handles its resizes,
        // presses, moves and wheel turns.
        m_scrollView->installEventFilter(this);
        m_stripWidth = m_scrollView->width();
    }
    // This starts the first fetch now. Each later ParentChange starts another one.
    willMoveToSuperview(parentWidget());
}

bool MYRCarrouselView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRCarrouselView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrollView)
        WJView::setWidth(m_scrollView, width()); // its resize keeps the centred picture in the middle
    if (m_pageControll)
        WJView::setWidth(m_pageControll, width());
    // Keeps the spinner horizontally centred.
    if (m_activityIndicatorView)
        WJView::setX(m_activityIndicatorView, (width() - m_activityIndicatorView->width()) / 2);
}

void MYRCarrouselView::willMoveToSuperview(QWidget *)
{
    // The dots stay hidden until showTitles() knows the title count.
    if (m_pageControll)
        m_pageControll->hide();
    // The request can answer after this widget is destroyed. The QPointer turns that answer into a
    // no-op.
    const QPointer<MYRCarrouselView> carrousel(this);
    MYRAPIAccessor::getCarrouselItemsWithCompletion(
        [carrousel](const WJResult &items, int, int, const WJError &error) {
            if (!carrousel)
                return;
            // The spinner stops on success and on error alike.
            if (carrousel->m_activityIndicatorView)
                carrousel->m_activityIndicatorView->stopAnimating();
            if (!error.isNull()) {
                MYRScreenNavigator::shared().showUnexpectedError();
                return;
            }
            carrousel->showTitles(items.objectsAs<MYRNode>());
        });
}

void MYRCarrouselView::removeItemViews()
{
    for (WJWebImageView *view : std::as_const(m_itemViews))
        WJView::removeFromSuperview(view);
    m_itemViews.clear();
    m_items.clear();
}

void MYRCarrouselView::showTitles(const QList<std::shared_ptr<MYRNode>> &titles)
{
    if (!m_scrollView)
        return;
    // A second answer replaces the first layout entirely.
    removeItemViews();
    // Bumping the generation ends the picture chains queued for the old views.
    ++m_generation;
    const QList<int> indexes = MYRCarrouselLayout::itemIndexes(int(titles.size()));
    // m_items holds one title per view, not per title: two titles A B give A B A B A B.
    for (int index : indexes)
        m_items.append(titles.at(index));
    m_stripWidth = m_scrollView->width();
    // The layout counts titles, which are the pages, while the views come from itemIndexes(). With
    // no titles, both are empty and the loops below do nothing.
    m_layout.reset(int(titles.size()), m_stripWidth);
    const WJView::HiddenWhileFilled filling(m_scrollView);

    for (int i = 0; i < m_items.size(); ++i) {
        // Item views take tags from 100 upward, matching the layout's tags. Each button's tag is
        // the index into m_items that itemTapped() receives.
        const int tag = MYRCarrouselLayout::kFirstTag + i;
        // The picture paints itself at its size; the strip paints the shadows under the pictures.
        auto *view = new MYRCarrouselViewItem(m_scrollView);
        WJView::setTag(view, tag);
        // The strip takes the presses, so that a drag that starts on a picture scrolls.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_itemViews.insert(tag, view);

        auto *button = new MYRCarrouselViewButton(view);
        WJView::setTag(button, i);
        connect(button, &QPushButton::clicked, this, [this, i] { itemTapped(i); });
        view->show();
    }

    if (m_pageControll) {
        // There is one dot per title, not one per view.
        m_pageControll->setNumberOfPages(m_layout.numberOfItems());
        m_pageControll->setCurrentPage(0);
        m_pageControll->setVisible(m_layout.numberOfItems() > 0);
    }
    // Frames must be set before the visibility test below.
    placeItemViews();

    // The pictures on the strip load now; the others one a frame, so that
    // pictures answered from the caches (decoded here) do not hold up the
    // screen's first frames.
    QList<int> later;
    for (int i = 0; i < m_items.size(); ++i) {
        const int tag = MYRCarrouselLayout::kFirstTag + i;
        // viewFrame() is in strip coordinates, so it can be compared directly with the strip's
        // rect.
        if (viewFrame(tag).intersects(m_scrollView->rect()))
            loadPicture(tag);
        else
            later.append(tag);
    }
    loadPicturesLater(later, m_generation);
}

void MYRCarrouselView::loadPicture(int tag)
{
    WJWebImageView *view = m_itemViews.value(tag, nullptr);
    const int index = tag - MYRCarrouselLayout::kFirstTag;
    // Tags outside the views built by showTitles() are ignored.
    if (!view || index < 0 || index >= m_items.size())
        return;
    // The bundled placeholder shows until the download finishes.
    view->setDefaultImage(MYRBundleImages::named(QString::fromLatin1(kDefaultImage)));
    view->setImage(view->defaultImage());
    // The picture URL is the "authenticated" entry of the title's carousel_image map. A missing
    // entry gives an empty string.
    const QString picture = m_items.at(index)->carousel_image().value(QStringLiteral("authenticated")).toString();
    view->loadFromURL(picture, true, MYRTitleCell::kCoverCachingTime);
    view->show();
}

void MYRCarrouselView::loadPicturesLater(QList<int> tags, quint64 generation)
{
    // One picture loads per 16 ms tick. For example, with six views and three on the strip, the
    // other three load about 16, 32 and 48 ms later.
    constexpr int kFrameMs = 16;
    if (tags.isEmpty())
        return;
    const QPointer<MYRCarrouselView> carrousel(this);
    // A timer, not a queued call: queued calls run before the paints waiting
    // in the event queue.
    QTimer::singleShot(kFrameMs, this, [carrousel, tags, generation]() mutable {
        // Before each load, the chain checks that the carousel still exists and that showTitles()
        // has not run again.
        if (!carrousel || carrousel->m_generation != generation)
            return; // the strip was laid out again
        carrousel->loadPicture(tags.takeFirst());
        // The remaining tags pass on by value, one fewer each step, and the empty check above ends
        // the chain.
        carrousel->loadPicturesLater(tags, generation);
    });
}

QRect MYRCarrouselView::viewFrame(int tag) const
{
    // Layout frames are in content coordinates. Subtracting the offset gives strip coordinates,
    // rounded to whole pixels.
    return m_layout.frameForTag(tag).translated(-m_layout.contentOffsetX(), 0).toRect();
}

void MYRCarrouselView::placeItemViews()
{
    // Only views whose rounded frame changed are moved, so a step that leaves a view in place
    // costs no repaint.
    for (int tag : m_layout.positions()) {
        WJWebImageView *view = m_itemViews.value(tag, nullptr);
        if (!view)
            continue;
        const QRect frame = viewFrame(tag);
        if (view->geometry() != frame) {
            // The strip paints the shadows around the pictures: where a
            // shadow was and where it goes are painted again, or the old
            // shadow would stay beside the moved picture.
            const QMargins reach = MYRCarrouselViewItem::shadowMargins();
            m_scrollView->update(view->geometry().marginsAdded(reach));
            m_scrollView->update(frame.marginsAdded(reach));
            view->setGeometry(frame);
            // The view's button is resized along with it. A tap reaches that button through
            // click() in pointerEvent().
            for (QObject *child : view->children()) {
                if (auto *button = qobject_cast<QPushButton *>(child))
                    button->setGeometry(view->rect());
            }
        }
        // A width over 542, a scale above about 1.08, marks the enlarged view near the centre,
        // which is raised so it overlaps its neighbours. Checking the last child avoids raising it
        // again on every step.
        if (frame.width() > MYRCarrouselLayout::kFrontWidth && m_scrollView->children().constLast() != view)
            view->raise();
    }
}

void MYRCarrouselView::paintShadows(const QRect &area)
{
    // Paints on the strip itself, clipped to the dirty rect, before the item views are painted
    // over it.
    QPainter painter(m_scrollView);
    painter.setClipRect(area);
    const QMargins reach = MYRCarrouselViewItem::shadowMargins();
    for (int tag : m_layout.positions()) {
        if (!m_itemViews.contains(tag))
            continue;
        const QRect frame = viewFrame(tag);
        // Only views whose frame plus shadow reach touches the dirty area get a shadow.
        if (area.intersects(frame.marginsAdded(reach)))
            MYRCarrouselViewItem::paintShadow(painter, frame);
    }
}

void MYRCarrouselView::setContentOffsetX(double offsetX)
{
    // The layout goes first, because it decides currentItem and the frames that placeItemViews()
    // reads.
    m_layout.scrollTo(offsetX);
    if (m_pageControll && m_pageControll->currentPage() != m_layout.currentItem())
        m_pageControll->setCurrentPage(m_layout.currentItem());
    placeItemViews();
}

void MYRCarrouselView::settle(double targetOffsetX)
{
    // A new settle replaces any running one.
    if (m_settling)
        m_settling->stop();
    auto *animation = new QVariantAnimation(this);
    m_settling = animation;
    // The duration is 0.3 seconds, as WJAnimationTiming converts it.
    animation->setDuration(WJAnimationTiming::milliseconds(0.3));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation starts from the current offset, so a settle begun mid-drag or mid-animation
    // eases from wherever the strip is.
    animation->setStartValue(m_layout.contentOffsetX());
    animation->setEndValue(targetOffsetX);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setContentOffsetX(value.toDouble()); });
    // A zero-length animation sends no value: the end is set when it finishes.
    connect(animation, &QVariantAnimation::finished, this,
            [this, targetOffsetX] { setContentOffsetX(targetOffsetX); });
    // DeleteWhenStopped frees the animation when it ends or when the next settle or press stops
    // it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MYRCarrouselView::scrollByPages(int pages)
{
    if (m_layout.viewCount() == 0)
        return;
    // Counting from the nearest centred offset lands repeated presses on whole items. From a
    // centred offset O, one page goes to O + 522 and two pages to O + 1044.
    const double current = m_layout.nearestCentredOffset(m_layout.contentOffsetX());
    settle(current + pages * MYRCarrouselLayout::kItemPitch);
}

void MYRCarrouselView::itemTapped(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // The index refers to the view's entry in m_items, so any copy of a title opens that title.
    // The tint is a fixed colour.
    MYRScreenNavigator::shared().displayDetailsViewForTitle(m_items.at(index),
                                                            QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f));
}

int MYRCarrouselView::tagAt(const QPoint &point) const
{
    const QObjectList children = m_scrollView->children();
    // Later children paint on top, so walking from the end finds the topmost view first, such as
    // the enlarged view where it overlaps a neighbour.
    for (auto it = children.crbegin(); it != children.crend(); ++it) { // topmost first
        auto *view = qobject_cast<WJWebImageView *>(*it);
        if (view && view->isVisible() && view->geometry().contains(point) &&
            m_itemViews.contains(WJView::tag(view)))
            return WJView::tag(view);
    }
    // 0 means no view, since view tags start at 100.
    return 0;
}

void MYRCarrouselView::stripResized(int oldWidth)
{
    // Shifting by half the width change keeps the strip's middle on the same content point.
    // Growing from 1024 to 1280 lowers the offset by 128.
    m_stripWidth = m_scrollView->width();
    m_layout.setStripWidth(m_stripWidth);
    if (m_layout.viewCount() > 0)
        setContentOffsetX(m_layout.contentOffsetX() + (oldWidth - m_stripWidth) / 2.0); // keep the middle
}

bool MYRCarrouselView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scrollView)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // Under the pictures, which the strip's children paint after it.
        paintShadows(static_cast<QPaintEvent *>(event)->rect());
        break;
    case QEvent::Resize:
        // A first resize has no earlier size (a negative width), so the stored width stands in for
        // it.
        stripResized(static_cast<QResizeEvent *>(event)->oldSize().width() >= 0
                         ? static_cast<QResizeEvent *>(event)->oldSize().width()
                         : m_stripWidth);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Presses, moves and releases go to the tap-or-drag tracker and stop here unless it
        // ignores them.
        return pointerEvent(event);
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // The carousel scrolls with the home screen's rows: a vertical turn
        // goes to the scroll area around it, a horizontal one moves the strip.
        if (std::abs(delta.y()) >= std::abs(delta.x())) {
            // Walks up to the nearest scroll area, maps the position into its viewport and sends
            // the event there. With no scroll area, the event carries on as usual.
            for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget()) {
                if (auto *area = qobject_cast<QAbstractScrollArea *>(outer)) {
                    QWheelEvent forwarded(area->viewport()->mapFromGlobal(wheel->globalPosition()),
                                          wheel->globalPosition(), wheel->pixelDelta(), delta, wheel->buttons(),
                                          wheel->modifiers(), wheel->phase(), wheel->inverted());
                    QCoreApplication::sendEvent(area->viewport(), &forwarded);
                    return true;
                }
            }
            return false;
        }
        // Horizontal deltas add up with the sign flipped, and each whole 120 units makes one page;
        // the rest waits for the next turn. Example: two turns of -90 make 180, which gives one
        // page forward with 60 kept.
        m_wheelDelta -= delta.x();
        const int pages = m_wheelDelta / 120;
        if (pages != 0) {
            m_wheelDelta -= pages * 120;
            scrollByPages(pages);
        }
        // A horizontal turn is consumed even when it is under 120 units.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MYRCarrouselView::pointerEvent(QEvent *event)
{
    switch (m_pointer.handle(event)) {
    case MYRTapOrDrag::Step::Ignored:
        return false;
    case MYRTapOrDrag::Step::Pressed:
        // Stopping the settle lets the drag start from where the strip is now.
        if (m_settling)
            m_settling->stop();
        m_pressOffset = m_layout.contentOffsetX();
        break;
    case MYRTapOrDrag::Step::Held:
        break;
    case MYRTapOrDrag::Step::Dragged:
        // The strip follows the pointer: moving it 100 points right lowers the offset by 100.
        if (m_layout.viewCount() > 0)
            setContentOffsetX(m_pressOffset - m_pointer.moved().x());
        break;
    case MYRTapOrDrag::Step::DragEnded:
        // A finished drag snaps to the view nearest the middle.
        settle(m_layout.nearestCentredOffset(m_layout.contentOffsetX()));
        break;
    case MYRTapOrDrag::Step::Tapped:
        // The tapped picture's own button says which title it shows.
        if (WJWebImageView *view = itemView(tagAt(m_pointer.position()))) {
            const auto buttons = view->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
            if (!buttons.isEmpty())
                buttons.first()->click();
        }
        break;
    }
    // Every step except Ignored consumes the event, including Held.
    return true;
}

void MYRCarrouselView::keyPressEvent(QKeyEvent *event)
{
    // The right arrow moves one page forward and the left arrow one page back. Other keys go to
    // QWidget.
    if (event->key() == Qt::Key_Right)
        scrollByPages(1);
    else if (event->key() == Qt::Key_Left)
        scrollByPages(-1);
    else
        QWidget::keyPressEvent(event);
}
