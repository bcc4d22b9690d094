#pragma once

#include "shell/MYRViewController.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUrl>

#include <functional>


// The first account screen: browse without an account, watch the service's
// preview reel, or go to the log-in and sign-up screens (shown only while no
// viewer is signed in).
class MYRSplashViewController : public MYRViewController
{
    Q_OBJECT

public:
    // Plays the preview reel's stream for the splash; the application installs
    // the movie player here. Until one is installed the reel is only logged.
    using VideoPresenter = std::function<void(const QUrl &url, MYRSplashViewController *splash)>;
    static void setVideoPresenter(VideoPresenter presenter);

    explicit MYRSplashViewController(QObject *parent = nullptr);

    QAbstractButton *loginButton() const { return m_loginButton; }
    QAbstractButton *signupButton() const { return m_signupButton; }

    // The buttons follow the session each time the splash comes to the front.
    void viewWillAppear();

    void startTapped();
    // The preview reel: "appinfo/appletv4" names its media node, whose stream
    // address the "media/<nid>" call gives. A failed or empty answer shows nothing.
    void previewTapped();
    // Only web addresses are played.
    void showVideoWithURL(const QString &url);
    // The reel played to its end.
    void didEndPlaying();

signals:
    // The stream the reel asked to play (also when no presenter is installed).
    void videoRequested(const QUrl &url);
    void playerDismissed();

protected:
    void viewDidLoad() override;

private:
    QPointer<QAbstractButton> m_loginButton;
    QPointer<QAbstractButton> m_signupButton;
    bool m_playerPresented = false;
};
