#pragma once

#include "shell/MYRViewController.h"
#include "toolkit/views/WJActivityIndicatorView.h"

#include <QScrollArea>

// A screen whose form holds a scroll view (outlet "scrollView", a
// QScrollArea) and a spinner (outlet "activityIndicatorView"). Base of the
// main frame.
class MYRScrollViewController : public MYRViewController
{
    Q_OBJECT

public:
    using MYRViewController::MYRViewController;

    // nullptr until the view is loaded, or when the form has no such outlet.
    QScrollArea *scrollView() const { return m_scrollView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

protected:
    void viewDidLoad() override;

private:
    QPointer<QScrollArea> m_scrollView;
    QPointer<WJActivityIndicatorView> m_activityIndicatorView;
};
