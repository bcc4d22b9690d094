/*
 * Table of cell widgets in a QScrollArea: one content widget holds every placed cell and is sized
 * to the sum of the header and row heights. reloadData first returns all placed cells to pools
 * keyed by reuse identifier, then asks the DataSource for sections, heights and cells; place()
 * takes each cell handed back out of its pool again. An event filter on the content and on each
 * cell it makes turns a left press and release within the drag distance into selectRow. A change
 * of width runs the whole layout again.
 */
#include "screens/guides/MYRTableView.h"

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJViewFactory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

MYRTableView::MYRTableView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows take the whole width, the width their heights were worked out for.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: reloadData sets the content's size itself from the rows it places.
    setWidgetResizable(false);
    m_content = new QWidget;
    // The filter sees presses on the content's empty parts; the filter on each cell is installed
    // in dequeueReusableView.
    m_content->installEventFilter(this);
    setWidget(m_content);
    // Clear, over whatever the screen shows behind (the scroll area fills it otherwise).
    m_content->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

MYRTableView::~MYRTableView() = default;

void MYRTableView::registerForm(const QString &formName, const QString &identifier)
{
    m_forms.insert(identifier, formName);
}

MYRCollectionViewCell *MYRTableView::dequeueReusableView(const QString &identifier)
{
    // operator[] creates an empty pool the first time an identifier is asked for.
    QList<QPointer<MYRCollectionViewCell>> &pool = m_pools[identifier];
    while (!pool.isEmpty()) {
        // The most recently recycled cell is handed out first; a QPointer that went null because
        // the cell was deleted while pooled is dropped.
        const QPointer<MYRCollectionViewCell> view = pool.takeLast();
        if (!view)
            continue;
        view->setSelected(false);
        view->prepareForReuse();
        return view;
    }
    const QString formName = m_forms.value(identifier);
    // An identifier that was never registered gives an empty form name, and no cell.
    if (formName.isEmpty())
        return nullptr;
    QWidget *made = WJView::viewFactory(formName, m_content);
    auto *cell = qobject_cast<MYRCollectionViewCell *>(made);
    if (!cell) {
        // A widget that is not a cell is deleted, so nothing unusable stays in the content.
        delete made;
        qWarning("MYRTableView: the form %s makes no cell", qPrintable(formName));
        return nullptr;
    }
    // Stored on the cell so that recycle() can find its pool.
    cell->setReuseIdentifier(identifier);
    // The table tells rows from taps on their labels; children pass presses up.
    cell->installEventFilter(this);
    return cell;
}

void MYRTableView::recycle(MYRCollectionViewCell *view)
{
    if (!view)
        return;
    view->hide();
    QList<QPointer<MYRCollectionViewCell>> &pool = m_pools[view->reuseIdentifier()];
    // Recycling the same cell twice still leaves a single entry in the pool.
    if (!pool.contains(view))
        pool.append(view);
}

void MYRTableView::place(MYRCollectionViewCell *view, const QRect &rect)
{
    if (!view)
        return;
    if (view->parentWidget() != m_content)
        view->setParent(m_content);
    // A view handed out again leaves its pool.
    for (auto &pool : m_pools)
        pool.removeAll(view);
    view->setGeometry(rect);
    view->show();
}

void MYRTableView::reloadData()
{
    // Every cell of the last layout goes back to the pools, hidden, before the data source runs,
    // so dequeueReusableView can hand it out again; cells that are not placed again stay hidden in
    // their pool.
    for (const Section &section : std::as_const(m_sections)) {
        recycle(section.header);
        for (const auto &row : section.rows)
            recycle(row);
    }
    m_sections.clear();
    const int width = contentWidth();
    m_laidOutWidth = width;
    int y = 0;
    // Negative counts and heights from the data source are clamped to 0.
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        const int headerHeight = std::max(0, m_dataSource->heightForHeader(this, s));
        // viewForHeader is asked only when the height is above 0.
        if (headerHeight > 0) {
            section.header = m_dataSource->viewForHeader(this, s);
            section.headerRect = QRect(0, y, width, headerHeight);
            place(section.header, section.headerRect);
            y += headerHeight;
        }
        const int rows = std::max(0, m_dataSource->numberOfRows(this, s));
        for (int r = 0; r < rows; ++r) {
            const int height = std::max(0, m_dataSource->heightForRow(this, s, r));
            // A null cell still takes its slot and its height; place() ignores it.
            MYRCollectionViewCell *cell = m_dataSource->cellForRow(this, s, r);
            const QRect rect(0, y, width, height);
            place(cell, rect);
            section.rows.append(cell);
            section.rowRects.append(rect);
            y += height;
        }
        m_sections.append(section);
    }
    // Example: a header of 40 and rows of 60 and 80 are placed at y 0, 40 and 100, and the content
    // becomes 180 high.
    m_content->resize(width, y);
}

void MYRTableView::deselectRow(int section, int row)
{
    if (MYRCollectionViewCell *cell = cellForRow(section, row))
        cell->setSelected(false);
}

int MYRTableView::contentWidth() const
{
    return viewport()->width();
}

MYRCollectionViewCell *MYRTableView::cellForRow(int section, int row) const
{
    // Out-of-range indices give nullptr, and so does a placed cell that has since been deleted,
    // through its QPointer.
    if (section < 0 || section >= m_sections.size() || row < 0 || row >= m_sections[section].rows.size())
        return nullptr;
    return m_sections[section].rows[row];
}

MYRCollectionViewCell *MYRTableView::headerView(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

int MYRTableView::numberOfRows(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].rows.size()) : 0;
}

QRect MYRTableView::rectForRow(int section, int row) const
{
    if (section < 0 || section >= m_sections.size() || row < 0 || row >= m_sections[section].rowRects.size())
        return {};
    return m_sections[section].rowRects[row];
}

QRect MYRTableView::rectForHeader(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].headerRect : QRect();
}

void MYRTableView::selectRow(int section, int row)
{
    if (MYRCollectionViewCell *cell = cellForRow(section, row))
        cell->setSelected(true);
    if (m_dataSource)
        m_dataSource->didSelectRow(this, section, row);
}

bool MYRTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only the content and its direct children (the cells) are handled; presses that a cell's
    // child does not take pass up to the cell, where this filter sees them.
    if (!widget || (widget != m_content && widget->parentWidget() != m_content))
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            // Both positions are mapped into content coordinates, so press and release compare
            // correctly even when they land on different cells.
            m_pressPosition = widget->mapTo(m_content, mouse->position().toPoint());
            // Taking the press keeps the cell itself from getting it.
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = false;
        const QPoint position = widget->mapTo(m_content, mouse->position().toPoint());
        // Example: a press at (5, 100) and a release at (5, 130) move 30 points; at or beyond the
        // drag distance this counts as a drag and selects nothing.
        if ((position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
            return true;
        // The release is taken even when it falls on a header or on empty space, where no row is
        // selected.
        for (int s = 0; s < m_sections.size(); ++s) {
            for (int r = 0; r < m_sections[s].rowRects.size(); ++r) {
                if (m_sections[s].rowRects[r].contains(position)) {
                    selectRow(s, r);
                    return true;
                }
            }
        }
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void MYRTableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Row heights follow the width (wrapped texts): place everything again.
    if (m_laidOutWidth >= 0 && contentWidth() != m_laidOutWidth)
        reloadData();
}

bool MYRTableView::focusNextPrevChild(bool next)
{
    // QWidget's version is called directly, which skips QScrollArea's override.
    return QWidget::focusNextPrevChild(next); // without the scroll area's ensureWidgetVisible()
}
