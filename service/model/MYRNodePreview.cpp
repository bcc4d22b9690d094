/*
 * Shows the preview's text duration, read by its leading number, as hours:minutes:seconds.
 */
#include "MYRNodePreview.h"

#include "service/model/MYRDurationText.h"
#include "service/model/MYRValueReading.h"

QString MYRNodePreview::humanReadableDuration() const
{
    return MYRDurationText::hoursMinutesSeconds(MYRValueReading::floatValue(duration()));
}
