#pragma once

#include "playback/MYRMediaBackend.h"

#include <QList>
#include <QUrl>

// A media backend for unit tests: it does what it is told at once and reports
// only when the test says the media did something (open(), completeSeek(),
// playToEnd(), fail()). Every call is recorded.
class MYRFakeMediaBackend : public MYRMediaBackend
{
    Q_OBJECT
public:
    explicit MYRFakeMediaBackend(double mediaDuration = 3600, QObject *parent = nullptr)
        : MYRMediaBackend(parent), mediaDuration(mediaDuration)
    {
    }

    // --- What the test makes the media do ---
    // The media opened at its start position: loaded(), then restarted().
    void open();
    // The last seek completed: restarted().
    void completeSeek();
    // Played to the end: at the duration, paused, reachedEnd().
    void playToEnd();
    void fail(const QString &message = QStringLiteral("segment failed"));
    // Playing, the media waits for data (true), or has it again (false).
    void setWaiting(bool waiting) { emit waitingChanged(waiting); }
    // Moves the position as playing would.
    void setPosition(double seconds) { m_position = seconds; }

    // --- What the player did ---
    QList<QUrl> loads;
    QList<double> loadStarts;
    QList<double> seeks;
    int stops = 0;
    bool framesShown = false;
    double mediaDuration;

    // MYRMediaBackend
    void load(const QUrl &url, double startSeconds) override;
    void stop() override;
    void setPaused(bool paused) override;
    bool isPaused() const override { return m_paused; }
    void seek(double seconds) override;
    double position() const override { return m_position; }
    double duration() const override { return m_open ? mediaDuration : 0; }
    void setFramesShown(bool shown) override { framesShown = shown; }

private:
    bool m_open = false;
    bool m_paused = true;
    double m_position = 0;
};
