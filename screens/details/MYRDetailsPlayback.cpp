/*
 * Keeps one installable playback handler behind a static pointer, with a logging base instance as
 * the fallback that shared() returns when none is set. playPreview forwards to play with preview
 * set, so a handler that overrides play() alone covers both preview buttons.
 */
#include "screens/details/MYRDetailsPlayback.h"

#include "service/model/MYRNode.h"

#include <QtDebug>

namespace {

MYRDetailsPlaybackHandler *&installed()
{
    static MYRDetailsPlaybackHandler *handler = nullptr;
    return handler;
}

} // namespace

MYRDetailsPlaybackHandler &MYRDetailsPlaybackHandler::shared()
{
    static MYRDetailsPlaybackHandler logging;
    MYRDetailsPlaybackHandler *handler = installed();
    return handler ? *handler : logging;
}

void MYRDetailsPlaybackHandler::setShared(MYRDetailsPlaybackHandler *handler)
{
    installed() = handler;
}

void MYRDetailsPlaybackHandler::play(MYRDetailsView *, const std::shared_ptr<MYRNode> &title, bool preview)
{
    qInfo("MYRDetailsPlaybackHandler: no player wired; would play the %s of title %s",
          preview ? "preview" : "feature", title ? qPrintable(title->nid()) : "(none)");
}

void MYRDetailsPlaybackHandler::playPreview(MYRDetailsView *details, const std::shared_ptr<MYRNode> &title)
{
    play(details, title, true);
}

void MYRDetailsPlaybackHandler::loadAnalytics(MYRDetailsView *)
{
    qInfo("MYRDetailsPlaybackHandler: no player wired; no viewing session to carry on");
}

// With no player there is no session to stop, so closing leaves no log line.
void MYRDetailsPlaybackHandler::detailsClosed(MYRDetailsView *) {}

void MYRDetailsPlaybackHandler::playNewVideo(MYRDetailsView *, const void *)
{
    qInfo("MYRDetailsPlaybackHandler: no player wired; NOTIFICATION_PLAY_NEW_VIDEO ignored");
}
