// The playlist against the stand-in over HTTPS: the screen for signed-out and
// signed-in viewers, edit mode and the REMOVE button, removals one request
// after another with their notifications, a failed removal, and the strip's
// taps.
#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRPlaylistView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "ScreensTestBed.h"
#include "toolkit/views/WJViewFactory.h"

#include <QPushButton>
#include <QtTest>

namespace {

class PlaylistNavigator : public RecordingNavigator
{
public:
    QPushButton remove;
    QString headerTitle;

    void setHeaderTitle(const QString &title) override { headerTitle = title; }
    QAbstractButton *removeButton() override { return &remove; }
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
        QVERIFY(signIn());
        QVERIFY(setPlaylist({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));
        auto *view = showScreen();
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 3; }));
        QCOMPARE(view->titles().size(), 3);
        QCOMPARE(view->headerView()->label()->text(), QStringLiteral("3 TITLES"));
        QVERIFY(!view->headerView()->button()->isHidden());
        view->tapItem(1);
        QCOMPARE(navigator.calls.last(), QStringLiteral("displayDetailsViewForTitle 1002"));
        delete view;
    }

    void editModeTitlesTheRemoveButton()
    {
        QVERIFY(signIn());
        QVERIFY(setPlaylist({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));
        auto *view = showScreen();
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 3; }));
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
        QVERIFY(bed.service.overrideRoute([] {
            DevServiceOverride slow;
            slow.method = QStringLiteral("POST");
            slow.path = QStringLiteral("/api/user/node/1001/playlist");
            slow.delayMs = 300;
            slow.times = 1;
            return slow;
        }()));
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
        QVERIFY(signIn());
        QVERIFY(setPlaylist({QStringLiteral("1001"), QStringLiteral("1002")}));
        auto *view = showScreen();
        QVERIFY(ScreensTestBed::waitFor([&] { return view->totalResults() == 2; }));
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
