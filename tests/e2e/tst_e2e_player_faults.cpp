// The player on a slow or failing network, as a viewer meets it: the real
// application in its real window (xcb on Xvfb, Mesa GL), real libmpv, the
// stand-in over HTTPS with its overrides slowing or failing the media. One
// table: faults (none, every segment 3 s or 8 s late, the first segment 12 s
// late, the playlist missing, segments answering 404 or closing their
// connection from the Nth on, junk segments, a plain-http address) by the
// viewer's actions (waiting to the end or the failure, ✕ while loading, ✕
// or Escape while a seek waits for data, a scrub into a region not yet
// fetched). Each row checks what the viewer sees and what the service gets:
// - the busy indicator on the screen's pixels while the picture waits
//   (at least 32 px, contrast 3:1 on what lies under it);
// - ✕ and Escape close the player in every state: the playback is closed at
//   once, the controls leave the window and the picture fades away;
// - "VIDEO_ERROR" shown exactly once when the media failed, never otherwise;
// - afterwards the details screen takes clicks: WATCH plays again (the fault
//   cleared) and CLOSE closes it, nothing invisible lying over it;
// - the viewing-analytics session ends with a full update whose position is
//   never behind the position the viewer reached, "Closed" after a close.
// Screenshots of the waits and of failed rows go to
// build/screenshots/player-faults-<profile>/.
#include "app/AppLaunch.h"
#include "app/LaunchOptions.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvVideoWidget.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "platform/LocalizedString.h"
#include "screens/details/MYRDetailsView.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRWindow.h"
#include "tests/e2e/AppTestMain.h"
#include "tests/e2e/PlayerTestSteps.h"
#include "tests/e2e/JourneyDriver.h"
#include "tests/support/DevService.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LayoutAudit.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

QString shotsFolder()
{
    return playerShotsFolder(QStringLiteral(ORVIO_PLAYER_FAULTS_SHOTS_DIR));
}

enum class Fault { None, Late3, Late8, FirstLate12, PlaylistMissing, Segments404, SegmentsClosed, JunkSegments, PlainHttp, FarRegion404 };
enum class Action { Wait, CloseWhileLoading, CloseDuringSeek, EscapeDuringSeek, ScrubUnbuffered };

// A stream of the demo as long as a short title plays to its end in a row's time.
constexpr int kShortStreamSeconds = 18;

// An 80-byte text where a segment should be.
const QByteArray kJunk = QByteArrayLiteral("<html>this is not a video segment, only text a broken server answers</html>\n");

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Action)

class TestPlayerFaults : public QObject
{
    Q_OBJECT

    DevService m_service;
    std::unique_ptr<orvio::AppLaunch> m_launch;
    JourneyDriver m_driver{shotsFolder()};
    int m_titleIndex = 0;
    // What the viewer was shown, counted by an event filter on the application.
    QStringList m_popups;
    std::unique_ptr<QObject> m_popupSpy;

    static MYRAppController *controller() { return MYRAppController::sharedInstance(); }
    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }
    static MYRPlayerControlsViewController *controls() { return MYRPlayerControlsViewController::sharedInstance(); }
    MYRWindow *window() const { return m_launch ? m_launch->delegate().window() : nullptr; }
    QAbstractButton *closeButton() const
    {
        return controls()->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
    }
    static QString videoError() { return orvio::localizedString(QStringLiteral("VIDEO_ERROR")); }

    // Titles of the demo catalogue with a feature, none watched by the demo
    // account: each row plays one of its own, so no row resumes another's.
    QString nextTitle()
    {
        static const QStringList nids = [] {
            QStringList out;
            for (int nid = 1011; nid <= 1048; ++nid)
                out << QString::number(nid);
            for (int nid = 1101; nid <= 1108; ++nid)
                out << QString::number(nid);
            return out;
        }();
        return nids.at(m_titleIndex++ % nids.size());
    }

    QString streamPath(int seconds) const { return QStringLiteral("/media/demo/%1s/stream.m3u8").arg(seconds); }

    // The media address the service answers for the title's feature.
    bool answerMedia(const QString &nid, const QUrl &address)
    {
        const QByteArray body = QJsonDocument(QJsonObject{
                                                  {QStringLiteral("nid"), QString::number(100000 + nid.toInt())},
                                                  {QStringLiteral("mediaUrls"),
                                                   QJsonObject{{QStringLiteral("bcHLS"), address.toString()}}}})
                                    .toJson(QJsonDocument::Compact);
        return m_service.overrideRoute(DevServiceOverride::answer(
            QStringLiteral("/api/media/%1").arg(100000 + nid.toInt()), 200, body));
    }

    bool applyFault(Fault fault, int streamSeconds)
    {
        const QString segments = QStringLiteral("/media/demo/%1s/loop*").arg(streamSeconds);
        DevServiceOverride rule;
        rule.path = segments;
        switch (fault) {
        case Fault::None:
        case Fault::PlainHttp:
            return true;
        case Fault::Late3:
        case Fault::Late8:
            rule.delayMs = fault == Fault::Late3 ? 3000 : 8000;
            return m_service.overrideRoute(rule);
        case Fault::FirstLate12:
            rule.delayMs = 12000;
            rule.times = 1;
            return m_service.overrideRoute(rule);
        case Fault::PlaylistMissing:
            return m_service.overrideRoute(
                DevServiceOverride::answer(streamPath(streamSeconds), 404, QByteArrayLiteral("{\"error\":\"not found\"}")));
        case Fault::Segments404:
        case Fault::SegmentsClosed:
        case Fault::JunkSegments: {
            // The first ones answer (the opening's probe and the start), the later ones fail.
            DevServiceOverride first = rule;
            first.times = 6;
            DevServiceOverride later = rule;
            if (fault == Fault::Segments404)
                later.status = 404;
            else if (fault == Fault::SegmentsClosed)
                later.closeConnection = true;
            else {
                later.status = 200;
                later.body = kJunk;
                later.contentType = QStringLiteral("video/mp2t");
            }
            return m_service.overrideRoute(first) && m_service.overrideRoute(later);
        }
        case Fault::FarRegion404: {
            // The pass of the demo (180 s each) where a scrub three quarters in lands is missing.
            const int pass = int(streamSeconds * 0.75 / 180);
            return m_service.overrideRoute(DevServiceOverride::answer(
                QStringLiteral("/media/demo/%1s/loop%2/*").arg(streamSeconds).arg(pass), 404, QByteArrayLiteral("{}")));
        }
        }
        return false;
    }

    // The details screen of title `nid`, opened as a row's cover opens it.
    MYRDetailsView *openTitle(const QString &nid)
    {
        auto title = std::make_shared<MYRNode>();
        title->setNid(nid);
        controller()->displayDetailsViewForTitle(title, QColor());
        MYRDetailsView *details = nullptr;
        JourneyDriver::waitFor([&] {
            details = qobject_cast<MYRDetailsView *>(controller()->detailsView1());
            return details && details->node() && details->node()->nid() == nid && m_driver.isSeen(details->watchButton())
                   && details->y() <= 0;
        });
        QTest::qWait(600); // the slide's end
        return details;
    }

    // The busy indicator as the viewer sees it: a widget of 32 px or more on
    // screen whose brightest ink stands 3:1 from what lies under it. Empty
    // when it is right, else what is wrong.
    QString busyIndicatorProblem() const
    {
        QWidget *overlay = controls()->loadingView();
        auto *indicator = overlay ? overlay->findChild<QWidget *>(QStringLiteral("loadingIndicator")) : nullptr;
        if (!indicator)
            indicator = overlay ? overlay->findChild<QLabel *>() : nullptr;
        if (!overlay || !indicator || !m_driver.isSeen(overlay) || !m_driver.isSeen(indicator))
            return QStringLiteral("no busy indicator on screen");
        // What shows of it: a label's text, else the widget.
        QRect area(indicator->mapTo(window(), QPoint(0, 0)), indicator->size());
        if (auto *label = qobject_cast<QLabel *>(indicator)) {
            const QRect text = label->fontMetrics().boundingRect(label->text());
            area = QRect(area.center() - QPoint(text.width() / 2, text.height() / 2), text.size());
        }
        if (area.width() < 32 || area.height() < 32)
            return QStringLiteral("the busy indicator is %1 x %2 px").arg(area.width()).arg(area.height());
        const QImage screen = LayoutAudit::picture(window());
        QList<double> light;
        const QRect inside = area.intersected(screen.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                light << InkContrast::luminance(screen.pixel(x, y));
        std::sort(light.begin(), light.end());
        if (light.isEmpty())
            return QStringLiteral("the busy indicator is outside the window");
        // Its ink (the brightest tenth) against the darkest half around it.
        const double ink = light.at(light.size() * 95 / 100);
        const double under = light.at(light.size() / 4);
        const double contrast = (std::max(ink, under) + 0.05) / (std::min(ink, under) + 0.05);
        if (contrast < 3.0)
            return QStringLiteral("the busy indicator stands %1:1 from what lies under it").arg(contrast, 0, 'f', 2);
        return QString();
    }

    // Playing and not waiting (a seek that waits for data reports "playing" to the screens).
    bool pictureMoving() const
    {
        return player()->phase() == MYRPlayback::Phase::Playing && player()->currentPlaybackTime() > 0.5;
    }

    // The bars on screen, brought back with a tap on the picture when they have hidden.
    bool showBars()
    {
        if (controls()->isShowingControls() && controls()->topBarView()->y() == 0)
            return true;
        if (!controls()->isShowingControls() && !m_driver.click(controls()->view()))
            return false;
        return JourneyDriver::waitFor([&] { return controls()->isShowingControls() && controls()->topBarView()->y() == 0; }, 3000);
    }

    // A drag of the slider's handle to `fraction` of its track.
    bool scrubTo(double fraction)
    {
        if (!showBars() || !JourneyDriver::waitFor([&] { return controls()->slider()->isEnabled(); }, 30000))
            return false;
        MYRPlayerSlider *slider = controls()->slider();
        const QStyleOptionSlider option = JourneyDriver::sliderOption(slider);
        const QRect handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QRect groove =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        const int x = groove.left() + int(groove.width() * fraction);
        return m_driver.drag(slider, handle.center(), QPoint(x, handle.center().y()));
    }

    // The popups shown from now on.
    void spyOnPopups()
    {
        m_popups.clear();
        struct Spy : QObject
        {
            QStringList *shown;
            explicit Spy(QStringList *list) : shown(list) {}
            bool eventFilter(QObject *object, QEvent *event) override
            {
                if (event->type() == QEvent::Show) {
                    if (auto *popup = qobject_cast<MYRErrorView *>(object))
                        *shown << (popup->textLabel() ? popup->textLabel()->text() : QString());
                }
                return false;
            }
        };
        if (!m_popupSpy) {
            m_popupSpy = std::make_unique<Spy>(&m_popups);
            qApp->installEventFilter(m_popupSpy.get());
        }
    }

    // The popup on screen, closed with its close button.
    bool dismissPopup()
    {
        QWidget *popup = nullptr;
        if (!JourneyDriver::waitFor([&] {
                const auto popups = window()->findChildren<MYRErrorView *>();
                for (MYRErrorView *candidate : popups)
                    if (m_driver.isSeen(candidate))
                        popup = candidate;
                return popup != nullptr;
            }, 5000))
            return false;
        QTest::qWait(500); // its opening
        auto *close = popup->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
        return close && m_driver.click(close) && JourneyDriver::waitFor([&] { return !m_driver.isSeen(popup); }, 5000);
    }

    // The bodies of the viewing-analytics updates the service got since the
    // log was cleared, as JSON objects, in order.
    QList<QJsonObject> analyticsUpdates()
    {
        QList<QJsonObject> out;
        for (const DevServiceRequest &request : m_service.requests()) {
            if (!request.path.startsWith(QLatin1String("/api/analytics/st/upd/")))
                continue;
            out << QJsonDocument::fromJson(request.formValue(QStringLiteral("JSON")).toUtf8()).object();
        }
        return out;
    }

    bool sessionGranted()
    {
        for (const DevServiceRequest &request : m_service.requests())
            if (request.path.startsWith(QLatin1String("/api/analytics/st/add/")))
                return true;
        return false;
    }

    void describe(const QString &what) const
    {
        qInfo().noquote() << what << "| phase" << player()->playbackState() << "media" << player()->playbackNumber()
                          << "at" << player()->currentPlaybackTime() << "of" << player()->duration() << "full screen"
                          << player()->isFullscreen() << "controls seen" << m_driver.isSeen(controls()->view())
                          << "loading seen" << m_driver.isSeen(controls()->loadingView()) << "popups" << m_popups;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Fault>();
        qRegisterMetaType<Action>();
        QVERIFY(m_service.start());
        m_launch = launchAgainst(m_service, m_driver);
        QVERIFY(m_launch);

        const QString failed = signInFromTheSplash(m_driver);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTest::qWait(1000); // the home's rows
        spyOnPopups();
    }

    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("fails");
        const auto row = [](const char *name, Fault fault, Action action, bool fails) {
            QTest::newRow(name) << fault << action << fails;
        };
        row("healthy, played to its end", Fault::None, Action::Wait, false);
        row("healthy, closed while loading", Fault::None, Action::CloseWhileLoading, false);
        row("healthy, scrubbed ahead", Fault::None, Action::ScrubUnbuffered, false);
        row("3 s late, played to its end", Fault::Late3, Action::Wait, false);
        row("3 s late, closed while loading", Fault::Late3, Action::CloseWhileLoading, false);
        row("3 s late, closed during a seek", Fault::Late3, Action::CloseDuringSeek, false);
        row("3 s late, Escape during a seek", Fault::Late3, Action::EscapeDuringSeek, false);
        row("3 s late, scrubbed ahead", Fault::Late3, Action::ScrubUnbuffered, false);
        row("8 s late, played to its end", Fault::Late8, Action::Wait, false);
        row("8 s late, closed while loading", Fault::Late8, Action::CloseWhileLoading, false);
        row("8 s late, closed during a seek", Fault::Late8, Action::CloseDuringSeek, false);
        row("8 s late, Escape during a seek", Fault::Late8, Action::EscapeDuringSeek, false);
        row("8 s late, scrubbed ahead", Fault::Late8, Action::ScrubUnbuffered, false);
        row("first segment 12 s late, played to its end", Fault::FirstLate12, Action::Wait, false);
        row("first segment 12 s late, closed while loading", Fault::FirstLate12, Action::CloseWhileLoading, false);
        row("playlist missing", Fault::PlaylistMissing, Action::Wait, true);
        row("segments 404 from the 7th", Fault::Segments404, Action::Wait, true);
        row("connections closed from the 7th segment", Fault::SegmentsClosed, Action::Wait, true);
        row("junk segments from the 7th", Fault::JunkSegments, Action::Wait, true);
        row("plain http address", Fault::PlainHttp, Action::Wait, true);
        row("scrubbed into a missing region", Fault::FarRegion404, Action::ScrubUnbuffered, true);
    }

    void faults()
    {
        QFETCH(Fault, fault);
        QFETCH(Action, action);
        QFETCH(bool, fails);
        QVERIFY(m_service.reset());
        const QString nid = nextTitle();
        MYRDetailsView *details = openTitle(nid);
        QVERIFY(details);
        const int titleSeconds = details->node()->feature()->duration().toInt();
        const bool toTheEnd = action == Action::Wait && !fails;
        const int streamSeconds = toTheEnd ? kShortStreamSeconds : titleSeconds;
        QUrl address = m_service.url(streamPath(streamSeconds));
        if (fault == Fault::PlainHttp)
            address.setScheme(QStringLiteral("http"));
        QVERIFY(answerMedia(nid, address));
        QVERIFY(applyFault(fault, streamSeconds));
        QVERIFY(m_service.clearLog());
        m_popups.clear();

        const quint64 mediaBefore = player()->playbackNumber();
        QVERIFY(m_driver.click(details->watchButton()));
        QVERIFY(JourneyDriver::waitFor([&] { return player()->playbackNumber() > mediaBefore; }, 20000));
        const quint64 media = player()->playbackNumber();
        const auto stillThisMedia = [&] { return player()->playbackNumber() == media; };
        double reached = 0;
        const auto note = [&] {
            if (stillThisMedia() && player()->playbackState() == MYRMoviePlayer::PlaybackStatePlaying)
                reached = std::max(reached, player()->currentPlaybackTime());
        };
        QStringList problems;
        bool closedByViewer = false;

        // The picture waits: the busy indicator is what the viewer sees.
        const auto checkBusy = [&](const QString &when) {
            QTest::qWait(1000);
            if (pictureMoving())
                return;
            m_driver.screenshot(QStringLiteral("%1-busy-%2").arg(QString::fromLatin1(QTest::currentDataTag()), when));
            const QString problem = busyIndicatorProblem();
            if (!problem.isEmpty())
                problems << when + QStringLiteral(": ") + problem;
        };
        // ✕ (or Escape): the playback is closed at once and the controls leave.
        const auto closeNow = [&](bool escape) {
            closedByViewer = true;
            note();
            if (escape) {
                QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
                QTest::keyClick(target, Qt::Key_Escape);
            } else if (!showBars() || !m_driver.click(closeButton())) { // bars hidden 14 s after the last touch: tapped back
                problems << QStringLiteral("✕ could not be clicked");
                return;
            }
            if (!JourneyDriver::waitFor([&] { return !m_driver.isSeen(controls()->view()); }, 1000))
                problems << QStringLiteral("the controls stayed on screen after the close");
        };

        switch (action) {
        case Action::Wait:
            if (fault == Fault::Late3 || fault == Fault::Late8 || fault == Fault::FirstLate12)
                checkBusy(QStringLiteral("loading"));
            break;
        case Action::CloseWhileLoading:
            if (!JourneyDriver::waitFor([&] { return m_driver.isSeen(controls()->view()) && controls()->isShowingControls(); }, 10000))
                problems << QStringLiteral("the controls never came");
            if (fault != Fault::None)
                checkBusy(QStringLiteral("loading"));
            closeNow(false);
            break;
        case Action::CloseDuringSeek:
        case Action::EscapeDuringSeek:
        case Action::ScrubUnbuffered: {
            if (!JourneyDriver::waitFor([&] { note(); return pictureMoving(); }, 60000)) {
                problems << QStringLiteral("the title never played");
                break;
            }
            // Three quarters in: far past what was read ahead.
            if (!scrubTo(0.75)) {
                problems << QStringLiteral("the slider could not be dragged");
                break;
            }
            if (fault != Fault::None && fault != Fault::FarRegion404)
                checkBusy(QStringLiteral("seeking"));
            if (action == Action::ScrubUnbuffered)
                break;
            closeNow(action == Action::EscapeDuringSeek);
            break;
        }
        }

        // To the end, the failure or the close.
        const bool ended = JourneyDriver::waitFor(
            [&] {
                note();
                if (action == Action::ScrubUnbuffered && !fails && pictureMoving()
                    && player()->currentPlaybackTime() > player()->duration() * 0.7) {
                    closeNow(false);
                    return true;
                }
                return !stillThisMedia() || !m_driver.isSeen(player()->view());
            },
            90000);
        if (!ended) {
            describe(QStringLiteral("not ended"));
            problems << QStringLiteral("the player neither ended nor went away");
            closeNow(false);
        }
        if (!JourneyDriver::waitFor([&] { return !m_driver.isSeen(player()->view()) && !m_driver.isSeen(controls()->view()); }, 5000))
            problems << QStringLiteral("the picture or the controls stayed on screen");
        if (fails && !JourneyDriver::waitFor([&] { return !m_popups.isEmpty(); }, 5000))
            problems << QStringLiteral("no message told the viewer");
        QTest::qWait(1000); // a late second message would show by now
        const QStringList expected = fails ? QStringList{videoError()} : QStringList{};
        if (m_popups != expected)
            problems << QStringLiteral("messages shown: %1").arg(m_popups.join(QStringLiteral(" | ")));
        if (!m_popups.isEmpty() && !dismissPopup()) {
            for (MYRErrorView *popup : window()->findChildren<MYRErrorView *>())
                qInfo() << "popup" << popup->isVisible() << popup->geometry() << popup->parentWidget();
            describe(QStringLiteral("popup"));
            problems << QStringLiteral("the message could not be closed");
        }

        // What the service got: a full update ending the session, at the position reached.
        if (sessionGranted()) {
            QList<QJsonObject> full;
            for (const QJsonObject &update : analyticsUpdates())
                if (update.contains(QStringLiteral("events")))
                    full << update;
            if (full.isEmpty()) {
                problems << QStringLiteral("the viewing session got no full update");
            } else {
                const QJsonObject last = full.last();
                const int position = last.value(QStringLiteral("position")).toInt();
                if (position < int(reached) - 1)
                    problems << QStringLiteral("the last full update says %1 s; the viewer reached %2 s").arg(position).arg(reached);
                if (closedByViewer && last.value(QStringLiteral("lastPlayState")).toString() != QLatin1String("Closed"))
                    problems << QStringLiteral("the close was logged as %1").arg(last.value(QStringLiteral("lastPlayState")).toString());
            }
        }

        // The details screen takes clicks: WATCH plays again (fault cleared), CLOSE closes it.
        QVERIFY(m_service.resetOverrides());
        const quint64 again = player()->playbackNumber();
        if (!m_driver.isSeen(details->watchButton()) || !m_driver.click(details->watchButton())) {
            problems << QStringLiteral("WATCH could not be clicked again");
        } else if (!JourneyDriver::waitFor(
                       [&] {
                           auto *video = qobject_cast<MYRMpvVideoWidget *>(player()->view());
                           return player()->playbackNumber() > again && video && m_driver.isSeen(video)
                                  && video->framesDrawn() >= 3 && pictureMoving();
                       },
                       30000)) {
            describe(QStringLiteral("watch again"));
            problems << QStringLiteral("WATCH did not play again");
        } else if (!showBars() || !m_driver.click(closeButton())
                   || !JourneyDriver::waitFor([&] { return !m_driver.isSeen(player()->view()) && !m_driver.isSeen(controls()->view()); }, 5000)) {
            describe(QStringLiteral("second playback"));
            problems << QStringLiteral("the second playback did not close");
        }
        QTest::qWait(300);
        if (!m_driver.click(details->closeButton())
            || !JourneyDriver::waitFor([&] { return controller()->detailsView1() != details || !m_driver.isSeen(details); }, 5000))
            problems << QStringLiteral("CLOSE of the details did not close them");
        QTest::qWait(700); // the slide out

        if (!problems.isEmpty()) {
            m_driver.screenshot(QStringLiteral("failed-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
            QFAIL(qPrintable(problems.join(QStringLiteral("; "))));
        }
    }

    // A row that failed half-way leaves the next one a clean start: the
    // player closed and reset, the controls off the window, no details open.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        controls()->setUserClosed(true);
        player()->stop();
        controls()->stopTimer();
        if (QWidget *view = controls()->view()) {
            view->hide();
            view->setParent(nullptr);
        }
        MYRMoviePlayerController::reset();
        for (MYRErrorView *popup : window()->findChildren<MYRErrorView *>())
            popup->hide();
        for (auto *details : {controller()->detailsView1(), controller()->detailsView2()}) {
            if (auto *screen = qobject_cast<MYRDetailsView *>(details); screen && m_driver.isSeen(screen))
                screen->closeButton()->click();
        }
        QTest::qWait(1500);
    }

    void cleanupTestCase()
    {
        std::printf("player-fault screenshots in %s\n", qPrintable(m_driver.shotsFolder()));
        m_driver.writeIndex(0);
        if (m_popupSpy)
            qApp->removeEventFilter(m_popupSpy.get());
        m_launch.reset();
        m_driver.setWindow(nullptr);
    }
};

int main(int argc, char *argv[])
{
    // QtTest's time limit counts the rows of one function together (5 min by
    // default); the table takes longer. CTest's own time-out still holds.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    return runAppTest<TestPlayerFaults>(argc, argv, QStringLiteral("0.0.0-player-faults"));
}

#include "tst_e2e_player_faults.moc"
