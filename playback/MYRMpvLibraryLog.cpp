#include "playback/MYRMpvLibraryLog.h"

#include <QCoreApplication>

#include <mpv/client.h>

Q_LOGGING_CATEGORY(lcPlaybackEngine, "orvio.playback.engine", QtWarningMsg)

namespace MYRMpvLibraryLog {

namespace {
mpv_handle *holder = nullptr;

mpv_handle *makeHolder()
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return nullptr;
    const bool verbose = lcPlaybackEngine().isDebugEnabled();
    mpv_set_option_string(mpv, "config", "no");
    mpv_set_option_string(mpv, "load-scripts", "no");
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "idle", "yes");
    mpv_set_option_string(mpv, "terminal", verbose ? "yes" : "no");
    mpv_set_option_string(mpv, "msg-level", verbose ? "all=v" : "all=no");
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

// Runs as the application object goes, after the screens and their players:
// the holding core is ended with the rest, so that what it holds is freed
// (the leak checker of the sanitizer builds sees it otherwise).
void releaseHolder()
{
    if (holder)
        mpv_terminate_destroy(holder);
    holder = nullptr;
}
} // namespace

void hold()
{
    // Lives as long as the application object: destroying it earlier would
    // hand FFmpeg's log back to stderr while players come and go.
    if (holder || !QCoreApplication::instance())
        return;
    holder = makeHolder();
    if (holder)
        qAddPostRoutine(releaseHolder);
}

} // namespace MYRMpvLibraryLog
