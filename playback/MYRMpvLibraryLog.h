#pragma once

#include <QByteArray>
#include <QLoggingCategory>

#include <functional>

// The player engine's verbose log: off unless asked for with
// QT_LOGGING_RULES="orvio.playback.engine.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlaybackEngine)

// Where the libraries under libmpv (FFmpeg) write their messages.
//
// libmpv hands FFmpeg's process-wide log to the first of its cores that is
// initialised, and when that core goes while another lives, FFmpeg's
// messages go straight to the process's stderr (one line per segment
// fetched) for as long as the other core lives. The player makes a core per
// instance and resets it after each playback, so from the second playback
// on the app's output filled with FFmpeg's chatter.
//
// hold() makes one small core of our own, first and for the life of the
// application object, before any player's core: it keeps FFmpeg's log, and
// prints it (to stderr, at mpv's "v" level) only when the engine's verbose
// log is on. It is ended when the application object goes.
//
// FFmpeg's lines (the segments it opens, the fetches that fail) reach no
// player's core: listeners get them from the holding core, on the main
// thread (read without waiting, like a player's events).
namespace MYRMpvLibraryLog {

// Call before a player's core is made, while the application object lives;
// makes the holding core once. Main thread only.
void hold();

// FFmpeg's log lines as the holding core gets them (level "v" and above):
// module prefix ("ffmpeg/demuxer"), level and text.
using Listener = std::function<void(const QByteArray &prefix, const QByteArray &level, const QByteArray &text)>;
// Adds a listener (main thread); the number given back removes it.
int addListener(Listener listener);
void removeListener(int id);

} // namespace MYRMpvLibraryLog
