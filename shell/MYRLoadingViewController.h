#pragma once

#include "shell/MYRViewController.h"
#include "toolkit/views/WJActivityIndicatorView.h"

#include <QLabel>

#include <functional>

// The loading screen: the logo and a spinner that turns while the screen is
// shown, the window's root while the application starts (outlets "logoImageView", a QLabel showing the logo
// image, and "activityIndicatorView").
class MYRLoadingViewController : public MYRViewController
{
    Q_OBJECT

public:
    using MYRViewController::MYRViewController;

    int preferredStatusBarStyle() const override { return kStatusBarStyleLightContent; }

    // Hides the spinner and moves the logo to y = 238 in 0.5 s, then calls
    // `completion` (may be empty).
    void finishLoadingWithCompletion(std::function<void()> completion);

    QLabel *logoImageView() const { return m_logoImageView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

protected:
    void viewDidLoad() override;
    // The spinner turns only while the screen is shown; the logo and the
    // spinner keep their places from the screen's centre at any size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize m_formSize;
    QPoint m_logoFormPosition;
    QPoint m_spinnerFormPosition;
    QPointer<QLabel> m_logoImageView;
    QPointer<WJActivityIndicatorView> m_activityIndicatorView;
    bool m_finished = false;
};
