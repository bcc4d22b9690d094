#pragma once

#include <QLabel>

#include "shell/MYRViewController.h"


// Base of the log-in, sign-up, reset-password and personalise screens: the
// full-screen background picture "global_background", added once per screen
// at its first layout, below everything else.
class MYRIntroViewController : public MYRViewController
{
    Q_OBJECT

public:
    using MYRViewController::MYRViewController;

    bool hasAddedBg() const { return m_hasAddedBg; }

protected:
    void viewDidLoad() override;
    // The first layout adds the background; later ones keep it the view's size.
    virtual void viewDidLayoutSubviews();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_hasAddedBg = false;
    QLabel *m_background = nullptr;
};
