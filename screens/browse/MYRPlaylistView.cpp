/*
 * Drives the playlist screen and its player strip. Setup waits for a parent: event() calls
 * willMoveToSuperview on a parent change, which configures the collection view for strip or
 * screen, subscribes to notifications on a fresh observer and, for the screen, loads the list.
 * loadData fills m_titles; reload() pushes them to the model, header and cells. m_loads and
 * m_removing together decide when the spinner stops. Removal sends one flag request per selected
 * title in turn, then finishRemoval restores the controls and reloads.
 */
#include "screens/browse/MYRPlaylistView.h"

#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRRefreshControl.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "screens/browse/MYRViewColors.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRFonts.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace {

const QString kEditPlaylist = QStringLiteral("NOTIFICATION_EDIT_PLAYLIST");
const QString kDoneEditingPlaylist = QStringLiteral("NOTIFICATION_DONE_EDITING_PLAYLIST");
const QString kRemoveFromPlaylist = QStringLiteral("NOTIFICATION_REMOVE_FROM_PLAYLIST");
constexpr int kHeaderHeight = 60;
// Around the covers of the screen form.
const QMargins kScreenInsets(25, 10, 25, 25);

// A function-local static, so one handler is shared by every playlist view and is built on first
// use.
MYRPlaylistView::StripHandler &stripHandler()
{
    static MYRPlaylistView::StripHandler handler;
    return handler;
}

QColor headerColor()
{
    return QColor::fromRgbF(0.451, 0.259, 0.522, 1);
}

// The header's face: "Avenir-Medium" 12.
QFont headerFont()
{
    QFont sized;
    sized.setPixelSize(12);
    return MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), sized);
}

// A missing session counts as signed out.
bool signedIn()
{
    const auto session = MYRUserAccessor::sharedInstance();
    return session && session->loggedIn();
}

} // namespace

void MYRPlaylistView::setStripHandler(StripHandler handler)
{
    stripHandler() = std::move(handler);
}

MYRPlaylistView::MYRPlaylistView(QWidget *parent) : QWidget(parent), m_model(new MYRTitlesListModel(this)) {}

MYRPlaylistView::~MYRPlaylistView() = default;

void MYRPlaylistView::awakeFromNib()
{
    m_backgroundImageView = WJOutlet<QLabel>(this, QStringLiteral("backgroundImageView"));
    if (m_backgroundImageView) // the browsing screens' grey
        MYRViewColors::setBackgroundColor(m_backgroundImageView, MYRViewColors::screenBackgroundColor());
    m_collectionView = WJOutlet<MYRCollectionView>(this, QStringLiteral("collectionView"));
    if (m_collectionView) {
        m_collectionView->setModel(m_model);
        // Cells are filled from m_titles, not from the model, so both must hold the same list;
        // reload() keeps them in step.
        m_collectionView->setCellProvider([this](MYRCollectionView *, int index) { return cellForItemAtIndex(index); });
        connect(m_collectionView, &MYRCollectionView::didSelectItem, this, &MYRPlaylistView::tapItem);
    }
}

bool MYRPlaylistView::event(QEvent *event)
{
    // Only a move to a different parent runs setup; a null parent is recorded too, so leaving and
    // rejoining sets up again.
    if (event->type() == QEvent::ParentChange && parentWidget() != m_superview) {
        m_superview = parentWidget();
        willMoveToSuperview(parentWidget());
    }
    return QWidget::event(event);
}

void MYRPlaylistView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void MYRPlaylistView::layoutSubviews()
{
    // Only the screen form has a header, so the strip's grid fills the whole height. Example: 400
    // high with a header puts the grid at y=60, 340 high.
    const int top = m_headerView ? kHeaderHeight : 0;
    if (m_headerView)
        m_headerView->setGeometry(0, 0, width(), kHeaderHeight);
    if (m_collectionView)
        m_collectionView->setGeometry(0, top, width(), height() - top);
    if (m_backgroundImageView)
        m_backgroundImageView->setGeometry(rect());
}

void MYRPlaylistView::willMoveToSuperview(QWidget *superview)
{
    layoutSubviews();
    // Leaving a parent only lays out; the observer and its subscriptions stay as they were.
    if (!superview || !m_collectionView)
        return;

    // Replaced on each attach, so every addObserver below is keyed to this new object.
    m_observer = std::make_unique<QObject>();
    auto &center = orvio::NotificationCenter::defaultCenter();
    if (m_isHorizontal) {
        m_collectionView->setScrollDirection(MYRCollectionView::ScrollDirection::Horizontal);
        if (m_backgroundImageView)
            m_backgroundImageView->hide();
    } else {
        m_collectionView->setScrollDirection(MYRCollectionView::ScrollDirection::Vertical);
        m_collectionView->setSpacing(20);
        // Made once, so a second attach doesn't stack another valueChanged handler.
        if (!m_refreshControl) {
            m_refreshControl = new MYRRefreshControl;
            m_refreshControl->setTintColor(QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f));
            m_refreshControl->attachTo(m_collectionView);
            // A pull while the list loads or titles are removed waits for them.
            connect(m_refreshControl, &MYRRefreshControl::valueChanged, this, [this] {
                if (m_loads == 0 && !m_removing)
                    refresh();
            });
        }
        // Set after the control exists, so screenInsets can add its room if it is already turning.
        m_collectionView->setContentInsets(screenInsets());
        if (!m_headerView) {
            m_headerView = new MYRPlaylistHeaderView(this);
            m_headerView->setObjectName(QString::fromLatin1(kHeaderIdentifier));
            m_headerView->show();
        }
        // Edit and removal notifications are heard only by the screen form; the strip listens just
        // for refresh.
        center.addObserver(m_observer.get(), kEditPlaylist, nullptr, [this](const orvio::Notification &) { enteredEditMode(); });
        center.addObserver(m_observer.get(), kDoneEditingPlaylist, nullptr,
                           [this](const orvio::Notification &) { finishedEditMode(); });
        center.addObserver(m_observer.get(), kRemoveFromPlaylist, nullptr,
                           [this](const orvio::Notification &) { removeFromPlaylist(); });
        MYRScreenNavigator::shared().trackAnalytics(QStringLiteral("Playlist"));
        if (m_backgroundImageView)
            m_backgroundImageView->show();
    }
    m_collectionView->setItemSize(QSize(130, 230));
    m_collectionView->registerForm(QString::fromLatin1(MYRTitleCell::kFormName),
                                   QString::fromLatin1(MYRTitleCell::kRowCellIdentifier));
    m_collectionView->viewport()->setAutoFillBackground(false);
    // -1 means no count yet, which makes reload() clear the header instead of showing a number.
    m_totalResults = -1;
    center.addObserver(m_observer.get(), QString::fromLatin1(kRefreshPlaylistNotification), nullptr,
                       [this](const orvio::Notification &) { playlistRefresh(); });
    layoutSubviews();

    // The strip fetches only when the refresh notification arrives.
    if (!m_isHorizontal) {
        loadData();
        setPlaylistHeader();
    }
}

void MYRPlaylistView::setPlaylistHeader()
{
    MYRScreenNavigator::shared().setHeaderTitle(orvio::localizedString(QStringLiteral("MY PLAYLIST")));
    MYRScreenNavigator::shared().setHeaderColor(headerColor());
}

void MYRPlaylistView::loadData()
{
    // Signed out: no request, no spinner, m_loads unchanged.
    if (!signedIn())
        return;
    // Counted before the request so overlapping loads keep the spinner. Example: a removal's end
    // starts two loads, m_loads is 2; the first answer leaves 1 and the spinner turns until the
    // second.
    ++m_loads;
    showRefreshing(true);
    // An answer arriving after the view is destroyed is dropped through this pointer.
    QPointer<MYRPlaylistView> self(this);
    MYRAPIAccessor::getPlaylistWithCompletion([self](const WJResult &items, int, int totalCount, const WJError &error) {
        if (!self)
            return;
        --self->m_loads;
        if (self->m_loads == 0 && !self->m_removing)
            self->showRefreshing(false);
        // On error the count is already lowered and the old list stays.
        if (!error.isNull()) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        // The header number is the service's total, not the count of items received.
        self->m_totalResults = totalCount;
        self->m_titles = items.objectsAs<MYRNode>();
        self->reload();
    });
}

QMargins MYRPlaylistView::screenInsets() const
{
    // Example: with a control 40 high turning, the top inset is 10+40 = 50; once it stops, 10.
    QMargins insets = kScreenInsets;
    if (m_refreshControl && m_refreshControl->isRefreshing())
        insets.setTop(insets.top() + m_refreshControl->topRoom());
    return insets;
}

void MYRPlaylistView::showRefreshing(bool refreshing)
{
    // Does nothing when already in the asked state, so repeated calls don't reset the scroll
    // position.
    if (!m_refreshControl || !m_collectionView || m_refreshControl->isRefreshing() == refreshing)
        return;
    if (refreshing)
        m_refreshControl->beginRefreshing();
    else
        m_refreshControl->endRefreshing();
    // Above the covers: the grid scrolls to its top, with room for the spinner while it turns.
    m_collectionView->setContentInsets(screenInsets());
    m_collectionView->setContentOffset(QPoint(0, 0));
}

void MYRPlaylistView::playlistRefresh()
{
    // Blanks the grid and header first, so the old list isn't shown while the new one loads.
    m_totalResults = -1;
    m_titles.clear();
    reload();
    loadData();
}

void MYRPlaylistView::refresh()
{
    if (!m_isHorizontal)
        setPlaylistHeader();
    playlistRefresh();
}

void MYRPlaylistView::reload()
{
    // Indexes would point at other titles once the list changes, so the selection is dropped on
    // every reload.
    m_selected.clear();
    MYRTitlesListModel::Items items;
    for (const auto &title : std::as_const(m_titles))
        items.append(title);
    m_model->setItems(items);
    if (m_headerView) {
        if (m_totalResults < 0) {
            m_headerView->prepareForReuse();
        } else {
            m_headerView->label()->setText(QStringLiteral("%1 TITLES").arg(m_totalResults));
            // The edit button shows only with at least one title and outside edit mode; a total of
            // 0 hides it.
            m_headerView->button()->setVisible(m_totalResults >= 1 && !m_editMode);
        }
    }
    if (m_collectionView)
        m_collectionView->reloadData();
}

MYRCollectionViewCell *MYRPlaylistView::cellForItemAtIndex(int index)
{
    auto *cell = qobject_cast<MYRTitleCell *>(
        m_collectionView->dequeueReusableCell(QString::fromLatin1(MYRTitleCell::kRowCellIdentifier), index));
    // Past the list, the dequeued cell is returned unfilled.
    if (!cell || index < 0 || index >= m_titles.size())
        return cell;
    cell->setEditMode(m_editMode);
    cell->setNode(m_titles[index]);
    // Selection comes from m_selected, so a reused cell doesn't keep another index's checked
    // state.
    cell->setSelected(m_selected.contains(index));
    return cell;
}

void MYRPlaylistView::enteredEditMode()
{
    m_editMode = true;
    reload();
}

void MYRPlaylistView::finishedEditMode()
{
    m_editMode = false;
    reload();
}

void MYRPlaylistView::tapItem(int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    const auto title = m_titles[index];
    // The strip announces the title with the play notification, then hands it to the installed
    // handler.
    if (m_isHorizontal) {
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kPlayNewVideoNotification), nullptr,
            {{QStringLiteral("node"), QVariant::fromValue(std::static_pointer_cast<WJObject>(title))}});
        if (stripHandler())
            stripHandler()(title);
        else
            qInfo().noquote() << "Playlist strip: no player to play" << title->nid();
        return;
    }
    if (!m_editMode) {
        MYRScreenNavigator::shared().displayDetailsViewForTitle(title, QColor());
        return;
    }
    // A second tap on the same title unselects it.
    if (m_selected.contains(index))
        m_selected.remove(index);
    else
        m_selected.insert(index);
    // A cell found now is updated at once; otherwise cellForItemAtIndex applies the state when the
    // cell is built.
    if (MYRCollectionViewCell *cell = m_collectionView ? m_collectionView->cellForItem(index) : nullptr)
        cell->setSelected(m_selected.contains(index));
    updateRemoveButton();
}

void MYRPlaylistView::updateRemoveButton()
{
    QAbstractButton *remove = MYRScreenNavigator::shared().removeButton();
    if (!remove)
        return;
    // No selection hides the button; two selected titles read "REMOVE (2)".
    if (m_selected.isEmpty()) {
        remove->hide();
        return;
    }
    titleRemoveButton(remove, QStringLiteral("REMOVE (%1)").arg(m_selected.size()));
    remove->show();
}

void MYRPlaylistView::titleRemoveButton(QAbstractButton *remove, const QString &title)
{
    remove->setText(title);
    const int wanted = remove->sizeHint().width();
    // Only grows, to the left: 100 wide at x=500 needing 130 moves to x=470, keeping its right
    // edge at 600.
    if (wanted > remove->width())
        remove->setGeometry(remove->x() + remove->width() - wanted, remove->y(), wanted, remove->height());
}

void MYRPlaylistView::removeFromPlaylist()
{
    // Ascending index order; the nids are captured now, so the requests don't depend on indexes
    // afterwards.
    QList<int> indexes(m_selected.begin(), m_selected.end());
    std::sort(indexes.begin(), indexes.end());
    m_nidsToRemove.clear();
    for (int index : indexes) {
        if (index >= 0 && index < m_titles.size())
            m_nidsToRemove.append(m_titles[index]->nid());
    }
    m_deleteIndex = 0;
    // Nothing valid selected: no request, and the button and grid keep their state.
    if (m_nidsToRemove.isEmpty())
        return;
    if (QAbstractButton *remove = MYRScreenNavigator::shared().removeButton()) {
        titleRemoveButton(remove, QStringLiteral("REMOVING..."));
        remove->setEnabled(false);
    }
    // Taps are blocked until finishRemoval, so the selection can't change mid-removal.
    if (m_collectionView)
        m_collectionView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Keeps load answers and pulls from stopping the spinner or refreshing during the chain.
    m_removing = true;
    showRefreshing(true);
    deleteNextItem();
}

void MYRPlaylistView::deleteNextItem()
{
    const QString nid = m_nidsToRemove.value(m_deleteIndex);
    QPointer<MYRPlaylistView> self(this);
    // false clears the title's flag; each request starts from the previous one's answer.
    MYRAPIAccessor::setFlagValue(false, nid, [self, nid](bool success, const WJError &) {
        // With the view gone, the chain stops and the remaining titles get no request.
        if (!self)
            return;
        if (success) {
            if (const auto session = MYRUserAccessor::sharedInstance())
                session->removeItemFromPlaylistWithNodeId(nid);
        } else {
            // The title stays where it is, in the session and on screen.
            self->m_failedRemovals.append(nid);
        }
        // Success and failure both advance, so one failed title doesn't stop the rest.
        ++self->m_deleteIndex;
        if (self->m_deleteIndex < self->m_nidsToRemove.size())
            self->deleteNextItem();
        else
            self->finishRemoval();
    });
}

void MYRPlaylistView::finishRemoval()
{
    if (QAbstractButton *remove = MYRScreenNavigator::shared().removeButton()) {
        titleRemoveButton(remove, QStringLiteral("REMOVE."));
        remove->setEnabled(true);
        remove->hide();
    }
    m_removing = false;
    if (m_collectionView)
        m_collectionView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_selected.clear();
    // One error is shown however many titles failed, and the list is emptied for the next removal.
    if (!m_failedRemovals.isEmpty()) {
        m_failedRemovals.clear();
        MYRScreenNavigator::shared().showUnexpectedError();
    }
    auto &center = orvio::NotificationCenter::defaultCenter();
    const auto session = MYRUserAccessor::sharedInstance();
    // An emptied playlist leaves edit mode for this view and the header alike.
    if (!session || session->playlistIds().isEmpty())
        center.postNotification(kDoneEditingPlaylist);
    // Other listening views, the strip among them, reload from this; this view hears it too and
    // also calls refresh, so two loads run, which m_loads counts.
    center.postNotification(QString::fromLatin1(kRefreshPlaylistNotification));
    refresh();
}

// ---------------------------------------------------------------------------

MYRPlaylistHeaderView::MYRPlaylistHeaderView(QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel(this);
    // Red 0.749, green 0.7411, blue 0.7411, darkened as far as it must be to read on the screens' grey.
    MYRViewColors::setTextColor(m_label, MYRViewColors::readableTextColor(QColor::fromRgbF(0.749f, 0.7411f, 0.7411f),
                                                                          MYRViewColors::screenBackgroundColor()));
    const QFont font = headerFont();
    m_label->setFont(font);

    m_button = new QPushButton(orvio::localizedString(QStringLiteral("EDIT PLAYLIST")), this);
    m_button->setFont(font);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background-color: white; color: rgb(92,115,138); "
                                           "border: 1px solid rgb(92,115,138); }"
                                           "QPushButton:pressed { color: rgba(127,72,102,128); }"));
    // Hidden until reload() has a total of at least one title.
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, &MYRPlaylistHeaderView::editTapped);
    // Only leaving edit mode is heard here; entering it hides the button in editTapped.
    orvio::NotificationCenter::defaultCenter().addObserver(this, kDoneEditingPlaylist, nullptr,
                                                           [this](const orvio::Notification &) { finishedEditMode(); });
}

MYRPlaylistHeaderView::~MYRPlaylistHeaderView()
{
    // Drops the subscription made in the constructor, whose handler uses this header.
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
}

void MYRPlaylistHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label ends where the button begins (5 points short of the
    // header's width less 170, which would reach under the button).
    m_button->setGeometry(width() - 150, 20, 125, 23);
    // Header 800 wide: button at x=650, label from 25 and 625 wide.
    m_label->setGeometry(25, 25, std::max(0, m_button->x() - 25), 20);
}

void MYRPlaylistHeaderView::prepareForReuse()
{
    // Used while no total is known: no text and no edit button.
    m_label->clear();
    m_button->hide();
}

void MYRPlaylistHeaderView::editTapped()
{
    m_button->hide();
    // The playlist view and its cells switch to edit mode on this notification.
    orvio::NotificationCenter::defaultCenter().postNotification(kEditPlaylist);
}

void MYRPlaylistHeaderView::finishedEditMode()
{
    m_button->show();
}
