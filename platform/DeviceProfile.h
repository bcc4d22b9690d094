#pragma once

#include <QSizeF>
#include <QString>

namespace orvio {

// What the client knows about the device it runs on: the kind of device, its
// model word and system version (both part of every request's User-Agent), the
// screen in points with its scale, and the application's version and identity.
//
// The desktop is mapped onto a tablet held in landscape: idiom Tablet, model
// word "iPad", a fixed system version (kDesktopSystemVersion), a 1024 x 768
// point window, the scale of the primary screen when a QGuiApplication runs
// (else 2.0), the versions from the build (project version and build number),
// and the bundle identifier "tv.orvio.client". The phone profile (phone())
// shows the phone layouts on the desktop. Tests install their own profile
// with setCurrent().
//
// The screen size is the screen as the client is held, in landscape (width
// above height); portraitScreenSize() gives the same screen held upright.
class DeviceProfile
{
public:
    enum class Idiom { Phone, Tablet };

    // The system version the desktop reports. Its integer value (17) is above
    // every version branch of the client, so the desktop takes the current paths.
    static constexpr const char *kDesktopSystemVersion = "17.2";

    // The desktop profile described above.
    static DeviceProfile desktop();
    // The desktop profile as a 4-inch phone held in landscape: idiom Phone,
    // model word "iPhone", a 568 x 320 point window at scale 2 (a screen
    // 1136 pixels high when held upright, which takes the "-568h" forms).
    static DeviceProfile phone();
    // desktop() for Idiom::Tablet, phone() for Idiom::Phone.
    static DeviceProfile forIdiom(Idiom idiom);

    // The profile in force: the one installed by setCurrent(), else desktop(),
    // made on first use. The reference stays valid until the next setCurrent().
    static const DeviceProfile &current();
    // Installs a profile for the whole process (tests, or the app at start).
    static void setCurrent(const DeviceProfile &profile);
    // Drops an installed profile: the next current() makes desktop() again.
    static void resetCurrent();

    Idiom idiom() const { return m_idiom; }
    void setIdiom(Idiom idiom) { m_idiom = idiom; }
    bool isTablet() const { return m_idiom == Idiom::Tablet; }

    // The model word, e.g. "iPad".
    QString model() const { return m_model; }
    void setModel(const QString &model) { m_model = model; }

    // The system version text, e.g. "17.2".
    QString systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QString &version) { m_systemVersion = version; }
    // The integer value of the leading digits of the version text ("7.1" -> 7,
    // "" -> 0), which the version branches of the client compare.
    int systemMajorVersion() const;

    // Screen bounds in points, and points-to-pixels scale.
    QSizeF screenSize() const { return m_screenSize; }
    void setScreenSize(const QSizeF &size) { m_screenSize = size; }
    // The screen held upright: the shorter side as the width.
    QSizeF portraitScreenSize() const;
    double screenScale() const { return m_screenScale; }
    void setScreenScale(double scale) { m_screenScale = scale; }

    // CFBundleShortVersionString, CFBundleVersion and CFBundleIdentifier.
    QString shortVersion() const { return m_shortVersion; }
    void setShortVersion(const QString &version) { m_shortVersion = version; }
    QString buildNumber() const { return m_buildNumber; }
    void setBuildNumber(const QString &build) { m_buildNumber = build; }
    QString bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString &identifier) { m_bundleIdentifier = identifier; }

private:
    Idiom m_idiom = Idiom::Tablet;
    QString m_model;
    QString m_systemVersion;
    QSizeF m_screenSize;
    double m_screenScale = 1.0;
    QString m_shortVersion;
    QString m_buildNumber;
    QString m_bundleIdentifier;
};

} // namespace orvio
