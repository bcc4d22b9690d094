/*
 * Shows a series' episodes grouped by season inside a scroll area. Loading starts whenever the
 * view gets a parent, and up to two pages are fetched from the API. The titles are then grouped by
 * season, and the scroll content is rebuilt as headers followed by episode cells. A tapped cell's
 * episode goes to the delegate. Each load bumps a generation counter, so replies from an earlier
 * load are dropped.
 */
#include "screens/details/MYREpisodesListView.h"

#include "platform/DeviceProfile.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/details/MYRDetailsColors.h"
#include "screens/details/MYREpisodeCell.h"
#include "screens/details/MYRShadowedLabel.h"
#include "service/MYRAPIAccessor.h"
#include "shell/MYRFonts.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

MYREpisodesListView::MYREpisodesListView(QWidget *parent) : QWidget(parent) {}

int MYREpisodesListView::sectionHeaderHeight()
{
    return orvio::DeviceProfile::current().isTablet() ? 60 : 50;
}

void MYREpisodesListView::awakeFromNib()
{
    m_tableView = WJOutlet<QScrollArea>(this, "tableView");
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, "activityIndicatorView");
    if (m_tableView) {
        // Not resizable, so the content keeps the size reloadData() gives it and the area scrolls.
        m_tableView->setWidgetResizable(false);
        m_tableView->viewport()->setAutoFillBackground(false); // clear table background
    }
    // Covers a view that already has a parent when the form is loaded.
    if (parentWidget())
        willMoveToSuperview();
}

bool MYREpisodesListView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && parentWidget())
        willMoveToSuperview();
    return QWidget::event(event);
}

void MYREpisodesListView::setDelegate(MYREpisodesListViewDelegate *delegate)
{
    m_delegate = delegate;
    // The delegate is called only when it is also a QObject; the cast leaves this null otherwise.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

void MYREpisodesListView::willMoveToSuperview()
{
    m_seasons.clear();
    if (m_activityIndicatorView) {
        m_activityIndicatorView->setColor(MYRDetailsColors::teal());
        m_activityIndicatorView->startAnimating();
    }
    // m_titles is left alone here. A reply from an earlier load fails the generation check and
    // cannot add to it.
    loadPage(0, ++m_loadGeneration);
}

void MYREpisodesListView::stopIndicator()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
}

void MYREpisodesListView::loadPage(int page, int generation)
{
    // The guard drops replies that arrive after the view is destroyed. The generation check drops
    // replies from a load that a newer one has replaced.
    const QPointer<MYREpisodesListView> self(this);
    MYRAPIAccessor::getItemsBySeriesId(m_nid, QString::number(page),
                                       [self, page, generation](const WJResult &items, int, int totalCount,
                                                                const WJError &error) {
        if (!self || generation != self->m_loadGeneration)
            return;
        const MYRNodeList episodes = items.objectsAs<MYRNode>();
        if (page == 0) {
            // A failed first page shows nothing but the error.
            if (!error.isNull()) {
                self->stopIndicator();
                MYRScreenNavigator::shared().showUnexpectedError();
                return;
            }
            self->m_titles = episodes;
            // No more than two pages are ever asked for.
            if (episodes.size() < totalCount) {
                self->loadPage(1, generation);
                return;
            }
            self->stopIndicator();
            self->showTitles();
            return;
        }
        self->stopIndicator();
        if (!error.isNull()) {
            // The first page stays: the viewer keeps what did arrive.
            MYRScreenNavigator::shared().showUnexpectedError();
        } else {
            self->m_titles += episodes;
        }
        self->showTitles();
    });
}

// Groups titles by season in the order seasons first appear, searching the groups one by one for
// each episode. Titles without a season (null string, no fields or null episode) join the first
// group, creating it if needed. A non-null empty season counts as a season of its own. For
// example, A(1), B(none), C(2), D(1) give [A, B, D] and [C].
QList<MYRNodeList> MYREpisodesListView::groupTitlesBySeason(const MYRNodeList &titles)
{
    QList<MYRNodeList> seasons;
    const auto seasonOf = [](const std::shared_ptr<MYRNode> &episode) {
        return episode && episode->fields() ? episode->fields()->seasonValue() : QString();
    };
    for (const std::shared_ptr<MYRNode> &episode : titles) {
        const QString season = seasonOf(episode);
        if (season.isNull()) {
            if (seasons.isEmpty())
                seasons.append(MYRNodeList{episode});
            else
                seasons.first().append(episode);
            continue;
        }
        bool placed = false;
        for (MYRNodeList &group : seasons) {
            if (seasonOf(group.first()) == season) {
                group.append(episode);
                placed = true;
                break;
            }
        }
        if (!placed)
            seasons.append(MYRNodeList{episode});
    }
    return seasons;
}

QString MYREpisodesListView::headerText(const MYRNodeList &season)
{
    const auto first = season.isEmpty() ? nullptr : season.first();
    const QString value = first && first->fields() ? first->fields()->seasonValue() : QString();
    // The first episode stands for the group; a group without a season value is headed "SEASON 1".
    return QStringLiteral("SEASON %1").arg(value.isNull() ? QStringLiteral("1") : value);
}

void MYREpisodesListView::showTitles()
{
    m_seasons = groupTitlesBySeason(m_titles);
    reloadData();
}

QWidget *MYREpisodesListView::makeSectionHeader(const MYRNodeList &season, QWidget *parent) const
{
    const int width = parent->width();
    auto *header = new QWidget(parent);
    header->resize(width, sectionHeaderHeight());
    auto *separator = new QLabel(header);
    separator->setPixmap(QPixmap::fromImage(MYRBundleImages::named(QString::fromLatin1(kSeasonSeparatorImage))));
    separator->setScaledContents(true);
    separator->setGeometry(0, sectionHeaderHeight() - 3, width, 3);
    auto *label = new MYRShadowedLabel(header); // white, one point down
    label->setObjectName(QStringLiteral("seasonLabel"));
    label->setGeometry(0, 30, width - 20, 17);
    label->setFont(MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), QFont(font().family(), 17)));
    QFont sized = label->font();
    // The pixel size replaces the point size given to the fallback font, so the label text is 17
    // pixels high.
    sized.setPixelSize(17);
    label->setFont(sized);
    MYRViewColors::setTextColor(label, MYRDetailsColors::slate());
    label->setText(headerText(season));
    return header;
}

// Builds a fresh content widget on every call. The cell and header lists are cleared first because
// setWidget() deletes the previous content and its children. Each header and cell is stacked at
// the running y, using its own height, and the total becomes the content's height.
void MYREpisodesListView::reloadData()
{
    if (!m_tableView)
        return;
    // Room is kept for the scroll bar, which shows only when the rows overflow.
    const int width = m_tableView->width() - m_tableView->verticalScrollBar()->sizeHint().width();
    auto *content = new QWidget;
    content->resize(width, 0);
    m_cells.clear();
    m_headers.clear();
    int y = 0;
    for (const MYRNodeList &season : std::as_const(m_seasons)) {
        QWidget *header = makeSectionHeader(season, content);
        header->move(0, y);
        m_headers.append(header);
        y += header->height();
        for (const std::shared_ptr<MYRNode> &episode : season) {
            auto *cell = WJView::viewFactory<MYREpisodeCell>(content);
            // A cell that fails to build from its form is skipped and takes no room.
            if (!cell)
                continue;
            cell->setObjectName(QString::fromLatin1(MYREpisodeCell::kReuseIdentifier));
            cell->setNode(episode);
            cell->setGeometry(0, y, width, cell->height());
            y += cell->height();
            const QPointer<MYREpisodeCell> tapped(cell);
            // The guarded pointer and the list view as context keep the handler from using a cell
            // that is gone.
            connect(cell, &MYREpisodeCell::tapped, this, [this, tapped] {
                if (tapped)
                    selectEpisode(tapped->node());
            });
            m_cells.append(cell);
        }
    }
    content->resize(width, y);
    m_tableView->setWidget(content); // the previous content goes
    content->setAutoFillBackground(false); // clear, as the table (setWidget fills it)
    content->show();
}

void MYREpisodesListView::selectEpisode(const std::shared_ptr<MYRNode> &episode)
{
    if (m_delegate && m_delegateObject)
        m_delegate->episodesListView(this, episode);
}
