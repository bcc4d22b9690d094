/*
 * Lays out a guide's details as a table whose sections depend on the guide status: a header row,
 * the guide's description, one row per guide day and the section headers between them. rowKind
 * maps sections to row kinds: with status 3 the days come before the description, with any other
 * nonzero status after it, and status 0 shows no sections. Taps on day rows and the section
 * headers' buttons both end in showGuideDay, which hands the chosen day to the delegate. The list
 * only reads its guide, days, current user day and status; refresh() reloads the table after they
 * change.
 */
#include "screens/guides/MYRGuideDetailsListView.h"

#include "screens/guides/MYRGuideDayCell.h"
#include "screens/guides/MYRGuideInfoCell.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRUserGuideDay.h"
#include "toolkit/views/WJFormLoader.h"

#include <QResizeEvent>

MYRGuideDetailsListView::MYRGuideDetailsListView(QWidget *parent) : QWidget(parent) {}

void MYRGuideDetailsListView::awakeFromNib()
{
    m_tableView = WJOutlet<MYRTableView>(this, QStringLiteral("tableView"));
    if (m_tableView) {
        // The table's x in the form becomes the inset kept on both sides by resizeEvent.
        m_tableInset = m_tableView->x();
        for (const char *name : {MYRGuideDayCell::kIdentifier, MYRGuideHeaderCell::kIdentifier,
                                 MYRGuideInfoCell::kIdentifier, MYRGuideDayHeaderView::kIdentifier})
            m_tableView->registerForm(QString::fromLatin1(name), QString::fromLatin1(name));
        m_tableView->setDataSource(this);
    }
    // Status 0 gives no sections, so the first refresh shows an empty table until a guide is set.
    m_guideStatus = 0;
    m_guideDays.clear();
    m_currentUserGuideDay.reset();
    m_guide.reset();
    refresh();
}

void MYRGuideDetailsListView::refresh()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void MYRGuideDetailsListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect().adjusted(m_tableInset, 0, -m_tableInset, 0));
}

void MYRGuideDetailsListView::showUserGuideDay(const std::shared_ptr<MYRUserGuideDay> &day)
{
    // A user day is matched to a guide day by nid; a null day or no match does nothing.
    if (!day)
        return;
    for (const std::shared_ptr<MYRGuideDay> &guideDay : std::as_const(m_guideDays)) {
        if (guideDay && guideDay->nid() == day->nid()) {
            showGuideDay(guideDay);
            return;
        }
    }
}

void MYRGuideDetailsListView::showGuideDay(const std::shared_ptr<MYRGuideDay> &day)
{
    if (m_delegate)
        m_delegate->guideDetailsListViewDidSelectGuideDay(this, day);
}

MYRGuideDetailsListView::Row MYRGuideDetailsListView::rowKind(int section) const
{
    // Status 3 puts the days in section 1 and the description in 2; other statuses swap them.
    // Section 3 has no rows.
    const bool joined = m_guideStatus == 3;
    switch (section) {
    case 0:
        return Row::Header;
    case 1:
        return joined ? Row::Day : Row::Description;
    case 2:
        return joined ? Row::Description : Row::Day;
    default:
        return Row::None;
    }
}

int MYRGuideDetailsListView::numberOfSections(MYRTableView *)
{
    // The fourth section exists only for its header, the button under the content when status is
    // 3.
    return m_guideStatus == 0 ? 0 : 4;
}

int MYRGuideDetailsListView::numberOfRows(MYRTableView *, int section)
{
    switch (rowKind(section)) {
    case Row::Header:
    case Row::Description:
        return 1;
    case Row::Day:
        return int(m_guideDays.size());
    case Row::None:
        break;
    }
    return 0;
}

int MYRGuideDetailsListView::heightForRow(MYRTableView *table, int section, int)
{
    switch (rowKind(section)) {
    case Row::Header:
        return kHeaderRowHeight;
    case Row::Day:
        return kDayRowHeight;
    case Row::Description:
        // The description's height comes from the guide's body text at the table's content width;
        // no guide or no fields measures empty text.
        return MYRGuideInfoCell::heightForText(m_guide && m_guide->fields() ? m_guide->fields()->bodyValue()
                                                                             : QString(),
                                               table->contentWidth());
    case Row::None:
        break;
    }
    return 0;
}

MYRCollectionViewCell *MYRGuideDetailsListView::cellForRow(MYRTableView *table, int section, int row)
{
    switch (rowKind(section)) {
    case Row::Header: {
        auto *cell = qobject_cast<MYRGuideHeaderCell *>(
            table->dequeueReusableView(QString::fromLatin1(MYRGuideHeaderCell::kIdentifier)));
        if (cell) {
            cell->setGuide(m_guide, m_currentUserGuideDay, m_guideStatus);
            cell->setDelegate(this);
        }
        return cell;
    }
    case Row::Day:
        return cellForGuideDayAtRow(row);
    case Row::Description:
        return cellForGuideInfo();
    case Row::None:
        break;
    }
    return nullptr;
}

MYRCollectionViewCell *MYRGuideDetailsListView::cellForGuideDayAtRow(int row)
{
    auto *cell = qobject_cast<MYRGuideDayCell *>(
        m_tableView->dequeueReusableView(QString::fromLatin1(MYRGuideDayCell::kIdentifier)));
    if (cell && row >= 0 && row < m_guideDays.size()) {
        const std::shared_ptr<MYRGuideDay> &day = m_guideDays.at(row);
        // A day counts as not completed when no data source is set.
        cell->configureWithGuideDay(day, m_dataSource && m_dataSource->guideDayIsCompleted(day));
    }
    return cell;
}

MYRCollectionViewCell *MYRGuideDetailsListView::cellForGuideInfo()
{
    auto *cell = qobject_cast<MYRGuideInfoCell *>(
        m_tableView->dequeueReusableView(QString::fromLatin1(MYRGuideInfoCell::kIdentifier)));
    if (cell)
        cell->setGuide(m_guide);
    return cell;
}

int MYRGuideDetailsListView::heightForHeader(MYRTableView *, int section)
{
    // With status 3, section 1 has the titled header above the days, section 2 the middle bar
    // before the description, and section 3 the button header; otherwise only section 2, the days,
    // has a header.
    if (m_guideStatus == 3) {
        switch (section) {
        case 1:
        case 3:
            return kDayHeaderHeight;
        case 2:
            return kMiddleBarHeaderHeight;
        default:
            return 0;
        }
    }
    return section == 2 ? kDayHeaderHeight : 0;
}

MYRCollectionViewCell *MYRGuideDetailsListView::viewForHeader(MYRTableView *table, int section)
{
    MYRGuideDayHeaderView::Parts parts;
    // Only the status-3 button header gets the current day, so only its button can read "Go To Day
    // N".
    std::shared_ptr<MYRUserGuideDay> currentDay; // only the last header gets it
    if (m_guideStatus == 3) {
        if (section == 1) {
            parts.title = true;
        } else if (section == 2) {
            parts.middleBar = true;
        } else if (section == 3) {
            parts.centerButton = true;
            currentDay = m_currentUserGuideDay;
        } else {
            // Sections without a header return null before dequeuing, in line with
            // heightForHeader's 0.
            return nullptr;
        }
    } else if (section == 2) {
        parts.title = true;
        parts.rightButton = true;
        parts.topBar = true;
    } else {
        return nullptr;
    }
    auto *header = qobject_cast<MYRGuideDayHeaderView *>(
        table->dequeueReusableView(QString::fromLatin1(MYRGuideDayHeaderView::kIdentifier)));
    if (header) {
        header->setGuide(m_guide, currentDay, m_guideStatus, parts);
        header->setDelegate(this);
    }
    return header;
}

void MYRGuideDetailsListView::didSelectRow(MYRTableView *table, int section, int row)
{
    // Only day rows open a day, and the bounds check skips a row index past the day list; the
    // selection is undone in every case.
    if (rowKind(section) == Row::Day && row >= 0 && row < m_guideDays.size())
        showGuideDay(m_guideDays.at(row));
    table->deselectRow(section, row);
}
