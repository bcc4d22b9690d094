// The playlist against the stand-in over HTTPS: the screen for signed-out and
// signed-in viewers, edit mode and the REMOVE button, removals one request
// after another with their notifications, a failed removal, and the strip's
// taps.
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/browse/MYRRefreshControl.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRFonts.h"
#include "ScreensTestBed.h"
#include "toolkit/views/WJViewFactory.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

class PlaylistNavigator : public RecordingNavigator
{
public:
    QPushButton remove;
    // A REMOVE button placed in a window, as the main frame's is; `remove` when none.
    QPointer<QPushButton> placedRemove;
    QString headerTitle;

    void setHeaderTitle(const QString &title) override { headerTitle = title; }
    QAbstractButton *removeButton() override { return placedRemove ? placedRemove.data() : &remove; }
};

} // namespace

class TestScreensPlaylist : public QObject
{
    Q_OBJECT

    ScreensTestBed bed;
    PlaylistNavigator navigator;

    bool signIn()
    {
        return ScreensTestBed::signInDemoViewer();
    }

    static bool setPlaylist(const QStringList &nids) { return ScreensTestBed::setPlaylist(nids); }

    // A signed-in viewer's screen with `nids`, once their list has come.
    MYRPlaylistView *showLoadedScreen(const QStringList &nids)
    {
        if (!signIn() || !setPlaylist(nids))
            return nullptr;
        MYRPlaylistView *view = showScreen();
        if (!ScreensTestBed::waitFor([&] { return view->totalResults() == nids.size(); })) {
            delete view;
            return nullptr;
        }
        return view;
    }

    // The stand-in answers `method` `path` as usual, `delayMs` late (`times` times; -1 always).
    bool slowDown(const QString &method, const QString &path, int delayMs, int times)
    {
        DevServiceOverride slow;
        slow.method = method;
        slow.path = path;
        slow.delayMs = delayMs;
        slow.times = times;
        return bed.service.overrideRoute(slow);
    }

    MYRPlaylistView *showScreen(bool horizontal = false)
    {
        auto *view = WJView::viewFactory<MYRPlaylistView>();
        view->setIsHorizontal(horizontal);
        view->setGeometry(0, 0, 1024, 704);
        view->setParent(bed.window.get());
        view->show();
        return view;
    }

    QStringList postedNames;
    QObject observer;

private slots:
    void init()
    {
        QVERIFY(bed.setUp());
        MYRScreenNavigator::setShared(&navigator);
        navigator.calls.clear();
        navigator.remove.hide();
        postedNames.clear();
        auto &center = orvio::NotificationCenter::defaultCenter();
        for (const char *name : {"NOTIFICATION_DONE_EDITING_PLAYLIST", "NOTIFICATION_REFRESH_PLAYLIST",
                                 "NOTIFICATION_PLAY_NEW_VIDEO"}) {
            center.addObserver(&observer, QString::fromLatin1(name), nullptr,
                               [this](const orvio::Notification &n) { postedNames << n.name; });
        }
    }
    void cleanup()
    {
        orvio::NotificationCenter::defaultCenter().removeObserver(&observer);
        MYRPlaylistView::setStripHandler(nullptr);
        MYRScreenNavigator::setShared(&bed.navigator);
        bed.tearDown();
    }

    void signedOutStaysEmptyAndAsksNothing()
    {
        auto *view = showScreen();
        QTest::qWait(100);
        QVERIFY(view->titles().isEmpty());
        QCOMPARE(view->totalResults(), -1);
        QVERIFY(bed.requestsTo(QStringLiteral("/api/user/playlist")).isEmpty());
        QCOMPARE(navigator.headerTitle, QStringLiteral("MY PLAYLIST"));
        QVERIFY(navigator.calls.contains(QStringLiteral("trackAnalytics Playlist")));
        delete view;
    }

    void screenShowsTheListAndOpensATitle()
    {
        auto *view = showLoadedScreen({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
        QVERIFY(view);
        QCOMPARE(view->titles().size(), 3);
        QCOMPARE(view->headerView()->label()->text(), QStringLiteral("3 TITLES"));
        QVERIFY(!view->headerView()->button()->isHidden());
        view->tapItem(1);
        QCOMPARE(navigator.calls.last(), QStringLiteral("displayDetailsViewForTitle 1002"));
        delete view;
    }

    void editModeTitlesTheRemoveButton()
    {
        auto *view = showLoadedScreen({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
        QVERIFY(view);
        view->headerView()->button()->click();
        QVERIFY(view->editMode());
        QVERIFY(view->headerView()->button()->isHidden());
        for (int i = 0; i < 3; ++i)
            view->tapItem(i);
        QCOMPARE(navigator.remove.text(), QStringLiteral("REMOVE (3)"));
        QVERIFY(!navigator.remove.isHidden());
        QVERIFY(!navigator.calls.join(QLatin1Char(' ')).contains(QStringLiteral("displayDetailsViewForTitle")));
        for (int i = 0; i < 3; ++i)
            view->tapItem(i);
        QVERIFY(navigator.remove.isHidden());
        orvio::NotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_DONE_EDITING_PLAYLIST"));
        QVERIFY(!view->editMode());
        QVERIFY(!view->headerView()->button()->isHidden());
        delete view;
    }

    void removalsGoOneAfterAnother()
    {
        QVERIFY(signIn());
        QVERIFY(setPlaylist({QStringLiteral("1001"), QStringLiteral("1002")}));
        bed.service.clearLog();
        auto *view = showScreen();
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 2; }));
        view->enteredEditMode();
        view->tapItem(1);
        view->tapItem(0);
        QVERIFY(slowDown(QStringLiteral("POST"), QStringLiteral("/api/user/node/1001/playlist"), 300, 1));
        orvio::NotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_REMOVE_FROM_PLAYLIST"));
        QCOMPARE(view->nidsToRemove(), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
        QCOMPARE(navigator.remove.text(), QStringLiteral("REMOVING..."));
        QVERIFY(!navigator.remove.isEnabled());
        // The second request waits for the first answer.
        QVERIFY(ScreensTestBed::waitFor([&] {
            return !bed.requestsTo(QStringLiteral("/api/user/node/1001/playlist")).isEmpty();
        }));
        QVERIFY(bed.requestsTo(QStringLiteral("/api/user/node/1002/playlist")).isEmpty());
        QVERIFY(ScreensTestBed::waitFor([&] { return postedNames.contains(QStringLiteral("NOTIFICATION_REFRESH_PLAYLIST")); }));
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/user/node/1002/playlist")).size(), 1);
        // The playlist is now empty: edit mode ends, then everyone refreshes.
        QCOMPARE(postedNames.mid(0, 2), (QStringList{QStringLiteral("NOTIFICATION_DONE_EDITING_PLAYLIST"),
                                                     QStringLiteral("NOTIFICATION_REFRESH_PLAYLIST")}));
        QCOMPARE(navigator.remove.text(), QStringLiteral("REMOVE."));
        QVERIFY(navigator.remove.isEnabled());
        QVERIFY(navigator.remove.isHidden());
        QVERIFY(MYRUserAccessor::sharedInstance()->playlistIds().isEmpty());
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 0; }));
        delete view;
    }

    void aFailedRemovalKeepsTheTitle()
    {
        auto *view = showLoadedScreen({QStringLiteral("1001"), QStringLiteral("1002")});
        QVERIFY(view);
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/user/node/1002/playlist"), 500, "{}",
                                          QStringLiteral("POST")));
        MYRUserAccessor::sharedInstance()->setPlaylistIds({QStringLiteral("1001"), QStringLiteral("1002")});
        view->enteredEditMode();
        view->tapItem(1);
        orvio::NotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_REMOVE_FROM_PLAYLIST"));
        QVERIFY(ScreensTestBed::waitFor([&] { return navigator.calls.contains(QStringLiteral("showUnexpectedError")); }));
        QVERIFY(MYRUserAccessor::sharedInstance()->playlistIds().contains(QStringLiteral("1002")));
        QVERIFY(!postedNames.contains(QStringLiteral("NOTIFICATION_DONE_EDITING_PLAYLIST")));
        // The refreshed screen still shows it, as the service does.
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 2; }));
        delete view;
    }

    // The refresh control's spinner turns above the covers while the list
    // loads: the grid at its top, the first covers below the spinner; once
    // the answer is in, the spinner goes and the covers move back up.
    void spinnerTurnsWhileTheListLoads()
    {
        QVERIFY(signIn());
        QVERIFY(setPlaylist({QStringLiteral("1001"), QStringLiteral("1002")}));
        QVERIFY(slowDown(QStringLiteral("GET"), QStringLiteral("/api/user/playlist"), 400, 1));
        auto *view = showScreen();
        MYRRefreshControl *control = view->refreshControl();
        QVERIFY(control);
        QVERIFY(control->isRefreshing());
        QVERIFY(control->isVisibleTo(view));
        MYRCollectionView *grid = view->collectionView();
        const QRect spinner(control->mapTo(grid->viewport(), QPoint(0, 0)), control->size());
        QVERIFY(grid->viewport()->rect().contains(spinner));
        QCOMPARE(grid->contentOffset(), QPoint(0, 0));
        QVERIFY(grid->frameForItem(0).top() >= spinner.bottom());

        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 2; }));
        QVERIFY(!control->isRefreshing());
        QVERIFY(!control->isVisibleTo(view));
        QCOMPARE(grid->frameForItem(0).top(), 10);
        delete view;
    }

    // Turning the wheel up past the top asks for the list again; a pull
    // while it loads asks nothing more.
    void pullToRefreshReloads()
    {
        auto *view = showLoadedScreen({QStringLiteral("1001")});
        QVERIFY(view);
        const int asked = bed.requestsTo(QStringLiteral("/api/user/playlist")).size();
        QVERIFY(slowDown(QStringLiteral("GET"), QStringLiteral("/api/user/playlist"), 300, -1));
        QWidget *viewport = view->collectionView()->viewport();
        const auto pull = [viewport](int timestamp) {
            for (int step = 0; step < 4; ++step) {
                QWheelEvent wheel(QPointF(200, 100), viewport->mapToGlobal(QPointF(200, 100)), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                wheel.setTimestamp(ulong(timestamp + step * 10));
                QApplication::sendEvent(viewport, &wheel);
            }
        };
        pull(100000);
        QVERIFY(view->refreshControl()->isRefreshing());
        pull(200000); // a new pull, while the list loads
        QVERIFY(ScreensTestBed::waitFor([&] { return !view->refreshControl()->isRefreshing(); }));
        QTest::qWait(50);
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/user/playlist")).size(), asked + 1);
        delete view;
    }

    // While titles are removed one after another the spinner turns, until
    // the list asked for afterwards has come.
    void spinnerTurnsWhileTitlesAreRemoved()
    {
        auto *view = showLoadedScreen({QStringLiteral("1001"), QStringLiteral("1002")});
        QVERIFY(view);
        QVERIFY(!view->refreshControl()->isRefreshing());
        QVERIFY(slowDown(QStringLiteral("POST"), QStringLiteral("/api/user/node/1001/playlist"), 300, 1));
        // The list asked for again answers late too, so the spinner is still
        // seen turning once the refresh is posted (a fast answer could end the
        // refresh within the same pass of the event loop).
        QVERIFY(slowDown(QStringLiteral("GET"), QStringLiteral("/api/user/playlist"), 300, -1));
        view->enteredEditMode();
        view->tapItem(0);
        orvio::NotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_REMOVE_FROM_PLAYLIST"));
        QVERIFY(view->refreshControl()->isRefreshing());
        QCOMPARE(view->collectionView()->contentOffset(), QPoint(0, 0));
        QVERIFY(ScreensTestBed::waitFor([&] { return postedNames.contains(QStringLiteral("NOTIFICATION_REFRESH_PLAYLIST")); }));
        QVERIFY(view->refreshControl()->isRefreshing()); // the list is asked for again
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 1; }));
        QVERIFY(ScreensTestBed::waitFor([&] { return !view->refreshControl()->isRefreshing(); }));
        delete view;
    }

    // The header's count in "Avenir-Medium" 12 (the app's face table), fitting
    // before the EDIT PLAYLIST button, and the REMOVE button as wide as its title.
    void headerAndRemoveButtonFitTheirTexts()
    {
        auto *view = showLoadedScreen({QStringLiteral("1001"), QStringLiteral("1002")});
        QVERIFY(view);
        QLabel *label = view->headerView()->label();
        QFont medium12;
        medium12.setPixelSize(12);
        QCOMPARE(label->font(), MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), medium12));
        QCOMPARE(view->headerView()->button()->font(), label->font());
        QVERIFY(!label->geometry().intersects(view->headerView()->button()->geometry()));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());

        // The main frame's REMOVE button: 110 points, 12 points of padding each side.
        auto *remove = new QPushButton(bed.window.get());
        navigator.placedRemove = remove;
        remove->setStyleSheet(QStringLiteral("padding: 4px 12px; border: none;"));
        QFont face;
        face.setPointSize(13);
        remove->setFont(MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), face));
        remove->setGeometry(788, 14, 110, 36);
        view->enteredEditMode();
        view->tapItem(0);
        QCOMPARE(remove->text(), QStringLiteral("REMOVE (1)"));
        const QFontMetrics metrics(remove->font());
        QVERIFY2(metrics.horizontalAdvance(remove->text()) + 24 <= remove->width(),
                 qPrintable(QString::number(remove->width())));
        QCOMPARE(remove->geometry().right(), 897); // the right edge kept
        delete remove;
        delete view;
    }

    void stripTapAnnouncesTheNewVideo()
    {
        QVERIFY(signIn());
        QVERIFY(setPlaylist({QStringLiteral("1001"), QStringLiteral("1002")}));
        auto *strip = showScreen(true);
        QVERIFY(!strip->headerView());
        QTest::qWait(50);
        QCOMPARE(strip->totalResults(), -1); // the strip loads when its owner asks
        std::shared_ptr<MYRNode> played;
        MYRPlaylistView::setStripHandler([&](const std::shared_ptr<MYRNode> &title) { played = title; });
        strip->refresh();
        QVERIFY(ScreensTestBed::waitFor([&] { return strip->totalResults() == 2; }));
        strip->tapItem(0);
        QVERIFY(played);
        QCOMPARE(played->nid(), QStringLiteral("1001"));
        QCOMPARE(postedNames.last(), QStringLiteral("NOTIFICATION_PLAY_NEW_VIDEO"));
        delete strip;
    }
};

QTEST_MAIN(TestScreensPlaylist)
#include "tst_screens_playlist.moc"
