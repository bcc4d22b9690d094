#include "playback/MYRMpvLibraryLog.h"

#include <mpv/client.h>

Q_LOGGING_CATEGORY(lcPlaybackEngine, "orvio.playback.engine", QtWarningMsg)

namespace MYRMpvLibraryLog {

void hold()
{
    // Never destroyed: destroying it would hand FFmpeg's log back to stderr.
    static mpv_handle *holder = [] {
        mpv_handle *mpv = mpv_create();
        if (!mpv)
            return mpv;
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
            return static_cast<mpv_handle *>(nullptr);
        }
        return mpv;
    }();
    Q_UNUSED(holder);
}

} // namespace MYRMpvLibraryLog
