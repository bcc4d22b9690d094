#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QWidget>

#include <memory>

class MYRCollectionView;
class MYRNode;
class MYRTitlesListModel;
class WJActivityIndicatorView;

// The Similar panel of the title details screen: the titles the service
// relates to `nid`, as a grid of title covers. Loads itself whenever it is
// added to a view; a tap on a cover switches the details screen to that
// title. Made from the form "MYRSimilarGridView".
class MYRSimilarGridView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    explicit MYRSimilarGridView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    QString nid() const { return m_nid; }
    void setNid(const QString &nid) { m_nid = nid; }
    QColor categoryColor() const { return m_categoryColor; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }

    // Asks the service for the related titles.
    void load();

    MYRTitlesListModel *titles() const { return m_titles; }
    MYRCollectionView *collectionView() const { return m_collectionView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

protected:
    bool event(QEvent *event) override;

private:
    void willMoveToSuperview();
    void didSelectItem(int index);

    MYRCollectionView *m_collectionView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    MYRTitlesListModel *m_titles = nullptr;
    QString m_nid;
    QColor m_categoryColor;
    int m_loadGeneration = 0;
};
