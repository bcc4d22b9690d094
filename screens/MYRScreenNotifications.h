#pragma once

// Names of the notifications the catalogue and guide screens post and observe
// on orvio::NotificationCenter::defaultCenter().
namespace MYRScreenNotifications {

// A title was added to or removed from the playlist: home and playlist refresh.
inline constexpr const char *kRefreshPlaylist = "NOTIFICATION_REFRESH_PLAYLIST";
// The session reloaded the viewer's guides: home and the guide screens refresh.
inline constexpr const char *kRefreshGuides = "NOTIFICATION_REFRESH_GUIDES";
// The viewer joined or restarted a guide, or marked a day: the session reloads its guides.
inline constexpr const char *kDoneEditingGuides = "NOTIFICATION_DONE_EDITING_GUIDES";
// A title's watched progress changed. The sender is the title (a const MYRNode *);
// title cells showing a title with the same nid move their bar to its `progress`.
inline constexpr const char *kVideoProgressUpdated = "NOTIFICATION_VIDEO_PROGRESS_UPDATED";

} // namespace MYRScreenNotifications
