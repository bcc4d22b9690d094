/*
 * Holds the move rules of one playback as bit masks: each row of kMoves has one bit per phase it
 * may go to, isAllowed tests that bit, and moveTo writes the phase only when the test passes. A
 * move to Closed is tested apart, so no row carries its bit, and phaseName gives each phase a
 * lowercase name.
 */
#include "playback/MYRPlaybackState.h"

#include <array>

using MYRPlayback::Phase;

namespace {

// The table size assumes Closed is the last enumerator; a phase added after it would fall outside
// kMoves.
constexpr int kPhases = int(Phase::Closed) + 1;

constexpr unsigned bit(Phase phase)
{
    // Example: Paused is fourth, so bit(Paused) is 1u << 3 = 8; the masks hold at most 32 phases.
    return 1u << unsigned(phase);
}

// The states each state may move to (Closed from every one, added below).
// The same table is written out in playback/README.md.
constexpr std::array<unsigned, kPhases> kMoves = {
    /* Opening */ bit(Phase::Loading) | bit(Phase::Failed),
    /* Loading */ bit(Phase::Playing) | bit(Phase::Paused) | bit(Phase::Seeking) | bit(Phase::Casting)
        | bit(Phase::Ended) | bit(Phase::Failed),
    /* Playing */ bit(Phase::Paused) | bit(Phase::Seeking) | bit(Phase::Stalled) | bit(Phase::Casting)
        | bit(Phase::Ended) | bit(Phase::Failed),
    /* Paused */ bit(Phase::Playing) | bit(Phase::Stalled) | bit(Phase::Seeking) | bit(Phase::Casting)
        | bit(Phase::Ended) | bit(Phase::Failed),
    /* Seeking */ bit(Phase::Playing) | bit(Phase::Paused) | bit(Phase::Casting) | bit(Phase::Ended)
        | bit(Phase::Failed),
    /* Stalled */ bit(Phase::Playing) | bit(Phase::Paused) | bit(Phase::Seeking) | bit(Phase::Casting)
        | bit(Phase::Ended) | bit(Phase::Failed),
    /* Casting */ bit(Phase::Playing) | bit(Phase::Paused) | bit(Phase::Seeking) | bit(Phase::Failed),
    /* Ended */ bit(Phase::Loading),
    /* Failed */ 0,
    /* Closed */ 0,
};

} // namespace

namespace MYRPlayback {

const char *phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Opening: return "opening";
    case Phase::Loading: return "loading";
    case Phase::Playing: return "playing";
    case Phase::Paused: return "paused";
    case Phase::Seeking: return "seeking";
    case Phase::Stalled: return "stalled";
    case Phase::Casting: return "casting";
    case Phase::Ended: return "ended";
    case Phase::Failed: return "failed";
    case Phase::Closed: return "closed";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace MYRPlayback

bool MYRPlaybackState::isAllowed(Phase from, Phase to)
{
    if (to == Phase::Closed)
        return from != Phase::Closed;
    // Example: from Ended the row is bit(Loading) = 2 and Playing is 4, so 2 & 4 = 0 and the move
    // is refused; no row holds its own bit, so staying in a state is refused too.
    return (kMoves[std::size_t(from)] & bit(to)) != 0;
}

bool MYRPlaybackState::moveTo(Phase to)
{
    if (!isAllowed(m_phase, to))
        return false;
    m_phase = to;
    return true;
}

bool MYRPlaybackState::isBusy(Phase phase)
{
    return phase == Phase::Opening || phase == Phase::Loading || phase == Phase::Seeking || phase == Phase::Stalled;
}
