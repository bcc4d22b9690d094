/*
 * Shows one guide day as a table with two sections. Section 0 holds the single main row, built by
 * MYRGuideDayDetailCell, and section 1 holds one bonus row per entry of the day's videos().
 * awakeFromNib binds the form's outlets, records how far the step buttons and the table sit from
 * the bottom edge, registers both row forms and calls refresh(); resizeEvent then keeps those
 * distances. The list is the delegate of its own cells: it answers completion through its data
 * source and passes play requests and previous/next taps up to its delegate. Setting a day or
 * status only stores it, so refresh() must follow.
 */
#include "screens/guides/MYRGuideDayDetailsListView.h"

#include "service/model/MYRGuideDay.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QResizeEvent>

MYRGuideDayDetailsListView::MYRGuideDayDetailsListView(QWidget *parent) : QWidget(parent) {}

void MYRGuideDayDetailsListView::awakeFromNib()
{
    m_tableView = WJOutlet<MYRTableView>(this, QStringLiteral("tableView"));
    m_nextButton = WJOutlet<QAbstractButton>(this, QStringLiteral("nextButton"));
    m_previousButton = WJOutlet<QAbstractButton>(this, QStringLiteral("previousButton"));
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    if (m_nextButton) {
        connect(m_nextButton, &QAbstractButton::clicked, this, &MYRGuideDayDetailsListView::nextTapped);
        // The offset is measured against the form's size at load time, so resizeEvent can keep the
        // button the same distance from the bottom. For example, a 600-high form with the button
        // at y 550 stores 50, and the button moves to y 750 when the view grows to 800.
        m_bottomAnchored.append({m_nextButton, height() - m_nextButton->y()});
    }
    if (m_previousButton) {
        connect(m_previousButton, &QAbstractButton::clicked, this, &MYRGuideDayDetailsListView::previousTapped);
        m_bottomAnchored.append({m_previousButton, height() - m_previousButton->y()});
    }
    m_bonusContent = QVariantList();
    if (m_tableView) {
        // QRect::bottom() is top + height - 1, hence the extra -1: a table at y 20 and 500 high,
        // in a 600-high form, ends at 519 and leaves a margin of 80.
        m_tableBottomMargin = height() - m_tableView->geometry().bottom() - 1;
        // Each form is registered under its own identifier, the same string cellForRow later
        // dequeues by.
        for (const char *name : {MYRGuideDayDetailCell::kIdentifier, MYRGuideDayDetailBonusCell::kIdentifier})
            m_tableView->registerForm(QString::fromLatin1(name), QString::fromLatin1(name));
        m_tableView->setDataSource(this);
    }
    // With no day set yet, this first refresh gives the main row a null day and no bonus rows;
    // without a delegate the step buttons keep the form's state.
    m_guideStatus = 1;
    m_guideDay.reset();
    refresh();
}

void MYRGuideDayDetailsListView::showLoading()
{
    if (m_activityIndicatorView) {
        // Raised so the spinner sits above the table and buttons while it turns.
        m_activityIndicatorView->raise();
        m_activityIndicatorView->startAnimating();
    }
    for (QWidget *view : {static_cast<QWidget *>(m_tableView), static_cast<QWidget *>(m_nextButton),
                          static_cast<QWidget *>(m_previousButton)}) {
        if (view)
            view->hide();
    }
}

void MYRGuideDayDetailsListView::dismissLoading()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
    if (m_tableView)
        m_tableView->show();
}

void MYRGuideDayDetailsListView::refresh()
{
    if (m_delegate && m_nextButton) {
        // The same answer enables and shows the button, so a step the delegate refuses is neither
        // visible nor clickable.
        const bool can = m_delegate->guideDayDetailsListViewCanSelectNext(m_guideDay);
        m_nextButton->setEnabled(can);
        m_nextButton->setVisible(can);
    }
    if (m_delegate && m_previousButton) {
        const bool can = m_delegate->guideDayDetailsListViewCanSelectPrevious(m_guideDay);
        m_previousButton->setEnabled(can);
        m_previousButton->setVisible(can);
    }
    // Reloaded after the buttons, so the rows rebuild from the current m_guideDay and
    // m_guideStatus.
    if (m_tableView)
        m_tableView->reloadData();
}

void MYRGuideDayDetailsListView::previousTapped()
{
    if (m_delegate)
        m_delegate->guideDayDetailsListViewDidSelectPrevious(this, m_guideDay);
}

void MYRGuideDayDetailsListView::nextTapped()
{
    if (m_delegate)
        m_delegate->guideDayDetailsListViewDidSelectNext(this, m_guideDay);
}

bool MYRGuideDayDetailsListView::isGuideDayCompleted(const std::shared_ptr<MYRGuideDay> &)
{
    // The argument is ignored; the answer is always about m_guideDay, and false when no data
    // source is set.
    return m_dataSource && m_dataSource->guideDayIsCompleted(m_guideDay);
}

void MYRGuideDayDetailsListView::playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node)
{
    if (m_delegate)
        m_delegate->playMediaWithURL(url, node);
}

int MYRGuideDayDetailsListView::numberOfSections(MYRTableView *)
{
    // Two sections even without a day, so the main row always exists.
    return 2;
}

int MYRGuideDayDetailsListView::numberOfRows(MYRTableView *, int section)
{
    if (section == 0)
        return 1;
    return m_guideDay ? int(m_guideDay->videos().size()) : 0;
}

int MYRGuideDayDetailsListView::heightForRow(MYRTableView *table, int section, int row)
{
    if (section == 0)
        return MYRGuideDayDetailCell::heightForGuideDay(m_guideDay.get(), table->width() - kMainRowTextInset);
    const MYRNodeList videos = m_guideDay ? m_guideDay->videos() : MYRNodeList();
    // A row index at or past the video count measures with a null node instead of reading out of
    // range.
    return MYRGuideDayDetailBonusCell::heightForGuideDay(row < videos.size() ? videos.at(row).get() : nullptr,
                                                         table->width() - kBonusRowTextInset);
}

MYRCollectionViewCell *MYRGuideDayDetailsListView::cellForRow(MYRTableView *table, int section, int row)
{
    if (section == 0) {
        auto *cell = qobject_cast<MYRGuideDayDetailCell *>(
            table->dequeueReusableView(QString::fromLatin1(MYRGuideDayDetailCell::kIdentifier)));
        if (cell) {
            // Cells are reused, so delegate and day are set again on every dequeue.
            cell->setDelegate(this);
            cell->setGuideDay(m_guideDay, m_guideStatus);
        }
        return cell;
    }
    auto *cell = qobject_cast<MYRGuideDayDetailBonusCell *>(
        table->dequeueReusableView(QString::fromLatin1(MYRGuideDayDetailBonusCell::kIdentifier)));
    const MYRNodeList videos = m_guideDay ? m_guideDay->videos() : MYRNodeList();
    // Without a matching video the bonus cell is returned as dequeued, with no node or delegate
    // set here.
    if (cell && row < videos.size()) {
        cell->setNode(videos.at(row));
        cell->setDelegate(this);
    }
    return cell;
}

void MYRGuideDayDetailsListView::didSelectRow(MYRTableView *table, int section, int row)
{
    // Selection is undone at once; the rows act only through their buttons.
    table->deselectRow(section, row);
}

void MYRGuideDayDetailsListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_tableView)
        m_tableView->resize(width() - 2 * m_tableView->x(),
                            std::max(0, height() - m_tableView->y() - m_tableBottomMargin));
    for (const auto &[view, fromBottom] : std::as_const(m_bottomAnchored))
        view->move(view->x(), height() - fromBottom);
    if (m_activityIndicatorView)
        m_activityIndicatorView->move((width() - m_activityIndicatorView->width()) / 2,
                                      (height() - m_activityIndicatorView->height()) / 2);
}
