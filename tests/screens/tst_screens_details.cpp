// The title details screen against the stand-in service over HTTPS: the
// Details panel (text, stars, votes, watched time), the layouts for signed-in
// and signed-out viewers, series and episodes, the watch area's resume rule,
// the tabs, the episodes by season over two pages, the playlist button and
// the hand-over to playback.
#include "DetailsTestBed.h"
#include "TitleFixtures.h"

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "screens/browse/MYRViewColors.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/details/MYREpisodeCell.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRButton.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

namespace {

// A title as the service sends it, with the parts the layouts read.
QJsonObject titleJson(int nid, const QString &duration, bool preview, bool free,
                      const QString &productType = QStringLiteral("single"))
{
    QJsonObject title = TitleFixtures::titleJson(nid, duration);
    title.insert(QStringLiteral("product_type"), productType);
    // The feature object is read out as a copy, changed and put back, because editing the
    // QJsonObject that value().toObject() returns leaves the title untouched; only the reinsert
    // makes isFree reach the served JSON.
    QJsonObject feature = title.value(QStringLiteral("feature")).toObject();
    feature.insert(QStringLiteral("isFree"), free);
    title.insert(QStringLiteral("feature"), feature);
    // The preview lasts "90" seconds, which the layouts show as 00:01:30 in the preview counter
    // and in the watch duration of a signed-out paid title.
    if (preview)
        title.insert(QStringLiteral("preview"), QJsonObject{{QStringLiteral("duration"), QStringLiteral("90")}});
    return title;
}

// Compact serialisation gives the reply bodies that m_bed.serve() hands out for a path; the
// layouts read these bodies as if the service had sent them.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds one episode whose fields hold season and episode as arrays of {"value": ...} objects, and
// whose episode number is its own nid as text.
QJsonObject episodeJson(int nid, const QString &season)
{
    QJsonObject fields;
    // Only a null QString leaves the season out; the grouping rows pass a default-constructed
    // QString for "no season", and an empty but non-null string would still add the field.
    if (!season.isNull())
        fields.insert(QStringLiteral("season"), QJsonArray{QJsonObject{{QStringLiteral("value"), season}}});
    fields.insert(QStringLiteral("episode"), QJsonArray{QJsonObject{{QStringLiteral("value"), QString::number(nid)}}});
    QJsonObject episode = TitleFixtures::titleJson(nid);
    episode.insert(QStringLiteral("fields"), fields);
    return episode;
}

// Nids are handed out from 1 in list order, so in the grouping rows each nid is the episode's
// position: {"2", "1", "2", none, "1"} becomes nids 1 to 5.
MYRNodeList episodes(const QStringList &seasons)
{
    MYRNodeList list;
    int nid = 1;
    for (const QString &season : seasons)
        list.append(WJObject::fromDictionary<MYRNode>(episodeJson(nid++, season)));
    return list;
}

// One page of the series' episodes list: count episodes from nid first, all in season "1", with
// the page index and the series' total. For example, episodesPage(5000, 250, 0, 300) holds nids
// 5000 to 5249 as page 0 of 300.
QByteArray episodesPage(int first, int count, int page, int total)
{
    QJsonArray titles;
    // With a count of zero or less the loop never runs and the page carries an empty titles array.
    for (int nid = first; nid < first + count; ++nid)
        titles.append(episodeJson(nid, QStringLiteral("1")));
    return json(QJsonObject{{QStringLiteral("titles"), titles},
                            {QStringLiteral("currentPage"), page},
                            {QStringLiteral("totalCount"), total}});
}

// A view counts as shown only when it exists, its own hidden flag is off and its alpha is above
// zero. A view faded out to alpha 0 but never hidden is therefore not shown. isHidden() reads the
// widget's own flag, not its parents'.
bool shown(const QWidget *view)
{
    return view && !view->isHidden() && WJView::alpha(view) > 0;
}

// Each season becomes one comma-joined string of its nids. One QStringList comparison then checks
// both how the episodes were grouped and their order inside each group.
QStringList nidsOf(const QList<MYRNodeList> &seasons)
{
    QStringList groups;
    for (const MYRNodeList &season : seasons) {
        QStringList nids;
        for (const auto &episode : season)
            nids << episode->nid();
        groups << nids.join(QLatin1Char(','));
    }
    return groups;
}

} // namespace

// Drives the details screen, its panel, the episodes list and the similar grid through the bed.
// The bed records navigator, details-navigator and playback calls as "name argument" strings,
// which the tests compare.
class TestScreensDetails : public QObject
{
    Q_OBJECT

private:
    // Set up afresh before each test function and torn down after it, so served routes, recorded
    // calls and requests never carry over from one test to the next.
    DetailsTestBed m_bed;

    // Counts the requests the bed's service received for a path. Tests compare it before and after
    // an action to prove a cache was bypassed, or that nothing was sent.
    int requestsTo(const QString &path) { return int(m_bed.service.requestsTo(path).size()); }

private slots:
    // A failed set-up fails the test here, before any test function runs against a half-built bed.
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup()
    {
        // The user accessor is reached through sharedInstance() rather than through the bed, so
        // its sign-in state is reset here. Otherwise a test that signs in would leave the next
        // test signed in.
        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
        m_bed.tearDown();
    }

    void controllerMakesTheDetailsScreenByName()
    {
        // The controller builds the overlay from its class name alone. The result must be both the
        // QObject type and the overlay interface, and the caller owns it, hence the delete.
        QWidget *made = MYRAppController::makeOverlay(QStringLiteral("MYRDetailsView"));
        QVERIFY(qobject_cast<MYRDetailsView *>(made));
        QVERIFY(dynamic_cast<MYRDetailsOverlay *>(made));
        delete made;
    }

    // --- The Details panel ---

    void panelShowsTheTitleItsRatingAndTheLabelledText()
    {
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        MYRNodeDetailView *panel = details->nodeDetailView();
        QCOMPARE(details->node()->title(), QStringLiteral("Hatha Sunrise")); // the complete title replaced the given one
        QCOMPARE(panel->detailTitleLabel()->text(), QStringLiteral("Hatha Sunrise"));
        // The vote count is shown in parentheses with two trailing spaces, which sets the label's
        // width and so where the next label starts.
        QCOMPARE(panel->ratingLabel()->text(), QStringLiteral("(4)  "));
        QCOMPARE(panel->averageRatingLabel()->text(), QStringLiteral("AVG RATING: "));
        QCOMPARE(panel->ratingValueLabel()->text(), QStringLiteral("2.3 STARS")); // 47 % is 2.35 stars, a float
        // The labels follow one another.
        QCOMPARE(panel->averageRatingLabel()->x(), panel->ratingLabel()->x() + panel->ratingLabel()->width());
        // Each label starts exactly where the previous one ends, x plus width, with no gap, so a
        // change to the rating text moves the labels after it.
        QCOMPARE(panel->ratingValueLabel()->x(),
                 panel->averageRatingLabel()->x() + panel->averageRatingLabel()->width());
        QVERIFY(!panel->ratingView()->isHidden());
        // Blocks are joined as heading, newline, value, then a blank line. The first block, the
        // description, has no heading line of its own.
        QCOMPARE(panel->detailsText(),
                 QStringLiteral("Hatha Sunrise: a 15-minute session with Ana Ruiz.\n\n"
                                "Availability\nAvailable Worldwide\n\n"
                                "Runtime\n00:15:00\n\n"
                                "Cast/Guest\nAna Ruiz\n\n"
                                "Instructor/Host\nAna Ruiz\n\n"
                                "Produced By\nOrvio Productions\n\n"
                                "Network/Studio\nOrvio Studios\n\n"));
        // Service text is shown as text, never read as markup.
        QVERIFY(panel->detailsLabel()->text().contains(QStringLiteral("Hatha Sunrise: a 15-minute")));
        // The spinner must be stopped once the full title has filled the panel.
        QVERIFY(!panel->activityIndicatorView()->isAnimating());
    }

    void textBlocksSkipMissingFieldsAndKeepAnEmptyDescription()
    {
        // A node with only a nid and an empty studio array. Empty arrays must produce no block,
        // and a missing description must still produce a block.
        const auto bare = WJObject::fromDictionary<MYRNode>(
            QJsonObject{{QStringLiteral("nid"), QStringLiteral("5")},
                        {QStringLiteral("fields"), QJsonObject{{QStringLiteral("studio"), QJsonArray{}}}}});
        const QList<MYRNodeDetailView::TextBlock> blocks = MYRNodeDetailView::textBlocks(*bare);
        // The single block left is the description: no heading and an empty value. A missing
        // description still takes its place first.
        QCOMPARE(blocks.size(), 1);
        QVERIFY(blocks.first().heading.isEmpty());
        QCOMPARE(blocks.first().value, QString(""));

        const auto episode = WJObject::fromDictionary<MYRNode>(episodeJson(6, QStringLiteral("2")));
        QStringList headings;
        for (const auto &block : MYRNodeDetailView::textBlocks(*episode))
            headings << block.heading;
        // For an episode with season "2" the blocks come in a fixed order: description, Runtime,
        // Season, Episode.
        QCOMPARE(headings, (QStringList{QString(), "Runtime", "Season", "Episode"}));
    }

    void failedTitleLeavesTheFirstStageAndReportsIt()
    {
        // The title route fails before the screen exists, so the screen's very first fetch of the
        // complete title gets the 404.
        QVERIFY(m_bed.fail("/api/node/1001", 404));
        auto *details = WJView::viewFactory<MYRDetailsView>();
        QVERIFY(details);
        auto node = std::make_shared<MYRNode>();
        node->setNid("1001");
        node->setTitle("Given");
        // The node is set before the screen is parented to the window, so the node is already in
        // place when the screen is put on display.
        details->setNode(node);
        details->setParent(m_bed.window.get());
        QVERIFY(ScreensTestBed::waitFor(
            [&] { return m_bed.navigator.calls.contains(QStringLiteral("showUnexpectedError")); }));
        // With no complete title to replace it, the given title stays in the header and no layout
        // is chosen, which is why layoutName() is empty.
        QCOMPARE(details->titleLabel()->text(), QStringLiteral("Given"));
        QVERIFY(details->layoutName().isEmpty());
        // Analytics are still tracked, using the given title in the "Title - nid - title" form.
        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("trackAnalytics Title - 1001 - Given")));
    }

    void starRendering_data()
    {
        // The average arrives as a percent string: 20 % per star, shown to the nearest half star.
        // For example, 70 % is 3.5 stars (three red, one half, one grey), 98 % is 4.9 and shows
        // five red, and 12 % is 0.6 and shows a single half.
        QTest::addColumn<QString>("averagePercent");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("images");
        const QString g = "video_detail_star_grey", r = "video_detail_star_red", h = "video_detail_star_red_half";
        QTest::newRow("3.5 stars") << "70" << true << QStringList{r, r, r, h, g};
        QTest::newRow("0 stars") << "0" << true << QStringList{g, g, g, g, g};
        QTest::newRow("5 stars") << "100" << false << QStringList{r, r, r, r, r};
        QTest::newRow("4.9 rounds to 5") << "98" << true << QStringList{r, r, r, r, r};
        QTest::newRow("0.6 is a half") << "12" << false << QStringList{h, g, g, g, g};
    }

    void starRendering()
    {
        QFETCH(QString, averagePercent);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, images);
        MYRUserAccessor::sharedInstance()->setLoggedIn(signedIn);
        // The panel is built on its own, without a details screen, so the stars can be checked
        // without any service round trip.
        auto *panel = WJView::viewFactory<MYRNodeDetailView>(m_bed.window.get());
        QVERIFY(panel);
        QJsonObject title = titleJson(77, "900", false, false);
        title.insert("fivestar", QJsonObject{{"average", QJsonObject{{"value", averagePercent}}}});
        panel->setNode(WJObject::fromDictionary<MYRNode>(title));
        // With no own vote, the stars show the average. This is the drawing that starReleased()
        // must bring back.
        panel->renderNotVotedStars();
        QStringList shownImages;
        // Star tags run from 1 to 5, left to right. The image names collected here are compared
        // with the row's expected list.
        for (int tag = 1; tag <= 5; ++tag) {
            shownImages << panel->starImageName(tag);
            // Only a signed-in viewer may vote.
            QCOMPARE(panel->star(tag)->isEnabled(), signedIn);
        }
        QCOMPARE(shownImages, images);

        // Pressed: teal up to the star; released: the average again.
        panel->starPressed(2);
        QCOMPARE(panel->starImageName(2), QStringLiteral("video_detail_star_teal"));
        QCOMPARE(panel->starImageName(3), QStringLiteral("video_detail_star_grey"));
        // Releasing must restore the average drawing exactly, so the first and last stars match
        // the row again.
        panel->starReleased();
        QCOMPARE(panel->starImageName(1), images.at(0));
        QCOMPARE(panel->starImageName(5), images.at(4));
    }

    // Every star a signed-in viewer may tap stands out 3:1 from the white
    // panel: grey, red, half red, and teal while pressed.
    void starsStandOutFromThePanel()
    {
        // Signed in, so all five stars are enabled and the audit checks the stars a viewer can
        // actually tap.
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        auto *panel = WJView::viewFactory<MYRNodeDetailView>(m_bed.window.get());
        QVERIFY(panel);
        QJsonObject title = titleJson(77, "900", false, false);
        title.insert("fivestar", QJsonObject{{"average", QJsonObject{{"value", "70"}}}});
        panel->setNode(WJObject::fromDictionary<MYRNode>(title));
        panel->renderNotVotedStars();
        panel->ratingView()->show();
        panel->show();
        // On the white of the details screen, as the screen shows it.
        m_bed.window->setPalette(QPalette(Qt::white));
        m_bed.window->setAutoFillBackground(true);
        // Audits a picture of the whole window, limited to the rating view, and returns one line
        // per fault. An empty string means no fault, and the same text serves as the failure
        // message.
        const auto faults = [&] {
            return LayoutAudit(m_bed.window.get())
                .within(panel->ratingView())
                .lines(LayoutAudit::picture(m_bed.window.get()))
                .join(QLatin1Char('\n'));
        };
        QVERIFY2(faults().isEmpty(), qPrintable(faults()));
        // Auditing again while star 2 is pressed covers the teal drawing, which only appears
        // during a press.
        panel->starPressed(2);
        QVERIFY2(faults().isEmpty(), qPrintable(faults()));
        // Every part of every star, the grey half of the half star too.
        for (const char *name : {MYRNodeDetailView::kStarGrey, MYRNodeDetailView::kStarRed,
                                 MYRNodeDetailView::kStarRedHalf, MYRNodeDetailView::kStarTeal}) {
            // Every bundled star image is loaded by name and must exist, so a renamed or missing
            // image fails here rather than passing unchecked.
            const QImage star = MYRBundleImages::named(QString::fromLatin1(name) + QStringLiteral(".png"));
            QVERIFY(!star.isNull());
            for (int y = 0; y < star.height(); ++y) {
                for (int x = 0; x < star.width(); ++x) {
                    const QColor colour = star.pixelColor(x, y);
                    // Only fully opaque pixels are tested. Partly transparent edge pixels take on
                    // the colour of whatever lies behind them.
                    if (colour.alpha() == 255)
                        QVERIFY2(MYRViewColors::contrastRatio(colour, Qt::white) >= 3.0,
                                 qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(name).arg(x).arg(y).arg(colour.name())));
                }
            }
        }
    }

    void ownRatingShowsTealStarsEnabledOnlyWhileSignedIn()
    {
        // Rated while signed in; the rating stays with the account after the sign-out.
        QVERIFY(m_bed.signIn());
        const auto session = MYRUserAccessor::sharedInstance();
        // The rating is saved for title 1001 while signed in. The sign-out that follows must not
        // drop it.
        session->saveRating(2, "1001");
        session->setLoggedIn(false);
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        MYRNodeDetailView *panel = details->nodeDetailView();
        // The saved rating of 2 reaches the panel and wins over the average: teal up to star 2,
        // grey after it.
        QCOMPARE(panel->userRating(), 2);
        QCOMPARE(panel->starImageName(2), QStringLiteral("video_detail_star_teal"));
        QCOMPARE(panel->starImageName(3), QStringLiteral("video_detail_star_grey"));
        // Signed out, the stars are disabled even though an own rating is shown.
        QVERIFY(!panel->star(1)->isEnabled());
        // A tap from a signed-out viewer sends nothing.
        panel->starTapped(4);
        QCOMPARE(requestsTo("/api/user/node/1001/vote"), 0);
    }

    void voteSendsPercentSavesTheRatingAndPurgesTheTitle()
    {
        QVERIFY(m_bed.signIn());
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        MYRNodeDetailView *panel = details->nodeDetailView();
        QVERIFY(panel->star(3)->isEnabled());
        // Reads of the title so far, taken before the vote, so the read after the vote can be
        // checked to be exactly one more.
        const int titleReads = requestsTo("/api/node/1001");
        panel->star(3)->click();
        // The vote is asynchronous. The panel's own rating changes only once the service has
        // answered.
        QVERIFY(ScreensTestBed::waitFor([&] { return panel->userRating() == 3; }));
        const auto votes = m_bed.service.requestsTo("/api/user/node/1001/vote");
        QCOMPARE(votes.size(), 1);
        // The vote is sent as a percent: star 3 of 5 is 3 × 20 = 60.
        QCOMPARE(votes.first().formValue("vote"), QStringLiteral("60"));
        QCOMPARE(panel->starImageName(3), QStringLiteral("video_detail_star_teal"));
        QCOMPARE(panel->starImageName(4), QStringLiteral("video_detail_star_grey"));
        // After the vote, the panel shows a count of 1 and 3.0 stars, with the rating label
        // visible and its spinner stopped.
        QCOMPARE(panel->ratingLabel()->text(), QStringLiteral("(1)  "));
        QCOMPARE(panel->ratingValueLabel()->text(), QStringLiteral("3.0 STARS"));
        QVERIFY(!panel->ratingLabel()->isHidden());
        QVERIFY(!panel->ratingActivityIndicatorView()->isAnimating());
        // The rating is also saved on the shared user accessor under the title's nid, so a later
        // screen for 1001 shows it.
        QCOMPARE(MYRUserAccessor::sharedInstance()->ratingForNodeid("1001"), 3);

        // The title's cached reply is gone: the next read asks the service.
        bool read = false;
        // The callback only records that the read finished; the result is ignored. The request
        // count shows whether the service was asked.
        MYRAPIAccessor::getNodeWithNodeId("1001", [&](const std::shared_ptr<WJObject> &, const WJError &) { read = true; });
        QVERIFY(ScreensTestBed::waitFor([&] { return read; }));
        QCOMPARE(requestsTo("/api/node/1001"), titleReads + 1);
    }

    void refusedVoteRestoresTheAverageAndSaysSo()
    {
        QVERIFY(m_bed.signIn());
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        // Only POST to the vote route fails with 500, so the title's own GET requests still
        // succeed.
        QVERIFY(m_bed.service.overrideRoute("/api/user/node/1001/vote", 500, "{}", "POST"));
        MYRNodeDetailView *panel = details->nodeDetailView();
        // The average text before the tap; a refused vote must put it back unchanged.
        const QString before = panel->ratingValueLabel()->text();
        panel->star(5)->click();
        // The details navigator records calls as "name argument", so the expected entry is
        // "showError " followed by the panel's rating-failed message.
        const QString message = QStringLiteral("showError ") + MYRNodeDetailView::kRatingFailedMessage;
        QVERIFY(ScreensTestBed::waitFor([&] { return m_bed.detailsNavigator.calls.contains(message); }));
        QCOMPARE(panel->ratingValueLabel()->text(), before);
        QVERIFY(!panel->ratingValueLabel()->isHidden());
        QCOMPARE(panel->starImageName(5), QStringLiteral("video_detail_star_grey"));
        // Nothing of the refused vote is kept, either on the panel or in the saved ratings.
        QCOMPARE(panel->userRating(), 0);
        QCOMPARE(MYRUserAccessor::sharedInstance()->ratingForNodeid("1001"), 0);
    }

    // --- Layouts ---

    void signedInVideoGetsTheFullTitleLayout()
    {
        // Signed in, title 1001 gets the layout named "authenticated", and the sign-in button is
        // hidden.
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        QCOMPARE(details->layoutName(), QStringLiteral("authenticated"));
        QVERIFY(details->leftButton()->isHidden());
        QVERIFY(shown(details->actionsView()));
        QVERIFY(shown(details->actionsWatchPreviewButton()));
        // The preview counter shows the preview's length, not the feature's.
        QCOMPARE(details->actionsPreviewCounterLabel()->text(), QStringLiteral("00:01:30"));
        QVERIFY(shown(details->actionsPlaylistActionButton()));
        // The playlist button sits 45 points down in the actions bar. It starts in the add state,
        // and its action value says which request a tap sends.
        QCOMPARE(details->actionsPlaylistActionButton()->y(), 45);
        QCOMPARE(details->actionsPlaylistActionButton()->text(), QStringLiteral("ADD TO PLAYLIST"));
        QCOMPARE(details->actionsPlaylistActionButton()->action(), int(MYRDetailsView::AddToPlaylist));
        QVERIFY(details->actionsSeeFullSeriesButton()->isHidden());
        // The cover frame is 427 high when a watch band is shown, and the actions bar starts 25
        // points below the frame.
        QCOMPARE(details->thumbnailBehindView()->height(), 427);
        QCOMPARE(details->actionsView()->y(),
                 details->thumbnailBehindView()->y() + details->thumbnailBehindView()->height() + 25);
        QVERIFY(shown(details->watchButton()));
        QCOMPARE(details->watchLabel()->text(), QStringLiteral("WATCH FULL VIDEO"));
        QCOMPARE(details->watchDurationLabel()->text(), QStringLiteral("00:15:00"));
        QVERIFY(details->isTabSelected(details->detailsTabButton()));
        QVERIFY(shown(details->detailsTabButton()));
        QVERIFY(details->episodesTabButton()->isHidden());
        QVERIFY(shown(details->tabIndicatorImageView()));

        // The watch area plays the feature and the bar's preview button plays the preview.
        // Playback records both in the order they were tapped.
        details->watchTapped();
        details->actionsWatchPreviewButtonTapped();
        QCOMPARE(m_bed.playback.calls, (QStringList{"play 1001 feature", "play 1001 preview"}));
    }

    void signedOutViewerOfAFreeTitle_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("with preview") << true;
        QTest::newRow("without preview") << false;
    }

    void signedOutViewerOfAFreeTitle()
    {
        QFETCH(bool, preview);
        // A free title, with or without a preview, served before the screen opens so the first
        // fetch gets it.
        QVERIFY(m_bed.serve("/api/node/4001", json(titleJson(4001, "900", preview, true))));
        MYRDetailsView *details = m_bed.openDetails("4001");
        QVERIFY(details);
        // A signed-out viewer of a free title gets the signed-in layout: no sign-in button, and
        // the full video can be watched.
        QCOMPARE(details->layoutName(), QStringLiteral("authenticated"));
        QVERIFY(details->leftButton()->isHidden());
        QCOMPARE(details->watchLabel()->text(), QStringLiteral("WATCH FULL VIDEO"));
        // Without a preview there is nothing for the bar; with one, no playlist for an anonymous viewer.
        QCOMPARE(shown(details->actionsView()), preview);
        if (preview) {
            QVERIFY(details->actionsPlaylistActionButton()->isHidden());
            QVERIFY(details->actionsLastSeparatorView()->isHidden());
        }
        // Watching a free title while signed out plays the feature, not the preview.
        details->watchTapped();
        QCOMPARE(m_bed.playback.calls, QStringList{"play 4001 feature"});
    }

    void signedOutViewerOfAPaidTitle_data()
    {
        // Paid title, signed out. The sign-in text follows product_type ("episode" reads EPISODE,
        // others VIDEO), and the watch label reads WATCH PREVIEW only when a preview exists,
        // otherwise it is empty.
        QTest::addColumn<QString>("productType");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QString>("watchLabel");
        QTest::newRow("video with preview") << "single" << true << "SIGN IN TO WATCH FULL VIDEO" << "WATCH PREVIEW";
        QTest::newRow("video without preview") << "single" << false << "SIGN IN TO WATCH FULL VIDEO" << "";
        QTest::newRow("episode") << "episode" << true << "SIGN IN TO WATCH FULL EPISODE" << "WATCH PREVIEW";
    }

    void signedOutViewerOfAPaidTitle()
    {
        QFETCH(QString, productType);
        QFETCH(bool, preview);
        QFETCH(QString, signIn);
        QFETCH(QString, watchLabel);
        // The product type comes from the row, and the title is served as paid (free is false).
        QVERIFY(m_bed.serve("/api/node/4002", json(titleJson(4002, "900", preview, false, productType))));
        MYRDetailsView *details = m_bed.openDetails("4002");
        QVERIFY(details);
        QCOMPARE(details->layoutName(), QStringLiteral("unauthenticated"));
        QVERIFY(shown(details->leftButton()));
        QCOMPARE(details->leftButton()->text(), signIn);
        // The sign-in button sits 20 points below the cover frame.
        QCOMPARE(details->leftButton()->y(),
                 details->thumbnailBehindView()->y() + details->thumbnailBehindView()->height() + 20);
        QCOMPARE(details->watchLabel()->text(), watchLabel);
        // The watch button appears only when there is a preview to play.
        QCOMPARE(shown(details->watchButton()), preview);
        // An episode without a known series gets no bar either.
        QVERIFY(!shown(details->actionsView()));
        if (preview) {
            // A paid title's watch area offers the preview, so the duration shows the preview's 90
            // seconds as 00:01:30 and a tap plays the preview.
            QCOMPARE(details->watchDurationLabel()->text(), QStringLiteral("00:01:30"));
            details->watchTapped();
            QCOMPARE(m_bed.playback.calls, QStringList{"play 4002 preview"});
        }
        // The sign-in tap hands the current title over as nodeAfterLogin, so the screen can come
        // back to it after the sign-in.
        details->leftButtonTapped();
        QCOMPARE(m_bed.detailsNavigator.calls, QStringList{"hideDetailsViewAndShowLogin"});
        QCOMPARE(m_bed.detailsNavigator.nodeAfterLogin->nid(), QStringLiteral("4002"));
    }

    void signedOutEpisodeOfAKnownSeriesOffersOnlyTheSeries()
    {
        // Signed out (cleanup reset it), episode 1501 of series 1500. Its bar offers only the way
        // to the series.
        MYRDetailsView *details = m_bed.openDetails("1501");
        QVERIFY(details);
        QCOMPARE(details->leftButton()->text(), QStringLiteral("SIGN IN TO WATCH FULL EPISODE"));
        QVERIFY(shown(details->actionsView()));
        QVERIFY(shown(details->actionsSeeFullSeriesButton()));
        // With the playlist and preview buttons hidden, the series button moves to the top of the
        // bar, 3 points down, and the bar sits 20 points below the sign-in button.
        QCOMPARE(details->actionsSeeFullSeriesButton()->y(), 3);
        QVERIFY(details->actionsPlaylistActionButton()->isHidden());
        QVERIFY(details->actionsWatchPreviewButton()->isHidden());
        QCOMPARE(details->actionsView()->y(), details->leftButton()->y() + details->leftButton()->height() + 20);
        // The series button switches the screen to the series' nid, 1500.
        details->actionsSeeFullSeriesButton()->click();
        QCOMPARE(m_bed.detailsNavigator.calls, QStringList{"switchToDetailsViewForTitle 1500"});
    }

    void seeFullSeriesWithoutASeriesNidDoesNothing()
    {
        QJsonObject episode = titleJson(4003, "900", true, true, "episode");
        // The series object has a title but no nid, so there is nothing to switch to.
        episode.insert("series", QJsonObject{{"title", "Somewhere"}});
        QVERIFY(m_bed.serve("/api/node/4003", json(episode)));
        MYRDetailsView *details = m_bed.openDetails("4003");
        QVERIFY(details);
        QVERIFY(details->actionsSeeFullSeriesButton()->isHidden());
        // The handler is called directly, bypassing the hidden button, to prove the handler itself
        // does nothing without a series nid.
        details->actionsSeeFullSeriesButtonTapped();
        QVERIFY(m_bed.detailsNavigator.calls.isEmpty());
    }

    void seriesShowsItsEpisodesBySeason()
    {
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        MYRDetailsView *details = m_bed.openDetails("1500");
        QVERIFY(details);
        // For a series, the Episodes tab takes the Details tab's place and is selected from the
        // start, while the details panel stays hidden.
        QCOMPARE(details->episodesTabButton()->x(), details->detailsTabButton()->x());
        QVERIFY(details->isTabSelected(details->episodesTabButton()));
        QVERIFY(!details->isTabSelected(details->detailsTabButton()));
        QVERIFY(details->nodeDetailView()->isHidden());
        MYREpisodesListView *list = details->episodesListView();
        QVERIFY(list);
        QCOMPARE(list->x(), 16);
        // The series has a preview, so the cover keeps the 427-point frame and the watch label
        // offers the preview, with no actions bar or progress.
        QCOMPARE(details->thumbnailBehindView()->height(), 427); // the series' preview is offered
        QCOMPARE(details->watchLabel()->text(), QStringLiteral("WATCH PREVIEW"));
        QVERIFY(!shown(details->actionsView()));
        QVERIFY(!shown(details->progressView()));
        // The episodes load asynchronously. The test waits for all seven cells before checking how
        // they are grouped.
        QVERIFY(ScreensTestBed::waitFor([list] { return list->cells().size() == 7; }));
        // Four episodes in season 1 and three in season 2, each group in the order the service
        // sent them.
        QCOMPARE(nidsOf(list->seasons()), (QStringList{"1501,1502,1503,1504", "1505,1506,1507"}));
        QStringList headers;
        for (QWidget *header : list->sectionHeaders())
            headers << header->findChild<QLabel *>("seasonLabel")->text();
        QCOMPARE(headers, (QStringList{"SEASON 1", "SEASON 2"}));
        // The fifth cell opens season 2. Its number label reads 1 and its title carries the S2 E1
        // marker.
        QCOMPARE(list->cells().at(4)->numberLabel()->text(), QStringLiteral("1"));
        QCOMPARE(list->cells().at(4)->titleLabel()->text(), QStringLiteral("Foundations of Breath: S2 E1"));
        // The episodes are fetched once, with no second request for the series.
        QCOMPARE(requestsTo("/api/videos/series/1500"), 1);
    }

    // A season's heading lies on its white shadow, one point down: painted
    // on a grey, the white pixels are the heading's own shape moved down.
    void seasonHeadingHasItsWhiteShadow()
    {
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        MYRDetailsView *details = m_bed.openDetails("1500");
        QVERIFY(details);
        MYREpisodesListView *list = details->episodesListView();
        QVERIFY(list);
        // Headers are built only after the episodes arrive, so the test waits for the first one.
        QVERIFY(ScreensTestBed::waitFor([list] { return !list->sectionHeaders().isEmpty(); }));
        auto *label = list->sectionHeaders().first()->findChild<QLabel *>("seasonLabel");
        QVERIFY(label);
        // A mid-grey ground (128) sets both the near-white shadow and the darker heading colour
        // apart from the background.
        QImage painted(label->size(), QImage::Format_RGB32);
        painted.fill(QColor(128, 128, 128));
        label->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        // Default QRects are null. Joining a 1x1 rect grows a bounding box, and a box stays
        // invalid when no pixel matched.
        QRect ink, shadow;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                const QColor pixel = painted.pixelColor(x, y);
                // Pixels lighter than 235 count as shadow. Ink is any pixel whose red, green and
                // blue differ from (92, 115, 138) by under 30 in total.
                if (pixel.lightness() > 235)
                    shadow |= QRect(x, y, 1, 1);
                else if (std::abs(pixel.red() - 92) + std::abs(pixel.green() - 115) + std::abs(pixel.blue() - 138) < 30)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(ink.isValid());
        QVERIFY2(shadow.isValid(), "no white shadow under the heading");
        // (Where the shadow lies under the ink it is hidden: its box may start
        // a little inside the ink's.)
        QVERIFY2(std::abs(shadow.top() - (ink.top() + 1)) <= 2 && std::abs(shadow.left() - ink.left()) <= 2 &&
                     shadow.bottom() == ink.bottom() + 1 && std::abs(shadow.right() - ink.right()) <= 1,
                 qPrintable(QStringLiteral("ink %1,%2-%3,%4 shadow %5,%6-%7,%8")
                                .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                                .arg(shadow.left()).arg(shadow.top()).arg(shadow.right()).arg(shadow.bottom())));
    }

    void seriesWithoutPreviewHasNoWatchArea_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void seriesWithoutPreviewHasNoWatchArea()
    {
        QFETCH(bool, signedIn);
        // A series with no preview and a "0" duration, marked product_series, so there is nothing
        // to watch on the series itself.
        QJsonObject series = titleJson(4004, "0", false, false, "episodic");
        series.insert("type", "product_series");
        QVERIFY(m_bed.serve("/api/node/4004", json(series)));
        // One page of two episodes with a total of 2, so the list is complete after the first
        // page.
        QVERIFY(m_bed.serve("/api/videos/series/4004", episodesPage(4100, 2, 0, 2)));
        MYRUserAccessor::sharedInstance()->setLoggedIn(signedIn);
        MYRDetailsView *details = m_bed.openDetails("4004");
        QVERIFY(details);
        // Without a watch band the cover frame drops to 365 high, and the watch button, the label
        // and its text all go.
        QCOMPARE(details->thumbnailBehindView()->height(), 365);
        QVERIFY(!shown(details->watchButton()));
        QVERIFY(!shown(details->watchLabel()));
        QVERIFY(details->watchLabel()->text().isEmpty());
        QVERIFY(!shown(details->actionsView()));
        // A signed-out viewer keeps the one way on: the sign-in button, under the cover.
        QCOMPARE(shown(details->leftButton()), !signedIn);
        if (!signedIn) {
            QCOMPARE(details->leftButton()->text(), QStringLiteral("SIGN IN TO WATCH FULL EPISODE"));
            QCOMPARE(details->leftButton()->y(),
                     details->thumbnailBehindView()->y() + details->thumbnailBehindView()->height() + 20);
        }
    }

    void phoneKeepsTheSeriesWatchAreaOnScreen()
    {
        orvio::DeviceProfile phone = orvio::DeviceProfile::desktop();
        phone.setIdiom(orvio::DeviceProfile::Idiom::Phone);
        phone.setScreenSize(QSizeF(568, 320));
        orvio::DeviceProfile::setCurrent(phone);
        // Both heights are read while the phone profile is current. The profile is reset before
        // any comparison, because a failing QCOMPARE returns at once and would leave the phone
        // profile in place for later tests.
        const int series = MYRDetailsView::watchAreaHeightOfSeries();
        const int withActions = MYRDetailsView::watchAreaHeightWithActions();
        orvio::DeviceProfile::resetCurrent();
        // On a 568x320 phone both watch-area heights are 151.
        QCOMPARE(withActions, 151);
        QCOMPARE(series, 151);
        // After the reset the series height is 365 again, so the heights follow the current
        // profile at each call rather than being kept from an earlier one.
        QCOMPARE(MYRDetailsView::watchAreaHeightOfSeries(), 365);
    }

    // The cover fills its frame under the watch band, on both devices: no
    // pale bars beside it, and the band spans the cover, not more. The
    // phone's frame keeps the watch area's 151 points of height and the
    // form's 160 points of width, wider than the cover's proportions: the
    // cover fills the width, its top and bottom cut (it sat in the middle
    // with bars on both sides, the band reaching over them).
    void coverFillsItsFrameUnderTheWatchBand_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << false;
        QTest::newRow("phone") << true;
    }

    void coverFillsItsFrameUnderTheWatchBand()
    {
        QFETCH(bool, phone);
        // The profile must be in force while the screen opens and lays out.
        orvio::DeviceProfile::setCurrent(phone ? orvio::DeviceProfile::phone() : orvio::DeviceProfile::desktop());
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        MYRDetailsView *details = m_bed.openDetails("1001");
        // The profile is reset right after opening, before any check can return early, so later
        // tests run on the default profile.
        orvio::DeviceProfile::resetCurrent();
        QVERIFY(details);
        // The watch band is laid out asynchronously; its label being shown marks the layout as
        // done.
        QVERIFY(ScreensTestBed::waitFor([&] { return shown(details->watchLabel()); }));
        QWidget *frame = details->thumbnailBehindView();
        QCOMPARE(frame->height(), phone ? 151 : 427);
        // The visible cover is the image's geometry clipped to the frame.
        const QRect cover = details->thumbnailImageView()->geometry() & frame->rect();
        // The visible cover must fill the frame's full height and its width to within 2 points,
        // which leaves no bars at the sides.
        QVERIFY2(cover.width() >= frame->width() - 2 && cover.height() == frame->height(),
                 qPrintable(QStringLiteral("cover %1x%2 in a frame of %3x%4")
                                .arg(cover.width()).arg(cover.height()).arg(frame->width()).arg(frame->height())));
        // The watch label and the duration label must each span the visible cover to within 2
        // points at both edges, neither narrower nor reaching past it.
        for (QWidget *band : {static_cast<QWidget *>(details->watchLabel()),
                              static_cast<QWidget *>(details->watchDurationLabel())}) {
            const QRect at(band->mapTo(frame, QPoint(0, 0)), band->size());
            QVERIFY2(qAbs(at.left() - cover.left()) <= 2 && qAbs(at.right() - cover.right()) <= 2,
                     qPrintable(band->objectName()));
        }
        // coverFrameIn() must give the same visible rect that the checks above measured.
        QCOMPARE(details->coverFrameIn(frame), cover);
    }

    void grouping_data()
    {
        QTest::addColumn<QStringList>("seasons");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("headers");
        const QString none;
        // Groups follow first-seen order, and a season-less episode lands in the first group. In
        // this row season 2 comes first and takes nids 1, 3 and the season-less 4, while season 1
        // takes 2 and 5.
        QTest::newRow("2 1 2 none 1") << QStringList{"2", "1", "2", none, "1"} << QStringList{"1,3,4", "2,5"}
                                      << QStringList{"SEASON 2", "SEASON 1"};
        // When the first episode has no season, its group comes first and reads SEASON 1, and the
        // later season-less nid 3 joins it.
        QTest::newRow("first without season") << QStringList{none, "2", none} << QStringList{"1,3", "2"}
                                              << QStringList{"SEASON 1", "SEASON 2"};
        // Seasons are compared as text: "01" and "1" form two groups, and each header shows the
        // season exactly as given.
        QTest::newRow("01 is not 1") << QStringList{"01", "1"} << QStringList{"1", "2"}
                                     << QStringList{"SEASON 01", "SEASON 1"};
        QTest::newRow("no episodes") << QStringList{} << QStringList{} << QStringList{};
    }

    void grouping()
    {
        QFETCH(QStringList, seasons);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, headers);
        // Groups the episodes, then renders one header per group, so both the grouping and the
        // header text are checked against the row.
        const QList<MYRNodeList> grouped = MYREpisodesListView::groupTitlesBySeason(episodes(seasons));
        QCOMPARE(nidsOf(grouped), groups);
        QStringList shownHeaders;
        for (const MYRNodeList &season : grouped)
            shownHeaders << MYREpisodesListView::headerText(season);
        QCOMPARE(shownHeaders, headers);
    }

    void episodesComeInAtMostTwoPages_data()
    {
        // Pages hold 250 episodes and at most two are fetched. A total of 300 shows 250 + 50, a
        // total of 600 shows 500, and a failed second page keeps the first 250 and reports one
        // error.
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("secondPageFails");
        QTest::addColumn<int>("shown");
        QTest::newRow("300 of 300") << 300 << false << 300;
        QTest::newRow("600: only two pages") << 600 << false << 500;
        QTest::newRow("second page fails") << 300 << true << 250;
    }

    void episodesComeInAtMostTwoPages()
    {
        QFETCH(int, total);
        QFETCH(bool, secondPageFails);
        QFETCH(int, shown);
        const QString path = "/api/videos/series/4005";
        QVERIFY(m_bed.serve(path, episodesPage(5000, 250, 0, total), 1));
        if (secondPageFails)
            QVERIFY(m_bed.fail(path));
        else
            QVERIFY(m_bed.serve(path, episodesPage(5250, std::min(250, total - 250), 1, total), 1));
        // The list is built on its own: setting its nid and parenting it to the window start the
        // paged load.
        auto *list = WJView::viewFactory<MYREpisodesListView>();
        QVERIFY(list);
        list->setNid("4005");
        list->setParent(m_bed.window.get());
        // The spinner stops when loading is over, whether the second page succeeded or failed.
        QVERIFY(ScreensTestBed::waitFor([&] { return !list->activityIndicatorView()->isAnimating(); }));
        QTest::qWait(50); // nothing more arrives
        // Exactly two requests, the second asking for page 1. Pages count from 0, as currentPage 0
        // on the first page shows.
        QCOMPARE(m_bed.targetsOf(path).size(), 2);
        QVERIFY(m_bed.targetsOf(path).at(1).contains("p=1"));
        QCOMPARE(list->cells().size(), shown);
        // Only a failed second page shows the unexpected-error message, and only once.
        QCOMPARE(m_bed.navigator.calls.count(QStringLiteral("showUnexpectedError")), secondPageFails ? 1 : 0);
        // The list is owned by the window only through parenting, so it is deleted here, before
        // cleanup tears the bed down.
        delete list;
    }

    void episodeOpensInPlaceOfTheSeriesAndBack()
    {
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        MYRDetailsView *details = m_bed.openDetails("1500");
        QVERIFY(details);
        MYREpisodesListView *list = details->episodesListView();
        QVERIFY(ScreensTestBed::waitFor([list] { return list->cells().size() == 7; }));
        // Cell 1 is the second episode, 1502. It takes focus before the click so the click reaches
        // a focused cell.
        list->cells().at(1)->setFocus();
        QTest::mouseClick(list->cells().at(1), Qt::LeftButton);
        QVERIFY(details->episodeDetailView());
        QVERIFY(shown(details->backButton()));
        // The episode slides in: the back button appears at x 7 and the episode's title takes x
        // 72, while the series title moves left by the screen's width.
        QCOMPARE(details->backButton()->x(), 7);
        QCOMPARE(details->episodeTitleLabel()->text(), QStringLiteral("Foundations of Breath: S1 E2"));
        QCOMPARE(details->episodeTitleLabel()->x(), 72);
        QCOMPARE(details->titleLabel()->x(), 72 - details->width());
        QVERIFY(details->episodesTabButton()->isHidden());
        // The episode's complete title loads asynchronously, and its layout is named
        // "episodeAuthenticated" once it has arrived.
        QVERIFY(ScreensTestBed::waitFor([&] { return details->layoutName() == "episodeAuthenticated"; }));
        QVERIFY(details->detailsTabButton()->isEnabled());
        QVERIFY(details->isTabSelected(details->detailsTabButton()));
        QCOMPARE(details->episodeDetailView()->x(), 0);
        QVERIFY(shown(details->episodeDetailView()));
        QCOMPARE(details->watchLabel()->text(), QStringLiteral("WATCH FULL EPISODE")); // the series' kind
        QCOMPARE(details->watchDurationLabel()->text(), QStringLiteral("00:20:00"));
        QVERIFY(shown(details->actionsView()));
        QVERIFY(details->actionsSeeFullSeriesButton()->isHidden()); // the back button leads there
        // Opening an episode tracks analytics for the episode, not the series.
        QVERIFY(m_bed.navigator.calls.contains("trackAnalytics Title - 1502 - Foundations of Breath: S1 E2"));
        details->watchTapped();
        QCOMPARE(m_bed.playback.calls, QStringList{"play 1502 feature"});

        // Similar for the episode, then its Details again.
        details->similarTapped();
        QVERIFY(details->isTabSelected(details->similarTabButton()));
        // Similar for an episode loads the episode's related titles (nid 1502) and hides the
        // episode's details.
        QCOMPARE(details->similarGridView()->nid(), QStringLiteral("1502"));
        QVERIFY(details->episodeDetailView()->isHidden());
        // Going back to Details brings the episode's panel back in at x 0 and hides the grid.
        details->detailsTapped();
        QVERIFY(details->isTabSelected(details->detailsTabButton()));
        QVERIFY(shown(details->episodeDetailView()));
        QCOMPARE(details->episodeDetailView()->x(), 0);
        QVERIFY(details->similarGridView()->isHidden());

        // Back removes the episode's view, clears its title, slides the series title back to x 72,
        // and reselects the enabled Episodes tab with its list at x 16.
        details->backButtonTapped();
        QVERIFY(!details->episodeDetailView());
        QVERIFY(details->backButton()->isHidden());
        QVERIFY(details->episodeTitleLabel()->text().isEmpty());
        QCOMPARE(details->titleLabel()->x(), 72);
        QVERIFY(details->isTabSelected(details->episodesTabButton()));
        QVERIFY(details->episodesTabButton()->isEnabled());
        QVERIFY(shown(details->episodesListView()));
        QCOMPARE(details->episodesListView()->x(), 16);
        // The watch area returns to the series' own offer, its preview.
        QCOMPARE(details->watchLabel()->text(), QStringLiteral("WATCH PREVIEW"));
        QVERIFY(!details->similarGridView()); // the episode's related titles went with it
    }

    void episodeReopensAtOnceAfterTheSignIn()
    {
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        // An episode waiting from a sign-in is set on the details navigator before the series
        // opens.
        m_bed.detailsNavigator.episodeAfterLogin = WJObject::fromDictionary<MYRNode>(
            QJsonObject{{"nid", "1506"}, {"title", "Foundations of Breath: S2 E2"}});
        MYRDetailsView *details = m_bed.openDetails("1500");
        QVERIFY(details);
        // The series screen opens that episode at once: the episode's view is in place, the
        // Episodes tab and list are hidden, and the back button is shown.
        QVERIFY(details->episodeDetailView());
        QVERIFY(details->episodesTabButton()->isHidden());
        QVERIFY(details->episodesListView()->isHidden());
        QCOMPARE(details->backButton()->x(), 7);
        // The waiting episode is taken only once, so the screen does not reopen it later.
        QVERIFY(!m_bed.detailsNavigator.episodeAfterLogin); // cleared
        QVERIFY(ScreensTestBed::waitFor([&] { return details->layoutName() == "episodeAuthenticated"; }));
        // The title the screen shows is the episode 1506, not the series.
        QCOMPARE(details->shownTitle()->nid(), QStringLiteral("1506"));
    }

    void failedEpisodeKeepsTheTabsDisabled()
    {
        // Only the chosen episode's read fails, so the series itself still opens normally.
        QVERIFY(m_bed.fail("/api/node/1503", 404));
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        MYRDetailsView *details = m_bed.openDetails("1500");
        QVERIFY(details);
        auto chosen = std::make_shared<MYRNode>();
        chosen->setNid("1503");
        // The list's selection callback is called directly with a bare node, as a tapped cell
        // would call it.
        details->episodesListView(nullptr, chosen);
        QVERIFY(ScreensTestBed::waitFor(
            [&] { return m_bed.navigator.calls.contains(QStringLiteral("showUnexpectedError")); }));
        // A failed episode leaves both tabs disabled until the viewer goes back.
        QVERIFY(!details->detailsTabButton()->isEnabled());
        QVERIFY(!details->episodesTabButton()->isEnabled());
        // Back re-enables the Episodes tab and shows the list again.
        details->backButtonTapped();
        QVERIFY(details->episodesTabButton()->isEnabled());
        QVERIFY(shown(details->episodesListView()));
    }

    void similarTabShowsRelatedTitlesAndSwitches()
    {
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        details->similarTabButton()->click();
        MYRSimilarGridView *grid = details->similarGridView();
        QVERIFY(grid);
        // The model tester checks the grid's model for consistency on every change while the
        // related titles arrive.
        QAbstractItemModelTester tester(grid->titles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(details->isTabSelected(details->similarTabButton()));
        QVERIFY(!details->isTabSelected(details->detailsTabButton()));
        QCOMPARE(grid->x(), 16);
        QVERIFY(details->nodeDetailView()->isHidden());
        // Related titles arrive asynchronously, and exactly one request is made for them.
        QVERIFY(ScreensTestBed::waitFor([grid] { return grid->titles()->count() > 0; }));
        QCOMPARE(requestsTo("/api/videos/related/1001"), 1);
        // The first title's nid, read through the model's NidRole, is the one selecting item 0
        // must switch to.
        const QString first = grid->titles()->data(grid->titles()->index(0), MYRTitlesListModel::NidRole).toString();
        grid->collectionView()->selectItem(0);
        QCOMPARE(m_bed.detailsNavigator.calls, QStringList{"switchToDetailsViewForTitle " + first});

        // Back to Details: the panel slides in again, Similar goes.
        details->detailsTabButton()->show();
        // Details brings the panel back at x 0 and hides the grid without destroying it.
        details->detailsTapped();
        QVERIFY(details->isTabSelected(details->detailsTabButton()));
        QCOMPARE(details->nodeDetailView()->x(), 0);
        QVERIFY(shown(details->nodeDetailView()));
        QVERIFY(grid->isHidden());
        details->similarTapped(); // made once for the title
        // The grid is built once per title; tapping Similar again reuses the same object.
        QCOMPARE(details->similarGridView(), grid);
    }

    // --- The watch area ---

    void resumeLabelAtTheWindowsBounds_data()
    {
        // A 900-second title shows RESUME only when the position is more than 60.5 s in and more
        // than 60.5 s before the end: 61 and 839 resume, 60.5 and 839.5 do not. Past the end, a
        // 900-s title reads WATCH, while a 7200-s title reads RESUME at progress 0.99. An
        // unreadable position or a zero duration reads WATCH.
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("position"); // null: the watched-time read fails
        QTest::addColumn<QString>("label");
        // The progress is the position over the duration, for example 61 / 900 ≈ 0.068, or 0 when
        // the label reads WATCH.
        QTest::addColumn<float>("progress");
        QTest::newRow("60.5 s in") << "900" << "60.5" << "WATCH FULL VIDEO" << 0.0f;
        QTest::newRow("61 s in") << "900" << "61" << "RESUME FULL VIDEO" << float(61.0 / 900);
        QTest::newRow("60.5 s before the end") << "900" << "839.5" << "WATCH FULL VIDEO" << 0.0f;
        QTest::newRow("61 s before the end") << "900" << "839" << "RESUME FULL VIDEO" << float(839.0 / 900);
        QTest::newRow("past the end, short") << "900" << "1000" << "WATCH FULL VIDEO" << 0.0f;
        QTest::newRow("past the end, long") << "7200" << "9000" << "RESUME FULL VIDEO" << 0.99f;
        QTest::newRow("unreadable watched time") << "900" << QString() << "WATCH FULL VIDEO" << 0.0f;
        QTest::newRow("zero duration") << "0" << "100" << "WATCH FULL VIDEO" << 0.0f;
    }

    void resumeLabelAtTheWindowsBounds()
    {
        QFETCH(QString, duration);
        QFETCH(QString, position);
        QFETCH(QString, label);
        QFETCH(float, progress);
        QVERIFY(m_bed.serve("/api/node/4006", json(titleJson(4006, duration, true, false))));
        // A null position means the watched-time read itself fails, not that it returns no value.
        if (position.isNull())
            QVERIFY(m_bed.fail("/api/user/node/4006"));
        else
            QVERIFY(m_bed.serve("/api/user/node/4006", json(QJsonObject{{"featurePosition", position}})));
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        QList<float> posted;
        // The observer is registered before the screen opens, so a progress post made while
        // loading is caught. The sender is the node that posted.
        orvio::NotificationCenter::defaultCenter().addObserver(
            m_bed.window.get(), MYRScreenNotifications::kVideoProgressUpdated, nullptr,
            [&](const orvio::Notification &n) { posted << static_cast<const MYRNode *>(n.sender)->progress(); });
        MYRDetailsView *details = m_bed.openDetails("4006");
        QVERIFY(details);
        QCOMPARE(details->watchLabel()->text(), label);
        QCOMPARE(details->nodeDetailView()->progress(), progress);
        QCOMPARE(details->node()->progress(), progress);
        // Exactly one post, carrying the same progress as the panel and the node, even when that
        // progress is 0.
        QCOMPARE(posted, QList<float>{progress});
        const auto feature = details->node()->feature();
        const bool resume = label.startsWith("RESUME");
        // Resuming shows "watched / total"; otherwise only the total duration is shown.
        QCOMPARE(details->watchDurationLabel()->text(),
                 resume ? feature->progressString(progress) + " / " + feature->humanReadableDuration()
                        : feature->humanReadableDuration());
        QCOMPARE(shown(details->progressView()), resume);
        QCOMPARE(shown(details->progressBackgroundImageView()), resume);
        if (resume) {
            const QRect track = details->progressBackgroundImageView()->geometry();
            // The bar's width is the track width times the progress, cut to an int, for example
            // 300 × 0.0678 = 20. It is inset one point at the top and at the bottom.
            QCOMPARE(details->progressView()->width(), int(track.width() * progress));
            QCOMPARE(details->progressView()->height(), track.height() - 2);
            QCOMPARE(details->progressView()->y(), track.y() + 1);
        }
    }

    void featureWithoutDurationHidesTheDurationLine()
    {
        // A null duration is passed through to the fixture, giving a feature with no duration.
        QVERIFY(m_bed.serve("/api/node/4007", json(titleJson(4007, QString(), false, true))));
        MYRDetailsView *details = m_bed.openDetails("4007");
        QVERIFY(details);
        // With no duration, the duration line is hidden and there is no progress bar, but the
        // watch label still offers the full video.
        QVERIFY(details->watchDurationLabel()->isHidden());
        QVERIFY(!shown(details->progressView()));
        QCOMPARE(details->watchLabel()->text(), QStringLiteral("WATCH FULL VIDEO"));
    }

    // --- The playlist button ---

    void playlistButtonFlagsAndUnflags()
    {
        QVERIFY(m_bed.signIn());
        MYRDetailsView *details = m_bed.openDetails("1002");
        QVERIFY(details);
        int refreshes = 0;
        // Counts the playlist-refresh notifications posted as the playlist changes.
        orvio::NotificationCenter::defaultCenter().addObserver(
            m_bed.window.get(), MYRScreenNotifications::kRefreshPlaylist, nullptr,
            [&](const orvio::Notification &) { ++refreshes; });
        MYRButton *button = details->actionsPlaylistActionButton();
        const QString path = "/api/user/node/1002/playlist";

        button->click();
        // The button is disabled while a request is under way, so the second click sends nothing.
        button->click(); // while the first is under way: nothing
        QVERIFY(!button->isEnabled());
        QVERIFY(ScreensTestBed::waitFor([&] { return button->isEnabled(); }));
        QCOMPARE(requestsTo(path), 1);
        // Adding sends flag_action "flag". The button then turns to removal: new text, action and
        // image, the shared playlist state updated, and one refresh posted.
        QCOMPARE(m_bed.service.requestsTo(path).first().formValue("flag_action"), QStringLiteral("flag"));
        QCOMPARE(button->text(), QStringLiteral("REMOVE FROM PLAYLIST"));
        QCOMPARE(button->action(), int(MYRDetailsView::RemoveFromPlaylist));
        QCOMPARE(button->property("image").toString(), QStringLiteral("video_detail_remove_from_playlist"));
        QVERIFY(MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist("1002"));
        QCOMPARE(refreshes, 1);

        button->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return button->isEnabled(); }));
        // Removal sends "unflag" and restores the add state, with a second refresh.
        QCOMPARE(m_bed.service.requestsTo(path).last().formValue("flag_action"), QStringLiteral("unflag"));
        QCOMPARE(button->text(), QStringLiteral("ADD TO PLAYLIST"));
        QCOMPARE(button->action(), int(MYRDetailsView::AddToPlaylist));
        QVERIFY(!MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist("1002"));
        QCOMPARE(refreshes, 2);

        // A refused change: the message, the state kept, nothing posted.
        QVERIFY(m_bed.service.overrideRoute(path, 500, "{}", "POST"));
        // The refused POST leaves the add state and the playlist as they were, shows the error and
        // posts no refresh.
        button->click();
        QVERIFY(ScreensTestBed::waitFor([&] { return button->isEnabled(); }));
        QVERIFY(m_bed.navigator.calls.contains(QStringLiteral("showUnexpectedError")));
        QCOMPARE(button->text(), QStringLiteral("ADD TO PLAYLIST"));
        QVERIFY(!MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist("1002"));
        QCOMPARE(refreshes, 2);
    }

    // --- Display, removal and close ---

    void removalBuildsNothingAgainAndRegistersNothingTwice()
    {
        MYRDetailsView *details = m_bed.openDetails("1001");
        QVERIFY(details);
        // Title reads, recorded calls and notification observers are counted before the screen is
        // taken off the window and put back.
        const int reads = requestsTo("/api/node/1001");
        const int tracks = m_bed.navigator.calls.size();
        const int observers = orvio::NotificationCenter::defaultCenter().observerCount();
        details->setParent(nullptr);
        details->setParent(m_bed.window.get());
        // The wait lets any queued work run, so a reload or a second registration would show in
        // the counts.
        QTest::qWait(50);
        QCOMPARE(requestsTo("/api/node/1001"), reads);
        QCOMPARE(m_bed.navigator.calls.size(), tracks);
        QCOMPARE(orvio::NotificationCenter::defaultCenter().observerCount(), observers);
        // The play-new-video observer is still registered exactly once, so one post gives one
        // playNewVideo.
        orvio::NotificationCenter::defaultCenter().postNotification(MYRDetailsView::kPlayNewVideoNotification);
        QCOMPARE(m_bed.playback.calls, QStringList{"playNewVideo"});
    }

    void closeStopsEverything()
    {
        // A saved device key is set first so the close can be seen to remove it.
        orvio::UserDefaults::standard().setValue(MYRDetailsView::kLastChromecastDeviceKey, "device-1");
        auto *details = WJView::viewFactory<MYRDetailsView>();
        QVERIFY(details);
        auto node = std::make_shared<MYRNode>();
        node->setNid("1001");
        details->setNode(node);
        // With analytics set to load after display, parenting the screen is what triggers
        // loadAnalytics.
        details->setLoadAnalyticsAfterDisplay(true);
        details->setParent(m_bed.window.get());
        QCOMPARE(m_bed.playback.calls, QStringList{"loadAnalytics"});
        // A title waiting for a sign-in is set so the close can be seen to clear it.
        m_bed.detailsNavigator.nodeAfterLogin = node;
        details->closeTapped();
        // Closing blocks any video start, asks the navigator to hide the screen, clears the
        // waiting title and the saved device key, and tells playback the screen closed.
        QVERIFY(details->preventVideoStart());
        QCOMPARE(m_bed.detailsNavigator.calls, QStringList{"hideDetailsView"});
        QVERIFY(!m_bed.detailsNavigator.nodeAfterLogin);
        QVERIFY(!orvio::UserDefaults::standard().contains(MYRDetailsView::kLastChromecastDeviceKey));
        QCOMPARE(m_bed.playback.calls.last(), QStringLiteral("detailsClosed"));
        // After the close, a play-new-video post no longer reaches playback.
        orvio::NotificationCenter::defaultCenter().postNotification(MYRDetailsView::kPlayNewVideoNotification);
        QVERIFY(!m_bed.playback.calls.contains("playNewVideo"));
        // A panel answer arriving after the close still finds a live screen.
        QVERIFY(DetailsTestBed::waitForLayout(details));
    }
};

// The test class is declared in this source file, so its meta-object code comes from the .moc file
// included after the main function.
QTEST_MAIN(TestScreensDetails)
#include "tst_screens_details.moc"
