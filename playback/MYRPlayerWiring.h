#pragma once

#include <QString>

#include <functional>

// Joins the player's controls to the rest of the application (kept apart
// from orvio_playback, which links no screen): the playlist strip inside the
// player is the playlist screen's strip form, its taps play through
// MYRPlayerPlaylistStrip, and the alerts, errors, details-screen switch and
// screen tracking of casting and of the strip go to MYRAppController.
//
// The events for the title details screens come from the application, which
// owns them: `logAnalyticsEvent` must call logAnalyticsEvent(name,
// secondScreen) of MYRAppController's detailsView1 and then of detailsView2;
// `updateFullAnalytics` their updateFullAnalytics, in the same order.
namespace MYRPlayerWiring {

void install(std::function<void(const QString &event, bool secondScreen)> logAnalyticsEvent,
             std::function<void()> updateFullAnalytics);
// Only the strip: the horizontal playlist view as the controls' strip and
// its taps to MYRPlayerPlaylistStrip.
void installPlaylistStrip();
// Removes everything install() set.
void uninstall();

} // namespace MYRPlayerWiring
