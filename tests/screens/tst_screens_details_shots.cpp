// Writes pictures of the title details screen as a viewer sees it, for a
// video and for a series, with the tablet and the phone profile, under
// <build>/screenshots/ (details-<title>-<profile>.png). Each picture is taken
// once the screen has loaded its panel, covers and episodes.
#include "DetailsTestBed.h"

#include "platform/DeviceProfile.h"
#include "screens/details/MYRDetailsView.h"
#include "service/MYRUserAccessor.h"
#include "screens/browse/MYRViewColors.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJWebImageView.h"

#include <QDir>
#include <QtTest>

// A Qt Test case with one data-driven slot. Each of the four rows picks a title and a device
// profile, signs in through the shared test bed, and opens the details screen. It then waits for
// the cover image and for any episode cells, and grabs the whole window into a PNG. Phone rows
// replace the current device profile before sign-in. Cleanup restores the default profile and
// signs out, so each row starts from the same state.
class TestScreensDetailsShots : public QObject
{
    Q_OBJECT

private:
    DetailsTestBed m_bed;

private slots:
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup()
    {
        // resetCurrent undoes the phone profile that shots sets, otherwise a following tablet row
        // would lay out with the phone idiom.
        orvio::DeviceProfile::resetCurrent();
        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
        m_bed.tearDown();
    }

    void shots_data()
    {
        QTest::addColumn<QString>("nid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("file");
        QTest::newRow("video, tablet") << "1003" << "Hatha Balance" << false << "details-video-tablet.png";
        QTest::newRow("video, phone") << "1003" << "Hatha Balance" << true << "details-video-phone.png";
        QTest::newRow("series, tablet") << "1500" << "Foundations of Breath" << false << "details-series-tablet.png";
        QTest::newRow("series, phone") << "1500" << "Foundations of Breath" << true << "details-series-phone.png";
    }

    void shots()
    {
        QFETCH(QString, nid);
        QFETCH(QString, title);
        QFETCH(bool, phone);
        QFETCH(QString, file);
        // 1024 x 768 is used for tablet rows; phone rows overwrite it so the window size and the
        // centring below use the same numbers as the profile.
        QSize screen(1024, 768);
        if (phone) {
            // Built from the desktop profile with idiom, model, size and scale overridden, and
            // installed before signIn and openDetails so the screen is built against it.
            orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
            profile.setIdiom(orvio::DeviceProfile::Idiom::Phone);
            profile.setModel(QStringLiteral("iPhone"));
            profile.setScreenSize(QSizeF(568, 320)); // 320 x 568 held in landscape
            profile.setScreenScale(2.0);
            orvio::DeviceProfile::setCurrent(profile);
            screen = QSize(568, 320);
        }
        QVERIFY(m_bed.signIn());
        m_bed.window->resize(screen);
        MYRViewColors::setBackgroundColor(m_bed.window.get(), QColor(120, 130, 140));
        m_bed.window->setAutoFillBackground(true);
        MYRDetailsView *details = m_bed.openDetails(nid, title);
        QVERIFY(details);
        // Centres the view with integer division: on the phone size, a 400 x 300 view would land
        // at (84, 10); odd remainders round down.
        details->move((screen.width() - details->width()) / 2, (screen.height() - details->height()) / 2);
        // Without this wait the picture could show an empty cover, since the image arrives after
        // the view opens.
        QVERIFY(ScreensTestBed::waitFor([&] { return !details->thumbnailImageView()->image().isNull(); }));
        // Only a series has an episodes list; for a video this returns null and the episode wait
        // is skipped.
        if (MYREpisodesListView *list = details->episodesListView())
            QVERIFY(ScreensTestBed::waitFor([list] { return !list->cells().isEmpty(); }));
        // Gives queued layout and paint work 100 ms to run before the grab.
        QTest::qWait(100);
        const QString folder = QStringLiteral(ORVIO_SCREENSHOT_DIR);
        // mkpath also succeeds when the folder already exists, so repeated rows and runs do not
        // fail here.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(m_bed.window->grab().save(folder + QLatin1Char('/') + file));
    }
};

QTEST_MAIN(TestScreensDetailsShots)
#include "tst_screens_details_shots.moc"
