#pragma once

#include "screens/browse/MYRHomeLayout.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class MYRCarrouselView;
class MYRCategory;
class MYRGuideHeaderView;
class MYRRefreshControl;
class MYRTitlesListView;
class MYRUserGuide;
class QAbstractAnimation;
class QScrollArea;

// The home screen: one vertical scroll of the carousel of featured titles and
// under it the title rows, one per entry of the home layout list of the viewer
// (signed in or not), with the banner of the viewer's guide in progress on top
// of the rows.
//
// Building: the layout list is read, the pillars are probed one after
// another for sub-categories, the "_FEATURED_BY_CHANNEL_" entry becomes one
// featured row per pillar that has them, and the rows are made and loaded.
// A row that fails or comes back empty is removed; once every row has
// answered (in whatever order, answers from the caches included), the banner
// is placed and the rows close up. Made once from the form "MYRHomeView" by
// the application controller; it rebuilds itself on pull to refresh, on
// refresh(), and when the playlist or the joined guides change. It takes the
// size of the view it is put in whenever that view is resized.
class MYRHomeView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRHomeView";
    static constexpr int kRefreshControlTag = 1000000;
    static constexpr int kFirstRowTag = 5000000;

    explicit MYRHomeView(QWidget *parent = nullptr);
    ~MYRHomeView() override;

    void awakeFromNib() override;

    // Attaching to a superview (nothing without one): build, track "Home",
    // make the refresh control on the first attach.
    void willMoveToSuperview(QWidget *newSuperview);
    // A new build: layout list, banner, pillars, then rendering.
    void createView();
    // Removes the rows and the banner, drops the cached home rows and builds
    // again. A refresh during a build restarts it: the re-stack moves stop
    // with the rows they move, and answers of the replaced build are dropped.
    void refresh();
    // The refresh control's action: a refresh, ignored while a build runs.
    void pulledToRefresh();

    // The vertical scroll area of the rows (the controller scrolls it to the top).
    QScrollArea *scrollView() const { return m_scrollView; }
    // The view under the carousel in the scroll content that holds the rows
    // and the banner, stacked from its top.
    QWidget *contentView() const;
    MYRCarrouselView *carrouselView() const { return m_carrouselView; }
    MYRRefreshControl *refreshControl() const;
    MYRGuideHeaderView *guideHeaderView() const;
    // The layout entries of the current build, after the pillar expansion.
    const QList<MYRHomeLayoutEntry> &categories() const { return m_categories; }
    // The pillars kept (or still to probe).
    const QList<std::shared_ptr<MYRCategory>> &channels() const { return m_channels; }

    // The rows and the banner in the scroll area, top to bottom in stacking order.
    QList<QWidget *> stackedViews() const;
    // The title rows (either kind) in the scroll area, in stacking order.
    QList<MYRTitlesListView *> rows() const;
    // Whether the current build has finished (every row answered, banner placed).
    bool isRendered() const;

signals:
    // Every row of a build has answered and the banner is placed.
    void renderFinished();
    // The rows of the first finished build have been painted (once per screen;
    // the start-up benchmark reads the application's log line of it).
    void rowsFirstPainted();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RenderPass;

    // Probes the pillar at currentIndex for sub-categories.
    void loadNextCategory(quint64 build);
    void renderView();
    void rowAnswered(const std::shared_ptr<RenderPass> &pass, bool success, MYRTitlesListView *row);
    void finishRenderingIfDone(const std::shared_ptr<RenderPass> &pass);
    // Takes the banner out of the scroll area, keeping it.
    void detachBanner();
    // Stops and deletes the running re-stack of the rows, if any.
    void stopRestack();
    QWidget *scrollContent() const;
    // The carousel's height when it heads the scroll content (0 otherwise).
    int carrouselHeight() const;
    // The rows' view is `height` tall; the scroll content ends with it.
    void setRowsHeight(int height);
    void layoutChildren();
    // The content and the rows take the width of the part shown.
    void layoutContent();

    QScrollArea *m_scrollView = nullptr;
    MYRCarrouselView *m_carrouselView = nullptr;
    // The view the screen is in; the screen takes its size when it is resized.
    QPointer<QWidget> m_superview;
    QWidget *m_rowsView = nullptr;
    QPointer<QAbstractAnimation> m_restack;
    QPointer<MYRRefreshControl> m_refreshControl;
    QPointer<MYRGuideHeaderView> m_guideHeaderView;
    QList<MYRHomeLayoutEntry> m_categories;
    QList<std::shared_ptr<MYRCategory>> m_channels;
    int m_currentIndex = 0;
    // Numbers the builds, so answers of a build replaced by a refresh are dropped.
    quint64 m_build = 0;
    std::shared_ptr<RenderPass> m_pass;
    bool m_rowsPainted = false;
};
