// The search field of the main frame's top bar: it grows out of the search
// button, starts a search on return and shrinks back into the button.
#include "platform/DeviceProfile.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRViewAnimation.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJViewFade.h"

#include <QAction>
#include <QStyle>

namespace {

// Centre lines of the search field, counted from the right edge of the screen.
constexpr int kClosedCenterFromRight = 34;
constexpr int kOpenCenterFromRight = 126;
constexpr double kClosedWidthScale = 0.1;

int screenWidth()
{
    return qRound(orvio::DeviceProfile::current().screenSize().width());
}

} // namespace

void MYRMainViewController::connectSearchField()
{
    if (!m_searchTextField)
        return;
    connect(m_searchTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(); });
    if (m_searchView) {
        // Closed: shrunk into the button, clear, and letting taps through to it.
        m_searchView->setGeometry(searchViewClosedFrame());
        WJView::setAlpha(m_searchView, 0.0);
        m_searchView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
}

QRect MYRMainViewController::searchViewOpenFrame() const
{
    QRect frame = m_searchViewFrame;
    frame.moveLeft(screenWidth() - kOpenCenterFromRight - frame.width() / 2);
    return frame;
}

QRect MYRMainViewController::searchViewClosedFrame() const
{
    QRect frame = m_searchViewFrame;
    frame.setWidth(std::max(1, qRound(frame.width() * kClosedWidthScale)));
    frame.moveLeft(screenWidth() - kClosedCenterFromRight - frame.width() / 2);
    return frame;
}

void MYRMainViewController::addCloseSearchAction()
{
    if (!m_searchTextField || m_closeSearchAction)
        return;
    // The field's own close control, its only one: Qt's clear button (off in
    // the form) would stand beside it with the same icon (closing empties the
    // field anyway). Made when the field first opens: looking the icon up in
    // the desktop's icon themes is slow, and the closed field shows nothing.
    m_closeSearchAction = m_searchTextField->addAction(
        m_searchTextField->style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_closeSearchAction->setObjectName(QStringLiteral("closeSearchAction"));
    m_closeSearchAction->setToolTip(QStringLiteral("Close"));
    connect(m_closeSearchAction, &QAction::triggered, this, [this] { closeSearchTapped(); });
}

void MYRMainViewController::searchTapped()
{
    if (!m_searchView)
        return;
    addCloseSearchAction();
    m_searchView->setGeometry(searchViewClosedFrame());
    WJView::setAlpha(m_searchView, 0.0);
    m_searchView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_searchView->show();
    MYRViewAnimation::animateFrames({{m_searchView, searchViewOpenFrame()}}, kSearchSlideSeconds,
                                    QEasingCurve::InOutQuad);
    MYRViewAnimation::animateAlpha(m_searchView, 1.0, kSearchSlideSeconds);
    const QPointer<QPushButton> button = m_searchButton;
    MYRViewAnimation::animateAlpha(button, 0.0, kSearchSlideSeconds, [button](bool finished) {
        if (button && finished)
            button->hide();
    });
    if (m_searchTextField)
        m_searchTextField->setFocus(Qt::OtherFocusReason);
}

void MYRMainViewController::closeSearchTapped()
{
    if (m_searchTextField)
        m_searchTextField->setText(QString());
    if (m_searchButton)
        m_searchButton->show();
    if (m_searchResultsTopBarView)
        m_searchResultsTopBarView->hide();
    if (m_searchResultsTitleLabel)
        m_searchResultsTitleLabel->hide();
    if (m_titleLabel) {
        if (m_titleLabel->text() == QLatin1String(kHeaderLogo)) {
            m_titleLabel->hide();
            if (m_logoImageView)
                m_logoImageView->show();
        } else {
            m_titleLabel->show();
        }
    }
    if (m_searchView) {
        const QPointer<QWidget> searchView = m_searchView;
        searchView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        MYRViewAnimation::animateFrames({{searchView, searchViewClosedFrame()}}, kSearchSlideSeconds,
                                        QEasingCurve::InOutQuad);
        MYRViewAnimation::animateAlpha(searchView, 0.0, kSearchSlideSeconds, [searchView](bool finished) {
            if (searchView && finished)
                searchView->hide();
        });
    }
    MYRViewAnimation::animateAlpha(m_searchButton, 1.0, kSearchSlideSeconds);
    if (m_searchTextField)
        m_searchTextField->clearFocus();

    MYRBrowsingScreens &screens = MYRAppController::browsingScreens();
    QWidget *front = frontMostContentSubview();
    if (screens.isSearchResultsView(front))
        screens.removeSearchResultsView(front);
}

bool MYRMainViewController::textFieldShouldReturn()
{
    if (!m_searchTextField)
        return true;
    const QString text = m_searchTextField->text();
    if (WJStringAdditions::isNotEmpty(text)) {
        MYRAppController::sharedInstance()->displaySearchResultsForTerm(text);
        m_searchTextField->clearFocus();
    }
    return true;
}
