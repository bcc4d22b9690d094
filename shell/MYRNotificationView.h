#pragma once

#include "shell/MYRPopupView.h"

// The notification prompt: asks the viewer whether the application may send
// notifications. The decline button (outlet "closeButton") closes it; the
// accept button (outlet "notifyButton") closes it and then, once it has left
// its host, asks for the permission (the signal closed(true)).
class MYRNotificationView : public MYRPopupView
{
    Q_OBJECT

public:
    using MYRPopupView::MYRPopupView;

    void awakeFromNib() override;

    // Sized to `host` and opened over it.
    void show(QWidget *host) { showInHost(host); }

    // The closing animation; `showAlert` is passed on by closed() after the
    // prompt has left its host.
    void closeAndShowAlert(bool showAlert);

public slots:
    void closeTapped() { closeAndShowAlert(false); }
    void notifyTapped() { closeAndShowAlert(true); }

signals:
    // The prompt has closed; `showAlert` is true when the viewer accepted,
    // and the permission is to be asked for now.
    void closed(bool showAlert);
};
