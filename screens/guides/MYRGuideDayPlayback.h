#pragma once

#include <QUrl>

#include <functional>
#include <memory>

class MYRNode;
class QWidget;

// Where a guide day's video leaves the guide screens for the movie player.
// The day rows fetch the stream address; the guide details screen hands it,
// with the day (main row) or the bonus video, and itself to the installed
// player road. The application installs that road once the player exists;
// until then play() only writes a log line.
//
// The installed road owns everything of the playback: the full-screen player
// and its controls, and its observations of the player's notifications (it
// should register them with the guide details screen as observer, so that the
// controller's hideGuideDetailsView, which removes the screen's observations,
// ends them too).
namespace MYRGuideDayPlayback {

using Player = std::function<void(const QUrl &url, const std::shared_ptr<MYRNode> &node, QWidget *guideDetailsView)>;

// Installs the road (an empty one: back to the log line). GUI thread only.
void setPlayer(Player player);
void play(const QUrl &url, const std::shared_ptr<MYRNode> &node, QWidget *guideDetailsView);

} // namespace MYRGuideDayPlayback
