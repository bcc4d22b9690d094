/*
 * Wires the paged introduction's outlets and buttons, lights the dot for the page the horizontal
 * scroll shows, and sizes the scrolled content the first time the view gets a parent. awakeFromNib
 * collects the outlets and connects the horizontal scroll bar to scrollViewDidScroll. event() runs
 * willMoveToSuperview once, on the first reparenting. Both buttons record the passed introduction
 * in the shared session before handing over to the app controller.
 */
#include "shell/account/MYRIntroView.h"

#include "platform/DeviceProfile.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

MYRIntroView::MYRIntroView(QWidget *parent) : QWidget(parent) {}

void MYRIntroView::awakeFromNib()
{
    m_scrollView = WJOutlet<QScrollArea>(this, QStringLiteral("scrollView"));
    // The outlets named dot1 to dot6 go to positions 0 to 5, so position i is page i. Whatever
    // each lookup returns is appended, which keeps those positions aligned with the pages.
    for (int i = 1; i <= kPages; ++i)
        m_dots.append(WJOutlet<QLabel>(this, QStringLiteral("dot%1").arg(i)));
    if (m_scrollView) {
        connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &MYRIntroView::scrollViewDidScroll);
    }
    if (auto *login = WJOutlet<QAbstractButton>(this, QStringLiteral("loginButton")))
        connect(login, &QAbstractButton::clicked, this, &MYRIntroView::loginTapped);
    if (auto *start = WJOutlet<QAbstractButton>(this, QStringLiteral("startButton")))
        connect(start, &QAbstractButton::clicked, this, &MYRIntroView::startTapped);
}

bool MYRIntroView::event(QEvent *event)
{
    // m_appeared limits this to the first parent; a later reparenting leaves the sizes as they
    // were.
    if (event->type() == QEvent::ParentChange && parentWidget() && !m_appeared) {
        m_appeared = true;
        willMoveToSuperview();
    }
    return QWidget::event(event);
}

void MYRIntroView::willMoveToSuperview()
{
    QWidget *content = m_scrollView ? m_scrollView->widget() : nullptr;
    // 1024 × 6 = 6144 wide, so the content can scroll through every page.
    if (content)
        content->setFixedWidth(kPageWidth * kPages);
    // Lights dot1 (page 0) before any scrolling has happened.
    scrollViewDidScroll(0);
    // The full width is set first, then replaced here on a phone.
    if (!orvio::DeviceProfile::current().isTablet() && m_scrollView && content) {
        // A phone shows the first page only, at the screen's width, without scrolling.
        content->setFixedWidth(int(orvio::DeviceProfile::current().screenSize().width()));
        m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView->horizontalScrollBar()->setEnabled(false);
    }
}

void MYRIntroView::scrollViewDidScroll(int offset)
{
    // Example: offset 2500 gives page 2, so dot3 is lit. Offset 6144 gives page 6, which has no
    // dot, so none is lit.
    const int page = pageForOffset(offset);
    for (int i = 0; i < m_dots.size(); ++i) {
        if (m_dots[i])
            m_dots[i]->setEnabled(i == page); // enabled = the highlighted look
    }
}

int MYRIntroView::highlightedDot() const
{
    for (int i = 0; i < m_dots.size(); ++i) {
        // Returns the first enabled dot as a 1-based number. It returns 0 when the page is past
        // the last one or every dot is null.
        if (m_dots[i] && m_dots[i]->isEnabled())
            return i + 1;
    }
    return 0;
}

void MYRIntroView::loginTapped()
{
    // Without a session the flag is not saved, but the navigation below still happens.
    if (const auto session = MYRUserAccessor::sharedInstance()) {
        session->setPassedFistTime(true);
        session->saveToUserDefaults();
    }
    // The log-in button goes to the splash; the start button (below) goes to the home screen.
    MYRAppController::sharedInstance()->displaySplash();
}

void MYRIntroView::startTapped()
{
    if (const auto session = MYRUserAccessor::sharedInstance()) {
        session->setPassedFistTime(true);
        session->saveToUserDefaults();
    }
    MYRAppController::sharedInstance()->displayMainHome();
}
