#pragma once

class QObject;

// Gives the heap back to the system once a player is gone.
//
// A title played leaves its decoder's and renderer's buffers freed but kept
// by the C library's allocator (the engine's threads allocate in arenas of
// their own): tens of megabytes that the process holds at home after the
// player closed. When the player object is destroyed (its reset after the
// close), malloc_trim(0) returns the free pages of every arena; it runs on a
// thread of the global pool, never on the GUI thread. The libraries the
// player loaded (software GL, codecs) stay mapped: they are not freed memory.
namespace AppMemoryTrim {

// Trims once `player` has been destroyed.
void whenGone(QObject *player);

// Trims made so far in this process (tests).
int trims();

} // namespace AppMemoryTrim
