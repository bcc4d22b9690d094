// The guides screen and its grid against the stand-in over HTTPS: the guides
// listed as tiles under the featured header (a promoted guide) or the plain
// one, a tap opening the guide's details, a failed load, and pictures of the
// screen for the tablet and the phone under <build>/screenshots/guides/.
#include "GuideFixtures.h"

#include "platform/DeviceProfile.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuidesFeaturedHeaderView.h"
#include "screens/guides/MYRGuidesHeaderView.h"
#include "screens/guides/MYRGuidesTitlesGridView.h"
#include "screens/guides/MYRGuidesView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRButton.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRTerm.h"
#include "service/model/MYRUserGuide.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/WJResult.h"
#include "toolkit/views/WJViewFactory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {

const QString kGuidesPath = QStringLiteral("/api/guides/term/GUIDES");
constexpr int kTopBarHeight = 64; // the main frame's bar above its content view

} // namespace

class TestScreensGuidesGrid : public QObject
{
    Q_OBJECT

private:
    ScreensTestBed m_bed;

    // The stand-in's demo guides (those of its guides category), with their
    // "promote" flags as given, or all cleared.
    bool serveDemoGuides(bool keepPromoted)
    {
        bool done = false;
        QJsonArray guides;
        MYRAPIAccessor::getURL(m_bed.contentRoot() + QStringLiteral("guides/term/26706"),
                               [&](QNetworkReply *, const WJResult &json, const WJError &) {
                                   guides = json.dictionary().value(QStringLiteral("guides")).toArray();
                                   done = true;
                               });
        if (!ScreensTestBed::waitFor([&] { return done; }) || guides.isEmpty())
            return false;
        if (!keepPromoted) {
            for (qsizetype i = 0; i < guides.size(); ++i) {
                QJsonObject guide = guides.at(i).toObject();
                guide.insert(QStringLiteral("promote"), QStringLiteral("0"));
                guides.replace(i, guide);
            }
        }
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("guides"), guides}}).toJson();
        return m_bed.serve(kGuidesPath, body);
    }

    MYRGuidesView *showScreen()
    {
        auto *screen = WJView::viewFactory<MYRGuidesView>();
        if (!screen)
            return nullptr;
        screen->setGeometry(m_bed.window->rect());
        screen->setParent(m_bed.window.get());
        screen->show();
        return screen;
    }

    // The window as it is now: saved under <build>/screenshots/guides and audited.
    void pictureAndAudit(const QString &name)
    {
        const QString folder = QStringLiteral(ORVIO_SCREENSHOT_DIR "/guides");
        QDir().mkpath(folder);
        const QImage picture = LayoutAudit::picture(m_bed.window.get());
        QVERIFY(picture.save(QStringLiteral("%1/%2.png").arg(folder, name)));
        const QStringList faults = LayoutAudit(m_bed.window.get()).lines(picture);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    static bool loaded(MYRGuidesView *screen)
    {
        return ScreensTestBed::waitFor([screen] {
            MYRGuidesTitlesGridView *grid = screen->guidesTitlesGridView();
            return grid && grid->totalResults() >= 0 && grid->titles()->rowCount() > 0;
        });
    }

private slots:
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup()
    {
        orvio::DeviceProfile::resetCurrent();
        m_bed.tearDown();
    }

    // All guides as tiles in one request; the header follows the promoted guide.
    void listsGuidesUnderHeader_data()
    {
        QTest::addColumn<bool>("promoted");
        QTest::addColumn<int>("headerHeight");
        QTest::addColumn<QString>("featuredTitle");
        QTest::newRow("a promoted guide") << true << 320 << "7 Days of Calm";
        QTest::newRow("none promoted") << false << 113 << "";
    }
    void listsGuidesUnderHeader()
    {
        QFETCH(bool, promoted);
        QFETCH(int, headerHeight);
        QFETCH(QString, featuredTitle);
        QVERIFY(serveDemoGuides(promoted));
        MYRGuidesView *screen = showScreen();
        QVERIFY(screen);
        QVERIFY(loaded(screen));
        MYRGuidesTitlesGridView *grid = screen->guidesTitlesGridView();

        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("trackAnalytics Category - GUIDES - GUIDES")));
        QCOMPARE(m_bed.targetsOf(kGuidesPath).size(), 1);
        QCOMPARE(grid->titles()->rowCount(), 3);
        QVERIFY(grid->showAll()); // no further page
        QTRY_VERIFY(grid->collectionView()->cellForItem(0));
        auto *tile = qobject_cast<MYRGuideCell *>(grid->collectionView()->cellForItem(0));
        QVERIFY(tile);
        QCOMPARE(tile->titleLabel()->text(), QStringLiteral("7 Days of Calm"));

        QWidget *header = grid->currentHeader();
        QVERIFY(header && header->isVisible());
        QCOMPARE(header->height(), headerHeight);
        QCOMPARE(grid->collectionView()->contentInsets().top(), headerHeight);
        QVERIFY(grid->collectionView()->frameForItem(0).top() >= headerHeight);
        if (promoted) {
            QCOMPARE(header, grid->featuredHeaderView());
            QCOMPARE(grid->featuredHeaderView()->titleLabel()->text(), featuredTitle);
            QCOMPARE(grid->featuredHeaderView()->typeLabel()->text(), QStringLiteral("FEATURED GUIDE"));
            QVERIFY(!grid->plainHeaderView()->isVisible());
        } else {
            QCOMPARE(header, grid->plainHeaderView());
            QVERIFY(!grid->featuredHeaderView()->isVisible());
        }
    }

    // A tap on a tile opens that guide's details; the header follows a scroll.
    void tapOpensGuide()
    {
        QVERIFY(serveDemoGuides(true));
        MYRGuidesView *screen = showScreen();
        QVERIFY(screen);
        QVERIFY(loaded(screen));
        MYRGuidesTitlesGridView *grid = screen->guidesTitlesGridView();
        const QString nid = std::dynamic_pointer_cast<MYRGuide>(grid->titles()->itemAt(1))->nid();
        grid->collectionView()->selectItem(1);
        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("displayDetailsViewForGuideWithId %1 0").arg(nid)));

        screen->resize(1024, 300); // room to scroll
        QTRY_VERIFY(grid->collectionView()->contentSize().height() > grid->collectionView()->visibleSize().height());
        grid->collectionView()->setContentOffset(QPoint(0, 50));
        QCOMPARE(grid->featuredHeaderView()->y(), -grid->collectionView()->contentOffset().y());
    }

    // After the viewer joins the featured guide, the session's refresh sets
    // the header up again with the viewer's current day.
    void headerFollowsSessionGuides()
    {
        QVERIFY(ScreensTestBed::signInDemoViewer());
        QVERIFY(serveDemoGuides(true));
        MYRGuidesView *screen = showScreen();
        QVERIFY(screen);
        QVERIFY(loaded(screen));
        MYRGuidesFeaturedHeaderView *header = screen->guidesTitlesGridView()->featuredHeaderView();
        QCOMPARE(header->actionButton()->text(), QStringLiteral("GET STARTED"));

        QVERIFY(GuideFixtures::join()); // the session's refresh comes when the guides came
        QVERIFY(ScreensTestBed::waitFor([&] { return header->actionButton()->text() == QStringLiteral("Go To Day 1"); }));
        QCOMPARE(header->statusLabel()->text(), QStringLiteral("You are on Day 1 for this Guide"));
    }

    // A failed load shows the unexpected-error popup; refresh() builds a new grid.
    void failedLoadAndRefresh()
    {
        QVERIFY(m_bed.fail(kGuidesPath));
        MYRGuidesView *screen = showScreen();
        QVERIFY(screen);
        QVERIFY(ScreensTestBed::waitFor([this] { return m_bed.navigator.calls.contains(QStringLiteral("showUnexpectedError")); }));
        QPointer<MYRGuidesTitlesGridView> first = screen->guidesTitlesGridView();
        screen->refresh();
        QVERIFY(screen->guidesTitlesGridView() && screen->guidesTitlesGridView() != first);
        QTRY_VERIFY(!first);
    }

    // The sub-category screen shows a guide term (the guides list, the
    // viewer's own guides, a term named "... GUIDES") in the guides grid,
    // all at once; any other term in a titles grid.
    void subCategoryGuideTerms_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("guides");
        QTest::addColumn<QString>("request");
        QTest::newRow("guides") << "_GUIDES_" << "Guides" << true << "/api/guides/term/26706";
        QTest::newRow("my guides") << "_MY_GUIDES_" << "My Guides" << true << "";
        QTest::newRow("a term of guides") << "26706" << "YOGA GUIDES" << true << "/api/guides/term/26706";
        QTest::newRow("a term of titles") << "26711" << "Yoga Classes" << false << "";
    }
    void subCategoryGuideTerms()
    {
        QFETCH(QString, tid);
        QFETCH(QString, name);
        QFETCH(bool, guides);
        QFETCH(QString, request);
        QVERIFY(ScreensTestBed::signInDemoViewer());
        QVERIFY(GuideFixtures::join());
        m_bed.service.clearLog();
        auto term = std::make_shared<MYRTerm>();
        term->setTid(tid);
        term->setName(name);
        term->setCategoryColor(QColor(10, 20, 30));
        auto *screen = WJView::viewFactory<MYRSubCategoryView>();
        QVERIFY(screen);
        screen->resize(1024, 704);
        screen->setSubCategory(term);
        screen->setParent(m_bed.window.get());
        screen->show();

        auto *grid = qobject_cast<MYRGuidesTitlesGridView *>(screen->titlesGridView());
        QCOMPARE(grid != nullptr, guides);
        QVERIFY(screen->titlesGridView());
        QCOMPARE(screen->titlesGridView()->showAll(), guides);
        if (!guides)
            return;
        QVERIFY(ScreensTestBed::waitFor([grid] { return grid->titles()->rowCount() > 0 && !grid->isUpdating(); }));
        QVERIFY(!m_bed.navigator.calls.contains(QStringLiteral("showUnexpectedError")));
        QTRY_VERIFY(grid->collectionView()->cellForItem(0));
        auto *tile = qobject_cast<MYRGuideCell *>(grid->collectionView()->cellForItem(0));
        QVERIFY(tile);
        QVERIFY(!tile->titleLabel()->text().isEmpty());
        QStringList guideRequests = m_bed.targetsOf(QStringLiteral("/api/guides/term/26706"));
        QCOMPARE(guideRequests, request.isEmpty() ? QStringList() : QStringList{request});
        if (tid == QLatin1String("_MY_GUIDES_")) {
            // The viewer's guides, as the session holds them: no request.
            QCOMPARE(grid->titles()->rowCount(), 1);
            QVERIFY(std::dynamic_pointer_cast<MYRUserGuide>(grid->titles()->itemAt(0)));
            QVERIFY(tile->userGuide());
            QCOMPARE(tile->titleLabel()->text(), QStringLiteral("7 Days of Calm"));
            QCOMPARE(tile->durationLabel()->text(), QStringLiteral("7 DAYS"));
        }
        grid->collectionView()->selectItem(0);
        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("displayDetailsViewForGuideWithId %1 0")
                                                   .arg(tile->userGuide() ? tile->userGuide()->nid()
                                                                          : tile->guide()->nid())));
    }

    // Pictures of the guides screen as the main frame shows it (under its
    // 64-point bar), each audited: the featured guide for a signed-out and a
    // joined viewer, the plain header when no guide is promoted; on a phone
    // also scrolled to the tiles.
    void screenshots_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("state");
        for (bool phone : {false, true}) {
            for (const char *state : {"featured", "featured-joined", "plain"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(state), phone ? "phone" : "tablet")))
                    << phone << QString::fromLatin1(state);
        }
    }
    void screenshots()
    {
        QFETCH(bool, phone);
        QFETCH(QString, state);
        const orvio::DeviceProfile profile = GuideFixtures::deviceProfile(phone);
        orvio::DeviceProfile::setCurrent(profile);
        m_bed.window->resize(profile.screenSize().toSize());
        if (state == QLatin1String("featured-joined")) {
            QVERIFY(ScreensTestBed::signInDemoViewer());
            QVERIFY(GuideFixtures::join());
        }
        QVERIFY(serveDemoGuides(state != QLatin1String("plain")));
        MYRGuidesView *screen = showScreen();
        QVERIFY(screen);
        screen->setGeometry(0, kTopBarHeight, m_bed.window->width(), m_bed.window->height() - kTopBarHeight);
        QVERIFY(loaded(screen));
        QTest::qWait(300); // the covers come in from the stand-in
        MYRGuidesTitlesGridView *grid = screen->guidesTitlesGridView();
        // The header's button shows without a scroll.
        MYRCollectionView *tiles = grid->collectionView();
        QPushButton *action = state == QLatin1String("plain")
                                  ? grid->plainHeaderView()->findChild<QPushButton *>(QStringLiteral("aboutButton"))
                                  : grid->featuredHeaderView()->actionButton();
        QVERIFY(action && action->isVisible());
        const QRect button(action->mapTo(tiles->viewport(), QPoint(0, 0)), action->size());
        QVERIFY2(tiles->viewport()->rect().contains(button),
                 qPrintable(QStringLiteral("the button's bottom at %1, the viewport's at %2")
                                .arg(button.bottom()).arg(tiles->viewport()->rect().bottom())));
        const QString name = QStringLiteral("guides-screen-%1-%2").arg(state, phone ? "phone" : "tablet");
        pictureAndAudit(name);
        if (phone) {
            tiles->setContentOffset(QPoint(0, grid->currentHeader()->height() - 60));
            QTest::qWait(300);
            pictureAndAudit(name + QStringLiteral("-scrolled"));
        }
    }

};

QTEST_MAIN(TestScreensGuidesGrid)
#include "tst_screens_guides_grid.moc"
