/*
 * Runs a facet's drop-down list. The filters' names, upper-cased, fill a string-list model that
 * drives a vertical collection view of list rows. viewDidLoad finds the form's table, fade and
 * header by name and wires cells, selection and scrolling; an event filter redoes the layout on
 * each resize of the root. Selecting a row toggles it against row 0, reloads so the check moves,
 * and tells the delegate. The header draws a caret under the owning button's arrow, and a white
 * fade over the foot dims once the list is scrolled to its end.
 */
#include "screens/browse/MYRFiltersListViewController.h"

#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRFilterButton.h"
#include "screens/browse/MYRFiltersListCell.h"
#include "screens/browse/MYRViewColors.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFade.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>

namespace {

constexpr int kCaretWidth = 16;
constexpr int kGradientHeight = 44;
// The list's right end lies this far right of its button's (except for the last button).
constexpr int kListOverhang = 30;

} // namespace

MYRFiltersListViewController::MYRFiltersListViewController(QObject *parent)
    : MYRViewController(parent), m_rows(new QStringListModel(this))
{
}

MYRFiltersListViewController::~MYRFiltersListViewController() = default;

void MYRFiltersListViewController::viewDidLoad()
{
    // Not the screens' white, full-height view: the list keeps its form's size
    // and is clear around the caret.
    QWidget *root = view();
    root->setAttribute(Qt::WA_NoSystemBackground);
    // Any of the three outlets may be missing, so each one is checked before use.
    m_tableView = WJOutlet<MYRCollectionView>(root, QStringLiteral("tableView"));
    m_gradientImageView = WJOutlet<QLabel>(root, QStringLiteral("gradientImageView"));
    m_headerImageView = WJOutlet<QLabel>(root, QStringLiteral("headerImageView"));
    // Row 0 starts as the chosen row.
    m_selectedIndex = 0;
    if (m_tableView) {
        m_tableView->setScrollDirection(MYRCollectionView::ScrollDirection::Vertical);
        m_tableView->setSpacing(0);
        // The factory must be registered before any cell is dequeued, or dequeueReusableCell
        // returns nullptr.
        m_tableView->registerFactory([](QWidget *parent) { return new MYRFiltersListCell(parent); },
                                     QString::fromLatin1(MYRFiltersListCell::kIdentifier));
        m_tableView->setCellProvider([this](MYRCollectionView *, int row) { return cellForRowAtIndex(row); });
        m_tableView->setModel(m_rows);
        m_tableView->viewport()->setAutoFillBackground(true);
        MYRViewColors::setBackgroundColor(m_tableView->viewport(), Qt::white);
        connect(m_tableView, &MYRCollectionView::didSelectItem, this,
                &MYRFiltersListViewController::didSelectRowAtIndex);
        // The fade over the foot shows while more rows lie below.
        connect(m_tableView, &MYRCollectionView::didScroll, this, [this] {
            showOrHideGradientViewForIndexPath(m_tableView->numberOfItems() - 1, MYRFiltersListCell::kHeight);
        });
    }
    if (m_gradientImageView)
        m_gradientImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    root->installEventFilter(this);
    layoutList();
}

bool MYRFiltersListViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Layout depends on the root's size, so every resize redraws the caret and fade.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutList();
    return MYRViewController::eventFilter(watched, event);
}

void MYRFiltersListViewController::layoutList()
{
    QWidget *root = view();
    const int width = root->width();
    if (m_headerImageView) {
        // A white caret pointing up at the button's arrow.
        QPixmap caret(width, m_headerImageView->height());
        caret.fill(Qt::transparent);
        QPainter painter(&caret);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lines the caret up under the button's arrow. With width 300 and not last: 300 - 30 - 15
        // - 7 = 248. The last list has no overhang, which gives 278.
        const int arrowCenter = width - (m_isLast ? 0 : kListOverhang) - MYRFilterButton::kArrowRightInset - 7;
        QPainterPath path;
        // The triangle is 16 wide along the pixmap's bottom, with its tip 10 points up.
        path.moveTo(arrowCenter - kCaretWidth / 2.0, caret.height());
        path.lineTo(arrowCenter, caret.height() - 10);
        path.lineTo(arrowCenter + kCaretWidth / 2.0, caret.height());
        path.closeSubpath();
        painter.fillPath(path, Qt::white);
        painter.end();
        m_headerImageView->setGeometry(0, 0, width, m_headerImageView->height());
        m_headerImageView->setPixmap(caret);
    }
    // The table starts right below the header.
    const int top = m_headerImageView ? m_headerImageView->height() : 0;
    if (m_tableView) {
        m_tableView->setGeometry(0, top, width, std::max(0, root->height() - top));
        // Items as wide as the view make one column: one filter per row.
        m_tableView->setItemSize(QSize(width, MYRFiltersListCell::kHeight));
    }
    if (m_gradientImageView) {
        QPixmap fade(width, kGradientHeight);
        fade.fill(Qt::transparent);
        QPainter painter(&fade);
        QLinearGradient gradient(0, 0, 0, kGradientHeight);
        gradient.setColorAt(0, QColor(255, 255, 255, 0));
        gradient.setColorAt(1, QColor(255, 255, 255, 230));
        painter.fillRect(fade.rect(), gradient);
        painter.end();
        m_gradientImageView->setGeometry(0, root->height() - kGradientHeight, width, kGradientHeight);
        m_gradientImageView->setPixmap(fade);
        // Kept above the table so the fade covers the bottom rows.
        m_gradientImageView->raise();
    }
}

void MYRFiltersListViewController::setIsLast(bool isLast)
{
    m_isLast = isLast;
    // Before loading, viewDidLoad does the layout itself.
    if (isViewLoaded())
        layoutList();
}

void MYRFiltersListViewController::setFilters(const QVariantList &filters)
{
    // This only stores the filters; reloadData shows them.
    m_filters = filters;
}

void MYRFiltersListViewController::reloadData()
{
    view();
    QStringList names;
    for (const QVariant &value : std::as_const(m_filters))
        names << value.toMap().value(QStringLiteral("name")).toString().toUpper();
    m_rows->setStringList(names);
    if (m_tableView) {
        m_tableView->reloadData();
        // Row count and offset may have changed, so the fade is judged again.
        showOrHideGradientViewForIndexPath(int(names.size()) - 1, MYRFiltersListCell::kHeight);
    }
}

MYRCollectionViewCell *MYRFiltersListViewController::cellForRowAtIndex(int row)
{
    auto *cell = qobject_cast<MYRFiltersListCell *>(
        m_tableView->dequeueReusableCell(QString::fromLatin1(MYRFiltersListCell::kIdentifier), row));
    // A null cell goes back to the view unchanged.
    if (!cell)
        return nullptr;
    cell->setText(m_rows->index(row).data().toString());
    cell->setChecked(row == m_selectedIndex);
    return cell;
}

void MYRFiltersListViewController::didSelectRowAtIndex(int row)
{
    // Tapping the chosen row again falls back to row 0. For example, with 2 chosen, tapping 2
    // gives 0 and tapping 3 gives 3.
    m_selectedIndex = row == m_selectedIndex ? 0 : row;
    // A full reload moves the check mark to the new row.
    reloadData();
    if (m_delegate)
        m_delegate->filtersListViewController(this, m_selectedIndex, m_filterId);
}

void MYRFiltersListViewController::showOrHideGradientViewForIndexPath(int, double cellHeight)
{
    if (!m_tableView || !m_gradientImageView)
        return;
    // The fade dims in the last row's worth of scrolling. Eight 44-point rows (352) in a 200-high
    // view give end 352 - 200 - 44 = 108.
    const double end =
        m_tableView->contentSize().height() - m_tableView->visibleSize().height() - cellHeight;
    WJView::setAlpha(m_gradientImageView, m_tableView->contentOffset().y() >= end ? 0.1 : 1.0);
}
