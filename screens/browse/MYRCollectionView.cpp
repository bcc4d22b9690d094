/*
 * A grid or single-line scroll view over a QAbstractItemModel that keeps widgets only for the
 * items whose frames meet the visible area. Item size, spacing and insets give every index its
 * frame (frameForItem) and the scroll range (contentSize, updateScrollBars). layoutCells runs on
 * resize, scroll and model change: it moves cells that left the view into per-identifier pools and
 * asks the cell provider for the items that came in. dequeueReusableCell hands out a pooled cell
 * of an identifier or makes one from that identifier's registered factory. Presses on the viewport
 * go through MYRTapOrDrag: a drag moves the content offset along the scroll direction, a tap
 * selects the item under the point.
 */
#include "screens/browse/MYRCollectionView.h"

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QAbstractItemModel>
#include <QScrollBar>

#include <algorithm>
#include <optional>

MYRCollectionView::MYRCollectionView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The bars are never shown; their values still hold the content offset and their ranges bound
    // it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::WheelFocus);
}

MYRCollectionView::~MYRCollectionView()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
}

void MYRCollectionView::setScrollDirection(ScrollDirection direction)
{
    // Each layout setter puts every cell back into its pool and lays out again from the new
    // geometry.
    m_direction = direction;
    reloadData();
}

void MYRCollectionView::setItemSize(const QSize &size)
{
    m_itemSize = size;
    reloadData();
}

void MYRCollectionView::setSpacing(int spacing)
{
    m_spacing = spacing;
    reloadData();
}

void MYRCollectionView::setContentInsets(const QMargins &insets)
{
    m_insets = insets;
    reloadData();
}

void MYRCollectionView::setModel(QAbstractItemModel *model)
{
    // Connections to the previous model are dropped first, so its signals no longer reload this
    // view.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        const auto reload = [this] { reloadData(); };
        // Rows inserted or removed change the items from `first` on; the cells
        // before keep their items (and the covers they are loading).
        const auto fromFirst = [this](const QModelIndex &, int first, int) { reloadFrom(first); };
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, reload)
                           << connect(model, &QAbstractItemModel::rowsInserted, this, fromFirst)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, fromFirst)
                           << connect(model, &QAbstractItemModel::rowsMoved, this, reload)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, reload)
                           << connect(model, &QAbstractItemModel::dataChanged, this,
                                      [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                          // Changed rows lose their cells, so the provider fills
                                          // them again with the new data in layoutCells.
                                          for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                                              recycle(row);
                                          layoutCells();
                                      });
    }
    reloadData();
}

void MYRCollectionView::registerForm(const QString &formName, const QString &identifier)
{
    registerFactory(
        [formName](QWidget *parent) -> MYRCollectionViewCell * {
            QWidget *view = WJFormLoader::loadForm(formName, parent);
            auto *cell = qobject_cast<MYRCollectionViewCell *>(view);
            // A form that loads but is not a cell is deleted; the null result makes
            // dequeueReusableCell return null and layoutCells skip that item.
            if (view && !cell) {
                qWarning("MYRCollectionView: the form %s does not make a cell", qPrintable(formName));
                delete view;
            }
            return cell;
        },
        identifier);
}

void MYRCollectionView::registerFactory(CellFactory factory, const QString &identifier)
{
    m_factories.insert(identifier, std::move(factory));
}

MYRCollectionViewCell *MYRCollectionView::dequeueReusableCell(const QString &identifier, int)
{
    // operator[] makes an empty pool for an identifier seen for the first time.
    QList<MYRCollectionViewCell *> &pool = m_pools[identifier];
    if (!pool.isEmpty()) {
        MYRCollectionViewCell *cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const CellFactory factory = m_factories.value(identifier);
    if (!factory)
        return nullptr;
    // The cell is parented to the viewport again here, since the factory may have made it without
    // a parent.
    MYRCollectionViewCell *cell = factory(viewport());
    if (!cell)
        return nullptr;
    // Counts only cells made by a factory; cells taken from a pool are not counted.
    ++m_cellsMade;
    cell->setParent(viewport());
    cell->setReuseIdentifier(identifier);
    // The view takes the presses: a tap selects, a drag scrolls.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
}

void MYRCollectionView::reloadFrom(int first)
{
    // The keys are copied because recycle removes entries from the hash.
    const QList<int> onScreen = m_visibleCells.keys();
    for (int index : onScreen) {
        if (index >= first)
            recycle(index);
    }
    // The selection is cleared from `first` on, since those rows now hold other items.
    if (m_selectedIndex >= first)
        m_selectedIndex = -1;
    updateScrollBars();
    layoutCells();
}

void MYRCollectionView::reloadData()
{
    recycleAll();
    // A selection still in range is kept across a full reload.
    if (m_selectedIndex >= numberOfItems())
        m_selectedIndex = -1;
    updateScrollBars();
    layoutCells();
}

int MYRCollectionView::numberOfItems() const
{
    return m_model ? m_model->rowCount() : 0;
}

QSize MYRCollectionView::visibleSize() const
{
    // The viewport's size, valid before the view has ever been shown.
    return maximumViewportSize();
}

int MYRCollectionView::columns() const
{
    if (m_direction == ScrollDirection::Horizontal)
        return std::max(1, numberOfItems());
    // The spacing is added back because the last column needs none after it: width 320, insets 10
    // and 10, spacing 10 and item width 90 give room 310 and pitch 100, so 3 columns.
    const int room = visibleSize().width() - m_insets.left() - m_insets.right() + m_spacing;
    return std::max(1, room / std::max(1, m_itemSize.width() + m_spacing));
}

QSize MYRCollectionView::contentSize() const
{
    const int count = numberOfItems();
    if (m_direction == ScrollDirection::Horizontal) {
        // Horizontal: 5 items of 100 with spacing 10 and no insets give 5 * 100 + 4 * 10 = 540;
        // the height is the viewport's.
        const int width = m_insets.left() + count * m_itemSize.width() + std::max(0, count - 1) * m_spacing +
                          m_insets.right();
        return QSize(width, visibleSize().height());
    }
    // Lines round up: 7 items in 3 columns take 3 lines.
    const int lines = (count + columns() - 1) / columns();
    const int height =
        m_insets.top() + lines * m_itemSize.height() + std::max(0, lines - 1) * m_spacing + m_insets.bottom();
    return QSize(visibleSize().width(), height);
}

QRect MYRCollectionView::frameForItem(int index) const
{
    const int perLine = columns();
    const int line = m_direction == ScrollDirection::Horizontal ? 0 : index / perLine;
    const int column = m_direction == ScrollDirection::Horizontal ? index : index % perLine;
    return QRect(QPoint(m_insets.left() + column * (m_itemSize.width() + m_spacing),
                        m_insets.top() + line * (m_itemSize.height() + m_spacing)),
                 m_itemSize);
}

QPoint MYRCollectionView::contentOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void MYRCollectionView::setContentOffset(const QPoint &offset)
{
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

int MYRCollectionView::indexForItemAt(const QPoint &viewportPoint) const
{
    // From viewport to content coordinates.
    const QPoint point = viewportPoint + contentOffset();
    const int count = numberOfItems();
    const int perLine = columns();
    const int pitchX = m_itemSize.width() + m_spacing;
    const int pitchY = m_itemSize.height() + m_spacing;
    // Points before the inset are sent to -1 explicitly, since integer division rounds towards
    // zero and would put them in column 0.
    const int column = (point.x() - m_insets.left()) >= 0 ? (point.x() - m_insets.left()) / pitchX : -1;
    const int line = (point.y() - m_insets.top()) >= 0 ? (point.y() - m_insets.top()) / pitchY : -1;
    if (column < 0 || line < 0)
        return -1;
    const int index = m_direction == ScrollDirection::Horizontal
                          ? (line == 0 ? column : -1)
                          : (column < perLine ? line * perLine + column : -1);
    // The frame check drops points in the spacing between items and past the last item or column.
    if (index < 0 || index >= count || !frameForItem(index).contains(point))
        return -1;
    return index;
}

MYRCollectionViewCell *MYRCollectionView::cellForItem(int index) const
{
    return m_visibleCells.value(index, nullptr);
}

QList<int> MYRCollectionView::indexesForVisibleItems() const
{
    QList<int> indexes = m_visibleCells.keys();
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void MYRCollectionView::selectItem(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    // With no selection the index is -1 and cellForItem finds no cell.
    if (MYRCollectionViewCell *previous = cellForItem(m_selectedIndex))
        previous->setSelected(false);
    m_selectedIndex = index;
    if (MYRCollectionViewCell *cell = cellForItem(index))
        cell->setSelected(true);
    // Emitted even when the same item is selected again.
    emit didSelectItem(index);
}

void MYRCollectionView::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize visible = visibleSize();
    // The range is content minus viewport, never below zero, so content smaller than the view does
    // not scroll.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(m_itemSize.width() + m_spacing);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(m_itemSize.height() + m_spacing);
}

void MYRCollectionView::layoutCells()
{
    // A nested call while a layout runs returns at once, so the cell hash is not changed under the
    // loop below.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const int count = numberOfItems();
    const QRect shown(contentOffset(), visibleSize());

    // The items whose frames meet the visible part.
    QList<int> wanted;
    if (count > 0) {
        const int perLine = columns();
        const int pitch = m_direction == ScrollDirection::Horizontal ? m_itemSize.width() + m_spacing
                                                                     : m_itemSize.height() + m_spacing;
        const int start = m_direction == ScrollDirection::Horizontal ? shown.left() - m_insets.left()
                                                                     : shown.top() - m_insets.top();
        const int length = m_direction == ScrollDirection::Horizontal ? shown.width() : shown.height();
        const int firstLine = std::max(0, start / std::max(1, pitch));
        const int lastLine = std::max(0, (start + length) / std::max(1, pitch));
        const int first = m_direction == ScrollDirection::Horizontal ? firstLine : firstLine * perLine;
        const int last = m_direction == ScrollDirection::Horizontal ? lastLine : (lastLine + 1) * perLine - 1;
        // The candidate range is cut at the last item, so a view with room past its end asks for
        // nothing there.
        for (int index = first; index <= std::min(last, count - 1); ++index) {
            if (frameForItem(index).intersects(shown))
                wanted << index;
        }
    }

    const QList<int> onScreen = m_visibleCells.keys();
    for (int index : onScreen) {
        if (!wanted.contains(index))
            recycle(index);
    }
    // A view with no cell yet (a row filled by its first answer) is filled
    // while hidden: its cells are not shown one by one into the window.
    std::optional<WJView::HiddenWhileFilled> filling;
    // Filling hidden only applies to a view with no cells yet and more than one to show.
    if (m_visibleCells.isEmpty() && wanted.size() > 1)
        filling.emplace(this);
    for (int index : std::as_const(wanted)) {
        MYRCollectionViewCell *cell = m_visibleCells.value(index, nullptr);
        // Only items with no cell go to the provider; an item it gives no cell stays empty and is
        // tried again at the next layout.
        if (!cell && m_cellProvider) {
            cell = m_cellProvider(this, index);
            if (!cell)
                continue;
            m_visibleCells.insert(index, cell);
            cell->setSelected(index == m_selectedIndex);
        }
        if (cell)
            placeCell(index, cell);
    }
    m_inLayout = false;
}

void MYRCollectionView::placeCell(int index, MYRCollectionViewCell *cell)
{
    // Frames are in content coordinates; shifting by the offset moves cells instead of scrolling
    // the viewport.
    cell->setGeometry(frameForItem(index).translated(-contentOffset()));
    cell->show();
}

void MYRCollectionView::recycle(int index)
{
    MYRCollectionViewCell *cell = m_visibleCells.take(index);
    if (!cell)
        return;
    cell->hide();
    // A recycled cell stays a hidden child of the viewport in the pool of its reuse identifier.
    m_pools[cell->reuseIdentifier()].append(cell);
}

void MYRCollectionView::recycleAll()
{
    const QList<int> onScreen = m_visibleCells.keys();
    for (int index : onScreen)
        recycle(index);
}

void MYRCollectionView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    layoutCells();
}

// Scroll-bar changes land here; the cells are placed again rather than the viewport's pixels
// moved.
void MYRCollectionView::scrollContentsBy(int, int)
{
    layoutCells();
    emit didScroll();
}

QSize MYRCollectionView::viewportSizeHint() const
{
    return contentSize();
}

bool MYRCollectionView::viewportEvent(QEvent *event)
{
    switch (m_pointer.handle(event)) {
    case MYRTapOrDrag::Step::Ignored:
        break;
    case MYRTapOrDrag::Step::Pressed:
        m_pressOffset = contentOffset();
        return true;
    case MYRTapOrDrag::Step::Dragged: {
        const QPoint moved = m_pointer.moved();
        // Only movement along the scroll direction counts: pressed at offset 200 and dragged 50 to
        // the right gives 150; the bars clamp the value to their range.
        setContentOffset(m_direction == ScrollDirection::Horizontal
                             ? QPoint(m_pressOffset.x() - moved.x(), m_pressOffset.y())
                             : QPoint(m_pressOffset.x(), m_pressOffset.y() - moved.y()));
        return true;
    }
    case MYRTapOrDrag::Step::Tapped:
        // The press offset is kept so that each drag step is measured from it, not from the
        // previous step.
        selectItem(indexForItemAt(m_pointer.position()));
        return true;
    case MYRTapOrDrag::Step::Held:
    case MYRTapOrDrag::Step::DragEnded:
        // Holds and drag ends are taken here so they reach neither the base class nor the cells.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
