// The guide details screen, its day panel and the welcome and about panels as
// a viewer sees them, for the tablet and the phone profile, against the
// stand-in: each state is pictured under <build>/screenshots/guides/ and its
// texts audited (LayoutAudit: each fits its rect, lies inside the window,
// overlaps no other text and stands out 3:1 from the pixels around it).
#include "GuideFixtures.h"

#include "platform/DeviceProfile.h"
#include "screens/guides/MYRGuideDayDetailCell.h"
#include "screens/guides/MYRGuideHeaderView.h"
#include "screens/guides/MYRGuidePanels.h"
#include "screens/guides/MYRGuideWelcomeView.h"
#include "screens/guides/MYRGuidesAboutView.h"
#include "shell/MYRButton.h"
#include "shell/MYRNotificationView.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/WJResult.h"
#include "toolkit/views/WJActivityIndicatorView.h" // completes WJWebImageView.h
#include "toolkit/views/WJWebImageView.h"

#include <QDir>
#include <QtTest>

class TestScreensGuidesScreenshots : public QObject
{
    Q_OBJECT

private:
    ScreensTestBed m_bed;

    static QString folder()
    {
        const QString path = QStringLiteral(ORVIO_SCREENSHOT_DIR "/guides");
        QDir().mkpath(path);
        return path;
    }

    void useProfile(bool phone)
    {
        const orvio::DeviceProfile profile = GuideFixtures::deviceProfile(phone);
        orvio::DeviceProfile::setCurrent(profile);
        m_bed.window->resize(profile.screenSize().toSize());
        // The panels are made once per process from the form of the profile
        // of the moment: the next request makes them from this profile's.
        delete MYRGuidePanels::guideWelcomeView();
        delete MYRGuidePanels::guidesAboutView();
        m_bed.navigator.frameView = m_bed.window.get();
    }

    // The demo days carry no teaser; the pictures show one, as the service sends it.
    bool serveDayWithTeaser()
    {
        bool done = false;
        QByteArray body;
        MYRAPIAccessor::getURL(m_bed.contentRoot() + QStringLiteral("node/700101"),
                               [&](QNetworkReply *, const WJResult &json, const WJError &) {
                                   QJsonObject day = json.dictionary();
                                   day.insert(QStringLiteral("fields"),
                                              QJsonObject{{QStringLiteral("teaser"),
                                                           QJsonArray{QJsonObject{{QStringLiteral("value"),
                                                                                   QStringLiteral("Breath Awareness\nTen quiet minutes to notice the breath and settle the mind before the day begins.")}}}}});
                                   body = QJsonDocument(day).toJson(QJsonDocument::Compact);
                                   done = true;
                               });
        return ScreensTestBed::waitFor([&] { return done; }) && !body.isEmpty()
               && m_bed.serve(QStringLiteral("/api/node/700101"), body);
    }

    static void picturesLoaded(QWidget *root)
    {
        ScreensTestBed::waitFor(
            [root] {
                for (WJWebImageView *image : root->findChildren<WJWebImageView *>()) {
                    if (image->isVisibleTo(root) && image->image().isNull())
                        return false;
                }
                return true;
            },
            3000);
    }

    // The guide details screen where the controller puts it: centred in the window.
    MYRGuideDetailsView *openGuide()
    {
        MYRGuideDetailsView *view = GuideFixtures::open(m_bed.window.get());
        if (!view)
            return nullptr;
        view->move((m_bed.window->width() - view->width()) / 2, (m_bed.window->height() - view->height()) / 2);
        if (!GuideFixtures::loaded(view))
            return nullptr;
        picturesLoaded(view);
        return view;
    }

    // Day 1 in the day panel.
    static bool openDay(MYRGuideDetailsView *view)
    {
        view->showGuideDayDetails();
        view->loadGuideDayWithNodeId(QStringLiteral("700101"));
        if (!GuideFixtures::dayShown(view, QStringLiteral("700101")))
            return false;
        picturesLoaded(view);
        return true;
    }

    static MYRGuideDayDetailCell *mainRow(MYRGuideDetailsView *view)
    {
        return qobject_cast<MYRGuideDayDetailCell *>(
            view->guideDayDetailsListView()->tableView()->cellForRow(0, 0));
    }

    // The window as it is now: saved as <state>-<device>.png and audited.
    void pictureAndAudit(const QString &state, bool phone, const QWidget *notOurs = nullptr)
    {
        const QString device = phone ? QStringLiteral("phone") : QStringLiteral("tablet");
        const QImage picture = LayoutAudit::picture(m_bed.window.get());
        QVERIFY(picture.save(QStringLiteral("%1/%2-%3.png").arg(folder(), state, device)));
        const QStringList faults = LayoutAudit(m_bed.window.get()).except(notOurs).lines(picture);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup()
    {
        m_bed.navigator.frameView = nullptr;
        orvio::DeviceProfile::resetCurrent();
        m_bed.tearDown();
    }

    void guideAndDay_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("state");
        const QStringList states{"guide-signed-out", "guide-not-joined", "guide-joined", "guide-completed",
                                 "day-signed-out",   "day-not-joined",   "day-joined",   "day-completed"};
        for (bool phone : {false, true}) {
            for (const QString &state : states)
                QTest::newRow(qPrintable(state + (phone ? " phone" : " tablet"))) << phone << state;
        }
    }
    void guideAndDay()
    {
        QFETCH(bool, phone);
        QFETCH(QString, state);
        useProfile(phone);
        if (!state.endsWith(QLatin1String("signed-out")))
            QVERIFY(ScreensTestBed::signInDemoViewer());
        if (state == QLatin1String("guide-joined") || state == QLatin1String("day-joined")
            || state == QLatin1String("day-completed"))
            QVERIFY(GuideFixtures::join());
        if (state == QLatin1String("guide-completed"))
            QVERIFY(GuideFixtures::joinCompleted(m_bed));
        QVERIFY(serveDayWithTeaser());
        MYRGuideDetailsView *view = openGuide();
        QVERIFY(view);
        if (state.startsWith(QLatin1String("day-"))) {
            QVERIFY(openDay(view));
            if (state == QLatin1String("day-completed")) {
                // The day marked done, its video in the playlist: the longest titles.
                MYRUserAccessor::sharedInstance()->setPlaylistIds({QStringLiteral("800101")});
                mainRow(view)->completeButton()->click();
                // Shown again from the viewer's days fetched anew.
                QVERIFY(ScreensTestBed::waitFor([&] { return view->guideDayIsCompleted(view->guideDays().first()); }));
                view->guideDayDetailsListView()->refresh();
                QCOMPARE(mainRow(view)->completeButton()->text(), QStringLiteral("MARK AS UNCOMPLETED"));
                QCOMPARE(mainRow(view)->playlistButton()->text(), QStringLiteral("REMOVE FROM PLAYLIST"));
                QVERIFY(mainRow(view)->completeButton()->isEnabled());
            }
        }
        pictureAndAudit(state, phone);
    }

    // The home screen's banner of the guide in progress, as wide as the
    // screen (the home screen sets its width).
    void banner_data()
    {
        GuideFixtures::addProfileRows();
    }
    void banner()
    {
        QFETCH(bool, phone);
        useProfile(phone);
        QVERIFY(ScreensTestBed::signInDemoViewer());
        QVERIFY(GuideFixtures::join());
        auto *banner = WJView::viewFactory<MYRGuideHeaderView>(m_bed.window.get());
        QVERIFY(banner);
        banner->resize(m_bed.window->width(), banner->height());
        banner->move(0, 0);
        banner->show();
        banner->setUserGuide(MYRUserAccessor::sharedInstance()->guides().value(0));
        QCOMPARE(banner->actionButton()->text(), QStringLiteral("Go To Day 1"));
        picturesLoaded(banner);
        pictureAndAudit(QStringLiteral("banner"), phone);
    }

    // The welcome panel over the joined guide, then the reminder offer over
    // the welcome panel (the prompt the application shows after its pop-in),
    // then the about panel.
    void panels_data()
    {
        GuideFixtures::addProfileRows();
    }
    void panels()
    {
        QFETCH(bool, phone);
        useProfile(phone);
        QVERIFY(ScreensTestBed::signInDemoViewer());
        QVERIFY(GuideFixtures::join());
        MYRGuideDetailsView *view = openGuide();
        QVERIFY(view);

        MYRGuidePanels::displayGuideWelcome();
        pictureAndAudit(QStringLiteral("welcome"), phone);

        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("displayNotificationAlert")));
        auto *offer = WJView::viewFactory<MYRNotificationView>();
        QVERIFY(offer);
        offer->show(m_bed.window.get());
        // The prompt is the shell's: its own texts are its owners' to check.
        pictureAndAudit(QStringLiteral("welcome-reminder-offer"), phone, offer);
        offer->closeTapped();
        delete offer;
        MYRGuidePanels::guideWelcomeView()->closeTapped();

        MYRGuidePanels::displayGuideAbout();
        pictureAndAudit(QStringLiteral("about"), phone);
        MYRGuidePanels::guidesAboutView()->closeTapped();
    }
};

QTEST_MAIN(TestScreensGuidesScreenshots)
#include "tst_screens_guides_screenshots.moc"
