#include "playback/MYRMpvLibraryLog.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QGlobalStatic>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <utility>

#include <mpv/client.h>

Q_LOGGING_CATEGORY(lcPlaybackEngine, "orvio.playback.engine", QtWarningMsg)

namespace MYRMpvLibraryLog {

namespace {
mpv_handle *holder = nullptr;

struct ListenerEntry
{
    int id;
    Listener listener;
};

// Players may outlive it at exit (the shared one is a static of its own):
// removing a listener then finds it gone and does nothing.
Q_GLOBAL_STATIC(QList<ListenerEntry>, listenerList)

QList<ListenerEntry> &listeners()
{
    return *listenerList();
}

// Reads the holding core's log on the main thread: mpv's wakeup callback
// (on one of mpv's threads) queues one read of every pending event.
class HolderReader : public QObject
{
public:
    std::atomic_bool queued{false};

    static void wakeup(void *context)
    {
        auto *reader = static_cast<HolderReader *>(context);
        if (!reader->queued.exchange(true))
            orvio::MainQueue::invoke(reader, [reader] { reader->read(); });
    }

    void read()
    {
        queued = false;
        while (holder) {
            mpv_event *event = mpv_wait_event(holder, 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            if (event->event_id != MPV_EVENT_LOG_MESSAGE)
                continue;
            const auto *message = static_cast<const mpv_event_log_message *>(event->data);
            const QByteArray prefix(message->prefix);
            if (!prefix.startsWith("ffmpeg"))
                continue;
            const QByteArray level(message->level);
            const QByteArray text(message->text);
            if (listenerList.isDestroyed())
                return;
            // A copy: a listener may remove itself.
            const QList<ListenerEntry> current = listeners();
            for (const ListenerEntry &entry : current)
                entry.listener(prefix, level, text);
        }
    }
};

HolderReader *reader = nullptr;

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
    // Level "v": FFmpeg tells there each segment it opens (MYRStreamFaults).
    mpv_request_log_messages(mpv, "v");
    reader = new HolderReader;
    mpv_set_wakeup_callback(mpv, &HolderReader::wakeup, reader);
    return mpv;
}

// Runs as the application object goes, after the screens and their players:
// the holding core is ended with the rest, so that what it holds is freed
// (the leak checker of the sanitizer builds sees it otherwise).
void releaseHolder()
{
    if (holder) {
        mpv_set_wakeup_callback(holder, nullptr, nullptr);
        mpv_terminate_destroy(holder);
    }
    holder = nullptr;
    delete reader;
    reader = nullptr;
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

int addListener(Listener listener)
{
    static int lastId = 0;
    listeners().append({++lastId, std::move(listener)});
    return lastId;
}

void removeListener(int id)
{
    if (listenerList.isDestroyed())
        return;
    listeners().removeIf([id](const ListenerEntry &entry) { return entry.id == id; });
}

} // namespace MYRMpvLibraryLog
