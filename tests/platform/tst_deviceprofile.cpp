/*
 * Checks DeviceProfile, which describes the device the client presents itself as. The desktop
 * default is built from the build's versions and the primary screen. forIdiom makes phone and
 * tablet variants that keep the desktop's versions and bundle identifier. The current profile can
 * be replaced with setCurrent and restored with resetCurrent. Each case reads either current() or
 * a profile it builds itself.
 */
#include "platform/DeviceProfile.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using orvio::DeviceProfile;

// Runs with a QGuiApplication on the offscreen platform, so the desktop
// profile's scale comes from a real primary screen.
class TestDeviceProfile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void desktopIsALandscapeTablet();
    void desktopScaleIsThePrimaryScreens();
    void injectedProfileIsCurrentUntilReset();
    void phoneIsAFourInchPhoneInLandscape();
    void systemMajorVersion_data();
    void systemMajorVersion();
};

void TestDeviceProfile::cleanup()
{
    // Runs after every case, failed ones included, so a profile injected by setCurrent never
    // carries into the next case.
    DeviceProfile::resetCurrent();
}

void TestDeviceProfile::desktopIsALandscapeTablet()
{
    const DeviceProfile &profile = DeviceProfile::current();
    QCOMPARE(profile.idiom(), DeviceProfile::Idiom::Tablet);
    QVERIFY(profile.isTablet());
    QCOMPARE(profile.model(), QString("iPad"));
    QCOMPARE(profile.systemVersion(), QString(DeviceProfile::kDesktopSystemVersion));
    // The desktop default is a 1024 x 768 point window. The next check states the orientation on
    // its own, so it fails plainly if width and height are ever swapped.
    QCOMPARE(profile.screenSize(), QSizeF(1024, 768));
    QVERIFY(profile.screenSize().width() > profile.screenSize().height());
    QCOMPARE(profile.bundleIdentifier(), QString("tv.orvio.client"));
    // Versions come from the build: "major.minor.patch" and a build number.
    QVERIFY(QRegularExpression("^\\d+\\.\\d+(\\.\\d+)?$").match(profile.shortVersion()).hasMatch());
    QVERIFY(!profile.buildNumber().isEmpty());
}

void TestDeviceProfile::desktopScaleIsThePrimaryScreens()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The offscreen platform provides a primary screen, so the ratio read here is the one
    // desktop() is expected to have taken over.
    QCOMPARE(DeviceProfile::desktop().screenScale(), screen->devicePixelRatio());
}

void TestDeviceProfile::injectedProfileIsCurrentUntilReset()
{
    DeviceProfile phone;
    phone.setIdiom(DeviceProfile::Idiom::Phone);
    phone.setModel("iPhone");
    phone.setSystemVersion("7.1");
    phone.setScreenSize(QSizeF(568, 320));
    phone.setScreenScale(2.0);
    // From here on current() is expected to return this phone profile instead of the desktop
    // default.
    DeviceProfile::setCurrent(phone);

    const DeviceProfile &current = DeviceProfile::current();
    QCOMPARE(current.idiom(), DeviceProfile::Idiom::Phone);
    QCOMPARE(current.model(), QString("iPhone"));
    QCOMPARE(current.systemVersion(), QString("7.1"));
    QCOMPARE(current.screenSize(), QSizeF(568, 320));
    // The height in pixels: 320 points times scale 2.0 gives 640.
    QCOMPARE(current.screenSize().height() * current.screenScale(), 640.0);

    DeviceProfile::resetCurrent();
    // After the reset current() falls back to the desktop default, whose model is the tablet one
    // checked in desktopIsALandscapeTablet.
    QCOMPARE(DeviceProfile::current().model(), QString("iPad"));
}

// The phone profile: a 568 x 320 point landscape window of a phone whose
// screen, held upright, is 1136 pixels high; the rest as on the desktop.
void TestDeviceProfile::phoneIsAFourInchPhoneInLandscape()
{
    const DeviceProfile phone = DeviceProfile::forIdiom(DeviceProfile::Idiom::Phone);
    QCOMPARE(phone.idiom(), DeviceProfile::Idiom::Phone);
    QVERIFY(!phone.isTablet());
    QCOMPARE(phone.model(), QString("iPhone"));
    QCOMPARE(phone.screenSize(), QSizeF(568, 320));
    // portraitScreenSize swaps the sides, so 568 x 320 becomes 320 x 568, and 568 times the scale
    // gives 1136, which implies a scale of 2.
    QCOMPARE(phone.portraitScreenSize(), QSizeF(320, 568));
    QCOMPARE(phone.portraitScreenSize().height() * phone.screenScale(), 1136.0);
    const DeviceProfile desktop = DeviceProfile::desktop();
    // Only the idiom, model and screen differ from the desktop. The versions and bundle identifier
    // are the same.
    QCOMPARE(phone.systemVersion(), desktop.systemVersion());
    QCOMPARE(phone.shortVersion(), desktop.shortVersion());
    QCOMPARE(phone.bundleIdentifier(), desktop.bundleIdentifier());

    const DeviceProfile tablet = DeviceProfile::forIdiom(DeviceProfile::Idiom::Tablet);
    QCOMPARE(tablet.model(), QString("iPad"));
    // The tablet variant is landscape as well, so its portrait size is 1024 x 768 turned into 768
    // x 1024.
    QCOMPARE(tablet.portraitScreenSize(), QSizeF(768, 1024));
}

void TestDeviceProfile::systemMajorVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("major");
    // The desktop system version is expected to parse to major number 17.
    QTest::newRow("desktop") << QString(DeviceProfile::kDesktopSystemVersion) << 17;
    QTest::newRow("major.minor") << "7.1" << 7;
    QTest::newRow("major.minor.patch") << "8.0.2" << 8;
    QTest::newRow("major only") << "6" << 6;
    // An empty or non-numeric version yields 0 rather than an error. The "8.0.2" row shows that
    // only the part before the first dot counts.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "beta" << 0;
}

void TestDeviceProfile::systemMajorVersion()
{
    QFETCH(QString, version);
    QFETCH(int, major);
    // A default-constructed profile with only the version set, so nothing else affects the parse.
    DeviceProfile profile;
    profile.setSystemVersion(version);
    QCOMPARE(profile.systemMajorVersion(), major);
}

QTEST_MAIN(TestDeviceProfile)
#include "tst_deviceprofile.moc"
