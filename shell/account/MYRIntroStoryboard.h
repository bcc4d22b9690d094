#pragma once

#include "shell/MYRViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

class MYRSplashViewController;
class QStackedLayout;

// The account screens' scenes ("Intro"): the splash screen at the bottom,
// and the log-in, sign-up, reset-password and personalise screens presented
// or pushed over it, one scene in front at a time. A scene is a controller
// owned by the storyboard; dismissing or popping it deletes it.
//
//   present / dismiss: a screen over the current one (log-in, sign-up);
//   push / pop: the next step inside a presented screen (reset password from
//   the log-in screen, the personalise survey after sign-up);
//   segues by name: "toLogin", "toSignup", "toResetPassword", "toInterests".
class MYRIntroStoryboard : public MYRViewController
{
    Q_OBJECT

public:
    static constexpr const char *kName = "Intro";

    explicit MYRIntroStoryboard(QObject *parent = nullptr);
    ~MYRIntroStoryboard() override;

    // The first scene (made with the storyboard).
    MYRSplashViewController *splashViewController() const { return m_splash; }
    // The scene in front.
    MYRViewController *topViewController() const;
    QList<MYRViewController *> scenes() const;

    // A new screen of this storyboard by its class name; nullptr for others.
    MYRViewController *instantiateViewControllerWithIdentifier(const QString &identifier);

    void presentViewController(MYRViewController *controller);
    // Removes `controller` and every scene in front of it; `completion` runs
    // once they have gone.
    void dismissViewController(MYRViewController *controller, std::function<void()> completion = {});
    void pushViewController(MYRViewController *controller) { presentViewController(controller); }
    void popViewController(MYRViewController *controller) { dismissViewController(controller); }
    // The storyboard of a scene (its owner); nullptr for a controller outside one.
    static MYRIntroStoryboard *storyboardOf(const QObject *controller);

    void performSegue(const QString &identifier);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void showTop();

    QStackedLayout *m_stack = nullptr;
    MYRSplashViewController *m_splash = nullptr;
    QList<QPointer<MYRViewController>> m_scenes;
};
