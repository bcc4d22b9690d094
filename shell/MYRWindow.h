#pragma once

#include "shell/MYRViewController.h"

#include <QPointer>
#include <QWidget>

// The single window of the application, sized to the device profile's screen
// (landscape, 1024 x 768 points on the desktop) with a black background. It
// shows the view of its root view controller over its whole area, below
// anything else placed in the window (the popups). Escape does what the
// close or back control of the front-most screen does (MYRBackKey), and the
// focused button shows the focus mark (MYRFocusMark).
class MYRWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MYRWindow(QWidget *parent = nullptr);

    MYRViewController *rootViewController() const { return m_rootViewController; }
    // Shows `controller`'s view in place of the previous root's. The previous
    // root's view leaves the window but is not destroyed: its controller
    // keeps it.
    void setRootViewController(MYRViewController *controller);

    // Shows the window and gives it the keyboard focus.
    void makeKeyAndVisible();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<MYRViewController> m_rootViewController;
    QPointer<QWidget> m_rootView;
};
