#pragma once

#include <QObject>
#include <QString>

#include <functional>

// libmpv, loaded when the player first needs it instead of with the process.
//
// libmpv brings some 190 shared libraries (FFmpeg, its codecs, Lua, the
// audio outputs...). Linked into the executable, they were loaded and
// relocated before main(), on every start-up, for some 60 ms, although the
// player is first wanted seconds later (a title's Watch, the splash reel).
// The app now defines the libmpv functions it calls itself (MYRMpvLibrary.cpp,
// the same names and signatures as <mpv/client.h> and <mpv/render.h>), and
// each forwards to the real function of libmpv, opened with dlopen on first
// use. Call sites keep calling libmpv's API as it is.
//
// preloadInBackground() opens the library on a pool thread, so that no
// player waits for it on the GUI thread: the application starts it once the
// home's rows are up (opening it during start-up would hold the dynamic
// loader's lock the GUI thread needs for Qt's plugins), and a title's
// playback starts it with its media-address call. A function called before
// the load has finished waits for it (std::call_once); the load happens once
// per process.
//
// Without libmpv (not installed, or too old), mpv_create() returns nullptr, as
// libmpv does when it cannot make a core, the other functions report
// MPV_ERROR_UNINITIALIZED or do nothing, and loadError() says why.
namespace MYRMpvLibrary {

// The library's file name, whose major version matches the headers the app is built with.
QString fileName();
// Loads the library now if not yet loaded (any thread); true when it is usable.
bool load();
// Starts loading it on the global thread pool; returns at once.
void preloadInBackground();
// Calls `then` on the GUI thread once the load has ended (at once when the
// library is loaded already), unless `context` has gone meanwhile. GUI thread only.
void whenLoaded(QObject *context, std::function<void()> then);
// Whether the library has been loaded and all its functions found.
bool isLoaded();
// Why the load failed; empty when it has not failed or has not run yet.
QString loadError();

} // namespace MYRMpvLibrary
