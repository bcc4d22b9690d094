#pragma once

#include "service/model/MYRNode.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class MYREpisodeCell;
class MYREpisodesListView;
class QScrollArea;
class WJActivityIndicatorView;

// What the Episodes panel tells its owner (the details screen).
class MYREpisodesListViewDelegate
{
public:
    virtual ~MYREpisodesListViewDelegate() = default;
    // `list` is the panel, or nullptr when the owner reopens an episode itself.
    virtual void episodesListView(MYREpisodesListView *list, const std::shared_ptr<MYRNode> &episode) = 0;
};

// The Episodes panel of a series: its episodes in one section per season,
// each under a "SEASON %@" header. Loads itself (at most two pages of 250)
// whenever it is added to a view. Made from the form "MYREpisodesListView".
//
// A second page that fails keeps the first page on screen and reports the
// error once. Header and rows are widgets in the scrolled content, so the
// headers scroll with their rows.
class MYREpisodesListView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kSeasonSeparatorImage = "episodesSeparator.png";
    // The section headers' height: the label sits at y 30 in both.
    static int sectionHeaderHeight();

    explicit MYREpisodesListView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    // The episodes grouped by season: groups in order of first appearance
    // (season values compared as text), the service's order inside a group;
    // an episode without a season joins the first group.
    static QList<MYRNodeList> groupTitlesBySeason(const MYRNodeList &titles);
    // "SEASON %@" with the first episode's season, "SEASON 1" without one.
    static QString headerText(const MYRNodeList &season);

    QString nid() const { return m_nid; }
    void setNid(const QString &nid) { m_nid = nid; }
    QColor categoryColor() const { return m_categoryColor; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }
    // Held weakly: the delegate must be a QObject; nothing is called once it is gone.
    void setDelegate(MYREpisodesListViewDelegate *delegate);

    const MYRNodeList &titles() const { return m_titles; }
    const QList<MYRNodeList> &seasons() const { return m_seasons; }
    // The rows on screen, in order, and the section headers' labels.
    QList<MYREpisodeCell *> cells() const { return m_cells; }
    QList<QWidget *> sectionHeaders() const { return m_headers; }
    // Selects the episode (as a tap on its row does).
    void selectEpisode(const std::shared_ptr<MYRNode> &episode);

    QScrollArea *tableView() const { return m_tableView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

protected:
    bool event(QEvent *event) override;

private:
    void willMoveToSuperview();
    void loadPage(int page, int generation);
    void stopIndicator();
    void showTitles();
    void reloadData();
    QWidget *makeSectionHeader(const MYRNodeList &season, QWidget *parent) const;

    QScrollArea *m_tableView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    QString m_nid;
    QColor m_categoryColor;
    MYREpisodesListViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    MYRNodeList m_titles;
    QList<MYRNodeList> m_seasons;
    QList<MYREpisodeCell *> m_cells;
    QList<QWidget *> m_headers;
    // Answers of an earlier load (the panel was added again meanwhile) are dropped.
    int m_loadGeneration = 0;
};
