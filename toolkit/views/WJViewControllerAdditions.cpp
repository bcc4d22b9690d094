/*
 * Chooses a controller's form by screen height, loads it, and fits a view's height to the screen.
 */
#include "toolkit/views/WJViewControllerAdditions.h"

#include "platform/DeviceProfile.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFrame.h"

#include <QtMath>

namespace {

constexpr double kTallPhonePixelHeight = 1136.0;
constexpr double kStatusBarHeight = 20.0;

} // namespace

namespace WJViewController {

QString nibName(const QString &className)
{
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    // Portrait height times scale, so orientation does not matter: 568 points at scale 2 gives
    // 1136 and picks the tall form, while scale 3 gives 1704 and does not. A zero scale skips the
    // test.
    if (device.idiom() == orvio::DeviceProfile::Idiom::Phone && device.screenScale() > 0.0 &&
        qFuzzyCompare(device.portraitScreenSize().height() * device.screenScale(), kTallPhonePixelHeight)) {
        const QString tall = className + QStringLiteral("-568h");
        if (WJFormLoader::formExists(tall))
            return tall;
    }
    return className;
}

QWidget *initNib(const QString &className, QWidget *parent)
{
    // A missing form gives nullptr from the loader, returned as is.
    return WJFormLoader::loadForm(nibName(className), parent);
}

void adjustHeightToScreenSize(QWidget *view)
{
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    if (device.isTablet() || device.screenScale() <= 0.0)
        return;
    WJView::setHeight(view, device.screenSize().height() - kStatusBarHeight);
}

} // namespace WJViewController
