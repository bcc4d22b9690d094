#pragma once

#include "screens/browse/MYRTapOrDrag.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class MYRCollectionViewCell;

// A scrolling strip (or grid) of same-sized cells over a list model, which
// makes cells only for the items on screen and reuses them as the viewer
// scrolls, so a row of hundreds of titles costs what its visible part costs.
//
// The model gives the number of items (its row count) and says when they
// change; the cell provider makes the cell of one item, taking it from
// dequeueReusableCell() with the identifier of a registered form or factory.
// A press and release without dragging selects the item under it; dragging
// with the mouse, the wheel and the keyboard scroll.
//
// Content coordinates: the content starts at (0, 0); contentOffset() is the
// content point shown at the viewport's top-left corner.
class MYRCollectionView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ScrollDirection { Horizontal, Vertical };
    using CellProvider = std::function<MYRCollectionViewCell *(MYRCollectionView *view, int index)>;
    using CellFactory = std::function<MYRCollectionViewCell *(QWidget *parent)>;

    explicit MYRCollectionView(QWidget *parent = nullptr);
    ~MYRCollectionView() override;

    // Horizontal: one line of items, scrolling sideways. Vertical: as many
    // columns as fit, scrolling down.
    ScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(ScrollDirection direction);
    QSize itemSize() const { return m_itemSize; }
    void setItemSize(const QSize &size);
    // Space between neighbouring items and between lines.
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);
    QMargins contentInsets() const { return m_insets; }
    void setContentInsets(const QMargins &insets);

    // The list shown (not owned); its changes reload the cells.
    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    void setCellProvider(CellProvider provider) { m_cellProvider = std::move(provider); }

    // Cells of `identifier` are made from the designer form `formName`
    // (whose top-level class derives from MYRCollectionViewCell) or by `factory`.
    void registerForm(const QString &formName, const QString &identifier);
    void registerFactory(CellFactory factory, const QString &identifier);
    // A cell of `identifier` for the item at `index`: a waiting one, after its
    // prepareForReuse(), or a new one. nullptr when nothing is registered
    // under `identifier` or its form cannot be made.
    MYRCollectionViewCell *dequeueReusableCell(const QString &identifier, int index);

    // Forgets every cell on screen and asks the provider again.
    void reloadData();

    int numberOfItems() const;
    QSize contentSize() const;
    // Frame of the item in content coordinates.
    QRect frameForItem(int index) const;
    QPoint contentOffset() const;
    // Clamped to the content; emits didScroll() when it moves.
    void setContentOffset(const QPoint &offset);
    // The item under a point of the viewport; -1 when there is none.
    int indexForItemAt(const QPoint &viewportPoint) const;
    // The cell on screen for the item; nullptr when it is off screen.
    MYRCollectionViewCell *cellForItem(int index) const;
    QList<int> indexesForVisibleItems() const;
    // The size of the part shown (the viewport), valid before the view is first shown.
    QSize visibleSize() const;
    // How many cells this view has made (on screen and waiting).
    int cellsMade() const { return m_cellsMade; }

    int selectedIndex() const { return m_selectedIndex; }
    // Selects the item (as a tap on it does) and emits didSelectItem().
    void selectItem(int index);

signals:
    void didSelectItem(int index);
    void didScroll();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    QSize viewportSizeHint() const override;

private:
    int columns() const;
    void updateScrollBars();
    void layoutCells();
    void recycleAll();
    // Forgets the cells of the items from `first` on.
    void reloadFrom(int first);
    void recycle(int index);
    void placeCell(int index, MYRCollectionViewCell *cell);

    ScrollDirection m_direction = ScrollDirection::Horizontal;
    QSize m_itemSize{130, 230};
    int m_spacing = 10;
    QMargins m_insets;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    CellProvider m_cellProvider;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<MYRCollectionViewCell *>> m_pools;
    QHash<int, MYRCollectionViewCell *> m_visibleCells;
    int m_cellsMade = 0;
    int m_selectedIndex = -1;
    bool m_inLayout = false;

    // A press on the viewport and the offset then.
    MYRTapOrDrag m_pointer;
    QPoint m_pressOffset;
};
