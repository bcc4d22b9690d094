/*
 * Gives each account screen a background picture that fills its view. viewDidLoad installs an
 * event filter on the view. Each resize, layout request or show of the view runs
 * viewDidLayoutSubviews, which creates the picture label once and afterwards keeps it at the
 * view's rect.
 */
#include "shell/account/MYRIntroViewController.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

void MYRIntroViewController::viewDidLoad()
{
    MYRViewController::viewDidLoad();
    // Reset here so that a newly loaded view gets a background of its own.
    m_hasAddedBg = false;
    view()->installEventFilter(this);
}

bool MYRIntroViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest
                              || event->type() == QEvent::Show))
        viewDidLayoutSubviews();
    return MYRViewController::eventFilter(watched, event);
}

void MYRIntroViewController::viewDidLayoutSubviews()
{
    if (!m_hasAddedBg) {
        m_background = new QLabel(view());
        m_background->setObjectName(QStringLiteral("globalBackground"));
        m_background->setPixmap(QPixmap(QStringLiteral(":/images/global_background.jpg")));
        m_background->setScaledContents(true);
        // Clicks pass through to the fields. lower() places it below the siblings that exist at
        // this moment.
        m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_background->lower();
        m_background->show();
        m_hasAddedBg = true;
    }
    // The geometry is set only when the view's rect differs from the label's, not on every watched
    // event.
    if (m_background && m_background->geometry() != view()->rect())
        m_background->setGeometry(view()->rect());
}
