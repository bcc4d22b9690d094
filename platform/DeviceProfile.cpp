/*
 * Builds the device profiles the client runs with and holds the one in force in a process-wide
 * slot guarded by a mutex. desktop() fills every field; phone() starts from it and changes the
 * idiom, model, size and scale. current() installs desktop() lazily when nothing has been set, and
 * resetCurrent() empties the slot so that the next current() builds desktop() again.
 */
#include "DeviceProfile.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include <algorithm>
#include <memory>

#ifndef ORVIO_SHORT_VERSION
#error "ORVIO_SHORT_VERSION must be defined by the build"
#endif
#ifndef ORVIO_BUILD_NUMBER
#error "ORVIO_BUILD_NUMBER must be defined by the build"
#endif

namespace orvio {

namespace {

constexpr double kFallbackScale = 2.0;

// The device pixel ratio of the primary screen when a QGuiApplication runs.
// Read through Qt's property system so this library needs no QtGui: the
// application object publishes "primaryScreen", the screen "devicePixelRatio".
double primaryScreenScale()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Any missing step (no application, no such property, a null screen, a ratio that is not a
    // positive number) gives 2.0, so a plain QCoreApplication gets that scale.
    if (!app)
        return kFallbackScale;
    const QVariant screenValue = app->property("primaryScreen");
    if (!screenValue.isValid())
        return kFallbackScale;
    const QObject *screen = qvariant_cast<QObject *>(screenValue);
    if (!screen)
        return kFallbackScale;
    bool ok = false;
    const double ratio = screen->property("devicePixelRatio").toDouble(&ok);
    return ok && ratio > 0 ? ratio : kFallbackScale;
}

QMutex &profileMutex()
{
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<DeviceProfile> &installedProfile()
{
    static std::unique_ptr<DeviceProfile> profile;
    return profile;
}

} // namespace

DeviceProfile DeviceProfile::desktop()
{
    DeviceProfile profile;
    profile.setIdiom(Idiom::Tablet);
    profile.setModel(QStringLiteral("iPad"));
    profile.setSystemVersion(QString::fromLatin1(kDesktopSystemVersion));
    profile.setScreenSize(QSizeF(1024, 768));
    // Read once, when the profile is made; a later change of screen does not reach a profile that
    // already exists.
    profile.setScreenScale(primaryScreenScale());
    profile.setShortVersion(QStringLiteral(ORVIO_SHORT_VERSION));
    profile.setBuildNumber(QStringLiteral(ORVIO_BUILD_NUMBER));
    profile.setBundleIdentifier(QStringLiteral("tv.orvio.client"));
    return profile;
}

DeviceProfile DeviceProfile::phone()
{
    DeviceProfile profile = desktop();
    profile.setIdiom(Idiom::Phone);
    profile.setModel(QStringLiteral("iPhone"));
    profile.setScreenSize(QSizeF(568, 320));
    profile.setScreenScale(2.0);
    return profile;
}

DeviceProfile DeviceProfile::forIdiom(Idiom idiom)
{
    return idiom == Idiom::Phone ? phone() : desktop();
}

QSizeF DeviceProfile::portraitScreenSize() const
{
    // Example: 568 x 320 gives 320 x 568, and a size that is already upright is returned
    // unchanged.
    return QSizeF(std::min(m_screenSize.width(), m_screenSize.height()),
                  std::max(m_screenSize.width(), m_screenSize.height()));
}

const DeviceProfile &DeviceProfile::current()
{
    QMutexLocker locker(&profileMutex());
    auto &profile = installedProfile();
    // Made under the lock, so two threads asking for the first profile at once install just one.
    if (!profile)
        profile = std::make_unique<DeviceProfile>(desktop());
    return *profile;
}

void DeviceProfile::setCurrent(const DeviceProfile &profile)
{
    QMutexLocker locker(&profileMutex());
    installedProfile() = std::make_unique<DeviceProfile>(profile);
}

void DeviceProfile::resetCurrent()
{
    QMutexLocker locker(&profileMutex());
    installedProfile().reset();
}

int DeviceProfile::systemMajorVersion() const
{
    int value = 0;
    // Reads digits up to the first non-digit: "17.2" gives 17, "7.1" gives 7, "abc" gives 0.
    for (const QChar c : m_systemVersion) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // Stops once above 100000 so a long run of digits cannot overflow int; e.g. "1234567"
        // stops at 123456.
        if (value > 100000)
            break;
    }
    return value;
}

} // namespace orvio
