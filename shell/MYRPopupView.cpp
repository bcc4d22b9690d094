/*
 * Base of the popups: a grey-out over the host and a centred box, taken from the form's outlets
 * once. showInHost() moves the popup into the host, fills it and plays the three-step grow.
 * closeAnimated() plays the shrink, detaches the popup from the host, resets it and then runs the
 * caller's callback. willMoveToSuperview() restores the closed look, with grey-out and box
 * invisible, when the popup is first loaded, whenever it moves to a different host and after it
 * leaves one.
 */
#include "shell/MYRPopupView.h"

#include "platform/DeviceProfile.h"
#include "shell/MYRLabel.h"
#include "shell/MYRPopupAnimator.h"
#include "toolkit/views/WJFormLoader.h"

#include <QLabel>

namespace {

// Opening: 0.35 s / 1.5 to a little over full size, then 0.175 s under it,
// then 0.175 s back. Closing: 0.4 s / 1.5 to 1.3, then 0.2 s away.
constexpr double kOpenSeconds = 0.35;
constexpr double kCloseSeconds = 0.4;
constexpr double kSpeedUp = 1.5;

// Older systems could not wrap the text by themselves (integer system version).
constexpr int kLastSystemWithoutTextFitting = 6;

} // namespace

MYRPopupView::MYRPopupView(QWidget *parent) : QWidget(parent) {}

MYRPopupView::~MYRPopupView() = default;

void MYRPopupView::awakeFromNib()
{
    m_grayoutView = WJOutlet<QWidget>(this, QStringLiteral("grayoutView"));
    m_popupView = WJOutlet<QWidget>(this, QStringLiteral("popupView"));
    m_headerBackgroundView = WJOutlet<QWidget>(this, QStringLiteral("headerBackgroundView"));
    m_titleLabel = WJOutlet<MYRLabel>(this, QStringLiteral("titleLabel"));
    m_textLabel = WJOutlet<QLabel>(this, QStringLiteral("textLabel"));
    // Texts come from the service and from callers: never read as markup.
    if (m_textLabel)
        m_textLabel->setTextFormat(Qt::PlainText);
    if (m_titleLabel)
        m_titleLabel->setTextFormat(Qt::PlainText);
    // apply() skips a missing grey-out or box, so a form lacking either outlet still animates the
    // other.
    m_animator = new MYRPopupAnimator(m_grayoutView, m_popupView, this);
    if (m_popupView)
        MYRPopupAnimator::applyShadow(m_popupView);
    willMoveToSuperview();
}

void MYRPopupView::willMoveToSuperview()
{
    if (m_animator)
        m_animator->setFrame({0.0, 1.0, 0.0});
    if (m_popupView)
        m_popupView->hide();
    // For example, system version 6 or lower wraps the text here; version 7 and later keep the
    // form's setting.
    if (m_textLabel && orvio::DeviceProfile::current().systemMajorVersion() <= kLastSystemWithoutTextFitting)
        m_textLabel->setWordWrap(true);
}

void MYRPopupView::showInHost(QWidget *host)
{
    if (!host)
        return;
    // The frames are reset only when the host changes. Showing again in the same host keeps the
    // grey-out's current alpha.
    if (parentWidget() != host) {
        willMoveToSuperview();
        setParent(host);
    }
    setGeometry(QRect(QPoint(0, 0), host->size()));
    QWidget::show();
    raise();
    // The grey-out keeps its alpha while the box starts at one tenth and invisible. The steps then
    // take about 0.233 s to reach 1.15, 0.175 s to reach 0.9 and 0.175 s to reach 1.0, and at that
    // last step the box itself shows.
    m_animator->setFrame({m_animator->frame().grayoutAlpha, 0.1, 0.0});
    m_animator->animate({{kOpenSeconds / kSpeedUp, {1.0, 1.15, 1.0}},
                         {kOpenSeconds / 2.0, {1.0, 0.9, 1.0}},
                         {kOpenSeconds / 2.0, {1.0, 1.0, 1.0}}},
                        nullptr);
}

void MYRPopupView::closeAnimated(std::function<void()> afterRemoval)
{
    // The box grows to 1.3 for about 0.267 s while the grey-out stays full. Then, over 0.2 s, the
    // grey-out and the box fade to alpha 0 together as the box shrinks to 0.1.
    m_animator->animate({{kCloseSeconds / kSpeedUp, {1.0, 1.3, 1.0}}, {kCloseSeconds / 2.0, {0.0, 0.1, 0.0}}},
                        [this, afterRemoval = std::move(afterRemoval)] {
                            if (m_popupView)
                                m_popupView->hide();
                            // The popup leaves its host before afterRemoval runs, so the callback
                            // finds it gone. The reset after setParent(nullptr) readies it for the
                            // next showInHost().
                            if (parentWidget()) {
                                hide();
                                setParent(nullptr);
                                willMoveToSuperview();
                            }
                            if (afterRemoval)
                                afterRemoval();
                        });
}

void MYRPopupView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBox();
}

void MYRPopupView::layoutBox()
{
    if (m_grayoutView)
        m_grayoutView->setGeometry(rect());
    if (m_popupView) {
        QRect box = m_popupView->geometry();
        // The box keeps its form size and is only re-centred, while the grey-out covers the whole
        // popup.
        box.moveCenter(rect().center());
        m_popupView->setGeometry(box);
    }
}
