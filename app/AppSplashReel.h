#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class MYRMoviePlayerController;
class MYRSplashViewController;

// The splash screen's preview reel on the shared player: the player's view
// covers the splash's window and the controls lie over it (children of the
// window, never of the splash's own view). When the reel's media finishes
// (its end, the controls' close, an error) the controls go, the player's view
// fades out, the player is reset and the splash is told (didEndPlaying).
// Notifications of any other media are ignored.
class AppSplashReel : public QObject
{
    Q_OBJECT
public:
    // Installs the presenter on MYRSplashViewController.
    static void install();
    // Plays `url` for `splash` (the reel is a child of the splash controller).
    static AppSplashReel *present(const QUrl &url, MYRSplashViewController *splash);

    ~AppSplashReel() override;
    bool isPresented() const { return m_presented; }

private:
    AppSplashReel(const QUrl &url, MYRSplashViewController *splash);
    bool follows(const void *sender) const;
    void dismiss();

    QPointer<MYRSplashViewController> m_splash;
    QPointer<MYRMoviePlayerController> m_player;
    quint64 m_playbackNumber = 0;
    bool m_presented = false;
};
