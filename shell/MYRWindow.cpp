#include "shell/MYRWindow.h"

#include "platform/DeviceProfile.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRFocusMark.h"

#include <QKeyEvent>
#include <QPalette>


// A fixed-size black window sized to the device profile's screen, holding the root controller's
// view below the popups; plain Escape goes to MYRBackKey.
MYRWindow::MYRWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Orvio TV"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(orvio::DeviceProfile::current().screenSize().toSize());
    MYRFocusMark::install();
}

void MYRWindow::setRootViewController(MYRViewController *controller)
{
    // The same controller with its view still in this window: nothing to do. If the view was moved
    // elsewhere, it is taken back.
    if (controller == m_rootViewController && m_rootView && m_rootView->parentWidget() == this)
        return;
    // The old view is detached only while it is still a child here; with no parent it stays alive,
    // and its controller still owns it.
    if (m_rootView && m_rootView->parentWidget() == this) {
        m_rootView->hide();
        m_rootView->setParent(nullptr);
    }
    m_rootViewController = controller;
    // A null controller, or a view that could not be made, leaves the window without a root view.
    m_rootView = controller ? controller->view() : nullptr;
    if (!m_rootView)
        return;
    m_rootView->setParent(this);
    m_rootView->setGeometry(rect());
    // It is lowered so that popups already in the window stay in front of it.
    m_rootView->lower();
    m_rootView->show();
}

void MYRWindow::makeKeyAndVisible()
{
    show();
    activateWindow();
}

void MYRWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the root view covering the whole window after any resize.
    if (m_rootView)
        m_rootView->setGeometry(rect());
}

void MYRWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches the window when the focused widget leaves it alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && MYRBackKey::escape(this)) {
        // Handled only when MYRBackKey reports that it acted; any other key, or Escape with
        // modifiers, goes to the default handling.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
