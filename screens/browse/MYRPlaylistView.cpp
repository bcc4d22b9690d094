#include "screens/browse/MYRPlaylistView.h"

#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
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

MYRPlaylistView::StripHandler &stripHandler()
{
    static MYRPlaylistView::StripHandler handler;
    return handler;
}

QColor headerColor()
{
    return QColor::fromRgbF(0.451, 0.259, 0.522, 1);
}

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
    m_collectionView = WJOutlet<MYRCollectionView>(this, QStringLiteral("collectionView"));
    if (m_collectionView) {
        m_collectionView->setModel(m_model);
        m_collectionView->setCellProvider([this](MYRCollectionView *, int index) { return cellForItemAtIndex(index); });
        connect(m_collectionView, &MYRCollectionView::didSelectItem, this, &MYRPlaylistView::tapItem);
    }
}

bool MYRPlaylistView::event(QEvent *event)
{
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
    if (!superview || !m_collectionView)
        return;

    m_observer = std::make_unique<QObject>();
    auto &center = orvio::NotificationCenter::defaultCenter();
    if (m_isHorizontal) {
        m_collectionView->setScrollDirection(MYRCollectionView::ScrollDirection::Horizontal);
        if (m_backgroundImageView)
            m_backgroundImageView->hide();
    } else {
        m_collectionView->setScrollDirection(MYRCollectionView::ScrollDirection::Vertical);
        m_collectionView->setContentInsets(QMargins(25, 10, 25, 25));
        m_collectionView->setSpacing(20);
        if (!m_headerView) {
            m_headerView = new MYRPlaylistHeaderView(this);
            m_headerView->setObjectName(QString::fromLatin1(kHeaderIdentifier));
            m_headerView->show();
        }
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
    m_totalResults = -1;
    center.addObserver(m_observer.get(), QString::fromLatin1(kRefreshPlaylistNotification), nullptr,
                       [this](const orvio::Notification &) { playlistRefresh(); });
    layoutSubviews();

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
    if (!signedIn())
        return;
    m_loading = true;
    QPointer<MYRPlaylistView> self(this);
    MYRAPIAccessor::getPlaylistWithCompletion([self](const WJResult &items, int, int totalCount, const WJError &error) {
        if (!self)
            return;
        self->m_loading = false;
        if (!error.isNull()) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        self->m_totalResults = totalCount;
        self->m_titles = items.objectsAs<MYRNode>();
        self->reload();
    });
}

void MYRPlaylistView::playlistRefresh()
{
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
    if (!cell || index < 0 || index >= m_titles.size())
        return cell;
    cell->setEditMode(m_editMode);
    cell->setNode(m_titles[index]);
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
    if (m_selected.contains(index))
        m_selected.remove(index);
    else
        m_selected.insert(index);
    if (MYRCollectionViewCell *cell = m_collectionView ? m_collectionView->cellForItem(index) : nullptr)
        cell->setSelected(m_selected.contains(index));
    updateRemoveButton();
}

void MYRPlaylistView::updateRemoveButton()
{
    QAbstractButton *remove = MYRScreenNavigator::shared().removeButton();
    if (!remove)
        return;
    if (m_selected.isEmpty()) {
        remove->hide();
        return;
    }
    remove->setText(QStringLiteral("REMOVE (%1)").arg(m_selected.size()));
    remove->show();
}

void MYRPlaylistView::removeFromPlaylist()
{
    QList<int> indexes(m_selected.begin(), m_selected.end());
    std::sort(indexes.begin(), indexes.end());
    m_nidsToRemove.clear();
    for (int index : indexes) {
        if (index >= 0 && index < m_titles.size())
            m_nidsToRemove.append(m_titles[index]->nid());
    }
    m_deleteIndex = 0;
    if (m_nidsToRemove.isEmpty())
        return;
    if (QAbstractButton *remove = MYRScreenNavigator::shared().removeButton()) {
        remove->setText(QStringLiteral("REMOVING..."));
        remove->setEnabled(false);
    }
    if (m_collectionView)
        m_collectionView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    deleteNextItem();
}

void MYRPlaylistView::deleteNextItem()
{
    const QString nid = m_nidsToRemove.value(m_deleteIndex);
    QPointer<MYRPlaylistView> self(this);
    MYRAPIAccessor::setFlagValue(false, nid, [self, nid](bool success, const WJError &) {
        if (!self)
            return;
        if (success) {
            if (const auto session = MYRUserAccessor::sharedInstance())
                session->removeItemFromPlaylistWithNodeId(nid);
        } else {
            // The title stays where it is, in the session and on screen.
            self->m_failedRemovals.append(nid);
        }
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
        remove->setText(QStringLiteral("REMOVE."));
        remove->setEnabled(true);
        remove->hide();
    }
    if (m_collectionView)
        m_collectionView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_selected.clear();
    if (!m_failedRemovals.isEmpty()) {
        m_failedRemovals.clear();
        MYRScreenNavigator::shared().showUnexpectedError();
    }
    auto &center = orvio::NotificationCenter::defaultCenter();
    const auto session = MYRUserAccessor::sharedInstance();
    if (!session || session->playlistIds().isEmpty())
        center.postNotification(kDoneEditingPlaylist);
    center.postNotification(QString::fromLatin1(kRefreshPlaylistNotification));
    refresh();
}

// ---------------------------------------------------------------------------

MYRPlaylistHeaderView::MYRPlaylistHeaderView(QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel(this);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.749, 0.7411, 0.7411));
    m_label->setPalette(palette);
    QFont font = m_label->font();
    font.setPixelSize(12);
    m_label->setFont(font);

    m_button = new QPushButton(orvio::localizedString(QStringLiteral("EDIT PLAYLIST")), this);
    m_button->setFont(font);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background-color: white; color: rgb(92,115,138); "
                                           "border: 1px solid rgb(92,115,138); }"
                                           "QPushButton:pressed { color: rgba(127,72,102,128); }"));
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, &MYRPlaylistHeaderView::editTapped);
    orvio::NotificationCenter::defaultCenter().addObserver(this, kDoneEditingPlaylist, nullptr,
                                                           [this](const orvio::Notification &) { finishedEditMode(); });
}

MYRPlaylistHeaderView::~MYRPlaylistHeaderView()
{
    orvio::NotificationCenter::defaultCenter().removeObserver(this);
}

void MYRPlaylistHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_label->setGeometry(25, 25, std::max(0, width() - 170), 20);
    m_button->setGeometry(width() - 150, 20, 125, 23);
}

void MYRPlaylistHeaderView::prepareForReuse()
{
    m_label->clear();
    m_button->hide();
}

void MYRPlaylistHeaderView::editTapped()
{
    m_button->hide();
    orvio::NotificationCenter::defaultCenter().postNotification(kEditPlaylist);
}

void MYRPlaylistHeaderView::finishedEditMode()
{
    m_button->show();
}
