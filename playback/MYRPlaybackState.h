#pragma once

#include <QtGlobal>

// The state of one playback (one media put into the movie player), held in
// one place. The engine's reports (through the player) and the viewer's
// requests move it; the controls, the viewing analytics and the screens read
// it, or ask the player for a move (play, pause, seek, close). Each move is
// checked against the table of allowed moves (playback/README.md, "One
// state per playback"); a move the table does not allow changes nothing.
namespace MYRPlayback {

enum class Phase {
    Opening, // the media was put in; the engine has not taken it yet
    Loading, // the engine opens it, up to the first picture at the start position
    Playing,
    Paused,
    Seeking, // a jump waits for the picture at its position
    Stalled, // playing, but the engine waits for data
    Casting, // another device plays it; the local picture is held still
    Ended,   // played to its end (it may be played again)
    Failed,  // it cannot be played
    Closed,  // stopped (by the viewer, or tidied away)
};

const char *phaseName(Phase phase);

} // namespace MYRPlayback

class MYRPlaybackState
{
public:
    using Phase = MYRPlayback::Phase;

    Phase phase() const { return m_phase; }

    // Whether the table allows a move from `from` to `to` (a move to the
    // state it is in is no move, and not allowed). Close is allowed from
    // every state but Closed.
    static bool isAllowed(Phase from, Phase to);
    // Moves to `to`; false (nothing changes) when the table does not allow it.
    bool moveTo(Phase to);

    // The picture waits for the media: opening, loading, seeking or stalled.
    bool isBusy() const { return isBusy(m_phase); }
    static bool isBusy(Phase phase);
    // Ended, failed or closed: the playback does nothing more by itself.
    bool isOver() const { return m_phase == Phase::Ended || m_phase == Phase::Failed || m_phase == Phase::Closed; }
    // The engine plays or shows the media (not waiting for it, not over).
    bool isShowing() const { return m_phase == Phase::Playing || m_phase == Phase::Paused || m_phase == Phase::Casting; }

private:
    Phase m_phase = Phase::Opening;
};
