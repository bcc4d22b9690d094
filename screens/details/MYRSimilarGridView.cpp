/*
 * Fills a vertical grid of title covers with the titles similar to the one whose id is set. Each
 * time the view gets a parent, it registers the cell form, starts the spinner and asks the service
 * again, and the answer replaces the list model's items. The provider builds cells from that
 * model, and choosing one opens that title's details. A generation counter lets only the newest
 * request's answer through.
 */
#include "screens/details/MYRSimilarGridView.h"

#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "screens/details/MYRDetailsColors.h"
#include "screens/details/MYRDetailsNavigator.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"

#include <QEvent>
#include <QPointer>

namespace {

// Space around and between the covers.
constexpr int kGridSpacing = 16;

} // namespace

// The model takes this view as its QObject parent, so it lives as long as the view.
MYRSimilarGridView::MYRSimilarGridView(QWidget *parent) : QWidget(parent), m_titles(new MYRTitlesListModel(this)) {}

void MYRSimilarGridView::awakeFromNib()
{
    m_collectionView = WJOutlet<MYRCollectionView>(this, "collectionView");
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, "activityIndicatorView");
    if (m_collectionView) {
        m_collectionView->setScrollDirection(MYRCollectionView::ScrollDirection::Vertical);
        m_collectionView->setSpacing(kGridSpacing);
        m_collectionView->setContentInsets(QMargins(0, kGridSpacing, 0, kGridSpacing));
        m_collectionView->viewport()->setAutoFillBackground(false);
        m_collectionView->setModel(m_titles);
        // Each cell is reused from the registered form and given the title at its index; an item
        // that is not an MYRNode gives the cell a null node.
        m_collectionView->setCellProvider([this](MYRCollectionView *view, int index) -> MYRCollectionViewCell * {
            auto *cell = qobject_cast<MYRTitleCell *>(
                view->dequeueReusableCell(QString::fromLatin1(MYRTitleCell::kRowCellIdentifier), index));
            if (cell)
                cell->setNode(std::dynamic_pointer_cast<MYRNode>(m_titles->itemAt(index)));
            return cell;
        });
        connect(m_collectionView, &MYRCollectionView::didSelectItem, this, &MYRSimilarGridView::didSelectItem);
    }
    if (parentWidget())
        willMoveToSuperview();
}

bool MYRSimilarGridView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && parentWidget())
        willMoveToSuperview();
    return QWidget::event(event);
}

void MYRSimilarGridView::willMoveToSuperview()
{
    // The form is registered before the load starts, so cells can be dequeued when the answer
    // fills the model.
    if (m_collectionView)
        m_collectionView->registerForm(QString::fromLatin1(MYRTitleCell::kFormName),
                                       QString::fromLatin1(MYRTitleCell::kRowCellIdentifier));
    // A category colour set by the owner is kept; only an unset one takes the default.
    if (!m_categoryColor.isValid())
        m_categoryColor = MYRDetailsColors::defaultCategory();
    if (m_activityIndicatorView) {
        m_activityIndicatorView->setColor(MYRDetailsColors::teal());
        m_activityIndicatorView->startAnimating();
    }
    load();
}

void MYRSimilarGridView::load()
{
    // E.g. two parent changes send requests 1 and 2; the answer to request 1 is dropped whenever
    // it arrives, since the counter already reads 2.
    const int generation = ++m_loadGeneration;
    const QPointer<MYRSimilarGridView> self(this);
    MYRAPIAccessor::getItemsSimilarToItemWithId(m_nid, [self, generation](const WJResult &items, int, int,
                                                                          const WJError &error) {
        if (!self || generation != self->m_loadGeneration)
            return;
        if (self->m_activityIndicatorView)
            self->m_activityIndicatorView->stopAnimating();
        // On error the grid keeps its previous titles and a general error message is shown.
        if (!error.isNull()) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        self->m_titles->setItems(items.objects());
    });
}

void MYRSimilarGridView::didSelectItem(int index)
{
    // Only an MYRNode opens details; any other item is ignored.
    if (const auto title = std::dynamic_pointer_cast<MYRNode>(m_titles->itemAt(index)))
        MYRDetailsNavigator::shared().switchToDetailsViewForTitle(title);
}
