/*
 * Runs the loading screen. On load it starts the spinner, records the form's size and the form
 * positions of the logo and the spinner, and then filters the view's events. Each resize shifts
 * both widgets by half the growth over the form size, so they stay centred. Hide and Show events
 * stop and restart the spinner. finishLoadingWithCompletion sets the finished flag, which ends
 * both of these behaviours, then slides the logo up and calls the completion once the slide ends.
 */
#include "shell/MYRLoadingViewController.h"

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"

#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>

namespace {
constexpr int kFinishedLogoY = 238;
constexpr double kFinishSeconds = 0.5;
} // namespace

void MYRLoadingViewController::viewDidLoad()
{
    m_formSize = view()->size(); // before the base fits the height to the screen
    MYRViewController::viewDidLoad();
    m_logoImageView = WJOutlet<QLabel>(view(), QStringLiteral("logoImageView"));
    m_activityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(view(), QStringLiteral("activityIndicatorView"));
    // The form cannot start the spinner: it turns from the moment the screen exists.
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating();
    if (m_logoImageView)
        m_logoFormPosition = m_logoImageView->pos();
    if (m_activityIndicatorView)
        m_spinnerFormPosition = m_activityIndicatorView->pos();
    view()->installEventFilter(this);
}

bool MYRLoadingViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && !m_finished) {
        const QSize grown = view()->size() - m_formSize;
        // Half the growth keeps them centred: a form 320 high shown at 480 moves each widget 80
        // down.
        const QPoint offset(grown.width() / 2, grown.height() / 2);
        if (m_logoImageView)
            m_logoImageView->move(m_logoFormPosition + offset);
        if (m_activityIndicatorView)
            m_activityIndicatorView->move(m_spinnerFormPosition + offset);
    }
    // A screen replaced at the root is hidden, not destroyed: its spinner stops
    // turning then, and turns again if the screen comes back.
    if (watched == view() && m_activityIndicatorView && !m_finished) {
        if (event->type() == QEvent::Hide)
            m_activityIndicatorView->stopAnimating();
        else if (event->type() == QEvent::Show)
            m_activityIndicatorView->startAnimating();
    }
    return MYRViewController::eventFilter(watched, event);
}

void MYRLoadingViewController::finishLoadingWithCompletion(std::function<void()> completion)
{
    view();
    m_finished = true;
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
    // With no logo there is nothing to slide, so the completion runs at once, before this call
    // returns.
    if (!m_logoImageView) {
        if (completion)
            completion();
        return;
    }
    // Parented to the logo, so the animation goes away with it. DeleteWhenStopped frees it once it
    // ends.
    auto *move = new QPropertyAnimation(m_logoImageView, "pos", m_logoImageView);
    move->setDuration(WJAnimationTiming::milliseconds(kFinishSeconds));
    // Only y changes; x stays wherever the logo sits now.
    move->setEndValue(QPoint(m_logoImageView->x(), kFinishedLogoY));
    connect(move, &QAbstractAnimation::finished, this, [completion = std::move(completion)] {
        if (completion)
            completion();
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}
