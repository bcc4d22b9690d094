// The home screen and its carousel against the stand-in service over HTTPS:
// the layout lists, the pillar expansion, rows removed and closed up, the
// guide banner, the end of a rendering however the answers come, pull to
// refresh and the purge of the cached home rows, the carousel's copies,
// scaling, scrolling and taps.
#include "ScreensTestBed.h"
#include "TitleFixtures.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/browse/MYRCarrouselLayout.h"
#include "screens/browse/MYRCarrouselView.h"
#include "screens/browse/MYRCarrouselViewItem.h"
#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRPageControl.h"
#include "screens/browse/MYRRefreshControl.h"
#include "screens/browse/MYRTitlesListView.h"
#include "screens/guides/MYRGuideHeaderView.h"
#include "screens/guides/MYRGuidesTitlesListView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRUserGuide.h"
#include "shell/MYRButton.h"
#include "shell/MYRLabel.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJImageDownload.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"
#include "toolkit/views/WJWebImageView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

QStringList rowIds(const MYRHomeView *home)
{
    QStringList ids;
    for (const MYRTitlesListView *row : home->rows())
        ids << row->categoryId();
    return ids;
}

QList<int> rowTags(const MYRHomeView *home)
{
    QList<int> tags;
    for (const MYRTitlesListView *row : home->rows())
        tags << WJView::tag(row);
    return tags;
}

// The views of the scroll area lie one under the other from the top, and the content ends with the last.
bool stackedWithoutGaps(const MYRHomeView *home)
{
    int y = 0;
    for (const QWidget *view : home->stackedViews()) {
        if (WJView::y(view) != y)
            return false;
        y += WJView::height(view);
    }
    return WJView::height(home->contentView()) == y;
}

QByteArray carrouselReply(int count)
{
    QJsonArray titles;
    for (int nid = 1; nid <= count; ++nid)
        titles.append(TitleFixtures::titleJson(nid));
    return QJsonDocument(QJsonObject{{"titles", titles}}).toJson(QJsonDocument::Compact);
}

std::shared_ptr<MYRUserGuide> startedGuide(const QString &nid, const QString &day)
{
    return WJObject::fromDictionary<MYRUserGuide>(
        QJsonObject{{"nid", nid},
                    {"title", "Calm Mind"},
                    {"total_days", 21},
                    {"current_day", QJsonObject{{"nid", nid + "03"}, {"order", day}}}});
}

} // namespace

class TestScreensHome : public QObject
{
    Q_OBJECT

private:
    ScreensTestBed m_bed;

    // A home screen made into the window, as the controller makes it; waits for its first rendering.
    MYRHomeView *makeHome(bool waitForRows = true)
    {
        auto *home = WJView::viewFactory<MYRHomeView>(m_bed.window.get());
        if (!home)
            return nullptr;
        home->resize(1024, 768);
        home->show();
        if (waitForRows && !ScreensTestBed::waitFor([home] { return home->isRendered(); }))
            return nullptr;
        return home;
    }

    QStringList probes()
    {
        QStringList paths;
        for (const DevServiceRequest &request : m_bed.service.requests()) {
            if (request.path.startsWith("/api/vocabulary/1/"))
                paths << request.path.mid(int(strlen("/api/vocabulary/1/")));
        }
        return paths;
    }

private slots:
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup() { m_bed.tearDown(); }

    void pillarsExpandAndFailedRowsGo()
    {
        QVERIFY(m_bed.serve("/api/vocabulary/1/26701", R"({"terms":[],"currentPage":0,"totalCount":0})"));
        QVERIFY(m_bed.serve("/api/topics/term/26703", R"({"topics":[]})"));
        QVERIFY(m_bed.serve("/api/videos/term/26871", R"({"titles":[],"currentPage":0,"totalCount":0})"));
        MYRHomeView *home = makeHome();
        QVERIFY(home);

        // Yoga has no sub-categories: Fitness and Growth are both probed, one after the other.
        QCOMPARE(probes(), (QStringList{"26701", "26702", "26703"}));
        QCOMPARE(home->channels().size(), 2);
        QStringList ids;
        for (const MYRHomeLayoutEntry &entry : home->categories())
            ids << entry.id;
        QCOMPARE(ids, (QStringList{"_NEW_AND_NOTEWORTHY_", "_FEATURED_|26702", "_FEATURED_|26703", "26871",
                                   "_MOST_POPULAR_", "_GUIDES_", "_RECENTLY_ADDED_"}));
        QCOMPARE(home->categories().at(1).title, QStringLiteral("Featured in Fitness"));
        QCOMPARE(home->categories().at(2).title, QStringLiteral("Featured in Growth"));

        // The topic-less Growth row and the empty category are gone; the rest closed up.
        QCOMPARE(rowIds(home), (QStringList{"_NEW_AND_NOTEWORTHY_", "_FEATURED_|26702", "_MOST_POPULAR_",
                                            "_GUIDES_", "_RECENTLY_ADDED_"}));
        QCOMPARE(rowTags(home), (QList<int>{5000000, 5000001, 5000004, 5000005, 5000006}));
        QVERIFY(stackedWithoutGaps(home));
        QCOMPARE(home->rows().at(1)->titleLabel()->text(), QStringLiteral("FEATURED IN FITNESS"));
        QVERIFY(qobject_cast<MYRGuidesTitlesListView *>(home->rows().at(3)));
        QVERIFY(home->rows().at(3)->showAll());
        QVERIFY(!home->rows().at(0)->showAll());
        QCOMPARE(home->rows().at(3)->categoryColor(), QColor(0x73, 0x42, 0x85)); // the entry's colour
        QCOMPARE(home->rows().at(0)->categoryColor(), MYRTitlesListView::defaultCategoryColor());
        QVERIFY(home->guideHeaderView()->isHidden()); // no guide in progress
        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("trackAnalytics Home")));
        QVERIFY(!home->refreshControl()->isRefreshing());
        QCOMPARE(WJView::tag(home->refreshControl()), MYRHomeView::kRefreshControlTag);
    }

    void failedPillarListKeepsTheFeaturedEntry()
    {
        QVERIFY(m_bed.fail("/api/vocabulary/1"));
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        QVERIFY(probes().isEmpty());
        // The entry stays as it is and its row (a category of that id) fails and goes.
        QCOMPARE(home->categories().at(1).id, QString::fromLatin1(MYRHomeLayout::kFeaturedByChannel));
        QVERIFY(!rowIds(home).contains(QString::fromLatin1(MYRHomeLayout::kFeaturedByChannel)));
        QVERIFY(stackedWithoutGaps(home));
    }

    void signedInViewerGetsOwnListsAndTheBanner()
    {
        const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
        session->setLoggedIn(true);
        session->setGuides({startedGuide("7001", "3")});
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        const QStringList ids = rowIds(home);
        // An empty playlist makes no row; the followed guides do; recently watched needs a
        // token the stand-in does not know, so that row failed and went.
        QVERIFY(!ids.contains("_PLAYLIST_"));
        QVERIFY(ids.contains("_MY_GUIDES_"));
        QVERIFY(!ids.contains("_RECENTLY_WATCHED_"));
        QVERIFY(ids.contains("_NEW_AND_NOTEWORTHY_"));

        // The banner of the guide in progress is on top, the rows under it.
        const QList<QWidget *> stacked = home->stackedViews();
        QCOMPARE(stacked.first(), home->guideHeaderView());
        QVERIFY(home->guideHeaderView()->isVisibleTo(home));
        QVERIFY(stackedWithoutGaps(home));
        QCOMPARE(home->guideHeaderView()->statusLabel()->text(),
                 QStringLiteral("You are on Day 3 for this Guide"));
        QCOMPARE(home->guideHeaderView()->actionButton()->text(), QStringLiteral("Go To Day 3"));
        QVERIFY(
            ScreensTestBed::waitFor([&] { return !m_bed.service.requestsTo("/api/node/7001").isEmpty(); }));
        home->guideHeaderView()->actionTapped();
        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("displayDetailsViewForGuideWithId 7001 1")));

        // With a playlist, the next build has its row; without the guide, no banner.
        session->setPlaylist({TitleFixtures::title(3)});
        session->setGuides({});
        home->refresh();
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        QVERIFY(rowIds(home).contains("_PLAYLIST_"));
        QVERIFY(!rowIds(home).contains("_MY_GUIDES_"));
        QVERIFY(!home->stackedViews().contains(home->guideHeaderView()));
        QVERIFY(stackedWithoutGaps(home));
        QCOMPARE(home->guideHeaderView()->parentWidget(), home); // kept for later builds
    }

    void renderingEndsHoweverTheAnswersCome()
    {
        // The last entry is skipped after every row has answered from the caches.
        MYRHomeLayout::overrideLayout(false,
                                      {{"26871", "Start Here", {}}, {"_PLAYLIST_", "My Playlist", {}}});
        MYRHomeView *home = makeHome(); // cold caches: the rows answer later
        QVERIFY(home);
        QCOMPARE(rowIds(home), QStringList{"26871"});

        QSignalSpy finished(home, &MYRHomeView::renderFinished);
        WJView::removeAllSubviewsButViewsWithTag(home->contentView(), MYRHomeView::kRefreshControlTag);
        m_bed.service.clearLog();
        home->createView(); // warm caches: everything answers inside this call
        QVERIFY(home->isRendered());
        QCOMPARE(finished.count(), 1);
        for (const DevServiceRequest &request : m_bed.service.requests()) // covers may still load
            QVERIFY2(!request.path.startsWith("/api/"), qPrintable(request.target));
        QCOMPARE(rowIds(home), QStringList{"26871"});

        // Only skipped entries: done at once, with nothing to show.
        MYRHomeLayout::overrideLayout(false,
                                      {{"_PLAYLIST_", "My Playlist", {}}, {"_MY_GUIDES_", "Mine", {}}});
        home->refresh();
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        QVERIFY(home->rows().isEmpty());
    }

    void refreshPurgesTheCachedHomeRows()
    {
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        const QStringList keywords{"videos/featured", "videos/term/26871", "videos/most_popular",
                                   "videos/recently_added"};
        const auto cachedKeys = [] { return WJObjectCache::sharedInstance().cache().keys(); };
        QStringList purged;
        for (const QString &key : cachedKeys()) {
            for (const QString &keyword : keywords) {
                if (key.contains(keyword))
                    purged << key;
            }
        }
        QCOMPARE(purged.size(), keywords.size());
        for (const QString &key : std::as_const(purged))
            QVERIFY(WJFileDataCache::retrieveDataForKey(key));

        home->refresh();
        for (const QString &key : std::as_const(purged)) {
            QVERIFY2(!cachedKeys().contains(key), qPrintable(key));
            QVERIFY(!WJFileDataCache::retrieveDataForKey(key));
        }
        const QStringList kept = cachedKeys();
        QVERIFY(std::any_of(kept.begin(), kept.end(), [](const QString &key) {
            return key.contains("vocabulary/1");
        })); // not a home row
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        QCOMPARE(m_bed.service.requestsTo("/api/videos/featured").size(), 2);

        // A change of the playlist or of the joined guides rebuilds the same way.
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRScreenNotifications::kRefreshPlaylist));
        orvio::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(MYRScreenNotifications::kRefreshGuides));
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        QVERIFY(m_bed.service.requestsTo("/api/videos/featured").size() >= 3);
        // Two quick rebuilds leave one set of rows, closed up.
        const QStringList ids = rowIds(home);
        QCOMPARE(ids.size(), int(QSet<QString>(ids.begin(), ids.end()).size()));
        QVERIFY(stackedWithoutGaps(home));
    }

    void pullingPastTheTopRefreshes()
    {
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        const int before = int(m_bed.service.requestsTo("/api/videos/featured").size());
        QWidget *viewport = home->scrollView()->viewport();
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        QCOMPARE(m_bed.service.requestsTo("/api/videos/featured").size(), before + 1);
    }

    void oneLongPullRefreshesOnce()
    {
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        const int before = int(m_bed.service.requestsTo("/api/videos/featured").size());
        QWidget *viewport = home->scrollView()->viewport();
        for (int notch = 0; notch < 9; ++notch) { // three thresholds' worth, without a pause
            QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        QTest::qWait(50);
        QCOMPARE(m_bed.service.requestsTo("/api/videos/featured").size(), before + 1);
    }

    void overlappingRefreshesLeaveNoWarning_data()
    {
        QTest::addColumn<bool>("duringRestack");
        QTest::newRow("100 ms apart") << false;
        QTest::newRow("while the rows close up") << true;
    }

    void overlappingRefreshesLeaveNoWarning()
    {
        QFETCH(bool, duringRestack);
        // An empty row goes, so every rendering closes the rows up with a 0.3 s move.
        QVERIFY(m_bed.serve("/api/videos/term/26871", R"({"titles":[],"currentPage":0,"totalCount":0})"));
        MYRHomeView *home = makeHome();
        QVERIFY(home);

        static QStringList warnings;
        warnings.clear();
        WJAnimationTiming::setDurationScale(1);
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
                if (type == QtWarningMsg || type == QtCriticalMsg)
                    warnings << message;
            });
        home->refresh();
        if (duringRestack)
            ScreensTestBed::waitFor([home] { return home->isRendered(); });
        else
            QTest::qWait(100);
        home->refresh();
        QTest::qWait(20); // the removed rows are deleted
        // No move is left on a row that is gone.
        for (const QPropertyAnimation *move : home->findChildren<QPropertyAnimation *>())
            QVERIFY(move->targetObject() && move->targetObject()->parent() == home->contentView());
        const bool rendered = ScreensTestBed::waitFor([home] { return home->isRendered(); });
        QTest::qWait(400); // the last re-stack runs to its end
        qInstallMessageHandler(previous);
        WJAnimationTiming::setDurationScale(0);

        QVERIFY(rendered);
        qDebug() << "warnings" << warnings.size() << home->rows().size();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(!rowIds(home).contains("26871"));
        QVERIFY(stackedWithoutGaps(home));
    }

    void carrouselScrollsWithTheRows()
    {
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        MYRCarrouselView *carrousel = home->carrouselView();
        // The carousel heads the scroll content, the rows follow it.
        QCOMPARE(carrousel->parentWidget(), home->scrollView()->widget());
        QCOMPARE(WJView::y(home->contentView()), WJView::height(carrousel));
        QCOMPARE(WJView::height(home->scrollView()->widget()),
                 WJView::height(carrousel) + WJView::height(home->contentView()));
        QCOMPARE(carrousel->width(), home->contentView()->width());

        QScrollBar *bar = home->scrollView()->verticalScrollBar();
        QVERIFY(bar->maximum() > WJView::height(carrousel));
        // A vertical wheel turn over the carousel scrolls the screen; a horizontal one the strip.
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() > 0; }));
        QWidget *strip = carrousel->scrollView();
        const auto turn = [strip](QPoint delta) {
            QWheelEvent wheel(QPointF(500, 150), strip->mapToGlobal(QPointF(500, 150)), QPoint(), delta,
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip, &wheel);
        };
        turn(QPoint(0, -120));
        QVERIFY(bar->value() > 0);
        QCOMPARE(carrousel->currentItem(), 0);
        turn(QPoint(-120, 0));
        QCOMPARE(carrousel->currentItem(), 1);
        bar->setValue(bar->maximum());
        QVERIFY(carrousel->mapTo(home, QPoint(0, 0)).y() <= -WJView::height(carrousel));
    }

    void carrouselLaysOutTheTitles()
    {
        MYRHomeLayout::overrideLayout(false, {});
        MYRHomeView *home = makeHome();
        QVERIFY(home);
        MYRCarrouselView *carrousel = home->carrouselView();
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() > 0; }));
        // The stand-in's five titles: ten views, centred on the sixth, one page each.
        QCOMPARE(carrousel->items().size(), 10);
        QCOMPARE(carrousel->positions().size(), 10);
        QCOMPARE(carrousel->pageControll()->numberOfPages(), 5);
        QVERIFY(carrousel->pageControll()->isVisibleTo(carrousel));
        QVERIFY(!carrousel->activityIndicatorView()->isAnimating());
        WJWebImageView *centred = carrousel->itemView(105);
        QVERIFY(centred);
        QCOMPARE(QRectF(centred->geometry()).center().x(), 512.0);
        QVERIFY(centred->width() > 542);
        QCOMPARE(carrousel->scrollView()->children().last(), centred); // in front
        QCOMPARE(carrousel->items().at(5), carrousel->items().at(0));
        // Its picture comes from the stand-in.
        QVERIFY(ScreensTestBed::waitFor([&] { return centred->image().width() > 600; }));
    }

    void carrouselFitsTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("resizedAfterTitles");
        QTest::newRow("tablet") << 1024 << false;
        QTest::newRow("phone") << 568 << false;
        QTest::newRow("phone, resized after the titles came") << 568 << true;
    }

    // The centred picture lies in the middle of the strip and the page dots
    // in the middle under it, whatever the screen's width.
    void carrouselFitsTheScreen()
    {
        QFETCH(int, width);
        QFETCH(bool, resizedAfterTitles);
        MYRHomeLayout::overrideLayout(false, {});
        MYRHomeView *home = makeHome(false);
        QVERIFY(home);
        MYRCarrouselView *carrousel = home->carrouselView();
        if (!resizedAfterTitles)
            home->resize(width, 256);
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() > 0; }));
        home->resize(width, 256);
        QVERIFY(ScreensTestBed::waitFor([home] { return home->isRendered(); }));
        const int shown = home->scrollView()->viewport()->width();
        QCOMPARE(carrousel->width(), shown);
        QCOMPARE(carrousel->scrollView()->width(), shown);

        WJWebImageView *centred = nullptr;
        for (int tag : carrousel->positions()) {
            WJWebImageView *view = carrousel->itemView(tag);
            if (!centred || view->width() > centred->width())
                centred = view;
        }
        QVERIFY(centred);
        QVERIFY2(std::abs(QRectF(centred->geometry()).center().x() - shown / 2.0) <= 1.0,
                 qPrintable(QStringLiteral("%1 in %2").arg(centred->x()).arg(shown)));
        if (shown >= centred->width())
            QVERIFY(carrousel->scrollView()->rect().contains(centred->geometry()));

        // The dots, read from the painted page control.
        MYRPageControl *dots = carrousel->pageControll();
        QCOMPARE(dots->width(), shown);
        QImage painted(dots->size(), QImage::Format_ARGB32);
        painted.fill(Qt::white);
        dots->render(&painted);
        int left = painted.width(), right = -1;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                if (qGray(painted.pixel(x, y)) < 240) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY(right > left);
        QVERIFY2(std::abs((left + right + 1) / 2.0 - shown / 2.0) <= 1.0,
                 qPrintable(QStringLiteral("dots at %1-%2 of %3").arg(left).arg(right).arg(shown)));
    }

    // Made for a content view before the window laid it out (as the
    // controller makes it at start-up), the screen takes the content view's
    // size once it is laid out: on a phone the carousel then fits the phone.
    void homeTakesItsContentViewsSize()
    {
        MYRHomeLayout::overrideLayout(false, {});
        auto *content = new QWidget(m_bed.window.get());
        content->setGeometry(0, 64, 1024, 704);
        content->show();
        auto *home = WJView::viewFactory<MYRHomeView>();
        QVERIFY(home);
        home->setGeometry(content->rect());
        home->setParent(content);
        home->show();
        content->resize(568, 256);
        QCOMPARE(home->size(), QSize(568, 256));
        MYRCarrouselView *carrousel = home->carrouselView();
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() > 0; }));
        QCOMPARE(carrousel->scrollView()->width(), home->scrollView()->viewport()->width());
        QVERIFY(carrousel->scrollView()->width() <= 568);
        // Taken out, it no longer follows.
        home->setParent(nullptr);
        content->resize(300, 200);
        QCOMPARE(home->size(), QSize(568, 256));
        delete home;
    }

    void carrouselScrollsAndOpensTitles()
    {
        QVERIFY(m_bed.serve("/api/videos/carousel", carrouselReply(3)));
        MYRHomeLayout::overrideLayout(false, {});
        MYRHomeView *home = makeHome();
        MYRCarrouselView *carrousel = home->carrouselView();
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() == 3; }));
        QCOMPARE(carrousel->positions(), (QList<int>{100, 101, 102, 103, 104, 105}));
        QCOMPARE(QRectF(carrousel->itemView(103)->geometry()).center().x(), 512.0);

        // Presses over a picture reach the strip (nothing on it takes them), so a drag may start there.
        QCOMPARE(carrousel->scrollView()->childAt(QPoint(512, 180)), nullptr);
        // A tap on the centred picture, a repeat of the first title, opens that title.
        QTest::mouseClick(carrousel->scrollView(), Qt::LeftButton, {}, QPoint(512, 180));
        QCOMPARE(m_bed.navigator.calls.last(), QStringLiteral("displayDetailsViewForTitle 1"));
        QCOMPARE(m_bed.navigator.lastColor, QColor::fromRgbF(0.0f, 0.788f, 0.788f, 1.0f));

        // Dragging one picture left settles on the next one.
        QTest::mousePress(carrousel->scrollView(), Qt::LeftButton, {}, QPoint(800, 180));
        QTest::mouseMove(carrousel->scrollView(), QPoint(500, 180));
        QTest::mouseMove(carrousel->scrollView(), QPoint(278, 180));
        QTest::mouseRelease(carrousel->scrollView(), Qt::LeftButton, {}, QPoint(278, 180));
        QCOMPARE(carrousel->currentItem(), 1);
        QCOMPARE(carrousel->pageControll()->currentPage(), 1);
        QCOMPARE(carrousel->positions().last(), 100); // the leftmost went 20 points after the rightmost
        QCOMPARE(QRectF(carrousel->itemView(104)->geometry()).center().x(), 512.0);
        QCOMPARE(m_bed.navigator.calls.size(), 2); // a drag opens nothing
        carrousel->scrollByPages(-1);
        QCOMPARE(carrousel->currentItem(), 0);
        QCOMPARE(carrousel->positions().first(), 100);
    }

    // A new picture is scaled on the image pool, not in the paint that first
    // shows it: that paint draws the picture itself, and the copies (the
    // pixels of a smooth scaling) come on a later turn of the event loop; a
    // picture replaced before its copies come never shows them.
    void carrouselPictureScaledOffTheGuiThread()
    {
        MYRCarrouselViewItem item;
        item.resize(MYRCarrouselLayout::kItemWidth, MYRCarrouselLayout::kItemHeight);
        const auto gradient = [](const QColor &from, const QColor &to) {
            QImage picture(1136, 640, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient fill(0, 0, picture.width(), picture.height());
            fill.setColorAt(0, from);
            fill.setColorAt(1, to);
            painter.fillRect(picture.rect(), fill);
            return picture;
        };
        const auto painted = [&item] {
            QImage frame(item.size(), QImage::Format_RGB32);
            item.render(&frame);
            return frame;
        };

        item.setImage(gradient(Qt::green, Qt::black));
        painted();
        const QImage picture = gradient(Qt::red, Qt::blue);
        item.setImage(picture); // before the first one's copies came
        painted();
        QCOMPARE(item.scaledCopies(), 0);
        QTRY_COMPARE(item.scaledCopies(), 2);
        QCOMPARE(painted(), picture.scaled(item.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Every copy made has been handed over: the first picture's are dropped.
        QVERIFY(WJImageDownload::pool().waitForDone(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(painted(), picture.scaled(item.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    void carrouselScalesEachPictureOncePerSize()
    {
        QVERIFY(m_bed.serve("/api/videos/carousel", carrouselReply(3)));
        MYRHomeLayout::overrideLayout(false, {});
        MYRHomeView *home = makeHome();
        MYRCarrouselView *carrousel = home->carrouselView();
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() == 3; }));
        auto *centred = qobject_cast<MYRCarrouselViewItem *>(carrousel->itemView(103));
        QVERIFY(centred);
        QVERIFY(ScreensTestBed::waitFor([&] { return centred->image().width() > 600; }));

        // A slow drag over two pages, painted at every step: each picture is
        // scaled for its rest size and for the centred size, never per frame.
        QTest::mousePress(carrousel->scrollView(), Qt::LeftButton, {}, QPoint(900, 180));
        for (int x = 900; x >= 0; x -= 9) {
            QTest::mouseMove(carrousel->scrollView(), QPoint(x, 180));
            carrousel->scrollView()->repaint();
        }
        QTest::mouseRelease(carrousel->scrollView(), Qt::LeftButton, {}, QPoint(0, 180));
        carrousel->scrollView()->repaint();
        for (int tag : carrousel->positions()) {
            auto *item = qobject_cast<MYRCarrouselViewItem *>(carrousel->itemView(tag));
            QVERIFY(item);
            QVERIFY2(item->scaledCopies() <= 2, qPrintable(QString::number(item->scaledCopies())));
        }
        // The shadow darkens the strip just under the centred picture.
        QImage strip(carrousel->scrollView()->size(), QImage::Format_ARGB32);
        strip.fill(Qt::white);
        carrousel->scrollView()->render(&strip);
        QRect frame;
        for (int tag : carrousel->positions()) {
            if (carrousel->itemView(tag)->width() > MYRCarrouselLayout::kFrontWidth)
                frame = carrousel->itemView(tag)->geometry();
        }
        QVERIFY(frame.isValid());
        const int shadowed = qGray(strip.pixel(frame.center().x(), frame.bottom() + 5));
        // Under a picture at rest beside it, that low, the strip is clear.
        const int clear = qGray(strip.pixel(frame.left() - 150, frame.bottom() + 5));
        QVERIFY2(shadowed < clear - 40, qPrintable(QStringLiteral("%1 %2").arg(shadowed).arg(clear)));
    }

    // After a drag the window shows what a fresh painting of the strip shows:
    // no shadow is left where a picture was during the drag.
    void carrouselLeavesNoShadowBehind()
    {
        QVERIFY(m_bed.serve("/api/videos/carousel", carrouselReply(3)));
        MYRHomeLayout::overrideLayout(false, {});
        MYRHomeView *home = makeHome();
        MYRCarrouselView *carrousel = home->carrouselView();
        QVERIFY(ScreensTestBed::waitFor([&] { return carrousel->numberOfItems() == 3; }));
        QVERIFY(QTest::qWaitForWindowExposed(m_bed.window.get()));
        QWidget *strip = carrousel->scrollView();
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(900, 180));
        for (int x = 900; x >= 640; x -= 13) {
            QTest::mouseMove(strip, QPoint(x, 180));
            QTest::qWait(5); // each step painted into the window
        }
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(640, 180));
        QTest::qWait(50);

        const QRect area(strip->mapTo(m_bed.window.get(), QPoint(0, 0)), strip->size());
        const QImage shown = m_bed.window->screen()->grabWindow(m_bed.window->winId()).toImage().copy(area);
        const QImage fresh = m_bed.window->grab(area).toImage();
        QCOMPARE(shown.size(), fresh.size());
        int stale = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                stale += std::abs(qGray(shown.pixel(x, y)) - qGray(fresh.pixel(x, y))) > 8;
        }
        QVERIFY2(stale == 0, qPrintable(QStringLiteral("%1 stale pixels").arg(stale)));
    }

    void carrouselWithoutTitles_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("no title") << false;
        QTest::newRow("failed request") << true;
    }

    void carrouselWithoutTitles()
    {
        QFETCH(bool, fails);
        QVERIFY(fails ? m_bed.fail("/api/videos/carousel")
                      : m_bed.serve("/api/videos/carousel", carrouselReply(0)));
        MYRHomeLayout::overrideLayout(false, {});
        MYRHomeView *home = makeHome();
        MYRCarrouselView *carrousel = home->carrouselView();
        QVERIFY(ScreensTestBed::waitFor([&] { return !carrousel->activityIndicatorView()->isAnimating(); }));
        QVERIFY(carrousel->items().isEmpty());
        QVERIFY(carrousel->scrollView()->findChildren<WJWebImageView *>().isEmpty());
        QVERIFY(carrousel->pageControll()->isHidden());
        QCOMPARE(m_bed.navigator.calls.contains(QStringLiteral("showUnexpectedError")), fails);
        carrousel->scrollByPages(1); // nothing to scroll
        QTest::mouseClick(carrousel->scrollView(), Qt::LeftButton, {}, QPoint(512, 180));
        QVERIFY(!m_bed.navigator.calls.last().startsWith(QStringLiteral("displayDetailsViewForTitle")));
    }
};

QTEST_MAIN(TestScreensHome)
#include "tst_screens_home.moc"
