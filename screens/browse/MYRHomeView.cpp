/*
 * Builds and shows the home screen inside a scroll area whose content holds the carousel on top
 * and a rows view beneath it. A build runs as a chain: createView() reads the layout list and
 * fetches the pillars, loadNextCategory() probes them one by one, renderView() makes and loads the
 * rows, and each row's answer goes through rowAnswered() to finishRenderingIfDone(), which places
 * the guide banner and animates the remaining rows into a stack. Each build bumps m_build and gets
 * a fresh RenderPass in m_pass, and every asynchronous answer checks one of them so answers of a
 * replaced build are dropped.
 */
#include "screens/browse/MYRHomeView.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/browse/MYRCarrouselView.h"
#include "screens/browse/MYRRefreshControl.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/browse/MYRViewColors.h"
#include "screens/guides/MYRGuideHeaderView.h"
#include "screens/guides/MYRGuidesTitlesListView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "service/model/MYRUserGuide.h"
#include "toolkit/WJColorAdditions.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJScrollViewAdditions.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEvent>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

// The counters of one rendering, shared with the rows' completions.
struct MYRHomeView::RenderPass
{
    // Rows still to answer: the layout's entry count, minus each entry skipped or left without a
    // row.
    int expected = 0;
    // Answers counted so far; the pass finishes when this equals expected.
    int received = 0;
    // Set when a row is removed or the banner is added, so the other views must be moved.
    bool restack = false;
    // Running bottom of the rows placed so far, used as the rows view's height meanwhile.
    int y = 0;
    bool finished = false;
    // The viewer's active guide when rendering began; the banner is placed only when this is set.
    std::shared_ptr<MYRUserGuide> activeGuide;
};

MYRHomeView::MYRHomeView(QWidget *parent) : QWidget(parent) {}

MYRHomeView::~MYRHomeView() = default;

void MYRHomeView::awakeFromNib()
{
    m_scrollView = WJOutlet<QScrollArea>(this, QStringLiteral("scrollView"));
    m_carrouselView = WJOutlet<MYRCarrouselView>(this, QStringLiteral("carrouselView"));
    m_rowsView = WJOutlet<QWidget>(this, QStringLiteral("rowsView"));
    if (m_scrollView) {
        // With a non-resizable widget, the content's size is set by hand through setRowsHeight()
        // and layoutContent() instead of following the viewport.
        m_scrollView->setWidgetResizable(false);
        if (!m_scrollView->widget())
            m_scrollView->setWidget(new QWidget);
        // The carousel scrolls with the rows: it heads the scroll content, the
        // rows' own view follows it.
        if (!m_rowsView)
            m_rowsView = new QWidget(m_scrollView->widget());
        m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets eventFilter() re-run layoutContent() whenever the viewport changes size.
        m_scrollView->viewport()->installEventFilter(this);
        MYRViewColors::setBackgroundColor(m_scrollView->widget(), QColor(245, 245, 245));
    }
    MYRViewColors::setBackgroundColor(this, QColor(245, 245, 245));
    MYRViewColors::setBackgroundColor(contentView(), QColor(245, 245, 245));
    orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
    // Both notifications rebuild the screen in full through refresh(), which also drops the home
    // cache.
    center.addObserver(this, QString::fromLatin1(MYRScreenNotifications::kRefreshPlaylist), nullptr,
                       [this](const orvio::Notification &) { refresh(); }); // playlistWasEdited
    center.addObserver(this, QString::fromLatin1(MYRScreenNotifications::kRefreshGuides), nullptr,
                       [this](const orvio::Notification &) { refresh(); }); // guidesWasEdited
    layoutChildren();
    // A screen already parented when the form loads builds at once; later parent changes build
    // again from event().
    if (parentWidget())
        willMoveToSuperview(parentWidget());
}

bool MYRHomeView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // The screen keeps its superview's size: the content view it is put
        // in may be laid out for the window after the screen was made.
        if (m_superview)
            m_superview->removeEventFilter(this);
        // The filter moves from the old superview to the new one, so only the current superview's
        // resizes reach eventFilter(); being a QPointer, a deleted old superview reads as null
        // above.
        m_superview = parentWidget();
        if (m_superview)
            m_superview->installEventFilter(this);
        // Each parent change starts a new build; answers of a build already running are then
        // dropped by the build number.
        if (parentWidget())
            willMoveToSuperview(parentWidget());
    }
    return QWidget::event(event);
}

MYRRefreshControl *MYRHomeView::refreshControl() const
{
    return m_refreshControl;
}

MYRGuideHeaderView *MYRHomeView::guideHeaderView() const
{
    return m_guideHeaderView;
}

QWidget *MYRHomeView::contentView() const
{
    return m_rowsView;
}

int MYRHomeView::carrouselHeight() const
{
    // A carousel moved out of the scroll content takes no room, so the rows then start at the top.
    return m_carrouselView && m_carrouselView->parentWidget() == scrollContent() ? WJView::height(m_carrouselView)
                                                                                 : 0;
}

QWidget *MYRHomeView::scrollContent() const
{
    return m_scrollView ? m_scrollView->widget() : nullptr;
}

void MYRHomeView::setRowsHeight(int height)
{
    if (!m_rowsView)
        return;
    WJView::setHeight(m_rowsView, height);
    // Example: a 300-tall carousel over 900 of rows gives a scroll content 1200 tall.
    WJScrollView::setContentHeight(m_scrollView, carrouselHeight() + height);
}

void MYRHomeView::willMoveToSuperview(QWidget *newSuperview)
{
    if (!newSuperview)
        return;
    createView();
    MYRScreenNavigator::shared().trackAnalytics(QStringLiteral("Home"));
    if (!m_refreshControl && m_scrollView) {
        // Made once, on the first attach with a scroll area; its tag is the one refresh() spares
        // when it clears the rows view.
        auto *control = new MYRRefreshControl;
        WJView::setTag(control, kRefreshControlTag);
        control->setTintColor(QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f));
        control->attachTo(m_scrollView);
        connect(control, &MYRRefreshControl::valueChanged, this, &MYRHomeView::pulledToRefresh);
        m_refreshControl = control;
    }
}

void MYRHomeView::createView()
{
    // Bumping the build number before any request makes every callback of an earlier build return
    // early.
    const quint64 build = ++m_build;
    // Without a pass, isRendered() is false and rowAnswered() rejects every answer of the old pass
    // until renderView() makes a new one.
    m_pass.reset();
    m_categories = MYRHomeLayout::read(MYRUserAccessor::sharedInstance()->loggedIn());
    if (!m_guideHeaderView) {
        m_guideHeaderView = WJView::viewFactory<MYRGuideHeaderView>(this);
        if (m_guideHeaderView)
            m_guideHeaderView->hide();
    }
    if (m_refreshControl)
        m_refreshControl->beginRefreshing();
    // Refilled from this build's answer; loadNextCategory() then removes the pillars without
    // sub-categories.
    m_channels.clear();

    const QPointer<MYRHomeView> home(this);
    MYRAPIAccessor::getPillarsWithCompletion(
        [home, build](const WJResult &items, int, int, const WJError &error) {
            if (!home || home->m_build != build)
                return; // a newer build has started
            const QList<std::shared_ptr<MYRTerm>> pillars = items.objectsAs<MYRTerm>();
            // On an error or no pillars the rows come from the layout as read, with the featured
            // placeholder not expanded.
            if (!error.isNull() || pillars.isEmpty()) {
                home->renderView();
                return;
            }
            for (const auto &pillar : pillars) {
                auto channel = std::make_shared<MYRCategory>();
                channel->setUid(pillar->tid());
                channel->setTitle(pillar->name());
                home->m_channels.append(channel);
            }
            // Probing starts at the first pillar; m_channels is not empty here, so the at() in
            // loadNextCategory() is in range.
            home->m_currentIndex = 0;
            home->loadNextCategory(build);
        });
}

void MYRHomeView::loadNextCategory(quint64 build)
{
    const QPointer<MYRHomeView> home(this);
    // One request at a time, each sent only after the previous answer, each carrying the build
    // number it started with.
    MYRAPIAccessor::getVocabularyWithVocabularyId(
        QStringLiteral("1"), m_channels.at(m_currentIndex)->uid(), QStringLiteral("0"), QStringLiteral("100"),
        [home, build](const WJResult &items, int, int, const WJError &error) {
            if (!home || home->m_build != build)
                return;
            const bool kept = error.isNull() && !items.objects().isEmpty();
            // Example: pillars a, b, c where b has none: a is kept (index 1), b is removed so c
            // moves to index 1, c is kept (index 2), and the expansion uses a and c.
            if (!kept) {
                // The pillar that moves into its place is probed next.
                if (home->m_currentIndex < home->m_channels.size())
                    home->m_channels.removeAt(home->m_currentIndex);
            } else {
                ++home->m_currentIndex;
            }
            if (home->m_currentIndex < home->m_channels.size()) {
                home->loadNextCategory(build);
                return;
            }
            // Reached once every pillar is kept or removed; if all were removed, the placeholder
            // entry is simply dropped.
            home->m_categories = MYRHomeLayout::expandFeaturedByChannel(home->m_categories, home->m_channels);
            home->renderView();
        });
}

void MYRHomeView::renderView()
{
    QWidget *content = contentView();
    if (!content)
        return;
    // The pass is shared with each row's completion, so a late answer can be compared with m_pass
    // after a newer pass has replaced it.
    auto pass = std::make_shared<RenderPass>();
    m_pass = pass;
    pass->expected = int(m_categories.size());
    const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
    pass->activeGuide = session->activeGuide();
    if (m_guideHeaderView)
        m_guideHeaderView->setUserGuide(pass->activeGuide);

    int rowIndex = 0;
    for (const MYRHomeLayoutEntry &entry : std::as_const(m_categories)) {
        if (m_pass != pass)
            return; // a row's answer started a new build
        // An empty playlist or guide list gives no row; its entry stops counting toward expected,
        // which finishes the pass here if it was the last entry and every earlier row has
        // answered.
        if ((entry.id == QLatin1String("_PLAYLIST_") && session->playlist().isEmpty()) ||
            (entry.id == QLatin1String("_MY_GUIDES_") && session->guides().isEmpty())) {
            --pass->expected;
            finishRenderingIfDone(pass);
            continue;
        }
        // Both guide entries use the guide row type with showAll set; every other entry uses the
        // plain title row.
        const bool guides = entry.id == QLatin1String("_GUIDES_") || entry.id == QLatin1String("_MY_GUIDES_");
        MYRTitlesListView *row = guides ? WJView::viewFactory<MYRGuidesTitlesListView>()
                                        : WJView::viewFactory<MYRTitlesListView>();
        if (!row) {
            --pass->expected; // no form: nothing to wait for
            finishRenderingIfDone(pass);
            continue;
        }
        row->setShowAll(guides);
        WJView::setWidth(row, WJView::width(content));
        row->setCategoryId(entry.id);
        WJView::setXY(row, QPointF(0, pass->y));
        if (row->titleLabel())
            row->titleLabel()->setText(entry.title.toUpper());
        // An entry without colour gives an invalid QColor; otherwise its six hex digits get a
        // leading "#".
        row->setCategoryColor(entry.color.isNull()
                                  ? QColor()
                                  : WJColorAdditions::colorWithHexString(QStringLiteral("#") + entry.color));
        // Tags count only rows actually made, so skipped entries leave no gap: the third row made
        // gets kFirstRowTag + 2.
        WJView::setTag(row, kFirstRowTag + rowIndex++);
        row->setParent(content);
        row->show();
        // Each row sits right under the previous one, and the rows view grows with it so the
        // content can already scroll.
        pass->y += WJView::height(row);
        setRowsHeight(pass->y);

        const QPointer<MYRHomeView> home(this);
        // A cached answer can run this completion before the call returns; since expected still
        // counts every later entry, the pass cannot finish early.
        row->loadDataWithCompletion([home, pass](bool success, MYRTitlesListView *answered) {
            if (home)
                home->rowAnswered(pass, success, answered);
        });
    }
    // Needed when no completion will come, such as when every entry was skipped: with an empty
    // layout, expected and received are both 0 and the pass finishes here.
    if (m_pass == pass)
        finishRenderingIfDone(pass);
    // The spinner stops once the rows are made, not once they have answered.
    if (m_refreshControl)
        m_refreshControl->endRefreshing();
}

void MYRHomeView::rowAnswered(const std::shared_ptr<RenderPass> &pass, bool success, MYRTitlesListView *row)
{
    if (pass != m_pass || pass->finished)
        return; // an answer of a build that has been replaced, or a later page
    ++pass->received;
    // A failed or empty row is taken out, and the rows under it must close the gap.
    if (!success || row->totalResults() == 0) {
        WJView::removeFromSuperview(row);
        pass->restack = true;
    }
    finishRenderingIfDone(pass);
}

void MYRHomeView::finishRenderingIfDone(const std::shared_ptr<RenderPass> &pass)
{
    // Every expected row has answered. The expected number counts the
    // entries not yet reached too, so this cannot hold before the last row is made.
    if (pass->finished || pass->received != pass->expected)
        return;
    pass->finished = true;
    QWidget *content = contentView();
    // Taken out first, so the banner is back in the rows view only when this pass has an active
    // guide.
    detachBanner();
    if (pass->activeGuide && m_guideHeaderView && content) {
        WJView::setWidth(m_guideHeaderView, WJView::width(content));
        // Placed just above the rows view's top, so the restack slides it down to the top while
        // the rows below move down by its height.
        WJView::setXY(m_guideHeaderView, QPointF(0, -WJView::height(m_guideHeaderView)));
        m_guideHeaderView->setParent(content);
        m_guideHeaderView->lower(); // the first subview
        m_guideHeaderView->show();
        pass->y += WJView::height(m_guideHeaderView);
        setRowsHeight(pass->y);
        pass->restack = true;
    }
    if (pass->restack && content) {
        stopRestack();
        auto *group = new QParallelAnimationGroup(this);
        m_restack = group;
        // Example: a 100-tall banner and rows of 200, 200 and 200 with the middle one removed move
        // to 0, 100 and 300, and the rows view ends 500 tall.
        int y = 0;
        for (QWidget *view : stackedViews()) {
            auto *move = new QPropertyAnimation(view, "pos", group);
            move->setDuration(WJAnimationTiming::milliseconds(0.3));
            move->setEasingCurve(QEasingCurve::OutQuad);
            move->setEndValue(QPoint(WJView::x(view), y));
            group->addAnimation(move);
            y += WJView::height(view);
        }
        // The final height is set at once, before the moves run, and leaves out removed rows that
        // pass->y still counts.
        setRowsHeight(y);
        // The group deletes itself when done, which turns the m_restack QPointer null.
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Only until the first finished build is painted; eventFilter() removes the filter on that
    // paint.
    if (!m_rowsPainted && content) {
        content->installEventFilter(this); // until its first paint
        // The rows show in the next frame, not at the restack's first step,
        // which waits for the animation timer's next tick (up to 16 ms).
        content->update();
    }
    emit renderFinished();
}

bool MYRHomeView::isRendered() const
{
    // False from the start of a build until its last row answers, including while the pillars are
    // probed, when m_pass is null.
    return m_pass && m_pass->finished;
}

void MYRHomeView::detachBanner()
{
    // A banner already under the screen itself is detached; otherwise it is hidden and reparented
    // so clearing the rows view leaves it alive.
    if (m_guideHeaderView && m_guideHeaderView->parentWidget() != this) {
        m_guideHeaderView->hide();
        m_guideHeaderView->setParent(this);
    }
}

QList<QWidget *> MYRHomeView::stackedViews() const
{
    QList<QWidget *> views;
    QWidget *content = contentView();
    if (!content)
        return views;
    // Children come in stacking order and the banner is lowered to the front, so it lists first;
    // other children of the rows view are left out.
    for (QObject *child : content->children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (view && (qobject_cast<MYRTitlesListView *>(view) || view == m_guideHeaderView))
            views.append(view);
    }
    return views;
}

QList<MYRTitlesListView *> MYRHomeView::rows() const
{
    QList<MYRTitlesListView *> list;
    for (QWidget *view : stackedViews()) {
        if (auto *row = qobject_cast<MYRTitlesListView *>(view))
            list.append(row);
    }
    return list;
}

void MYRHomeView::stopRestack()
{
    // The moves end with the rows they move: stopped and deleted before a
    // rebuild removes those rows.
    if (m_restack) {
        m_restack->stop();
        delete m_restack;
    }
}

void MYRHomeView::pulledToRefresh()
{
    // A pull while a build runs is the same pull going on: one build at a time.
    if (!isRendered())
        return;
    refresh();
}

void MYRHomeView::refresh()
{
    stopRestack();
    detachBanner(); // kept for the next build
    // Every subview of the rows view goes except those carrying the refresh control's tag.
    if (QWidget *content = contentView())
        WJView::removeAllSubviewsButViewsWithTag(content, kRefreshControlTag);
    setRowsHeight(0);
    // The cached home rows are dropped before the new build, so its rows load afresh.
    MYRAPIAccessor::clearHomeCache();
    createView();
}

void MYRHomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void MYRHomeView::layoutChildren()
{
    // The scroll area fills the screen; the carousel heads its content.
    if (m_scrollView)
        m_scrollView->setGeometry(0, 0, width(), height());
    layoutContent();
}

void MYRHomeView::layoutContent()
{
    QWidget *content = contentView();
    if (!content)
        return;
    // The rows are as wide as the part shown, beside the scroll bar once there is one.
    const int contentWidth =
        m_scrollView->maximumViewportSize().width() -
        (m_scrollView->verticalScrollBar()->isVisible() ? m_scrollView->verticalScrollBar()->width() : 0);
    // Example: a 400-wide viewport with a visible 12-wide scroll bar gives content and rows 388
    // wide.
    WJScrollView::setContentWidth(m_scrollView, contentWidth);
    // The carousel is placed only while it heads the scroll content; otherwise it is left as it
    // is.
    if (carrouselHeight() > 0) {
        m_carrouselView->move(0, 0);
        WJView::setWidth(m_carrouselView, contentWidth);
    }
    if (m_rowsView && m_rowsView->parentWidget() == scrollContent()) {
        // The rows view keeps its own height and starts right under the carousel; the content
        // height is recomputed from both.
        m_rowsView->setGeometry(0, carrouselHeight(), contentWidth, m_rowsView->height());
        WJScrollView::setContentHeight(m_scrollView, carrouselHeight() + m_rowsView->height());
    }
    for (QWidget *view : stackedViews())
        WJView::setWidth(view, contentWidth);
}

bool MYRHomeView::eventFilter(QObject *watched, QEvent *event)
{
    // Only a paint after a finished build counts, so a rows view painted empty during the first
    // build does not emit the signal.
    if (watched == m_rowsView && event->type() == QEvent::Paint && !m_rowsPainted && isRendered()) {
        m_rowsPainted = true;
        m_rowsView->removeEventFilter(this);
        // Said once the frame with the rows is done.
        QMetaObject::invokeMethod(this, &MYRHomeView::rowsFirstPainted, Qt::QueuedConnection);
    }
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        layoutContent(); // the scroll bar came or went
    if (watched == m_superview && event->type() == QEvent::Resize)
        resize(m_superview->size());
    return QWidget::eventFilter(watched, event);
}
