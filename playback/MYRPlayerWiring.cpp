#include "playback/MYRPlayerWiring.h"

#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerPlaylistStrip.h"
#include <QAbstractItemModel> // needed before the collection view header

#include "screens/browse/MYRPlaylistView.h"
#include "shell/MYRAppController.h"
#include "toolkit/views/WJViewFactory.h"

namespace MYRPlayerWiring {

void installPlaylistStrip()
{
    MYRPlayerControlsViewController::setPlaylistViewFactory([](QWidget *parent) -> QWidget * {
        auto *strip = WJView::viewFactory<MYRPlaylistView>();
        if (!strip)
            return nullptr;
        strip->setIsHorizontal(true); // before it joins its parent
        strip->setParent(parent);
        return strip;
    });
    MYRPlaylistView::setStripHandler(&MYRPlayerPlaylistStrip::stripTapped);
}

void install(std::function<void(const QString &, bool)> logAnalyticsEvent, std::function<void()> updateFullAnalytics)
{
    installPlaylistStrip();
    MYRPlayerControlsViewController::setTrackAnalytics(&MYRAppController::trackAnalytics);
    MYRPlayerCasting::setHooks({&MYRAppController::displayAlertWithMessage, std::move(logAnalyticsEvent)});
    MYRPlayerStripHooks strip;
    // The not-authorized text is shown as it is, under the error title.
    strip.showError = [](const QString &text) { MYRAppController::showError(text); };
    strip.showUnexpectedError = &MYRAppController::showUnexpectedError;
    strip.switchToDetailsView = [](const std::shared_ptr<MYRNode> &title, bool loadAnalytics) {
        MYRAppController::sharedInstance()->switchToDetailsViewForTitle(title, loadAnalytics);
    };
    strip.trackAnalytics = &MYRAppController::trackAnalytics;
    strip.updateFullAnalytics = std::move(updateFullAnalytics);
    MYRPlayerPlaylistStrip::setHooks(std::move(strip));
}

void uninstall()
{
    MYRPlayerControlsViewController::setPlaylistViewFactory({});
    MYRPlaylistView::setStripHandler(nullptr);
    MYRPlayerControlsViewController::setTrackAnalytics({});
    MYRPlayerCasting::setHooks({});
    MYRPlayerPlaylistStrip::setHooks({});
}

} // namespace MYRPlayerWiring
