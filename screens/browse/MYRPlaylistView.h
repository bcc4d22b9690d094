#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRRefreshControl.h"
class MYRCollectionViewCell;
class MYRNode;
class MYRPlaylistHeaderView;
class MYRTitlesListModel;
class QAbstractButton;
class QPushButton;

// The signed-in viewer's playlist. As a screen (the default): a grid of title
// covers under "MY PLAYLIST" with a header giving the number of titles and an
// "EDIT PLAYLIST" button, and pull to refresh; in edit mode several titles are
// selected and removed with the main frame's REMOVE button, one request after
// another. The refresh control's spinner turns above the covers (scrolled to
// the top, with room made for it) while the list loads and while titles are
// removed. As a strip (`isHorizontal`): one row inside the player controls,
// whose taps go to the strip handler the player installs.
class MYRPlaylistView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kHeaderIdentifier = "kPlaylistHeaderView";
    static constexpr const char *kRefreshPlaylistNotification = "NOTIFICATION_REFRESH_PLAYLIST";
    static constexpr const char *kPlayNewVideoNotification = "NOTIFICATION_PLAY_NEW_VIDEO";

    // What a tap on the strip does (the player controls install it): the
    // tapped title. Until one is installed the tap is only announced.
    using StripHandler = std::function<void(const std::shared_ptr<MYRNode> &title)>;
    static void setStripHandler(StripHandler handler);

    explicit MYRPlaylistView(QWidget *parent = nullptr);
    ~MYRPlaylistView() override;
    void awakeFromNib() override;

    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool horizontal) { m_isHorizontal = horizontal; }

    // The view joined (or left) a parent: set up the form, load the screen form.
    void willMoveToSuperview(QWidget *superview);

    void loadData();
    void playlistRefresh();
    void refresh();
    void enteredEditMode();
    void finishedEditMode();
    void removeFromPlaylist();

    // Read by tests and the owner.
    MYRCollectionView *collectionView() const { return m_collectionView; }
    MYRPlaylistHeaderView *headerView() const { return m_headerView; }
    // The screen form's pull to refresh, made on the first attach.
    MYRRefreshControl *refreshControl() const { return m_refreshControl; }
    QList<std::shared_ptr<MYRNode>> titles() const { return m_titles; }
    int totalResults() const { return m_totalResults; }
    bool editMode() const { return m_editMode; }
    QSet<int> selectedIndexes() const { return m_selected; }
    QStringList nidsToRemove() const { return m_nidsToRemove; }
    // A tap on an item (select, or toggle in edit mode).
    void tapItem(int index);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void setPlaylistHeader();
    MYRCollectionViewCell *cellForItemAtIndex(int index);
    void reload();
    void updateRemoveButton();
    void deleteNextItem();
    void finishRemoval();
    // The refresh control turns, scrolled into view above the covers, or stops
    // and gives its room back.
    void showRefreshing(bool refreshing);
    // Around the covers, with the spinner's room on top while it turns.
    QMargins screenInsets() const;
    // The main frame's REMOVE button titled `title`, as wide as its title needs
    // (its right edge kept).
    static void titleRemoveButton(QAbstractButton *remove, const QString &title);

    QPointer<QLabel> m_backgroundImageView;
    QPointer<MYRCollectionView> m_collectionView;
    QPointer<MYRPlaylistHeaderView> m_headerView;
    QPointer<MYRRefreshControl> m_refreshControl;
    MYRTitlesListModel *m_model = nullptr;
    QList<std::shared_ptr<MYRNode>> m_titles;
    QStringList m_nidsToRemove;
    QStringList m_failedRemovals;
    QSet<int> m_selected;
    int m_totalResults = -1;
    int m_deleteIndex = 0;
    bool m_editMode = false;
    bool m_isHorizontal = false;
    // Playlist requests not answered yet (a removal's end asks twice).
    int m_loads = 0;
    bool m_removing = false;
    QPointer<QWidget> m_superview;
    std::unique_ptr<QObject> m_observer;
};

// The screen form's header: the number of titles and the "EDIT PLAYLIST" button.
class MYRPlaylistHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit MYRPlaylistHeaderView(QWidget *parent = nullptr);
    ~MYRPlaylistHeaderView() override;

    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }
    bool editMode() const { return m_editMode; }
    void setEditMode(bool editMode) { m_editMode = editMode; }

    void prepareForReuse();
    void editTapped();
    void finishedEditMode();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QPushButton *m_button = nullptr;
    bool m_editMode = false;
};
