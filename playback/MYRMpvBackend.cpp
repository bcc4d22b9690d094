#include "playback/MYRMpvBackend.h"

#include "playback/MYRMpvLibraryLog.h"
#include "playback/MYRMpvVideoWidget.h"
#include "playback/MYRStreamTrust.h"
#include "service/MYRRepeatingTimer.h"

#include <QByteArray>
#include <QMetaObject>
#include <QtDebug>

#include <cmath>

#include <mpv/client.h>

namespace {

enum PropertyId : quint64 { PausePropertyId = 1, DurationPropertyId, EndPropertyId, BufferingPropertyId };

// How often the progress of a playing media is looked at.
constexpr double kWatchInterval = 1.0;

// "[...]" keeps the commas inside the one value of mpv's key=value list.
constexpr const char *kProtocolWhitelist = "protocol_whitelist=[https,tls,tcp,crypto]";

void setOption(mpv_handle *mpv, const char *name, const QByteArray &value)
{
    const int status = mpv_set_option_string(mpv, name, value.constData());
    if (status < 0)
        qWarning("MYRMpvBackend: option %s refused: %s", name, mpv_error_string(status));
}

} // namespace

MYRMpvBackend::MYRMpvBackend(const Options &options, QObject *parent)
    : MYRMediaBackend(parent), m_options(options)
{
    MYRMpvLibraryLog::hold();
    // FFmpeg's lines (segments opened, fetches failed) come through the core that holds its log.
    m_logListener = MYRMpvLibraryLog::addListener(
        [this](const QByteArray &prefix, const QByteArray &level, const QByteArray &text) {
            takeLogLine(prefix, level, text);
        });
    m_mpv = mpv_create();
    if (!m_mpv) {
        qWarning("MYRMpvBackend: libmpv could not be started");
        return;
    }
    setOption(m_mpv, "vo", m_options.video ? "libmpv" : "null");
    setOption(m_mpv, "ao", m_options.audio ? m_options.audioDrivers : QByteArray("null"));
    setOption(m_mpv, "keep-open", "yes");
    setOption(m_mpv, "idle", "yes");
    setOption(m_mpv, "pause", "yes");
    setOption(m_mpv, "hr-seek", "yes");
    setOption(m_mpv, "hwdec", "no");
    setOption(m_mpv, "terminal", "no");
    setOption(m_mpv, "input-default-bindings", "no");
    setOption(m_mpv, "input-vo-keyboard", "no");
    setOption(m_mpv, "osc", "no");
    setOption(m_mpv, "load-scripts", "no");
    setOption(m_mpv, "ytdl", "no");
    setOption(m_mpv, "config", "no");
    setOption(m_mpv, "tls-verify", "yes");
    // libavformat's demuxer only: when HLS cannot read a stream, mpv's own
    // playlist reader would take the .m3u8 for a list of files and open each
    // segment as a media of its own, walking a broken stream to its end.
    setOption(m_mpv, "demuxer", "lavf");
    // A request that gets no byte for this long fails (mpv's default: 60 s).
    setOption(m_mpv, "network-timeout", QByteArray::number(kNetworkTimeoutSeconds));
    // Read-ahead a phone's data plan can bear: about a minute of media past
    // the picture, and never more than 32 MiB of it (a minute at 4 Mbit/s);
    // 8 MiB already played is kept for short jumps back. Without these mpv
    // reads a network stream to its end, also while paused.
    setOption(m_mpv, "cache", "yes");
    setOption(m_mpv, "cache-secs", "60");
    setOption(m_mpv, "demuxer-readahead-secs", "60");
    setOption(m_mpv, "demuxer-max-bytes", "32MiB");
    setOption(m_mpv, "demuxer-max-back-bytes", "8MiB");
    // The protocols FFmpeg may open for the address and for whatever its
    // playlist lists: HTTPS (over tls and tcp) and the decryption of
    // encrypted segments, nothing else (no http, file, data, pipe...).
    setOption(m_mpv, "stream-lavf-o", kProtocolWhitelist);
    setOption(m_mpv, "demuxer-lavf-o", kProtocolWhitelist);
    if (mpv_initialize(m_mpv) < 0) {
        qWarning("MYRMpvBackend: libmpv could not be initialised");
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    // Level "v": FFmpeg tells each segment it opens there (MYRStreamFaults).
    mpv_request_log_messages(m_mpv, "v");
    mpv_observe_property(m_mpv, PausePropertyId, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, DurationPropertyId, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, EndPropertyId, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, BufferingPropertyId, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(m_mpv, &MYRMpvBackend::wakeup, this);
    // Without a picture there is no render context to wait for.
    m_outputReady = !m_options.video;
}

MYRMpvBackend::~MYRMpvBackend()
{
    MYRMpvLibraryLog::removeListener(m_logListener);
    if (!m_mpv)
        return;
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    // The render context must go before the core it renders.
    delete m_videoWidget.data();
    mpv_terminate_destroy(m_mpv);
}

void MYRMpvBackend::wakeup(void *context)
{
    auto *backend = static_cast<MYRMpvBackend *>(context);
    // One queued read at a time: the read takes every event that is waiting.
    if (!backend->m_wakeupQueued.exchange(true))
        QMetaObject::invokeMethod(backend, "readEvents", Qt::QueuedConnection);
}

void MYRMpvBackend::readEvents()
{
    m_wakeupQueued = false;
    while (m_mpv) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MYRMpvBackend::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        takeLogLine(QByteArray(message->prefix), QByteArray(message->level), QByteArray(message->text));
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (m_open)
            emit loaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_open && !m_ended) {
            m_restarted = true;
            emit restarted();
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == PausePropertyId && property->format == MPV_FORMAT_FLAG) {
            const bool paused = *static_cast<int *>(property->data) != 0;
            // mpv pauses by itself at the end of a kept-open media: that
            // pause is reported as the end ("eof-reached"), not as a pause.
            if (paused != m_paused) {
                m_paused = paused;
                if (paused == m_pauseRequested && m_open && !m_ended)
                    emit pausedChanged(paused);
            }
        } else if (event.reply_userdata == BufferingPropertyId) {
            setBuffering(property->format == MPV_FORMAT_FLAG && *static_cast<int *>(property->data) != 0);
        } else if (event.reply_userdata == DurationPropertyId) {
            m_duration = property->format == MPV_FORMAT_DOUBLE ? *static_cast<double *>(property->data) : 0;
        } else if (event.reply_userdata == EndPropertyId && property->format == MPV_FORMAT_FLAG) {
            if (*static_cast<int *>(property->data) && m_open && !m_ended)
                finishAtEnd();
        }
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (!m_open || m_ended)
            break;
        if (end->reason == MPV_END_FILE_REASON_ERROR || end->reason == MPV_END_FILE_REASON_REDIRECT) {
            // (A redirect: the address was no stream but a list of other media.)
            QString message = end->reason == MPV_END_FILE_REASON_ERROR ? QString::fromUtf8(mpv_error_string(end->error))
                                                                        : QStringLiteral("not a stream");
            if (!m_faults.evidence().isEmpty())
                message += QStringLiteral(" (") + m_faults.evidence().first() + QLatin1Char(')');
            m_open = false;
            fail(message);
        } else if (end->reason == MPV_END_FILE_REASON_EOF) {
            finishAtEnd();
            m_open = false;
        }
        break;
    }
    default:
        break;
    }
}

void MYRMpvBackend::takeLogLine(const QByteArray &prefix, const QByteArray &level, const QByteArray &text)
{
    if (!m_open || m_ended || !m_mpv)
        return;
    m_faults.take(prefix, level, text);
    if (m_faults.tooManyFailuresInARow()) {
        // A broken stream: no more of it is requested, and it ends here.
        failAndStop(m_faults.evidence().isEmpty() ? QStringLiteral("segments could not be fetched")
                                                  : m_faults.evidence().last());
    } else if (prefix == "lavf" && text.startsWith("EOF reached")) {
        // The demuxer read to the end of the playlist. Far short of the
        // length, with segments that failed or held no media, the rest
        // of the stream cannot be read: it ends now, not once the
        // picture has caught up with what was read.
        double cached = 0;
        if (mpv_get_property(m_mpv, "demuxer-cache-time", MPV_FORMAT_DOUBLE, &cached) >= 0
            && m_faults.explainsEarlyEnd(cached, m_duration, kEarlyEndSeconds))
            failAndStop(QStringLiteral("the stream can be read up to %1 s of %2 s")
                            .arg(cached, 0, 'f', 1)
                            .arg(m_duration, 0, 'f', 1));
    }
}

void MYRMpvBackend::finishAtEnd()
{
    const double reached = position();
    // The end of the playlist met well before the media's length, after
    // segments that could not be fetched or read (FFmpeg skips them). An
    // early end without such evidence is the stream's own (lengths listed
    // rounded up): a normal end.
    if (m_faults.explainsEarlyEnd(reached, m_duration, kEarlyEndSeconds)) {
        QString message =
            QStringLiteral("the stream ended at %1 s of %2 s").arg(reached, 0, 'f', 1).arg(m_duration, 0, 'f', 1);
        if (!m_faults.evidence().isEmpty())
            message += QStringLiteral(" (") + m_faults.evidence().first() + QLatin1Char(')');
        fail(message);
        return;
    }
    m_ended = true;
    m_watchdog.reset();
    setPaused(true); // stays on its last picture, paused like a pause of the viewer
    emit reachedEnd();
}

void MYRMpvBackend::fail(const QString &message)
{
    m_ended = true;
    m_watchdog.reset();
    setBuffering(false);
    // What is left of the media stays still (a kept-open one is not played on).
    setPaused(true);
    emit failed(message);
}

void MYRMpvBackend::failAndStop(const QString &message)
{
    position(); // the position reached, kept once mpv has none
    m_open = false;
    const char *stop[] = {"stop", nullptr};
    mpv_command_async(m_mpv, 0, stop);
    fail(message);
}

void MYRMpvBackend::watchProgress()
{
    if (!m_open || m_ended || !m_mpv)
        return;
    // mpv does not always tell "eof-reached" when the end comes right after
    // the start (a stream whose later segments all fail): it is asked here.
    int atEnd = 0;
    if (m_restarted && mpv_get_property(m_mpv, "eof-reached", MPV_FORMAT_FLAG, &atEnd) >= 0 && atEnd) {
        finishAtEnd();
        return;
    }
    position(); // notes the position reached
}

void MYRMpvBackend::setBuffering(bool buffering)
{
    if (buffering == m_buffering)
        return;
    m_buffering = buffering;
    if (m_open && !m_ended)
        emit waitingChanged(buffering);
}

void MYRMpvBackend::load(const QUrl &url, double startSeconds)
{
    m_url = url;
    m_start = startSeconds > 0 ? startSeconds : 0;
    m_faults.clear();
    m_ended = false;
    m_open = true;
    m_duration = 0;
    m_buffering = m_restarted = false;
    m_lastPosition = -1;
    m_watchdog = std::make_unique<MYRRepeatingTimer>(kWatchInterval, [this] { watchProgress(); });
    if (!m_outputReady) {
        // The picture needs the widget's render context first.
        m_loadWaiting = true;
        return;
    }
    startLoad();
}

void MYRMpvBackend::startLoad()
{
    m_loadWaiting = false;
    if (!m_mpv) {
        m_ended = true;
        m_watchdog.reset();
        emit failed(QStringLiteral("the player engine is not available"));
        return;
    }
    setPaused(true);
    // The authorities as trusted now (the client may have added one since).
    // (No file: the system's authorities.)
    const QString caFile = MYRStreamTrust::caFile();
    mpv_set_property_string(m_mpv, "tls-ca-file", caFile.toLocal8Bit().constData());
    // A formatted number: nothing from outside reaches mpv's option parser.
    const QByteArray start = m_start > 0 ? QByteArray::number(m_start, 'f', 3) : QByteArray("none");
    mpv_set_property_string(m_mpv, "start", start.constData());
    const QByteArray address = m_url.toEncoded();
    const char *command[] = {"loadfile", address.constData(), "replace", nullptr};
    const int status = mpv_command(m_mpv, command);
    if (status < 0) {
        m_open = false;
        fail(QString::fromUtf8(mpv_error_string(status)));
    }
}

void MYRMpvBackend::videoOutputReady()
{
    m_outputReady = true;
    if (m_loadWaiting)
        startLoad();
}

void MYRMpvBackend::stop()
{
    m_open = false;
    m_loadWaiting = false;
    m_watchdog.reset();
    if (!m_mpv)
        return;
    const char *command[] = {"stop", nullptr};
    mpv_command(m_mpv, command);
}

void MYRMpvBackend::setPaused(bool paused)
{
    if (!m_mpv)
        return;
    m_pauseRequested = paused;
    int flag = paused ? 1 : 0;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

bool MYRMpvBackend::isPaused() const
{
    return m_paused;
}

void MYRMpvBackend::seek(double seconds)
{
    if (!m_mpv || !m_open)
        return;
    m_ended = false;
    m_restarted = false; // the position jumps: progress is counted from the seek's end
    const QByteArray target = QByteArray::number(seconds > 0 ? seconds : 0, 'f', 3);
    const char *command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    mpv_command_async(m_mpv, 0, command);
}

double MYRMpvBackend::position() const
{
    double seconds = 0;
    if (m_mpv && mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0) {
        m_lastPosition = seconds;
        return seconds;
    }
    // mpv has no position (not open yet, or the media failed and was
    // closed): the last one read, never an earlier start.
    if (m_lastPosition >= 0)
        return m_lastPosition;
    return m_open ? m_start : 0;
}

double MYRMpvBackend::duration() const
{
    return m_duration;
}

QWidget *MYRMpvBackend::createVideoWidget(QWidget *parent)
{
    if (!m_options.video || !m_mpv || m_videoWidget)
        return nullptr;
    m_videoWidget = new MYRMpvVideoWidget(this, parent);
    return m_videoWidget;
}

void MYRMpvBackend::setFramesShown(bool shown)
{
    if (m_videoWidget)
        m_videoWidget->setFramesShown(shown);
}
