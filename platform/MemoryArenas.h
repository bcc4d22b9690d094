#pragma once

namespace orvio {

// Caps the C library allocator's arenas for the whole process; called first
// thing in main(), before any thread starts.
//
// The player's engine starts a dozen threads for every title and ends them
// when the player goes. glibc gives threads arenas of their own, up to eight
// per core, and an arena keeps the pages that allocations still living in it
// pin; with each playback's threads landing in further arenas, the resident
// memory after a close and a trim kept rising (bench_playback, 20 playbacks
// in a row: 195 MB after the first, 262 MB after the last). With at most
// kMaxArenas arenas shared by every thread it stays flat (190-203 MB; one
// arena kept it at 198-200, four still rose from 203 to 220). Small
// allocations come from each thread's own cache, so threads seldom wait for
// a shared arena, and a second one takes the overflow.
class MemoryArenas
{
public:
    static constexpr int kMaxArenas = 2;

    // Whether the cap was set (false where the allocator has no such setting).
    static bool limit();
};

} // namespace orvio
