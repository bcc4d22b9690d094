/*
 * Picks a class's form for the device, loads it, and widens phone layouts drawn at 568 points to
 * the screen.
 */
#include "toolkit/views/WJViewFactory.h"

#include "platform/DeviceProfile.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFrame.h"

namespace {

constexpr int kStretchedPhoneLayoutWidth = 568;

} // namespace

namespace WJView {

QString formNameForClass(const QString &className)
{
    if (orvio::DeviceProfile::current().isTablet())
        return className;
    const QString phoneForm = className + QStringLiteral("~phone");
    return WJFormLoader::formExists(phoneForm) ? phoneForm : className;
}

QWidget *viewFactory(const QString &className, QWidget *parent)
{
    QWidget *view = WJFormLoader::loadForm(formNameForClass(className), parent);
    if (!view)
        return nullptr;
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    // Only an exact 568 counts: a 568-wide form on a 375-point-wide phone becomes 375 wide with
    // its x kept, and a 567-wide form stays as drawn.
    if (device.idiom() == orvio::DeviceProfile::Idiom::Phone && width(view) == kStretchedPhoneLayoutWidth)
        setWidth(view, device.screenSize().width());
    return view;
}

QWidget *viewWithNib(const QString &formName, QWidget *parent)
{
    // No device choice and no stretch: the name is used as given.
    return WJFormLoader::loadForm(formName, parent);
}

} // namespace WJView
