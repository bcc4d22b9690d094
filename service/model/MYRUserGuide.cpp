/*
 * Picks the guide's two poster URLs from its main image, or a null QString without one.
 */
#include "MYRUserGuide.h"

QString MYRUserGuide::mediumImageURL() const
{
    return guide_main_image() ? guide_main_image()->hdtv_250x350() : QString();
}

QString MYRUserGuide::largeImageURL() const
{
    return guide_main_image() ? guide_main_image()->hdtv_500x700() : QString();
}
