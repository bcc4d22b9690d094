// SLOT FOR THE DEEP-LINK ROUTING still to be built. Until then the link
// parameters stay stored in deepLinkParams (they already decide the first
// screen) and nothing is opened from them.
#include "shell/MYRAppController.h"

void MYRAppController::readDeepLinkParamsAndShowHomeIfNeeded() {}

void MYRAppController::readDeepLinkParamsAndShowIfNeeded() {}
