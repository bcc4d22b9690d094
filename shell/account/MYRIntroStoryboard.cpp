/*
 * Runs the intro flow as a stack of scenes, with the splash at index 0 as its root. Each scene's
 * view is one page of a stacked layout, and the last live scene is the page shown. Presenting adds
 * a scene on top. Dismissing removes that scene and every scene above it, then shows whatever is
 * on top. Scenes are reparented to the storyboard, which is how storyboardOf() finds it from a
 * scene.
 */
#include "shell/account/MYRIntroStoryboard.h"

#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRPersonalizeViewController.h"
#include "shell/account/MYRResetPasswordViewController.h"
#include "shell/account/MYRSignUpViewController.h"
#include "shell/account/MYRSplashViewController.h"

#include <QStackedLayout>
#include <QWidget>

MYRIntroStoryboard::MYRIntroStoryboard(QObject *parent) : MYRViewController(parent)
{
    // The splash exists from the start; its view is made only once the storyboard's own view
    // loads.
    m_splash = new MYRSplashViewController(this);
    m_scenes.append(m_splash);
}

MYRIntroStoryboard::~MYRIntroStoryboard() = default;

QWidget *MYRIntroStoryboard::loadView()
{
    // Replaces the form lookup: the view is a bare widget named kName with a margin-free stacked
    // layout.
    auto *view = new QWidget;
    view->setObjectName(QString::fromLatin1(kName));
    m_stack = new QStackedLayout(view);
    m_stack->setContentsMargins(0, 0, 0, 0);
    return view;
}

void MYRIntroStoryboard::viewDidLoad()
{
    // The scenes paint their own backgrounds; the storyboard only holds them.
    for (const auto &scene : std::as_const(m_scenes))
        m_stack->addWidget(scene->view());
    // Shown only after every scene's view is in the stack.
    showTop();
}

MYRViewController *MYRIntroStoryboard::topViewController() const
{
    // Walks back from the end and skips scenes already destroyed, whose QPointers are null.
    for (qsizetype i = m_scenes.size(); i-- > 0;) {
        if (m_scenes[i])
            return m_scenes[i];
    }
    return nullptr;
}

QList<MYRViewController *> MYRIntroStoryboard::scenes() const
{
    QList<MYRViewController *> out;
    for (const auto &scene : m_scenes) {
        if (scene)
            out.append(scene);
    }
    return out;
}

MYRViewController *MYRIntroStoryboard::instantiateViewControllerWithIdentifier(const QString &identifier)
{
    if (identifier == QLatin1String("MYRLogInViewController"))
        return new MYRLogInViewController(this);
    if (identifier == QLatin1String("MYRSignUpViewController"))
        return new MYRSignUpViewController(this);
    if (identifier == QLatin1String("MYRResetPasswordViewController"))
        return new MYRResetPasswordViewController(this);
    if (identifier == QLatin1String("MYRPersonalizeViewController"))
        return new MYRPersonalizeViewController(this);
    if (identifier == QLatin1String("MYRSplashViewController"))
        return new MYRSplashViewController(this);
    // Unknown identifiers give nullptr, which presentViewController ignores.
    return nullptr;
}

void MYRIntroStoryboard::presentViewController(MYRViewController *controller)
{
    if (!controller)
        return;
    // Reparenting ties the scene's life to the storyboard and lets storyboardOf() find the
    // storyboard.
    controller->setParent(this);
    m_scenes.append(controller);
    // Before the view loads, the scene is only listed; viewDidLoad adds its view along with the
    // others.
    if (isViewLoaded()) {
        m_stack->addWidget(controller->view());
        showTop();
    }
}

void MYRIntroStoryboard::dismissViewController(MYRViewController *controller, std::function<void()> completion)
{
    // indexOf gives -1 for a controller not in the list and 0 for the splash. Both skip the
    // removal, but the completion still runs.
    const qsizetype at = m_scenes.indexOf(controller);
    // The splash is the storyboard's root: it is never dismissed.
    if (at > 0) {
        // Pops down to and including the controller. For example, with splash, log-in and reset at
        // 0, 1 and 2, dismissing log-in removes reset, then log-in.
        while (m_scenes.size() > at) {
            QPointer<MYRViewController> scene = m_scenes.takeLast();
            if (!scene)
                continue;
            // isViewLoaded() keeps a view from being made just to be removed.
            if (scene->isViewLoaded() && m_stack)
                m_stack->removeWidget(scene->view());
            // deleteLater, so a scene that dismisses itself is not deleted while its own code is
            // still running.
            scene->deleteLater();
        }
        showTop();
    }
    if (completion)
        completion();
}

MYRIntroStoryboard *MYRIntroStoryboard::storyboardOf(const QObject *controller)
{
    // Null for a null controller or for one whose parent is not a storyboard.
    return controller ? qobject_cast<MYRIntroStoryboard *>(controller->parent()) : nullptr;
}

void MYRIntroStoryboard::performSegue(const QString &identifier)
{
    // Log-in and sign-up are presented, and the other two go through pushViewController. An
    // unknown identifier does nothing.
    if (identifier == QLatin1String("toLogin"))
        presentViewController(instantiateViewControllerWithIdentifier(QStringLiteral("MYRLogInViewController")));
    else if (identifier == QLatin1String("toSignup"))
        presentViewController(instantiateViewControllerWithIdentifier(QStringLiteral("MYRSignUpViewController")));
    else if (identifier == QLatin1String("toResetPassword"))
        pushViewController(instantiateViewControllerWithIdentifier(QStringLiteral("MYRResetPasswordViewController")));
    else if (identifier == QLatin1String("toInterests"))
        pushViewController(instantiateViewControllerWithIdentifier(QStringLiteral("MYRPersonalizeViewController")));
}

void MYRIntroStoryboard::showTop()
{
    MYRViewController *top = topViewController();
    // Nothing to show before the view loads (m_stack is null) or when no live scene is left.
    if (!top || !m_stack)
        return;
    m_stack->setCurrentWidget(top->view());
    // Only the splash gets viewWillAppear here, each time it comes back to the top.
    if (top == m_splash)
        m_splash->viewWillAppear();
}
