/*
 * Takes the scroll area and the spinner by outlet name from the view that the base class has just
 * loaded and prepared.
 */
#include "shell/MYRScrollViewController.h"

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"

#include <QScrollArea>

void MYRScrollViewController::viewDidLoad()
{
    // The base class runs first, so the white background and the fitted height are already set.
    MYRViewController::viewDidLoad();
    m_scrollView = WJOutlet<QScrollArea>(view(), QStringLiteral("scrollView"));
    m_activityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(view(), QStringLiteral("activityIndicatorView"));
}
