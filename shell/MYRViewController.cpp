/*
 * Builds a controller's view lazily: the first view() call makes it through loadView(), then runs
 * viewDidLoad() once.
 */
#include "shell/MYRViewController.h"

#include "toolkit/views/WJViewControllerAdditions.h"

#include <QPalette>

MYRViewController::MYRViewController(QObject *parent) : QObject(parent) {}

MYRViewController::~MYRViewController()
{
    // The view is deleted wherever it is parented; if it was already destroyed, the QPointer is
    // null and the delete does nothing.
    delete m_view.data();
}

QWidget *MYRViewController::view()
{
    if (!m_view) {
        // m_view is set before viewDidLoad(), so an override that calls view() gets this view and
        // does not load a second one.
        m_view = loadView();
        viewDidLoad();
    }
    return m_view;
}

QWidget *MYRViewController::loadView()
{
    // The runtime class name is used, so each subclass finds its own form.
    const QString className = QString::fromLatin1(metaObject()->className());
    QWidget *view = WJViewController::initNib(className);
    return view ? view : new QWidget;
}

void MYRViewController::viewDidLoad()
{
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(palette);
    m_view->setAutoFillBackground(true);
    WJViewController::adjustHeightToScreenSize(m_view);
}
