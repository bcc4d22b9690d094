#pragma once

#include <QString>
#include <QWidget>

// One reusable cell of an MYRCollectionView. The view keeps only the cells of
// the items on screen; a cell that scrolls away waits in its reuse pool and is
// handed out again, after prepareForReuse(), for another item.
class MYRCollectionViewCell : public QWidget
{
    Q_OBJECT

public:
    explicit MYRCollectionViewCell(QWidget *parent = nullptr);

    // The pool the cell goes back to (set by the view that made it).
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    // The view tells each placed cell whether its item is the selected one.
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);

    // Called before the cell is handed out again: forget the item shown.
    virtual void prepareForReuse();

private:
    QString m_reuseIdentifier;
    bool m_selected = false;
};
