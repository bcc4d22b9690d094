#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class MYRButton;
class MYRNode;
class QAbstractButton;
class WJActivityIndicatorView;

// What the main and bonus rows of a guide day share: the playlist button and
// the watch road.
namespace MYRGuideDayButtons {

// The bundled image `imageName` drawn in white, the text colour of the day
// rows' buttons: the images are drawn in the buttons' own slate, which would
// hide them on the buttons.
QIcon buttonIcon(const QString &imageName);

// Playlist button codes: 1 not in the playlist (a tap adds), 2 in it (a tap removes).
enum PlaylistCode { AddToPlaylist = 1, RemoveFromPlaylist = 2 };

// The button shows whether the title `nodeId` is in the viewer's playlist.
void showPlaylistState(MYRButton *button, bool inPlaylist);
void showPlaylistStateOf(MYRButton *button, const QString &nodeId);

// A tap on the playlist button: fetches the title `nodeId`, then adds it to
// or removes it from the playlist by the button's code, updates the session's
// list and the button and posts "NOTIFICATION_REFRESH_PLAYLIST". The button is
// disabled meanwhile; a failed change shows the unexpected-error popup, a
// failed fetch only enables the button again.
void togglePlaylist(MYRButton *button, const QString &nodeId);

// Asks for the stream address of the media `featureNid` (the play button
// disabled and the spinner turning meanwhile) and hands it with `node` to
// `play`. No address: nothing plays. A row without a media id shows the
// unexpected-error popup at once instead of waiting for an answer that never
// comes.
void watch(QAbstractButton *playButton, WJActivityIndicatorView *spinner, const QString &featureNid,
           const std::shared_ptr<MYRNode> &node,
           std::function<void(const QUrl &url, const std::shared_ptr<MYRNode> &node)> play);

// The value of the first teaser record of `node`'s fields; "" without one.
QString teaserValue(const MYRNode *node);

} // namespace MYRGuideDayButtons
