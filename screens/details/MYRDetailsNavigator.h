#pragma once

#include <QString>

#include <memory>

class MYRNode;

// What the title details screen and its panels ask of the application
// controller beyond MYRScreenNavigator: switching to another title's details,
// closing the details, the sign-in road and the titles kept for after the
// sign-in. Installed by the application like MYRScreenNavigator; without one,
// every call only leaves a log line (and nothing is kept), so the screen
// works alone in tests and benchmarks.
//
// GUI thread only.
class MYRDetailsNavigator
{
public:
    virtual ~MYRDetailsNavigator() = default;

    static MYRDetailsNavigator &shared();
    // Installs `navigator` (nullptr: back to the one that does nothing). The
    // caller keeps it alive while it is installed.
    static void setShared(MYRDetailsNavigator *navigator);

    // Replaces the open details screen by one for `title`.
    virtual void switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title);
    // The details screens slide down and are forgotten.
    virtual void hideDetailsView();
    // The same, then the log-in screen.
    virtual void hideDetailsViewAndShowLogin();
    // The title (and episode) to open again once the viewer has signed in.
    virtual void setNodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &node);
    virtual void setEpisodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &episode);
    virtual std::shared_ptr<MYRNode> episodeToDisplayAfterLogin() const;
    // The message popup with the localized text of `key` (the key itself when
    // it has no translation) under the error title.
    virtual void showError(const QString &key);
};
