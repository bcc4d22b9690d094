/*
 * Builds and runs a sub-category screen: a titles grid for the current term and, once the grid has
 * loaded and the navigator's facet map has an entry for the term's tid, a bar of filter buttons
 * above it. Tapping a button opens the shared list controller's view under it, over a dimming
 * button. Choosing a row updates m_selectedFilters, which is keyed by the facet index as a string,
 * and reloads the grid with the whole map. On each reparenting the choices are reset, and with a
 * parent and a term refresh() tears everything down and createView() rebuilds it; the bar and the
 * dimming button are kept without a parent between showings and reused.
 */
#include "screens/browse/MYRSubCategoryView.h"

#include "platform/DeviceProfile.h"
#include "platform/services/Services.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/browse/MYRFilterButton.h"
#include "screens/browse/MYRFiltersBarStrip.h"
#include "screens/browse/MYRViewColors.h"
#include "service/model/MYRTerm.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// The top edge of an opened list in screen coordinates, and how far the list's right end reaches
// past its button's right end.
constexpr int kListTop = 42;
constexpr int kListOverhang = 30;
// Lists of fewer values than this fit their rows; longer ones scroll.
constexpr int kTabletListRows = 13;
constexpr int kPhoneListRows = 4;
// These are the heights of a scrolling list. A shorter list is 44 points per value plus
// kListHeaderHeight, so 5 values give 5 × 44 + 18 = 238.
constexpr int kTabletListHeight = 580;
constexpr int kPhoneListHeight = 200;
constexpr int kListHeaderHeight = 18;
// The least height of the dimming button under the bar; on a taller screen it covers the full
// height less the bar.
constexpr int kTabletDimmingHeight = 638;
constexpr int kPhoneDimmingHeight = 338;

bool isTablet()
{
    return orvio::DeviceProfile::current().isTablet();
}

int screenWidth()
{
    return qRound(orvio::DeviceProfile::current().screenSize().width());
}

// A term is a guide term if it has either reserved tid or if its name contains "GUIDES"; such
// terms get the guides grid and setShowAll(true).
bool isGuideTerm(const MYRTerm &term)
{
    return term.tid() == QLatin1String("_GUIDES_") || term.tid() == QLatin1String("_MY_GUIDES_") ||
           term.name().contains(QLatin1String("GUIDES"));
}

// A stretched separator image, used both between filter buttons and as the bar's bottom line; the
// caller shows it.
QLabel *separatorImageView(QWidget *parent, const QRect &frame)
{
    auto *separator = new QLabel(parent);
    separator->setPixmap(QPixmap::fromImage(MYRBundleImages::named(QStringLiteral("filterButtonSeparator.png"))));
    separator->setScaledContents(true);
    separator->setGeometry(frame);
    return separator;
}

// Takes a view out of its parent without destroying it.
void takeOut(QWidget *view)
{
    // A view with no parent is left alone, so taking a view out twice, or passing a null pointer,
    // does nothing.
    if (view && view->parentWidget()) {
        view->hide();
        view->setParent(nullptr);
    }
}

} // namespace

MYRSubCategoryView::MYRSubCategoryView(QWidget *parent) : QWidget(parent) {}

void MYRSubCategoryView::awakeFromNib()
{
    // Opaque: the screen covers the one it comes in front of.
    MYRViewColors::setBackgroundColor(this, MYRViewColors::screenBackgroundColor());
}

MYRSubCategoryView::~MYRSubCategoryView()
{
    // The grid's delegate pointer is cleared first, so it does not keep pointing at this screen
    // while the screen is destroyed.
    if (m_titlesGridView)
        m_titlesGridView->setGridViewDelegate(nullptr);
    // The filter bar and the dimming button are kept out of the screen, with no
    // parent, between two showings; one kept out now goes with the screen (a
    // child goes with it anyway).
    for (QWidget *kept : {static_cast<QWidget *>(m_filtersBarView.data()),
                          static_cast<QWidget *>(m_hideFiltersListbutton.data())}) {
        if (kept && !kept->parentWidget())
            delete kept;
    }
}

bool MYRSubCategoryView::event(QEvent *event)
{
    // Qt sends ParentChange after the parent has changed, so parentWidget() is already the new
    // parent, or nullptr when the screen is taken out.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

void MYRSubCategoryView::willMoveToSuperview(QWidget *newSuperview)
{
    m_selectedFacet = -1;
    m_selectedFilters = QVariantMap();
    // With no term there is nothing to build. With no parent, the old grid and bar stay until the
    // next refresh.
    if (!newSuperview || !m_subCategory)
        return;
    refresh();
    MYRScreenNavigator::shared().trackAnalytics(
        QStringLiteral("Category - %1 - %2").arg(m_subCategory->tid(), m_subCategory->name()));
}

void MYRSubCategoryView::refresh()
{
    // The delegate is cleared before the grid is removed. A load still under way is also ignored
    // by createView's completion, which compares its grid with m_titlesGridView.
    if (m_titlesGridView) {
        m_titlesGridView->setGridViewDelegate(nullptr);
        WJView::removeFromSuperview(m_titlesGridView);
    }
    // The bar's buttons and separators are removed, but the bar widget itself is only taken out,
    // so createFiltersBar can reuse it.
    if (m_filtersBarView) {
        WJView::removeAllSubviews(m_filtersBarView);
        takeOut(m_filtersBarView);
    }
    // On a phone the bar sat in a scroll area of its own: it goes too, so no
    // empty strip is left over the next grid.
    if (m_filtersBarHolder && m_filtersBarHolder != m_filtersBarView)
        WJView::removeFromSuperview(m_filtersBarHolder);
    // The holder is cleared on both kinds of device; on a tablet it was the bar itself, which was
    // already taken out above.
    m_filtersBarHolder = nullptr;
    removeListView();
    takeOut(m_hideFiltersListbutton);
    // Everything is reset before createView, so if grid creation fails the screen is left empty,
    // with no stale facets or choices.
    m_titlesGridView = nullptr;
    m_facets.reset();
    m_selectedFacet = -1;
    m_selectedFilters.clear();
    createView();
}

void MYRSubCategoryView::createView()
{
    if (!m_subCategory)
        return;
    MYRScreenNavigator &navigator = MYRScreenNavigator::shared();
    navigator.setHeaderTitle(m_subCategory->name());
    navigator.setHeaderColor(m_subCategory->categoryColor());

    // For a guide term the grid is made by class name. If the factory makes nothing, or makes
    // something that is not a MYRTitlesGridView, the plain grid is used instead.
    const bool guides = isGuideTerm(*m_subCategory);
    MYRTitlesGridView *grid = nullptr;
    if (guides) // the guides grid, once it is part of the build
        grid = qobject_cast<MYRTitlesGridView *>(WJView::viewFactory(QString::fromLatin1(kGuidesGridClassName)));
    if (!grid)
        grid = WJView::viewFactory<MYRTitlesGridView>();
    // With no grid at all, the screen stays empty and m_titlesGridView stays null.
    if (!grid)
        return;
    m_titlesGridView = grid;
    grid->setShowAll(guides);
    // The grid first takes the whole screen; it shrinks only if facets arrive.
    grid->setGeometry(rect());
    grid->setGridViewDelegate(this);
    grid->setCategoryId(m_subCategory->tid());
    grid->setCategoryName(m_subCategory->name());
    grid->setCategoryColor(m_subCategory->categoryColor());
    grid->setParent(this);
    grid->show();

    // The guarded pointers let the completion notice a destroyed screen or grid. Comparing with
    // m_titlesGridView also drops the result of a grid that a later refresh has replaced.
    const QPointer<MYRSubCategoryView> screen(this);
    const QPointer<MYRTitlesGridView> loaded(grid);
    grid->loadWithCompletion([screen, loaded](bool success) {
        if (!screen || !loaded || screen->m_titlesGridView != loaded)
            return;
        if (!success) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        // The navigator's facet map is keyed by term tid. With no map, or no entry for this tid,
        // the grid keeps the full screen and no bar is made.
        const std::optional<QVariantMap> facetList = MYRScreenNavigator::shared().facets();
        const QString tid = screen->m_subCategory->tid();
        if (!facetList || !facetList->contains(tid))
            return;
        // m_facets must be set before createFiltersBar, which builds its buttons from it.
        screen->m_facets = facetList->value(tid).toList();
        // The bar takes the top: the grid moves under it and keeps the rest of the screen.
        loaded->setGeometry(0, kFiltersBarHeight, screen->width(), std::max(0, screen->height() - kFiltersBarHeight));
        screen->createFiltersBar();
    });
}

void MYRSubCategoryView::createFiltersBar()
{
    // With no facets, nothing is built.
    const QVariantList facetList = m_facets.value_or(QVariantList());
    const int k = int(facetList.size());
    if (k < 1)
        return;
    const int gap = 2;
    // The width is shared out evenly with 2-point gaps, and the last button takes the rounding
    // remainder. For 5 facets each button is (1024 − 8) / 5 = 203 wide and the last is 1024 − 812
    // − 8 = 204, so the row ends exactly at 1024.
    const int buttonWidth = (kFiltersBarWidth - gap * (k - 1)) / k;
    const int lastWidth = kFiltersBarWidth - buttonWidth * (k - 1) - gap * (k - 1);

    // The bar widget is made once and reused across refreshes, because refresh takes it out
    // without deleting it.
    if (!m_filtersBarView)
        m_filtersBarView = new QWidget;
    QWidget *bar = m_filtersBarView;
    bar->setGeometry(0, 0, kFiltersBarWidth, kFiltersBarHeight);
    bar->setAttribute(Qt::WA_NoSystemBackground);
    // On a tablet the bar sits directly in the screen and is its own holder. On a phone it goes
    // into a strip one screen wide, so refresh can tell the two cases apart by comparing holder
    // and bar.
    if (isTablet()) {
        bar->setParent(this);
        m_filtersBarHolder = bar;
    } else {
        // A strip the viewer drags sideways, showing that more filters lie beyond its edges.
        auto *strip = new MYRFiltersBarStrip(this);
        strip->setGeometry(0, 0, screenWidth(), kFiltersBarHeight);
        strip->setBar(bar);
        strip->show();
        m_filtersBarHolder = strip;
    }
    bar->show();

    int x = 0;
    for (int i = 0; i < k; ++i) {
        const int width = i == k - 1 ? lastWidth : buttonWidth;
        // Buttons are found later by tag rather than kept in a list, so the tag offset is what
        // ties a button to its facet index.
        auto *button = new MYRFilterButton(bar);
        button->setText(facetCaption(i));
        WJView::setTag(button, kFilterButtonTag + i);
        button->setGeometry(x, 0, width, kFiltersBarHeight);
        // The connection has this screen as context and the button as sender, so it ends when
        // either is destroyed.
        connect(button, &QPushButton::clicked, this, [this, button] { displayFilterFacet(button); });
        button->show();
        x += width;
        if (i < k - 1) {
            separatorImageView(bar, QRect(x, 0, gap, kFiltersBarHeight))->show();
            x += gap;
        }
    }
    separatorImageView(bar, QRect(0, kFiltersBarHeight - 2, kFiltersBarWidth, 2))->show();
    // The holder is raised so the bar lies over the grid, which was made before it.
    m_filtersBarHolder->raise();
}

QString MYRSubCategoryView::facetCaption(int index) const
{
    const QVariantList facetList = m_facets.value_or(QVariantList());
    // An index out of range, including -1, gives an empty caption.
    if (index < 0 || index >= facetList.size())
        return QString();
    // A facet's caption is its description in upper case. A chosen value's name replaces it on the
    // button until the choice is cleared.
    return facetList.at(index).toMap().value(QStringLiteral("description")).toString().toUpper();
}

MYRFilterButton *MYRSubCategoryView::filterButton(int index) const
{
    if (!m_filtersBarView)
        return nullptr;
    // The button is found by tag kFilterButtonTag + index inside the bar; qobject_cast gives
    // nullptr if what is found is not a filter button.
    return qobject_cast<MYRFilterButton *>(WJView::viewWithTag(m_filtersBarView, kFilterButtonTag + index));
}

void MYRSubCategoryView::removeListView()
{
    // The view is checked as loaded first, so closing a list that was never opened does not ask
    // the controller for its view.
    if (m_filtersListViewController && m_filtersListViewController->isViewLoaded())
        takeOut(m_filtersListViewController->view());
}

void MYRSubCategoryView::displayFilterFacet(MYRFilterButton *sender)
{
    if (!sender)
        return;
    const int k = int(m_facets.value_or(QVariantList()).size());
    // Only one facet is open at a time: every other button is deselected before the sender
    // toggles.
    for (int i = 0; i < k; ++i) {
        MYRFilterButton *other = filterButton(i);
        if (other && other != sender)
            other->setSelected(false);
    }
    // All facets share one list view, so it is taken out before being set up for the sender.
    removeListView();

    sender->setSelected(!sender->isSelected());
    // A second tap on the open facet's button closes its list and the dimming.
    if (!sender->isSelected()) {
        removeListView();
        takeOut(m_hideFiltersListbutton);
        m_selectedFacet = -1;
        return;
    }

    // The controller is made on first use and kept. This screen is its delegate and receives the
    // chosen row.
    if (!m_filtersListViewController) {
        m_filtersListViewController = std::make_unique<MYRFiltersListViewController>();
        m_filtersListViewController->setDelegate(this);
    }
    MYRFiltersListViewController *list = m_filtersListViewController.get();
    // The facet index comes from the tag. m_facets is known to be set here, because buttons exist
    // only after createFiltersBar found facets.
    m_selectedFacet = WJView::tag(sender) - kFilterButtonTag;
    const QVariantMap facet = m_facets->at(m_selectedFacet).toMap();
    // The facet's "facet" id selects its values from the grid's facet values; a missing grid or id
    // gives an empty list.
    const QVariantList values = getFacetsValues()
                                    .value_or(QVariantMap())
                                    .value(facet.value(QStringLiteral("facet")).toString())
                                    .toList();
    list->setIsLast(m_selectedFacet == k - 1);
    list->setFilters(values);
    const QString key = QString::number(m_selectedFacet);
    // The list reopens on the previously chosen value's position. With no choice, or with a value
    // no longer listed, it opens on row 0, the row that clears the choice in
    // filtersListViewController.
    const qsizetype chosen = m_selectedFilters.contains(key) ? values.indexOf(m_selectedFilters.value(key)) : -1;
    list->setSelectedIndex(chosen >= 0 ? int(chosen) : 0);
    list->setFilterId(WJView::tag(sender));

    // Under the button: its right end 30 points right of the button's, kept on the screen.
    QWidget *listView = list->view();
    const int buttonRight = sender->mapTo(this, QPoint(sender->width(), 0)).x();
    const int rightLimit = (isTablet() ? kFiltersBarWidth : screenWidth()) - listView->width();
    // The list's right end is placed kListOverhang points right of the button's, then clamped
    // between 0 and the screen width less the list width. For example, a button ending at 409 with
    // a 300-point list gives x = 409 + 30 − 300 = 139.
    int x = buttonRight + kListOverhang - listView->width();
    x = std::min(std::max(x, 0), rightLimit);
    listView->move(x, kListTop);

    // The dimming button is made once; a tap on it closes the list.
    if (!m_hideFiltersListbutton) {
        m_hideFiltersListbutton = new QPushButton;
        m_hideFiltersListbutton->setObjectName(QStringLiteral("hideFiltersListbutton"));
        m_hideFiltersListbutton->setFlat(true);
        m_hideFiltersListbutton->setFocusPolicy(Qt::NoFocus);
        m_hideFiltersListbutton->setStyleSheet(
            QStringLiteral("QPushButton { background: rgba(0, 0, 0, 128); border: none; }"));
        connect(m_hideFiltersListbutton, &QPushButton::clicked, this, &MYRSubCategoryView::hideFiltersList);
    }
    // Under the bar, over the rest of the screen (whatever its height).
    m_hideFiltersListbutton->setGeometry(0, kFiltersBarHeight, isTablet() ? kFiltersBarWidth : screenWidth(),
                                         std::max(height() - kFiltersBarHeight,
                                                  isTablet() ? kTabletDimmingHeight : kPhoneDimmingHeight));
    // takeOut left the button without a parent, so it is put back into the screen on every
    // opening.
    if (m_hideFiltersListbutton->parentWidget() != this)
        m_hideFiltersListbutton->setParent(this);
    m_hideFiltersListbutton->show();
    // The order matters: the dimming is raised first, then the list above it.
    m_hideFiltersListbutton->raise();
    listView->setParent(this);
    listView->show();
    listView->raise();

    const int count = int(values.size());
    const int rows = isTablet() ? kTabletListRows : kPhoneListRows;
    // A short list fits its values at 44 points each plus the header. From kTabletListRows or
    // kPhoneListRows values upward it has a fixed height and scrolls; for example, 3 values on a
    // phone give 3 × 44 + 18 = 150.
    const int height = count < rows ? count * 44 + kListHeaderHeight
                                    : (isTablet() ? kTabletListHeight : kPhoneListHeight);
    WJView::setHeight(listView, height);
    // The list is reloaded last, once its filters, selection, position and size are all set.
    list->reloadData();
}

void MYRSubCategoryView::hideFiltersList()
{
    // This deselects the open facet's button, then closes the list and the dimming, just as a
    // second tap on the button does.
    if (MYRFilterButton *button = filterButton(m_selectedFacet))
        button->setSelected(false);
    removeListView();
    m_selectedFacet = -1;
    takeOut(m_hideFiltersListbutton);
}

void MYRSubCategoryView::filtersListViewController(MYRFiltersListViewController *list, int index, int filterId)
{
    // The list is closed first. This also resets m_selectedFacet, so the facet is taken from
    // filterId, the tag the list was given.
    hideFiltersList();
    const int facetIndex = filterId - kFilterButtonTag;
    const QString key = QString::number(facetIndex);
    MYRFilterButton *button = filterButton(facetIndex);
    // Row 0 clears the facet's choice and restores its caption. Any other row stores that row's
    // value map and shows its name on the button.
    if (index == 0) {
        m_selectedFilters.remove(key);
        if (button)
            button->setText(facetCaption(facetIndex));
    } else {
        const QVariantMap value = list ? list->filters().value(index).toMap() : QVariantMap();
        const QString name = value.value(QStringLiteral("name")).toString();
        if (button)
            button->setText(name.toUpper());
        m_selectedFilters.insert(key, value);
        const QString description =
            m_facets.value_or(QVariantList()).value(facetIndex).toMap().value(QStringLiteral("description")).toString();
        MYRScreenNavigator::shared().trackAnalytics(QStringLiteral("Filter in %1 selected - %2 - %3")
                                                        .arg(m_subCategory ? m_subCategory->name() : QString(),
                                                             description, name));
        // A null name is logged as an empty string rather than as a null value.
        orvio::Services::productAnalyticsClient()->logEvent(
            QStringLiteral("Navigation.Filter"),
            {{QStringLiteral("Filter"), name.isNull() ? QStringLiteral("") : name}});
    }
    // The grid reloads with all the choices, not just this facet's.
    reloadGridWithSelectedFilters();
}

void MYRSubCategoryView::reloadGridWithSelectedFilters()
{
    // With no grid nothing reloads. The term's name is passed in lower case.
    if (m_titlesGridView)
        m_titlesGridView->loadWithFilters(m_selectedFilters,
                                          m_subCategory ? m_subCategory->name().toLower() : QString());
}

void MYRSubCategoryView::titlesGridViewClearFiltersTapped()
{
    // Keys are facet indexes as strings. Each chosen facet's button gets its caption back before
    // the map is cleared.
    for (auto it = m_selectedFilters.cbegin(); it != m_selectedFilters.cend(); ++it) {
        const int index = it.key().toInt();
        if (MYRFilterButton *button = filterButton(index))
            button->setText(facetCaption(index));
    }
    m_selectedFilters.clear();
    reloadGridWithSelectedFilters();
}

std::optional<QVariantMap> MYRSubCategoryView::getFacetsValues() const
{
    return m_titlesGridView ? m_titlesGridView->getFacetsValues() : std::nullopt;
}

void MYRSubCategoryView::updateFilterFacet(const QVariantMap &filters)
{
    // Values are merged into the current choices: facets missing from filters keep theirs, and an
    // empty map reloads with the choices unchanged.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        const int index = it.key().toInt();
        if (MYRFilterButton *button = filterButton(index))
            button->setText(it.value().toMap().value(QStringLiteral("name")).toString().toUpper());
        m_selectedFilters.insert(it.key(), it.value());
    }
    reloadGridWithSelectedFilters();
}
