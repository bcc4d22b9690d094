/*
 * Chooses one banner URL from device class and screen width.
 */
#include "MYRGuideBannerImage.h"

#include "platform/DeviceProfile.h"

QString MYRGuideBannerImage::bannerImageURL() const
{
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    if (!device.isTablet())
        return ios_1334x286();
    // A screen exactly 1024 points wide gets ios_2048x348.
    return device.screenSize().width() > 1024 ? ios_3072x567() : ios_2048x348();
}
