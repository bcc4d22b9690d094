#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

// The engine under the movie player: one interface, a libmpv backend for the
// application and the integration tests, and a fake for the unit tests. The
// movie player holds one backend for the life of a player instance and turns
// what the backend reports into the player's notifications.
//
// A backend always opens media paused, at `startSeconds`; the player unpauses
// it once the first usable position has been settled, so the viewer never sees
// a frame from before a resume jump.
class MYRMediaBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~MYRMediaBackend() override = default;

    // Opens `url` (an https address) paused at `startSeconds` (0: the
    // beginning), replacing whatever was open.
    virtual void load(const QUrl &url, double startSeconds) = 0;
    // Closes the open media; no signal follows for it.
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
    // An exact seek to `seconds`; restarted() follows when the picture there is ready.
    virtual void seek(double seconds) = 0;
    // Position and length in seconds (0 while not known).
    virtual double position() const = 0;
    virtual double duration() const = 0;

    // The widget that shows the picture, made once and owned by the caller;
    // nullptr when this backend shows no picture (fake, or no video output).
    virtual QWidget *createVideoWidget(QWidget *parent) { Q_UNUSED(parent); return nullptr; }
    // Whether the video widget shows decoded frames (else black); the player
    // hides them until the start position is settled.
    virtual void setFramesShown(bool shown) { Q_UNUSED(shown); }

signals:
    // The media is open and its length known.
    void loaded();
    // Playback (re)started after the load or a seek: the picture at the position is ready.
    void restarted();
    void pausedChanged(bool paused);
    // Playing, the engine waits for data (true) or has it again (false).
    void waitingChanged(bool waiting);
    // The media played to its end and stays paused on its last picture.
    void reachedEnd();
    // The media cannot be played (cannot be opened, or its segments fail).
    void failed(const QString &message);
};
