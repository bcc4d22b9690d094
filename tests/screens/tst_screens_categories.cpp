// The pillar, sub-category and search results screens against the stand-in
// over HTTPS: one row per sub-category, the facet filter bar and its lists,
// choosing and clearing values (the grid reloads filtered), values applied
// from outside, failures, and the search screen's reports.
#include "GridNavigator.h"
#include "ScreensTestBed.h"

#include "platform/DeviceProfile.h"
#include "screens/browse/MYRCategoryView.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRFilterButton.h"
#include "screens/browse/MYRFiltersBarStrip.h"
#include "screens/browse/MYRFiltersListViewController.h"
#include "screens/browse/MYRSearchResultsView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/browse/MYRTitlesGridHeaderView.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/guides/MYRGuidesTitlesListView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

std::shared_ptr<MYRTerm> term(const QString &tid, const QString &name, const QColor &color = QColor(10, 20, 30))
{
    auto made = std::make_shared<MYRTerm>();
    made->setTid(tid);
    made->setName(name);
    made->setCategoryColor(color);
    return made;
}

// A facet-values reply of `count` values named "Value 1".. with values "v1"...
QByteArray facetValuesReply(int count)
{
    QJsonArray values;
    for (int i = 1; i <= count; ++i)
        values.append(QJsonObject{{"name", QStringLiteral("Value %1").arg(i)}, {"value", QStringLiteral("v%1").arg(i)}});
    return QJsonDocument(QJsonObject{{"facetValues", values}}).toJson(QJsonDocument::Compact);
}

QVariantList facetList(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{"facet", QStringLiteral("f%1").arg(i)}, {"key", QStringLiteral("k%1").arg(i)},
                            {"plural", "All"}, {"description", QStringLiteral("Facet %1").arg(i)}};
    return list;
}

void usePhone(bool phone)
{
    orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
    if (phone) {
        profile.setIdiom(orvio::DeviceProfile::Idiom::Phone);
        profile.setScreenSize(QSizeF(568, 320));
    }
    orvio::DeviceProfile::setCurrent(profile);
}

} // namespace

class TestScreensCategories : public QObject
{
    Q_OBJECT

private:
    ScreensTestBed m_bed;
    GridNavigator m_navigator;

    template <typename Screen> Screen *makeScreen(const QSize &size = QSize(1024, 704))
    {
        auto *screen = WJView::viewFactory<Screen>();
        if (screen)
            screen->resize(size);
        return screen;
    }

    // A sub-category screen of `subCategory`, attached and loaded (its bar built when it has facets).
    MYRSubCategoryView *showSubCategory(const std::shared_ptr<MYRTerm> &subCategory, bool waitForBar = true)
    {
        auto *screen = makeScreen<MYRSubCategoryView>();
        if (!screen)
            return nullptr;
        screen->setSubCategory(subCategory);
        screen->setParent(m_bed.window.get());
        screen->show();
        if (waitForBar && !ScreensTestBed::waitFor([screen] { return screen->filterButton(0) != nullptr; }))
            return nullptr;
        return screen;
    }

    QStringList targetsStartingWith(const QString &prefix)
    {
        QStringList targets;
        for (const DevServiceRequest &request : m_bed.service.requests()) {
            if (request.target.startsWith(prefix))
                targets << request.target;
        }
        return targets;
    }

    int gridRequestCount() { return int(targetsStartingWith("/api/videos/classic_facet/").size()); }

    // The grid's request after the first `count` ones, once its answer is in.
    QString gridRequestAfter(MYRSubCategoryView *screen, int count)
    {
        ScreensTestBed::waitFor([&] { return gridRequestCount() > count; });
        ScreensTestBed::waitFor([&] { return !screen->titlesGridView()->isUpdating(); });
        return targetsStartingWith("/api/videos/classic_facet/").value(count);
    }

    // The grid reloaded without filters (its first page may come from the
    // cache, which the first load filled, so no request is sent).
    // Waits until the grid has answered unfiltered: the whole state, not a
    // snapshot, so a slow answer on a loaded machine is still waited for.
    static bool reloadedUnfiltered(MYRSubCategoryView *screen)
    {
        MYRTitlesGridView *grid = screen->titlesGridView();
        return ScreensTestBed::waitFor([grid] {
            const QString label = grid->headerView()->label()->text();
            return !grid->isUpdating() && grid->filters().isEmpty() && grid->currentPage() == 0 &&
                   label.endsWith(QLatin1String(" TITLES")) && grid->headerView()->detail()->text().isEmpty() &&
                   grid->headerView()->clearFiltersButton()->isHidden();
        });
    }

    QStringList events(const QString &name)
    {
        QStringList found;
        for (const orvio::ServiceCall &call : m_bed.services.log->callsOf("productAnalytics")) {
            if (call.operation == QLatin1String("logEvent") && call.arguments.value(0).toString() == name)
                found << QJsonDocument::fromVariant(call.arguments.value(1)).toJson(QJsonDocument::Compact);
        }
        return found;
    }

private slots:
    void init()
    {
        QVERIFY(m_bed.setUp());
        m_navigator = GridNavigator();
        m_navigator.facetList = GridNavigator::bundledFacets();
        MYRScreenNavigator::setShared(&m_navigator);
    }

    void cleanup()
    {
        orvio::DeviceProfile::resetCurrent();
        m_bed.tearDown();
    }

    // One row per sub-category, stacked, a guide row showing all its guides
    // for a guide sub-category; the header in the pillar's tint; refresh
    // builds the rows again instead of adding a second set.
    void pillarScreenHasOneRowPerSubCategory()
    {
        auto pillar = std::make_shared<MYRCategory>();
        pillar->setUid("26701");
        pillar->setTitle("Yoga");
        pillar->setSubcategories({term("26711", "Yoga Classes"), term("26712", "Meditation"),
                                  term("26706", "YOGA GUIDES")});
        auto *screen = makeScreen<MYRCategoryView>();
        QVERIFY(screen);
        screen->setCategory(pillar);
        screen->setParent(m_bed.window.get());
        screen->show();

        const auto rows = [screen] { return screen->rowsView()->findChildren<MYRTitlesListView *>(QString(), Qt::FindDirectChildrenOnly); };
        QCOMPARE(rows().size(), 3);
        QStringList captions;
        int y = 0;
        for (MYRTitlesListView *row : rows()) {
            captions << row->titleLabel()->text();
            QCOMPARE(row->y(), y);
            QCOMPARE(row->categoryColor(), MYRCategoryView::pillarColor());
            y += row->height();
        }
        QCOMPARE(captions, (QStringList{"YOGA CLASSES", "MEDITATION", "YOGA GUIDES"}));
        QCOMPARE(screen->rowsView()->height(), y);
        QVERIFY(qobject_cast<MYRGuidesTitlesListView *>(rows().at(2)));
        QVERIFY(rows().at(2)->showAll());
        QVERIFY(!rows().at(0)->showAll());
        QCOMPARE(m_navigator.headerTitle, QStringLiteral("Yoga"));
        QCOMPARE(m_navigator.headerColor, MYRCategoryView::pillarColor());
        QVERIFY(m_navigator.calls.contains("trackAnalytics Pillar - 26701 - Yoga"));
        QVERIFY(ScreensTestBed::waitFor([&] { return !rows().at(1)->isUpdating() && !rows().at(2)->isUpdating(); }));
        QVERIFY(m_bed.targetsOf("/api/videos/term/26711").contains("/api/videos/term/26711?p=0&pp=30"));
        QCOMPARE(m_bed.targetsOf("/api/guides/term/26706"), QStringList{"/api/guides/term/26706"});

        screen->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rows().size(), 3);
    }

    // A sub-category with facets: the grid loads filtered, then the bar of
    // one button per facet appears above it and the grid moves under it.
    void subCategoryWithFacetsShowsTheBar()
    {
        const QColor tint(200, 10, 90);
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes", tint));
        QVERIFY(screen);
        QCOMPARE(m_navigator.headerTitle, QStringLiteral("Yoga Classes"));
        QCOMPARE(m_navigator.headerColor, tint);
        QVERIFY(m_navigator.calls.contains("trackAnalytics Category - 26711 - Yoga Classes"));
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            captions << screen->filterButton(i)->text();
            QCOMPARE(screen->filterButton(i)->width(), 340);
        }
        QCOMPARE(captions, (QStringList{"STYLE", "LEVEL", "LENGTH"}));
        QCOMPARE(screen->titlesGridView()->geometry(), QRect(0, 50, 1024, 654));
        QCOMPARE(screen->titlesGridView()->categoryColor(), tint);
        QVERIFY(!screen->filterButton(3));
    }

    // k buttons and k - 1 gaps of 2 points fill 1024 points.
    void buttonWidths_data()
    {
        QTest::addColumn<int>("facets");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("one") << 1 << QList<int>{1024};
        QTest::newRow("three") << 3 << QList<int>{340, 340, 340};
        QTest::newRow("five: the last takes the rest") << 5 << QList<int>{203, 203, 203, 203, 204};
    }

    void buttonWidths()
    {
        QFETCH(int, facets);
        QFETCH(QList<int>, widths);
        m_navigator.facetList->insert("26711", facetList(facets));
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"));
        QVERIFY(screen);
        QList<int> got;
        for (int i = 0; screen->filterButton(i); ++i)
            got << screen->filterButton(i)->width();
        QCOMPARE(got, widths);
        MYRFilterButton *last = screen->filterButton(facets - 1);
        QCOMPARE(last->x() + last->width(), 1024);
    }

    // Choosing a value titles the button with it and reloads the grid
    // filtered; choosing it again (or the "all" row) takes the filter away.
    void choosingValuesFiltersTheGrid()
    {
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"));
        QVERIFY(screen);
        MYRFilterButton *style = screen->filterButton(0);
        style->click();
        MYRFiltersListViewController *list = screen->filtersListViewController();
        QVERIFY(list);
        QWidget *listView = list->view();
        QCOMPARE(listView->parentWidget(), screen);
        QCOMPARE(screen->selectedFacet(), 0);
        QVERIFY(style->isSelected());
        QVERIFY(screen->hideFiltersListbutton()->isVisible());
        QCOMPARE(listView->height(), 9 * 44 + 18); // "all" and 8 styles
        QCOMPARE(listView->y(), 42);
        QCOMPARE(listView->x() + listView->width(), style->x() + style->width() + 30);
        QCOMPARE(list->selectedIndex(), 0);

        const int requests = gridRequestCount();
        list->tableView()->selectItem(2); // Vinyasa
        QVERIFY(!listView->parentWidget());
        QCOMPARE(screen->selectedFacet(), -1);
        QVERIFY(!style->isSelected());
        QCOMPARE(style->text(), QStringLiteral("VINYASA"));
        QCOMPARE(gridRequestAfter(screen, requests), QStringLiteral("/api/videos/classic_facet/yoga?style=vinyasa&p=0&pp=50"));
        QCOMPARE(events("Navigation.Filter"), QStringList{R"({"Filter":"Vinyasa"})"});
        QVERIFY(m_navigator.calls.contains("trackAnalytics Filter in Yoga Classes selected - STYLE - Vinyasa"));
        // The grid's header follows in a reload delayed after the answer.
        QTRY_COMPARE(screen->titlesGridView()->headerView()->detail()->text(), QStringLiteral("VINYASA"));

        // The list opens on the chosen value; tapping it again chooses "all".
        style->click();
        QCOMPARE(list->selectedIndex(), 2);
        list->tableView()->selectItem(2);
        QCOMPARE(style->text(), QStringLiteral("STYLE"));
        QVERIFY(screen->selectedFilters().isEmpty());
        QVERIFY(reloadedUnfiltered(screen));
        // The values were loaded once, with the first page.
        QCOMPARE(targetsStartingWith("/api/fields/classic_facet/class_style").size(), 1);
    }

    // The open facet's button closes its list; so does the dimming behind it.
    void listsClose()
    {
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"));
        QVERIFY(screen);
        screen->filterButton(1)->click();
        QVERIFY(screen->filtersListViewController()->view()->parentWidget());
        screen->filterButton(1)->click();
        QVERIFY(!screen->filtersListViewController()->view()->parentWidget());
        QVERIFY(!screen->hideFiltersListbutton()->parentWidget());
        QCOMPARE(screen->selectedFacet(), -1);

        screen->filterButton(0)->click();
        screen->filterButton(2)->click(); // another button: the first list goes, this one opens
        QVERIFY(!screen->filterButton(0)->isSelected());
        QCOMPARE(screen->selectedFacet(), 2);
        QVERIFY(screen->filtersListViewController()->isLast());
        QCOMPARE(screen->filtersListViewController()->view()->x(), 1024 - screen->filtersListViewController()->view()->width());
        screen->hideFiltersListbutton()->click();
        QCOMPARE(screen->selectedFacet(), -1);
        QVERIFY(!screen->filterButton(2)->isSelected());
        QVERIFY(!screen->filtersListViewController()->view()->parentWidget());
    }

    // List heights: a row of 44 points per value plus 18, up to 12 values on a
    // tablet and 3 on a phone; longer lists are 580 and 200 points high. The
    // fade over the list's foot shows only while more rows lie below.
    void listHeights_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("values"); // besides "all"
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("moreBelow");
        QTest::newRow("tablet, 3 rows") << false << 2 << 150 << false;
        QTest::newRow("tablet, 12 rows") << false << 11 << 546 << false;
        QTest::newRow("tablet, 20 rows") << false << 19 << 580 << true;
        QTest::newRow("phone, 3 rows") << true << 2 << 150 << false;
        QTest::newRow("phone, 4 rows") << true << 3 << 200 << false;
        QTest::newRow("phone, 8 rows") << true << 7 << 200 << true;
        QTest::newRow("no values: an empty list") << false << -1 << 18 << false;
    }

    void listHeights()
    {
        QFETCH(bool, phone);
        QFETCH(int, values);
        QFETCH(int, height);
        QFETCH(bool, moreBelow);
        usePhone(phone);
        if (values < 0)
            QVERIFY(m_bed.fail("/api/fields/classic_facet/class_style"));
        else
            QVERIFY(m_bed.serve("/api/fields/classic_facet/class_style", facetValuesReply(values)));
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"));
        QVERIFY(screen);
        screen->filterButton(0)->click();
        MYRFiltersListViewController *list = screen->filtersListViewController();
        QCOMPARE(list->view()->height(), height);
        QCOMPARE(list->tableView()->numberOfItems(), values + 1);
        QCOMPARE(WJView::alpha(list->gradientImageView()) > 0.5, moreBelow);
        if (moreBelow) { // scrolled to the end, the last row reads clear
            list->tableView()->setContentOffset(QPoint(0, list->tableView()->contentSize().height()));
            QVERIFY(WJView::alpha(list->gradientImageView()) <= 0.1);
        }
    }

    // The header's clear button gives every button its caption back and
    // reloads the grid unfiltered.
    void clearingFilters()
    {
        MYRSubCategoryView *screen = showSubCategory(term("26716", "Workouts"));
        QVERIFY(screen);
        const QVariantMap values = screen->getFacetsValues().value();
        const int requests = gridRequestCount();
        screen->updateFilterFacet({{"0", values.value("workout_focus").toList().at(2)},
                                   {"2", values.value("class_duration").toList().at(1)}});
        QCOMPARE(screen->filterButton(0)->text(), QStringLiteral("CARDIO"));
        QCOMPARE(screen->filterButton(2)->text(), QStringLiteral("UNDER 20 MINUTES"));
        QCOMPARE(gridRequestAfter(screen, requests),
                 QStringLiteral("/api/videos/classic_facet/fitness?focus=cardio&duration=short&p=0&pp=50"));
        QPushButton *clear = screen->titlesGridView()->headerView()->clearFiltersButton();
        QTRY_VERIFY(!clear->isHidden()); // shown by the grid's delayed reload
        clear->click();
        QCOMPARE(screen->filterButton(0)->text(), QStringLiteral("FOCUS"));
        QCOMPARE(screen->filterButton(2)->text(), QStringLiteral("LENGTH"));
        QVERIFY(screen->selectedFilters().isEmpty());
        QVERIFY(reloadedUnfiltered(screen));

        // Values applied from outside with nothing in them reload the grid unfiltered.
        QSignalSpy emptied(screen->titlesGridView()->titles(), &QAbstractItemModel::rowsRemoved);
        screen->updateFilterFacet({});
        QVERIFY(emptied.count() >= 1);
        QVERIFY(reloadedUnfiltered(screen));
    }

    // A failed first load shows the unexpected-error popup and builds no bar.
    void failedFirstLoad()
    {
        QVERIFY(m_bed.fail("/api/videos/classic_facet/yoga"));
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"), false);
        QVERIFY(screen);
        QVERIFY(ScreensTestBed::waitFor([&] { return m_navigator.calls.contains("showUnexpectedError"); }));
        QVERIFY(!screen->filterButton(0));
        QCOMPARE(screen->titlesGridView()->y(), 0);
    }

    // On a phone the bar scrolls sideways in a strip of its own; a rebuild
    // takes that strip away too, so none is left over the next grid.
    void phoneBarScrollsAndGoesOnRefresh()
    {
        usePhone(true);
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"));
        QVERIFY(screen);
        const auto strips = [screen] { return screen->findChildren<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly); };
        QCOMPARE(strips().size(), 1);
        QCOMPARE(strips().first()->width(), 568);
        QCOMPARE(strips().first()->widget(), screen->filtersBarView());

        screen->setSubCategory(term("26712", "Meditation"));
        screen->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ScreensTestBed::waitFor([&] { return !screen->titlesGridView()->isUpdating(); }));
        QCOMPARE(strips().size(), 0);
        QCOMPARE(screen->titlesGridView()->y(), 0);
    }

    // The phone's strip shows that its last filter lies beyond the right
    // edge (a fade there and a scroll indicator); a mouse drag that starts on
    // a filter button scrolls the bar and opens no list; a tap still does.
    void phoneBarDragsAndShowsWhatLiesBeyond()
    {
        usePhone(true);
        MYRSubCategoryView *screen = showSubCategory(term("26711", "Yoga Classes"));
        QVERIFY(screen);
        auto *strip = qobject_cast<MYRFiltersBarStrip *>(screen->filtersBarView()->parentWidget()->parentWidget());
        QVERIFY(strip);
        QVERIFY(ScreensTestBed::waitFor([&] { return screen->filterButton(2) != nullptr; }));
        MYRFilterButton *last = screen->filterButton(2);
        const auto inStrip = [strip](QWidget *button) {
            return QRect(button->mapTo(strip->viewport(), QPoint(0, 0)), button->size());
        };
        QVERIFY(!strip->viewport()->rect().contains(inStrip(last)));

        // What the viewer sees: the right edge fades, the indicator covers the part shown.
        const auto painted = [strip] {
            QImage image(strip->size(), QImage::Format_RGB32);
            strip->render(&image);
            return image;
        };
        QImage shown = painted();
        const QRect indicator = strip->indicatorRect();
        QVERIFY(!indicator.isEmpty());
        QCOMPARE(indicator.left(), 0);
        QVERIFY(indicator.width() < strip->width() * 3 / 4);
        QVERIFY(qGray(shown.pixel(indicator.center())) < 200);
        QVERIFY(qGray(shown.pixel(indicator.right() + 10, indicator.center().y())) > 200);
        QVERIFY(strip->hasMoreRight());
        QVERIFY(!strip->hasMoreLeft());

        // A drag from the first button to the left, as the pointer moves on the screen.
        MYRFilterButton *first = screen->filterButton(0);
        const QPoint start = first->mapToGlobal(QPoint(200, 25));
        const auto send = [](QWidget *to, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, to->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(to, &event);
        };
        send(first, QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int x = 0; x <= 500; x += 25)
            send(first, QEvent::MouseMove, start - QPoint(x, 0), Qt::LeftButton);
        send(first, QEvent::MouseButtonRelease, start - QPoint(500, 0), Qt::NoButton);
        QCOMPARE(strip->horizontalScrollBar()->value(), strip->horizontalScrollBar()->maximum());
        QCOMPARE(screen->selectedFacet(), -1); // no list opened
        QVERIFY(!first->isDown());
        QVERIFY(strip->viewport()->rect().contains(inStrip(last)));
        QVERIFY(!strip->hasMoreRight());
        QVERIFY(strip->hasMoreLeft());
        QCOMPARE(strip->indicatorRect().right(), strip->viewport()->width() - 1);

        // A tap on the last filter opens its list.
        QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(40, 25));
        QCOMPARE(screen->selectedFacet(), 2);
    }

    // The search screen: a search grid under the search-results bar; once the
    // first page is in, a signed-in viewer's search is reported to the
    // service; the screen view is recorded once either way.
    void searchResults_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("anonymous") << false;
        QTest::newRow("signed in") << true;
    }

    void searchResults()
    {
        QFETCH(bool, signedIn);
        MYRUserAccessor::sharedInstance()->setLoggedIn(signedIn);
        auto *screen = makeScreen<MYRSearchResultsView>();
        QVERIFY(screen);
        screen->setSearchTerm("flow");
        screen->setParent(m_bed.window.get());
        screen->show();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_navigator.calls.contains("trackAnalytics Searched term flow"); }));
        QCOMPARE(m_navigator.headerTitle, QStringLiteral("SEARCH RESULTS"));
        QCOMPARE(m_bed.targetsOf("/api/videos/search/flow"), QStringList{"/api/videos/search/flow?p=0&pp=50"});
        if (signedIn)
            QTRY_VERIFY(!m_bed.targetsOf("/api/user/searched/flow").isEmpty());
        QTest::qWait(50); // nothing more is reported
        QCOMPARE(m_bed.targetsOf("/api/user/searched/flow").size(), signedIn ? 1 : 0);
        QCOMPARE(m_navigator.calls.count("trackAnalytics Searched term flow"), 1);
        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
    }

    // A new term rebuilds the grid from page 0; emptying the screen keeps only
    // its own subview tagged 7; a failed first page shows the error, unreported.
    void searchRebuildsEmptiesAndFails()
    {
        auto *screen = makeScreen<MYRSearchResultsView>();
        QVERIFY(screen);
        screen->setSearchTerm("flow");
        screen->setParent(m_bed.window.get());
        QVERIFY(ScreensTestBed::waitFor([&] { return m_navigator.calls.contains("trackAnalytics Searched term flow"); }));
        MYRTitlesGridView *first = screen->titlesGridView();
        screen->setSearchTerm("calm");
        screen->refresh();
        QVERIFY(screen->titlesGridView() != first);
        QVERIFY(ScreensTestBed::waitFor([&] { return m_navigator.calls.contains("trackAnalytics Searched term calm"); }));
        QCOMPARE(m_bed.targetsOf("/api/videos/search/calm"), QStringList{"/api/videos/search/calm?p=0&pp=50"});

        screen->refreshForRemove();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QWidget *> left = screen->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(left.size(), 1);
        QCOMPARE(WJView::tag(left.first()), MYRSearchResultsView::kKeptSubviewTag);

        QVERIFY(m_bed.fail("/api/videos/search/gone"));
        screen->setSearchTerm("gone");
        screen->refresh();
        QVERIFY(ScreensTestBed::waitFor([&] { return m_navigator.calls.contains("showUnexpectedError"); }));
        QVERIFY(!m_navigator.calls.contains("trackAnalytics Searched term gone"));
    }
};

QTEST_MAIN(TestScreensCategories)
#include "tst_screens_categories.moc"
