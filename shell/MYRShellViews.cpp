/*
 * Makes every shell view class known to the form loader, then its compiled forms, so that any
 * shell form can be built into these widgets by class name.
 */
#include "shell/MYRShellViews.h"

#include "shell/MYRButton.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRFonts.h"
#include "shell/MYRLabel.h"
#include "shell/MYRNavigationView.h"
#include "shell/MYRNotificationView.h"
#include "shell/account/MYRIntroView.h"
#include "shell/account/MYRLoginPopupView.h"
#include "shell/account/MYRSettingsView.h"
#include "toolkit/views/WJFormLoader.h"

void registerShellViews()
{
    // The bundled fonts are added before any class or form is registered.
    MYRFonts::registerBundledFonts();
    WJFormLoader::registerViewClass<MYRLabel>();
    WJFormLoader::registerViewClass<MYRButton>();
    WJFormLoader::registerViewClass<MYRErrorView>();
    WJFormLoader::registerViewClass<MYRNotificationView>();
    WJFormLoader::registerViewClass<MYRNavigationView>();
    WJFormLoader::registerViewClass<MYRSettingsView>();
    WJFormLoader::registerViewClass<MYRLoginPopupView>();
    WJFormLoader::registerViewClass<MYRIntroView>();
    // Forms go in only after all of the view classes above are known.
    registerShellForms();
}
