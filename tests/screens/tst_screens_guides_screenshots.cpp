// Writes pictures of the guide details screen (signed out, and joined on a
// day) for the tablet and the phone profile, against the stand-in, under
// <build>/screenshots/guides/. It checks only that each picture was taken:
// the pictures are for people to look at.
#include "ScreensTestBed.h"

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/guides/MYRGuideDetailsView.h"
#include "screens/guides/MYRGuidePanels.h"
#include "screens/guides/MYRGuideWelcomeView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "toolkit/WJResult.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJWebImageView.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

    bool signInAndJoin()
    {
        bool done = false;
        MYRUserAccessor::sharedInstance()->loginWithUsername(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                                             [&](bool, const std::optional<QStringList> &) { done = true; });
        if (!ScreensTestBed::waitFor([&] { return done; }))
            return false;
        auto guide = std::make_shared<MYRGuide>();
        guide->setNid(QStringLiteral("7001"));
        done = false;
        MYRAPIAccessor::setOptInValue(true, false, guide, [&](bool, const WJError &) { done = true; });
        if (!ScreensTestBed::waitFor([&] { return done; }))
            return false;
        bool refreshed = false;
        QObject waiter;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &waiter, QString::fromLatin1(MYRScreenNotifications::kRefreshGuides), nullptr,
            [&](const orvio::Notification &) { refreshed = true; });
        MYRUserAccessor::sharedInstance()->refreshGuides();
        return ScreensTestBed::waitFor([&] { return refreshed; });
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

    static bool picturesLoaded(QWidget *root)
    {
        return ScreensTestBed::waitFor(
            [root] {
                for (WJWebImageView *image : root->findChildren<WJWebImageView *>()) {
                    if (image->isVisibleTo(root) && image->image().isNull())
                        return false;
                }
                return true;
            },
            3000);
    }

    void shoot(bool phone, bool joined)
    {
        orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
        profile.setIdiom(phone ? orvio::DeviceProfile::Idiom::Phone : orvio::DeviceProfile::Idiom::Tablet);
        profile.setScreenSize(phone ? QSizeF(568, 320) : QSizeF(1024, 768));
        orvio::DeviceProfile::setCurrent(profile);
        m_bed.window->resize(profile.screenSize().toSize());
        if (joined) {
            QVERIFY(signInAndJoin());
            QVERIFY(serveDayWithTeaser());
        }
        auto *view = WJView::viewFactory<MYRGuideDetailsView>();
        QVERIFY(view);
        view->setNid(QStringLiteral("7001"));
        view->setShowCurrentGuideDayOnLoad(false);
        view->move((m_bed.window->width() - view->width()) / 2, (m_bed.window->height() - view->height()) / 2);
        view->setParent(m_bed.window.get());
        view->show();
        QVERIFY(ScreensTestBed::waitFor([view] { return view->guideStatus() != 0; }));
        picturesLoaded(view);
        const QString device = phone ? QStringLiteral("phone") : QStringLiteral("tablet");
        const QString state = joined ? QStringLiteral("joined") : QStringLiteral("signed-out");
        QVERIFY(m_bed.window->grab().save(QStringLiteral("%1/guide-%2-%3.png").arg(folder(), device, state)));
        if (joined) {
            view->showCurrentGuideDay();
            QVERIFY(ScreensTestBed::waitFor([view] { return view->guideDayDetailsListView()->guideDay() != nullptr; }));
            picturesLoaded(view);
            QVERIFY(m_bed.window->grab().save(QStringLiteral("%1/day-%2.png").arg(folder(), device)));
            m_bed.navigator.frameView = m_bed.window.get();
            MYRGuidePanels::displayGuideWelcome();
            QVERIFY(m_bed.window->grab().save(QStringLiteral("%1/welcome-%2.png").arg(folder(), device)));
            MYRGuidePanels::guideWelcomeView()->closeTapped();
            m_bed.navigator.frameView = nullptr;
        }
        delete view;
        orvio::DeviceProfile::resetCurrent();
    }

private slots:
    void init() { QVERIFY(m_bed.setUp()); }
    void cleanup() { m_bed.tearDown(); }

    void pictures_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("joined");
        QTest::newRow("tablet, signed out") << false << false;
        QTest::newRow("tablet, joined") << false << true;
        QTest::newRow("phone, signed out") << true << false;
        QTest::newRow("phone, joined") << true << true;
    }
    void pictures()
    {
        QFETCH(bool, phone);
        QFETCH(bool, joined);
        shoot(phone, joined);
    }
};

QTEST_MAIN(TestScreensGuidesScreenshots)
#include "tst_screens_guides_screenshots.moc"
