/*
 * Guide pictures come from the guide's own image records, not the cover art; each record is
 * null-checked, so a missing one gives a null QString.
 */
#include "MYRGuide.h"

QString MYRGuide::mediumImageURL() const
{
    return guide_main_image() ? guide_main_image()->hdtv_250x350() : QString();
}

QString MYRGuide::largeImageURL() const
{
    return guide_main_image() ? guide_main_image()->hdtv_500x700() : QString();
}

QString MYRGuide::bannerImageURL() const
{
    return guide_app_splash_image() ? guide_app_splash_image()->bannerImageURL() : QString();
}
