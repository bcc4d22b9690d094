// The application controller's routing of link parameters against the
// stand-in: titles (playing on request), series, guides, pillars,
// sub-categories, the facet-filter categories that wait for the menu and the
// facet values, ids that are not all digits, and links that arrive before
// the first screen or over the account screens.
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "shell/MYRDetailsOverlay.h"
#include "shell/MYRGuideDetailsOverlay.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "tests/shell/RecordingBrowsingScreens.h"

#include <QtTest>

namespace {

// Title details as the controller sees them: the title given and whether it was played.
class LinkedDetails : public QWidget, public MYRDetailsOverlay
{
public:
    LinkedDetails() { resize(800, 600); }
    void setNode(const std::shared_ptr<MYRNode> &title) override { nid = title ? title->nid() : QString(); }
    void setCategoryColor(const QColor &) override {}
    void setLoadAnalyticsAfterDisplay(bool) override {}
    void watchTapped() override { ++played; }
    QString nid;
    int played = 0;
};

class LinkedGuideDetails : public QWidget, public MYRGuideDetailsOverlay
{
public:
    LinkedGuideDetails() { resize(900, 700); }
    void setNid(const QString &guideNid) override { nid = guideNid; }
    void setShowCurrentGuideDayOnLoad(bool) override {}
    void showCurrentGuideDay() override {}
    QString nid;
};

// Recording screens whose sub-category screen holds given facet values and
// records the filters a link applies.
class FilterScreens : public RecordingBrowsingScreens
{
public:
    std::optional<QVariantMap> subCategoryFacetsValues() override { return facetValues; }
    void updateSubCategoryFilterFacet(const QVariantMap &filters) override { applied.append(filters); }

    std::optional<QVariantMap> facetValues;
    QList<QVariantMap> applied;
};

QVariantMap value(const QString &name, const QVariant &number)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("value"), number}};
}

// Facet values of the yoga classes' facets (style, level), numbered as the service numbers them.
QVariantMap yogaFacetValues()
{
    return {{QStringLiteral("class_style"),
             QVariantList{value("All Styles", "all"), value("Hatha", "41"), value("Yin", "42")}},
            {QStringLiteral("class_level"), QVariantList{value("All Levels", "all"), value("Beginner", 7)}}};
}

QVariantMap params(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    QVariantMap map;
    for (const auto &[key, entry] : entries)
        map.insert(QString::fromLatin1(key), entry);
    return map;
}

} // namespace

class TestShellDeepLinks : public QObject, private MainFrameTestSetup
{
    Q_OBJECT

private:
    std::shared_ptr<FilterScreens> m_screens;

    LinkedDetails *details() const { return dynamic_cast<LinkedDetails *>(controller()->detailsView1()); }
    LinkedGuideDetails *guideDetails() const
    {
        return dynamic_cast<LinkedGuideDetails *>(controller()->guideDetailsView());
    }
    int nodeRequests(const QString &nid) { return bed.service.requestsTo(QStringLiteral("/api/node/") + nid).size(); }

    void route(const QVariantMap &link)
    {
        controller()->setDeepLinkParams(link);
        controller()->readDeepLinkParamsAndShowIfNeeded();
    }

private slots:
    void init()
    {
        QVERIFY(setUp());
        m_screens = std::make_shared<FilterScreens>();
        MYRAppController::setBrowsingScreens(m_screens);
        MYRAppController::setOverlayFactory([](const QString &className) -> QWidget * {
            if (className == QLatin1String("MYRDetailsView"))
                return new LinkedDetails;
            if (className == QLatin1String("MYRGuideDetailsView"))
                return new LinkedGuideDetails;
            return nullptr;
        });
        controller()->readFacets();
    }

    void cleanup()
    {
        MYRAppController::setOverlayFactory(nullptr);
        m_screens.reset();
        tearDown();
    }

    // What each kind of link opens, and when.
    void linksOpenTheirScreen_data()
    {
        QTest::addColumn<QVariantMap>("link");
        QTest::addColumn<QString>("titleOpened"); // nid of the details, "" for none
        QTest::addColumn<int>("played");
        QTest::addColumn<QString>("guideOpened");
        QTest::addColumn<QStringList>("screens");

        QTest::newRow("video, played") << params({{"type", "video"}, {"nid", "1007"}, {"play", "true"}}) << "1007" << 1
                                       << "" << QStringList();
        QTest::newRow("node, not played") << params({{"type", "node"}, {"nid", "1007"}}) << "1007" << 0 << ""
                                          << QStringList();
        QTest::newRow("series never plays") << params({{"type", "series"}, {"nid", "1500"}, {"play", "true"}})
                                            << "1500" << 0 << "" << QStringList();
        QTest::newRow("id as a number") << params({{"type", "node"}, {"nid", 1007.0}}) << "1007" << 0 << ""
                                        << QStringList();
        QTest::newRow("guide") << params({{"type", "guide"}, {"nid", "7001"}}) << "" << 0 << "7001" << QStringList();
        QTest::newRow("channel") << params({{"type", "channel"}, {"nid", "26702"}}) << "" << 0 << ""
                                 << QStringList{"category 26702"};
        QTest::newRow("category") << params({{"type", "category"}, {"nid", "26712"}}) << "" << 0 << ""
                                  << QStringList{"subCategory 26712"};
        QTest::newRow("other type") << params({{"type", "page"}, {"nid", "26712"}}) << "" << 0 << ""
                                    << QStringList();
    }

    void linksOpenTheirScreen()
    {
        QFETCH(QVariantMap, link);
        QFETCH(QString, titleOpened);
        QFETCH(int, played);
        QFETCH(QString, guideOpened);
        QFETCH(QStringList, screens);
        QVERIFY(showMainFrameAndWaitForMenu());
        m_screens->calls.clear();

        route(link);
        QVERIFY(!controller()->deepLinkParams()); // routed once
        if (!titleOpened.isEmpty())
            QVERIFY(ShellTestBed::waitFor([&] { return details() != nullptr; }));
        // Pillars, sub-categories and guides open a second later, not before.
        orvio::MainQueue::advanceTime(0.9);
        QVERIFY(!guideDetails());
        QCOMPARE(m_screens->calls, QStringList());
        orvio::MainQueue::advanceTime(MYRAppController::kGrayoutAfterSlideSeconds);

        QCOMPARE(details() ? details()->nid : QString(), titleOpened);
        QCOMPARE(details() ? details()->played : 0, played);
        QCOMPARE(guideDetails() ? guideDetails()->nid : QString(), guideOpened);
        QCOMPARE(m_screens->calls, screens);
    }

    // An id that is not all digits drops the link: no request, nothing opened.
    void linksWithoutADigitIdAreIgnored_data()
    {
        QTest::addColumn<QVariantMap>("link");
        QTest::newRow("letters") << params({{"type", "video"}, {"nid", "10a7"}});
        QTest::newRow("path") << params({{"type", "node"}, {"nid", "../user/plays"}});
        QTest::newRow("sign") << params({{"type", "category"}, {"nid", "-26711"}});
        QTest::newRow("missing") << params({{"type", "channel"}});
    }

    void linksWithoutADigitIdAreIgnored()
    {
        QFETCH(QVariantMap, link);
        QVERIFY(showMainFrameAndWaitForMenu());
        m_screens->calls.clear();
        bed.service.clearLog();

        route(link);
        orvio::MainQueue::advanceTime(2.0);
        QTest::qWait(50);
        QVERIFY(!controller()->deepLinkParams());
        QCOMPARE(m_screens->calls, QStringList());
        QVERIFY(!details());
        for (const DevServiceRequest &request : bed.service.requests())
            QVERIFY2(!request.path.startsWith(QLatin1String("/api/node")), qPrintable(request.target));
    }

    // Parameters without a type stay for the next display of the home screen.
    void paramsWithoutATypeStay()
    {
        QVERIFY(showMainFrameAndWaitForMenu());
        const QVariantMap link = params({{"nid", "1007"}, {"+clicked_branch_link", false}});
        route(link);
        QCOMPARE(controller()->deepLinkParams(), std::optional<QVariantMap>(link));
        controller()->setDeepLinkParams(params({{"type", "node"}, {"nid", "1007"}}));
        controller()->displayHome();
        QVERIFY(ShellTestBed::waitFor([&] { return details() != nullptr; }));
    }

    // A link to a facet-filter category that arrives before the menu and the
    // facet values: the sub-category opens when the menu has loaded, the
    // filters apply when the values are in, and the link is then dropped.
    void facetLinkWaitsForTheMenuAndTheFacetValues()
    {
        controller()->displayMainHome(); // the menu starts loading
        QVERIFY(!controller()->categoriesLoaded());
        route(params({{"type", "category"}, {"nid", "26711"}, {"style", "42"}, {"level", "7"}}));
        QVERIFY(controller()->deepLinkParams()); // kept for the filters
        QCOMPARE(m_screens->calls, QStringList());

        QVERIFY(ShellTestBed::waitFor([&] { return !m_screens->calls.isEmpty(); }));
        QCOMPARE(m_screens->calls, QStringList{"subCategory 26711"});
        QVERIFY(m_screens->applied.isEmpty());

        m_screens->facetValues = yogaFacetValues();
        auto &center = orvio::NotificationCenter::defaultCenter();
        center.postNotification(QString::fromLatin1(MYRAppController::kFacetsLoadedNotification));
        QCOMPARE(m_screens->applied.size(), 1);
        const QVariantMap applied = m_screens->applied.first();
        QCOMPARE(applied.keys(), (QStringList{"0", "1"}));
        QCOMPARE(applied.value("0").toMap().value("name").toString(), QStringLiteral("Yin"));
        QCOMPARE(applied.value("1").toMap().value("name").toString(), QStringLiteral("Beginner"));
        QVERIFY(!controller()->deepLinkParams());

        // The wait is over: a later notification applies nothing.
        center.postNotification(QString::fromLatin1(MYRAppController::kFacetsLoadedNotification));
        QCOMPARE(m_screens->applied.size(), 1);
    }

    // With the menu and the values loaded already, the sub-category opens
    // after 1.0 s and the filters apply after 1.5 s.
    void facetLinkAfterLoadingUsesTheDelays()
    {
        QVERIFY(showMainFrameAndWaitForMenu());
        controller()->setCategoryLoaded();
        controller()->setFacetsLoaded();
        m_screens->facetValues = yogaFacetValues();
        m_screens->calls.clear();
        route(params({{"type", "category"}, {"nid", "26711"}, {"style", "41"}}));

        orvio::MainQueue::advanceTime(0.99);
        QCOMPARE(m_screens->calls, QStringList());
        orvio::MainQueue::advanceTime(0.02);
        QCOMPARE(m_screens->calls, QStringList{"subCategory 26711"});
        QVERIFY(m_screens->applied.isEmpty());
        orvio::MainQueue::advanceTime(0.5);
        QCOMPARE(m_screens->applied.size(), 1);
        QCOMPARE(m_screens->applied.first().value("0").toMap().value("name").toString(), QStringLiteral("Hatha"));
        QVERIFY(!controller()->deepLinkParams());
    }

    // Which link keys become filters.
    void filterKeys_data()
    {
        QTest::addColumn<QVariantMap>("link");
        QTest::addColumn<QStringList>("applied"); // "index=name", in index order; empty: nothing applied

        QTest::newRow("style and level") << params({{"nid", "26711"}, {"style", "41"}, {"level", 7}})
                                         << QStringList{"0=Hatha", "1=Beginner"};
        QTest::newRow("client keys never") << params({{"nid", "26711"}, {"$style", "41"}, {"~style", "41"},
                                                      {"+style", "41"}, {"+clicked_branch_link", true}})
                                           << QStringList();
        QTest::newRow("the value category never") << params({{"nid", "26711"}, {"type", "category"}})
                                                  << QStringList();
        QTest::newRow("no such value") << params({{"nid", "26711"}, {"style", "99"}}) << QStringList();
        QTest::newRow("not digits") << params({{"nid", "26711"}, {"style", "4l"}}) << QStringList();
        QTest::newRow("the all value is not a number") << params({{"nid", "26711"}, {"style", "0"}}) << QStringList();
        QTest::newRow("no facets for the category") << params({{"nid", "26712"}, {"style", "41"}}) << QStringList();
    }

    void filterKeys()
    {
        QFETCH(QVariantMap, link);
        QFETCH(QStringList, applied);
        m_screens->facetValues = yogaFacetValues();
        controller()->setDeepLinkParams(link);
        controller()->showDeepLinkCategoryWithFilter();

        QStringList got;
        for (const QVariantMap &filters : std::as_const(m_screens->applied)) {
            for (auto it = filters.cbegin(); it != filters.cend(); ++it)
                got << it.key() + QLatin1Char('=') + it.value().toMap().value("name").toString();
        }
        QCOMPARE(got, applied);
        QVERIFY(!controller()->deepLinkParams()); // dropped either way
    }

    // A link that arrives after start-up began but before the first screen
    // is kept, and routed once the main frame shows the home screen.
    void linkBeforeTheFirstScreenIsKept()
    {
        const QVariantMap link = params({{"type", "node"}, {"nid", "1007"}});
        controller()->setDeepLinkParams(link);
        controller()->readDeepLinkParamsAndShowHomeIfNeeded();
        QCOMPARE(controller()->deepLinkParams(), std::optional<QVariantMap>(link));
        QTest::qWait(50);
        QCOMPARE(nodeRequests("1007"), 0);

        controller()->displayMainHome();
        QVERIFY(ShellTestBed::waitFor([&] { return details() != nullptr; }));
        QCOMPARE(details()->nid, QStringLiteral("1007"));
        QVERIFY(!controller()->deepLinkParams());
    }

    // Over the account screens a link brings the main frame with the home
    // screen, which routes it.
    void linkOverTheAccountScreensShowsHome()
    {
        controller()->displaySplash();
        controller()->setDeepLinkParams(params({{"type", "channel"}, {"nid", "26702"}}));
        controller()->readDeepLinkParamsAndShowHomeIfNeeded();
        QCOMPARE(window->rootViewController(), controller()->mainViewController());
        QVERIFY(!controller()->deepLinkParams());
        QVERIFY(ShellTestBed::waitFor([&] { return controller()->mainViewController()->navigationView() != nullptr; }));
    }
};

QTEST_MAIN(TestShellDeepLinks)
#include "tst_shell_deeplinks.moc"
