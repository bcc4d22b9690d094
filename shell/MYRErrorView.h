#pragma once

#include "shell/MYRPopupView.h"

// The one message popup of the application: a title, a text and a close
// button (outlet "closeButton"). MYRAppController makes it once, sets its
// texts and shows it over the screen in front (displayAlertWithMessage).
class MYRErrorView : public MYRPopupView
{
    Q_OBJECT

public:
    using MYRPopupView::MYRPopupView;

    void awakeFromNib() override;

    // Opens over the whole of `host`.
    void show(QWidget *host) { showInHost(host); }

public slots:
    // The close button: the closing animation, then the popup leaves its host.
    void closeTapped();
};
