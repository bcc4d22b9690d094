#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Base of the screens' controllers. A controller is a QObject that owns one
// view, made on first use from the form named like the controller's class
// (the "-568h" form on a tall phone, see WJViewController::nibName), or an
// empty widget when there is no such form. The window shows the view of its
// root controller; the controller deletes its view when it goes, wherever
// the view then sits.
class MYRViewController : public QObject
{
    Q_OBJECT

public:
    // The platform's status-bar styles.
    static constexpr int kStatusBarStyleLightContent = 1;
    static constexpr int kStatusBarStyleBlackOpaque = 2;

    explicit MYRViewController(QObject *parent = nullptr);
    ~MYRViewController() override;

    // The view, loaded (and viewDidLoad run) on first call.
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    // What the status bar shows over this screen (the desktop has none; kept
    // for the screens that ask).
    virtual int preferredStatusBarStyle() const { return kStatusBarStyleBlackOpaque; }
    virtual bool prefersStatusBarHidden() const { return true; }

protected:
    // Makes the view: the class's form, else an empty widget.
    virtual QWidget *loadView();
    // After the view is made: an opaque white background, the height fitted
    // to the screen (WJViewController::adjustHeightToScreenSize).
    virtual void viewDidLoad();

private:
    QPointer<QWidget> m_view;
};
